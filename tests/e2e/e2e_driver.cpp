// Runs the solver program on one end-to-end case and compares what it wrote
// with the case's expected files.
//
// A case is a folder under tests/e2e/cases/:
//   args.txt                 the program's arguments, one per line (an empty
//                            line is an empty argument); without it the
//                            arguments are RUNSCRIPT script.txt
//   expected/stdout.txt      standard output, required
//   expected/exit_code.txt   the exit code, 0 when the file is missing
//   expected/files/<path>    files the run must leave in its folder, compared
//                            whole (date/time stamps and the date line of a
//                            project file or a text mesh file masked; banner lines in a
//                            log file as a 64-bit build without web address
//                            writes them)
//   expected/absent.txt      paths, one per line, that must not exist after the run
//   file_size_limit.txt      a largest file size in bytes for the run (RLIMIT_FSIZE,
//                            SIGXFSZ ignored): a write past it fails like a full disk
//   memory_limit.txt         a largest size in bytes of the run's data (RLIMIT_DATA:
//                            heap and private mappings, so the guest space that an
//                            emulator reserves does not count); in a sanitizer build,
//                            whose shadow memory such a limit refuses, the largest
//                            allocation instead (refused ones return null)
//   expected/unordered.txt   line keys (one per line) whose runs of lines are
//                            compared as sets; FME when the file is missing
//   <name>.diff              <name> in the run folder is a shared file with this
//                            unified diff applied (see "Shared inputs" below)
//   old_files.txt            paths in the run folder, one per line, whose times
//                            are set a day back before the run (an earlier
//                            run's leftovers)
//   late/<path>              files copied into the run folder just after the
//                            solver has started, as the desktop program writes
//                            its abort request
//   anything else            copied into the run folder before the run
//
// Shared inputs: cases that run the same large project keep it once, under
// tests/e2e/projects/, and each holds only its difference, as the output of
//   diff -u --strip-trailing-cr ../../projects/<base> <name>
// run in the case folder, saved as <name>.diff. Its "--- " line names the
// base, relative to the case folder; the "+++ " line and the dates after a
// tab are not read. Every context and removed line must match the base, and
// each hunk's line counts its header: a base that moved under a case fails
// the case instead of running something else. Lines are compared without
// their CR; kept lines keep their own line end, added lines take the base's
// (that of its first line). A diff without hunks uses the base as it is.
//
// Every run must begin with the four banner lines; the driver checks them
// (bitness and web address come from the build) and the expected standard
// output starts after them.
// Standard output: every line must end with CR LF; stamps "[YYYY/MM/DD hh:mm:ss]"
// are masked; PRG lines depend on timing, so they are taken out and checked
// loosely: the expected PRG lines must occur in that order among the actual
// ones, and the last actual PRG line must equal the last expected one.
// BRELITH_E2E_UPDATE=1 rewrites expected/stdout.txt, expected/exit_code.txt and
// the files already under expected/files from the run (stamps masked).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Options {
  std::string solver;
  std::string emulator;
  std::string bits = "64";
  std::string web_address;
  fs::path case_dir;
  bool keep = false;
};

std::string read_bytes(const fs::path& p, bool* ok = nullptr) {
  std::ifstream in(p, std::ios::binary);
  if (ok) *ok = static_cast<bool>(in);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_bytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lines split at LF; a final line without LF is kept when not empty.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    if (lf == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, lf - start));
    start = lf + 1;
  }
  return lines;
}

std::string strip_cr(const std::string& line) {
  if (!line.empty() && line.back() == '\r') return line.substr(0, line.size() - 1);
  return line;
}

std::string mask_stamps(const std::string& text) {
  static const std::regex stamp(R"(\[\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\])");
  // The date line of a saved project file.
  static const std::regex date_line(R"(#date= \d{4}/\d\d/\d\d \r\n)");
  // The third line of a text mesh file.
  static const std::regex mesh_date_line(R"(# version_info\r\n(# \d\.0\.0\r\n)# \d{4}/\d\d/\d\d \r\n)");
  const std::string masked =
      std::regex_replace(std::regex_replace(text, stamp, "[<stamp>]"), date_line, "#date= <date> \r\n");
  return std::regex_replace(masked, mesh_date_line, "# version_info\r\n$1# <date> \r\n");
}

std::string line_key(const std::string& line) {
  if (line.size() >= 5 && line[3] == ':' && line[4] == ' ') return line.substr(0, 3);
  return {};
}

