// RUNSCRIPT of a 200 000-line script: every tenth line a TESTCOMMAND, the
// others comment lines, so the figure is the interpreter's own work per line
// (line reading, one progress node per line, dispatch). The console lines go
// to /dev/null.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/message_log.h"
#include "core/progress_node.h"
#include "core/wstring.h"
#include "solver/command_interpreter.h"

namespace {

std::string g_dir;

std::string script_path(int64_t lines) {
  const std::string path = g_dir + "/script_" + std::to_string(lines) + ".txt";
  if (std::filesystem::exists(path)) return path;
  std::ofstream out(path, std::ios::binary);
  for (int64_t i = 0; i < lines; ++i) {
    if (i % 10 == 0) {
      out << "TESTCOMMAND\r\n";
    } else {
      out << "# line " << i << "\r\n";
    }
  }
  return path;
}

void BM_RunScriptLines(benchmark::State& state) {
  const std::string path = script_path(state.range(0));
  const WString wpath = wstring_from_narrow(path.c_str());
  for (auto _ : state) {
    ProgressNode node;
    if (!run_script(wpath, node)) state.SkipWithError("the script failed");
  }
  state.counters["lines"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_RunScriptLines)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "bench_script_XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) return 1;
  g_dir = tmpl;
  std::FILE* sink = std::fopen("/dev/null", "wb");
  if (sink == nullptr) return 1;
  message_log().console = sink;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  shutdown_message_log(message_log());
  std::filesystem::remove_all(g_dir);
  return 0;
}
