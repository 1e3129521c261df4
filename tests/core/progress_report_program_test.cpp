// Runs the test-only program fake_long_operation, which performs a fake long
// operation under the progress-report thread, and checks what a desktop
// program following it would see.
#include <gtest/gtest.h>

#include <sys/wait.h>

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

}  // namespace progress_report_program_test