std::vector<std::string> read_list(const fs::path& p) {
  std::vector<std::string> out;
  if (!fs::exists(p)) return out;
  for (auto& l : split_lines(read_bytes(p))) {
    std::string s = strip_cr(l);
    if (!s.empty()) out.push_back(s);
  }
  return out;
}

// Sorts every run of consecutive lines whose key is in `keys`.
void sort_unordered_runs(std::vector<std::string>& lines, const std::vector<std::string>& keys) {
  auto unordered = [&](const std::string& l) {
    return std::find(keys.begin(), keys.end(), line_key(l)) != keys.end();
  };
  size_t i = 0;
  while (i < lines.size()) {
    if (!unordered(lines[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < lines.size() && unordered(lines[j])) ++j;
    std::sort(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.begin() + static_cast<std::ptrdiff_t>(j));
    i = j;
  }
}

void split_prg(const std::vector<std::string>& all, std::vector<std::string>& rest,
               std::vector<std::string>& prg) {
  for (auto& l : all) (line_key(l) == "PRG" ? prg : rest).push_back(l);
}

struct Report {
  int failures = 0;
  void fail(const std::string& what) {
    ++failures;
    std::cout << "FAIL: " << what << "\n";
  }
};

void compare_line_lists(Report& r, const std::string& what, const std::vector<std::string>& expected,
                        const std::vector<std::string>& actual) {
  size_t n = std::max(expected.size(), actual.size());
  for (size_t i = 0; i < n; ++i) {
    const std::string e = i < expected.size() ? expected[i] : "<no line>";
    const std::string a = i < actual.size() ? actual[i] : "<no line>";
    if (e != a) {
      r.fail(what + ", line " + std::to_string(i + 1) + ":\n  expected: " + e + "\n  actual:   " + a);
      return;
    }
  }
}

std::vector<std::string> banner_lines(const Options& o) {
  return {"LOG: [<stamp>] Brelith version 2.39.5 (" + o.bits + "bit)", "LOG: [<stamp>] Halvenor",
          "LOG: [<stamp>] " + o.web_address, "LOG: [<stamp>] "};
}

void compare_stdout(Report& r, const Options& o, const std::string& actual_bytes) {
  std::vector<std::string> actual_lines = split_lines(actual_bytes);
  for (size_t i = 0; i < actual_lines.size(); ++i) {
    const std::string& l = actual_lines[i];
    bool last_unterminated = i + 1 == actual_lines.size() && !actual_bytes.empty() && actual_bytes.back() != '\n';
    if (last_unterminated || l.empty() || l.back() != '\r') {
      r.fail("standard output line " + std::to_string(i + 1) + " does not end with CR LF: " + l);
      break;
    }
  }
  std::vector<std::string> actual, expected;
  for (auto& l : actual_lines) actual.push_back(strip_cr(l));
  const std::vector<std::string> banner = banner_lines(o);
  for (size_t i = 0; i < banner.size(); ++i) {
    if (i >= actual.size() || actual[i] != banner[i]) {
      r.fail("banner line " + std::to_string(i + 1) + ": expected " + banner[i] + ", actual " +
             (i < actual.size() ? actual[i] : "<no line>"));
      return;
    }
  }
  actual.erase(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(banner.size()));
  for (auto& l : split_lines(mask_stamps(read_bytes(o.case_dir / "expected" / "stdout.txt"))))
    expected.push_back(strip_cr(l));

  std::vector<std::string> a_rest, a_prg, e_rest, e_prg;
  split_prg(actual, a_rest, a_prg);
  split_prg(expected, e_rest, e_prg);

  std::vector<std::string> keys = {"FME"};
  if (fs::exists(o.case_dir / "expected" / "unordered.txt")) keys = read_list(o.case_dir / "expected" / "unordered.txt");
  sort_unordered_runs(a_rest, keys);
  sort_unordered_runs(e_rest, keys);
  compare_line_lists(r, "standard output", e_rest, a_rest);

  if (!e_prg.empty()) {
    size_t k = 0;
    for (auto& l : a_prg)
      if (k < e_prg.size() && l == e_prg[k]) ++k;
    if (k < e_prg.size()) r.fail("PRG line missing or out of order: " + e_prg[k]);
    if (a_prg.empty() || a_prg.back() != e_prg.back())
      r.fail("last PRG line: expected " + e_prg.back() + ", actual " + (a_prg.empty() ? "<none>" : a_prg.back()));
  } else if (!a_prg.empty()) {
    r.fail("unexpected PRG lines, the first: " + a_prg.front());
  }
}

// Expected log files are written for a 64-bit build without web address;
// the build's own banner texts are mapped onto that form.
std::string as_default_build(const Options& o, std::string text) {
  auto replace_all = [&](const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  };
  if (o.bits != "64") replace_all("Brelith version 2.39.5 (" + o.bits + "bit)", "Brelith version 2.39.5 (64bit)");
  if (!o.web_address.empty()) replace_all("[<stamp>] " + o.web_address + "\r\n", "[<stamp>] \r\n");
  return text;
}

void compare_files(Report& r, const Options& o, const fs::path& expected_root, const fs::path& run_dir, bool update) {
  if (!fs::exists(expected_root)) return;
  for (auto& entry : fs::recursive_directory_iterator(expected_root)) {
    if (!entry.is_regular_file()) continue;
    fs::path rel = fs::relative(entry.path(), expected_root);
    bool ok = false;
    std::string actual = read_bytes(run_dir / rel, &ok);
    if (!ok) {
      r.fail("file not written: " + rel.string());
      continue;
    }
    actual = as_default_build(o, mask_stamps(actual));
    if (update) {
      write_bytes(entry.path(), actual);
      continue;
    }
    std::string expected = mask_stamps(read_bytes(entry.path()));
    if (expected == actual) continue;
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    size_t from = at > 40 ? at - 40 : 0;
    r.fail("file " + rel.string() + " differs at byte " + std::to_string(at) + "\n  expected: ..." +
           expected.substr(from, 80) + "\n  actual:   ..." + actual.substr(from, 80));
  }
}

// Standard output as an expected file: of the PRG lines only the last stays,
// the others depend on timing.
std::string stdout_for_update(const Options& o, const std::string& masked) {
  std::vector<std::string> lines = split_lines(masked);
  const size_t banner = banner_lines(o).size();
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(banner, lines.size())));
  size_t last_prg = lines.size();
  for (size_t i = 0; i < lines.size(); ++i)
    if (line_key(lines[i]) == "PRG") last_prg = i;
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i)
    if (line_key(lines[i]) != "PRG" || i == last_prg) out += lines[i] + "\n";
  return out;
}

