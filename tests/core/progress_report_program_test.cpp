// Runs the test-only program fake_long_operation, which performs a fake long
// operation under the progress-report thread, and checks what a desktop
// program following it would see.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tests/core/log_stamp_match.h"

namespace progress_report_program_test {

namespace {

using Clock = std::chrono::steady_clock;

// The percentage of a running PRG line "PRG: p.p% hh:mm:ss" CR LF, or -1.
double running_percent(const std::string& line) {
  const size_t pct = line.find("% ");
  if (line.rfind("PRG: ", 0) != 0 || pct == std::string::npos || pct < 8) return -1;
  const std::string number = line.substr(5, pct - 5);
  const std::string time = line.substr(pct + 2);
  if (number.size() < 3 || number[number.size() - 2] != '.') return -1;
  for (char c : number) {
    if (c != '.' && !std::isdigit(static_cast<unsigned char>(c))) return -1;
  }
  if (time.size() != 10 || time[2] != ':' || time[5] != ':' || time.substr(8) != "\r\n") return -1;
  return std::stod(number);
}

struct ProgramRun {
  std::vector<std::string> lines;  // each with its CR LF
  int status = -1;
  double abort_to_stop_seconds = -1;
};

std::string command_for(const std::string& folder, int seconds) {
  // The 32-bit build runs its programs through the emulator.
  const std::string emulator = sizeof(void*) == 4 ? "qemu-i386 " : "";
  return emulator + testsupport::bin_path("fake_long_operation") + " '" + folder + "' " +
         std::to_string(seconds);
}

// Reads the program's standard output line by line. With `abort_file` set,
// creates it after the first PRG line and times how long the operation takes
// to report that it stopped.
ProgramRun run_program(const std::string& folder, int seconds, const std::string& abort_file = "") {
  ProgramRun run;
  std::FILE* out = popen(command_for(folder, seconds).c_str(), "r");
  if (out == nullptr) return run;
  Clock::time_point abort_created;
  bool created = false;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, out) != nullptr) {
    const std::string line = buf;
    run.lines.push_back(line);
    if (!abort_file.empty() && !created && line.rfind("PRG: ", 0) == 0) {
      testsupport::write_file_bytes(abort_file, "Abort");
      abort_created = Clock::now();
      created = true;
    }
    if (created && line == "ERR: Operation stopped\r\n") {
      run.abort_to_stop_seconds = std::chrono::duration<double>(Clock::now() - abort_created).count();
    }
  }
  const int raw = pclose(out);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l;
  return all;
}

}  // namespace

TEST(ProgressReportProgram, CompletedOperationReportsProgressAndClosesWithComplete) {
  testsupport::TempDir dir;
  const ProgramRun run = run_program(dir.path().string(), 3);
  ASSERT_EQ(run.status, 0) << joined(run.lines);
  ASSERT_GE(run.lines.size(), 5u) << joined(run.lines);
  EXPECT_TRUE(logtest::matches_stamped(run.lines.front(), {"LOG: ", "Start Logging...\r\n"}));

  double last_percent = -1;
  int running_lines = 0;
  bool ending_seen = false;
  for (const auto& line : run.lines) {
    ASSERT_TRUE(line.ends_with("\r\n")) << line;
    const double p = running_percent(line);
    if (p >= 0) {
      EXPECT_FALSE(ending_seen);
      EXPECT_GE(p, last_percent) << line;
      last_percent = p;
      ++running_lines;
    } else if (line == "PRG: 100% Ending...\r\n") {
      ending_seen = true;
    }
  }
  EXPECT_GE(running_lines, 1) << joined(run.lines);
  EXPECT_TRUE(ending_seen) << joined(run.lines);
  const size_t n = run.lines.size();
  int done_lines = 0;
  for (size_t i = 0; i < n - 2; ++i) done_lines += logtest::matches_stamped(run.lines[i], {"LOG: ", "Done\r\n"});
  EXPECT_EQ(done_lines, 1) << "the operation's last message comes out before the closing lines";
  EXPECT_TRUE(logtest::matches_stamped(run.lines[n - 2], {"LOG: ", "Complete\r\n"}));
  EXPECT_EQ(run.lines[n - 1], "PRG: Complete\r\n");

  EXPECT_EQ(testsupport::read_file_bytes(dir.file("Progress.txt")), "100% Ending...");
  EXPECT_TRUE(logtest::matches_stamped(testsupport::read_file_bytes(dir.file("ProcessingLog.txt")),
                                       {"", "Start Logging...\r\n", "Done\r\n", "Complete\r\n"}))
      << "the log file has messages only, no keyed lines";
}

TEST(ProgressReportProgram, AbortFileStopsTheOperationWithinSixPassesAndIsDeleted) {
  testsupport::TempDir dir;
  const std::string abort_file = dir.file("Abort.txt");
  const ProgramRun run = run_program(dir.path().string(), 30, abort_file);
  ASSERT_EQ(run.status, 1) << joined(run.lines);
  ASSERT_GE(run.abort_to_stop_seconds, 0) << joined(run.lines);
  // Looked for on every sixth one-second pass, plus one step of the operation.
  EXPECT_LE(run.abort_to_stop_seconds, 7.5);
  EXPECT_FALSE(std::filesystem::exists(abort_file));
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("Progress.txt")), "0% Aborting...");
  const std::string all = joined(run.lines);
  EXPECT_NE(all.find("PRG: 0% Aborting...\r\n"), std::string::npos) << all;
  const size_t n = run.lines.size();
  EXPECT_TRUE(logtest::matches_stamped(run.lines[n - 2], {"LOG: ", "Aborted\r\n"})) << all;
  EXPECT_EQ(run.lines[n - 1], "PRG: Aborted\r\n");
  EXPECT_TRUE(logtest::matches_stamped(testsupport::read_file_bytes(dir.file("ProcessingLog.txt")),
                                       {"", "Start Logging...\r\nOperation stopped\r\n", "Aborted\r\n"}));
}

// The desktop program writes its abort request as soon as the user presses
// "Abort", which may be before the solver has even come to SETMESSAGEPATH:
// such a request belongs to this run and is taken, not removed unseen.
TEST(ProgressReportProgram, AbortWrittenRightAfterTheStartStopsTheOperation) {
  testsupport::TempDir dir;
  const std::string folder = dir.path().string();
  const std::string out = dir.file("out.txt");
  std::vector<std::string> args;
  // The 32-bit build runs its programs through the emulator.
  if (sizeof(void*) == 4) args.push_back("qemu-i386");
  args.push_back(testsupport::bin_path("fake_long_operation"));
  args.push_back(folder);
  args.push_back("30");
  args.push_back("300");  // its start-up, before SETMESSAGEPATH
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(started, 0);
  // The spawn returns once the program runs: the request comes after its start.
  testsupport::write_file_bytes(dir.file("Abort.txt"), "Abort");
  int raw = 0;
  while (waitpid(pid, &raw, 0) < 0) {
  }
  const std::string output = testsupport::read_file_bytes(out);
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << output;
  EXPECT_FALSE(std::filesystem::exists(dir.file("Abort.txt")));
  EXPECT_TRUE(output.ends_with("] Aborted\r\nPRG: Aborted\r\n")) << output;
}

}  // namespace progress_report_program_test
