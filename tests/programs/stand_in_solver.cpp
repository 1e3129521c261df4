// Test-only stand-in for the solver program, for the failure roads of the
// desktop's run driver. Started as the solver is (RUNSCRIPT and a script
// path), it reads the run's abort and output paths from the script and acts
// as the environment variable BRELITH_STAND_IN says:
//   exit1          one log line, exit status 1, no result file
//   copy:<file>    copies <file> as the result, exit 0
//   bigidp         a data line larger than a pipe buffer, a last line
//                  without line end, exit 0 at once
//   wait_abort     waits (60 s at most) for the abort file, deletes it, exit 0
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The quoted paths of the script, in order.
std::vector<std::string> quoted_paths(const std::string& script) {
  std::ifstream in(script, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::vector<std::string> paths;
  for (size_t i = s.find('"'); i != std::string::npos; i = s.find('"', i + 1)) {
    const size_t end = s.find('"', i + 1);
    if (end == std::string::npos) break;
    paths.push_back(s.substr(i + 1, end - i - 1));
    i = end;
  }
  return paths;
}

void say(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::vector<std::string> paths = quoted_paths(argv[2]);
  if (paths.size() < 5) return 3;
  const std::string abort_file = paths[2], output = paths.back();
  const char* env = std::getenv("BRELITH_STAND_IN");
  const std::string mode = env != nullptr ? env : "";
  say("LOG: [2026/01/01 00:00:00] Stand-in " + mode + "\r\n");
  if (mode == "exit1") return 1;
  if (mode.rfind("copy:", 0) == 0) {
    std::error_code ec;
    std::filesystem::copy_file(mode.substr(5), output, std::filesystem::copy_options::overwrite_existing, ec);
    return ec ? 4 : 0;
  }
  if (mode == "bigidp") {
    say("IIT: 1 1 10\r\nIDR: 100 12\r\n");
    std::string idp = "IDP: ";
    for (int i = 0; i < 20000; ++i) idp += "-0.5\t0\t-0.25\t-1\t\t";
    say(idp + "\r\nFME: 1 2 3\r\nLOG: [2026/01/01 00:00:01] Last line");
    return 0;
  }
  if (mode == "wait_abort") {
    for (int i = 0; i < 600; ++i) {
      if (std::filesystem::exists(abort_file)) {
        std::filesystem::remove(abort_file);
        say("LOG: [2026/01/01 00:00:02] Aborted\r\n");
        return 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 5;
  }
  return 6;
}