// The lines of text with their line ends; a last line without one keeps none.
std::vector<std::string> lines_with_ends(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t lf = text.find('\n', start);
    const size_t end = lf == std::string::npos ? text.size() : lf + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string without_end(const std::string& line) {
  std::string s = line;
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return strip_cr(s);
}

// "@@ -a[,b] +c[,d] @@": the base's first line and count, the result's count.
bool read_hunk_header(const std::string& line, size_t& from, size_t& old_count, size_t& new_count) {
  static const std::regex header(R"(^@@ -(\d+)(?:,(\d+))? \+\d+(?:,(\d+))? @@.*$)");
  std::smatch m;
  if (!std::regex_match(line, m, header)) return false;
  from = std::stoul(m[1].str());
  old_count = m[2].matched ? std::stoul(m[2].str()) : 1;
  new_count = m[3].matched ? std::stoul(m[3].str()) : 1;
  return true;
}

// Builds the text of a case's <name>.diff from its base; false with the
// reason in error when the diff does not fit the base.
bool apply_case_diff(const fs::path& case_dir, const fs::path& diff_path, std::string& text, std::string& error) {
  const std::vector<std::string> diff = split_lines(read_bytes(diff_path));
  size_t at = 0;
  while (at < diff.size() && strip_cr(diff[at]).rfind("--- ", 0) != 0) ++at;
  if (at == diff.size()) {
    error = "no \"--- <base>\" line";
    return false;
  }
  const std::string named = strip_cr(diff[at]).substr(4);
  const fs::path base_path = case_dir / named.substr(0, named.find('\t'));
  bool read = false;
  const std::vector<std::string> base = lines_with_ends(read_bytes(base_path, &read));
  if (!read) {
    error = "base " + base_path.string() + " cannot be read";
    return false;
  }
  const std::string eol = !base.empty() && base[0].size() >= 2 && base[0].compare(base[0].size() - 2, 2, "\r\n") == 0
                              ? "\r\n"
                              : "\n";
  ++at;
  if (at < diff.size() && strip_cr(diff[at]).rfind("+++ ", 0) == 0) ++at;
  size_t next = 0;  // the first base line not yet written
  text.clear();
  while (at < diff.size()) {
    const std::string header = strip_cr(diff[at++]);
    size_t from = 0, old_count = 0, new_count = 0;
    if (!read_hunk_header(header, from, old_count, new_count)) {
      error = "expected a hunk header \"@@ -a,b +c,d @@\", found: " + header;
      return false;
    }
    // A hunk that removes nothing names the line after which it adds.
    const size_t start = old_count == 0 ? from : from - 1;
    if (start < next || start > base.size()) {
      error = "hunk " + header + " is out of order or beyond the base's " + std::to_string(base.size()) + " lines";
      return false;
    }
    for (; next < start; ++next) text += base[next];
    size_t olds = 0, news = 0;
    for (; at < diff.size() && strip_cr(diff[at]).rfind("@@", 0) != 0; ++at) {
      const std::string line = strip_cr(diff[at]);
      const char kind = line.empty() ? ' ' : line[0];
      const std::string body = line.empty() ? std::string() : line.substr(1);
      if (kind == '\\') continue;  // "\ No newline at end of file"
      if (kind == '+') {
        text += body + eol;
        ++news;
        continue;
      }
      if (kind != ' ' && kind != '-') {
        error = "line of hunk " + header + " starts with neither ' ', '-' nor '+': " + line;
        return false;
      }
      if (next >= base.size() || without_end(base[next]) != body) {
        error = "base line " + std::to_string(next + 1) + " is not the hunk's \"" + body + "\"" +
                (next < base.size() ? ": " + without_end(base[next]) : std::string());
        return false;
      }
      if (kind == ' ') {
        text += base[next];
        ++news;
      }
      ++next;
      ++olds;
    }
    if (olds != old_count || news != new_count) {
      error = "hunk " + header + " holds " + std::to_string(olds) + " base and " + std::to_string(news) +
              " result lines";
      return false;
    }
  }
  for (; next < base.size(); ++next) text += base[next];
  return true;
}

std::vector<std::string> case_arguments(const fs::path& case_dir) {
  fs::path p = case_dir / "args.txt";
  if (!fs::exists(p)) return {"RUNSCRIPT", "script.txt"};
  std::vector<std::string> args;
  for (auto& l : split_lines(read_bytes(p))) args.push_back(strip_cr(l));
  return args;
}

// Limits of one run; 0 is no limit.
struct Limits {
  rlim_t file_size = 0;
  rlim_t memory = 0;
};

rlim_t limit_of(const fs::path& p) {
  return fs::exists(p) ? std::strtoull(read_bytes(p).c_str(), nullptr, 10) : 0;
}

// The driver is built with the solver's flags: a sanitizer build of the one
// is one of the other.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif

// The solver's environment: the driver's own, with the memory limit as the
// sanitizer's largest allocation in a sanitizer build.
std::vector<std::string> solver_environment(const Limits& limits) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  if (kSanitizerBuild && limits.memory > 0) {
    const std::string options = "max_allocation_size_mb=" + std::to_string(limits.memory >> 20) +
                                ":allocator_may_return_null=1";
    auto it = std::find_if(env.begin(), env.end(),
                           [](const std::string& v) { return v.rfind("ASAN_OPTIONS=", 0) == 0; });
    if (it == env.end()) env.push_back("ASAN_OPTIONS=" + options);
    else *it += ":" + options;  // later options win
  }
  return env;
}

// Sets a resource limit for the spawn and gives the old one back when it ends.
class ScopedLimit {
 public:
  ScopedLimit(int resource, rlim_t value) : resource_(resource), active_(value > 0) {
    if (!active_) return;
    getrlimit(resource_, &old_);
    rlimit limit = old_;
    limit.rlim_cur = value;
    setrlimit(resource_, &limit);
  }
  ~ScopedLimit() {
    if (active_) setrlimit(resource_, &old_);
  }
  ScopedLimit(const ScopedLimit&) = delete;
  ScopedLimit& operator=(const ScopedLimit&) = delete;

 private:
  int resource_;
  bool active_;
  rlimit old_{};
};

// Runs the solver in run_dir with stdout and stderr to files; returns the
// exit code, or -1 when it could not be started or did not exit normally.
// The limits and the ignored SIGXFSZ are set here only around the spawn,
// which the child inherits.
int run_solver(const Options& o, const fs::path& run_dir, const std::vector<std::string>& args,
               const fs::path& out_path, const fs::path& err_path, const Limits& limits, const fs::path& late) {
  std::vector<std::string> argv_s;
  if (!o.emulator.empty()) argv_s.push_back(o.emulator);
  argv_s.push_back(o.solver);
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argv_s) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&fa, run_dir.c_str());
  std::vector<std::string> env_s = solver_environment(limits);
  std::vector<char*> env;
  for (auto& s : env_s) env.push_back(s.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  int rc = 0;
  {
    ScopedLimit file_size(RLIMIT_FSIZE, limits.file_size);
    ScopedLimit memory(RLIMIT_DATA, kSanitizerBuild ? 0 : limits.memory);
    void (*old_handler)(int) = SIG_DFL;
    if (limits.file_size > 0) old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), env.data());
    if (limits.file_size > 0) std::signal(SIGXFSZ, old_handler);
  }
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    std::cout << "cannot start " << argv[0] << ": " << rc << "\n";
    return -1;
  }
  // The spawn returns once the child runs the program: these files come
  // after its start, while it is still loading.
  if (fs::exists(late)) fs::copy(late, run_dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  std::cout << "solver ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : -1) << "\n";
  return -1;
}

int run_case(const Options& o) {
  const fs::path expected_dir = o.case_dir / "expected";
  const bool update = std::getenv("BRELITH_E2E_UPDATE") != nullptr;
  const fs::path work = fs::temp_directory_path() /
                        ("brelith_e2e_" + o.case_dir.filename().string() + "_" + std::to_string(getpid()));
  const fs::path run_dir = work / "run";
  fs::remove_all(work);
  fs::create_directories(run_dir);
  for (auto& entry : fs::directory_iterator(o.case_dir)) {
    std::string name = entry.path().filename().string();
    if (name == "expected" || name == "args.txt" || name == "file_size_limit.txt" || name == "memory_limit.txt" ||
        name == "old_files.txt" || name == "late")
      continue;
    if (entry.path().extension() == ".diff") {
      std::string text, error;
      if (!apply_case_diff(o.case_dir, entry.path(), text, error)) {
        std::cout << "FAIL: " << name << ": " << error << "\n";
        std::error_code ec;
        fs::remove_all(work, ec);
        return 1;
      }
      write_bytes(run_dir / entry.path().stem(), text);
      continue;
    }
    fs::copy(entry.path(), run_dir / name, fs::copy_options::recursive);
  }
  for (auto& p : read_list(o.case_dir / "old_files.txt")) {
    fs::last_write_time(run_dir / p, fs::last_write_time(run_dir / p) - std::chrono::hours(24));
  }

  const Limits limits{limit_of(o.case_dir / "file_size_limit.txt"), limit_of(o.case_dir / "memory_limit.txt")};
  const int code =
      run_solver(o, run_dir, case_arguments(o.case_dir), work / "stdout.bin", work / "stderr.bin", limits,
                 o.case_dir / "late");
  const std::string out = read_bytes(work / "stdout.bin");
  const std::string err = read_bytes(work / "stderr.bin");

  Report r;
  if (update) {
    write_bytes(expected_dir / "stdout.txt", stdout_for_update(o, mask_stamps(out)));
    write_bytes(expected_dir / "exit_code.txt", std::to_string(code) + "\n");
    compare_files(r, o, expected_dir / "files", run_dir, true);
  } else {
    int expected_code = 0;
    if (fs::exists(expected_dir / "exit_code.txt")) expected_code = std::atoi(read_bytes(expected_dir / "exit_code.txt").c_str());
    if (code != expected_code)
      r.fail("exit code " + std::to_string(code) + ", expected " + std::to_string(expected_code));
    compare_stdout(r, o, mask_stamps(out));
    compare_files(r, o, expected_dir / "files", run_dir, false);
    for (auto& p : read_list(expected_dir / "absent.txt"))
      if (fs::exists(run_dir / p)) r.fail("file must not exist: " + p);
  }
  if (!err.empty()) std::cout << "standard error of the solver:\n" << err << "\n";
  if (r.failures) {
    std::cout << "standard output of the solver:\n" << out << "\n(run folder kept: " << work.string() << ")\n";
  } else if (!o.keep) {
    std::error_code ec;
    fs::remove_all(work, ec);
  }
  return r.failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i];
    if (k == "--solver") o.solver = argv[i + 1];
    else if (k == "--emulator") o.emulator = argv[i + 1];
    else if (k == "--case") o.case_dir = argv[i + 1];
    else if (k == "--bits") o.bits = argv[i + 1];
    else if (k == "--web-address") o.web_address = argv[i + 1];
  }
  o.keep = std::getenv("BRELITH_E2E_KEEP") != nullptr;
  if (o.solver.empty() || o.case_dir.empty()) {
    std::cerr << "usage: e2e_driver --solver <program> [--emulator <program>] --case <folder>\n";
    return 2;
  }
  return run_case(o);
}
