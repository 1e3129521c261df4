/*
 * Drives the report pass by hand instead of from a thread, so its effect on the progress file, the
 * console text and the progress tree can be checked at an exact pass number. A ReportFixture holds
 * one temporary folder, message channel, root node and report state, and successive passes build
 * on one another through that state. The abort tests depend on how many passes have run, and the
 * closing lines are requested before the console text is collected. The skip rule, the status
 * texts and the output base path are tested as plain functions, without the fixture.
 */
#include "core/progress_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace progress_report_test {

namespace {

WString w8(const std::string& s) { return wstring_from_narrow(s.c_str()); }

// The report pass on a root and a channel of the test's own.
struct ReportFixture {
  ReportFixture() {
    // An unnamed temporary file stands in for the console, so the text sent there can be read back
    // through the same stream.
    console = std::tmpfile();
    log.console = console;
  }
  // The channel holds the same FILE pointer, so it is shut down before the stream is closed. After
  // console_text() this is a second shutdown of the same channel.
  ~ReportFixture() {
    shutdown_message_log(log);
    std::fclose(console);
  }
  void pass() { progress_report_pass(state, root, log, w8(progress), w8(abort_file)); }
  // Shuts the channel down before reading, so a test calls this after its last pass and after
  // progress_report_closing.
  std::string console_text() {
    shutdown_message_log(log);
    std::string out;
    std::rewind(console);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, console)) > 0) out.append(buf, n);
    // Leaves the stream at its end again. C also requires a reposition between reading a stream
    // and writing to it.
    std::fseek(console, 0, SEEK_END);
    return out;
  }
  std::string progress_file() { return testsupport::read_file_bytes(progress); }

  // Must stay declared before the two paths below: members are initialised in declaration order,
  // and both initialisers call dir.file().
  testsupport::TempDir dir;
  std::string progress = dir.file("run/Progress.txt");
  std::string abort_file = dir.file("run/Abort.txt");
  std::FILE* console;
  MessageLog log;
  ProgressNode root;
  ProgressReportState state;
};

}  // namespace

// After 100 s was written, 80 s and 149 s are held back while 70 s and 150 s are written, so the
// upper edge, half as much again, already counts as outside. After 0 s the band has no width, and
// an unchanged 0 s is written on every pass. Outside the running status the remaining time plays
// no part: a repeated status is skipped even when the time differs.
TEST(ProgressReport, SkipRuleKeepsTheEstimateInsideItsBand) {
  struct Case {
    const char* name;
    uint8_t last_status;
    uint64_t last_remaining;
    uint8_t status;
    uint64_t remaining;
    bool written;
  };
  const Case cases[] = {
      {"first status", kReportNone, UINT64_MAX, kReportStarting, 0, true},
      {"same starting status", kReportStarting, UINT64_MAX, kReportStarting, 0, false},
      {"from starting to running", kReportStarting, UINT64_MAX, kReportRunning, 100, true},
      {"100 s to 80 s", kReportRunning, 100, kReportRunning, 80, false},
      {"100 s to 70 s", kReportRunning, 100, kReportRunning, 70, true},
      {"100 s to 150 s", kReportRunning, 100, kReportRunning, 150, true},
      {"100 s to 149 s", kReportRunning, 100, kReportRunning, 149, false},
      {"0 s stays 0 s: every pass", kReportRunning, 0, kReportRunning, 0, true},
      {"running to ending", kReportRunning, 10, kReportEnding, 0, true},
      {"ending again", kReportEnding, 10, kReportEnding, 0, false},
      {"aborting again", kReportAborting, 10, kReportAborting, 0, false},
  };
  for (const auto& c : cases) {
    ProgressReportState state;
    state.last_status = c.last_status;
    state.last_remaining = c.last_remaining;
    EXPECT_EQ(progress_report_should_write(state, c.status, c.remaining), c.written) << c.name;
    // The state must remember what was written, since the next decision compares against it. The
    // remaining time is checked only for the running status, the one whose text shows a time.
    if (c.written) {
      EXPECT_EQ(state.last_status, c.status) << c.name;
      if (c.status == kReportRunning) {
        EXPECT_EQ(state.last_remaining, c.remaining) << c.name;
      }
    }
  }
}

TEST(ProgressReport, StatusTexts) {
  struct Case {
    uint8_t status;
    double percent;
    uint64_t h, m, s;
    std::u16string_view text;
  };
  // The fixed texts ignore the numbers passed in: ending gets 0 percent and still reads 100%.
  // Running always shows one decimal, so 5 becomes 5.0, and pads each time field to two digits,
  // while hours may grow wider, as in 123:59:59.
  const Case cases[] = {
      {kReportStarting, 0, 0, 0, 0, u"0% Starting..."},
      {kReportEnding, 0, 0, 0, 0, u"100% Ending..."},
      {kReportAborting, 0, 0, 0, 0, u"0% Aborting..."},
      {kReportRunning, 42.5, 0, 3, 12, u"42.5% 00:03:12"},
      {kReportRunning, 5, 0, 0, 7, u"5.0% 00:00:07"},
      {kReportRunning, 100, 123, 59, 59, u"100.0% 123:59:59"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(progress_status_text(c.status, c.percent, c.h, c.m, c.s).view() == c.text);
  }
}

TEST(ProgressReport, PassesFollowTheRootFromStartToEnd) {
  ReportFixture f;
  f.pass();
  EXPECT_EQ(f.progress_file(), "0% Starting...");
  f.pass();  // nothing new
  start_progress_steps(f.root, 4);
  // Moves the start 10000 ticks into the past, so the pass sees an operation that has already been
  // running and has elapsed time to estimate from.
  f.root.start_tick.store(f.root.start_tick.load() - 10000);
  f.pass();
  const std::string running = f.progress_file();
  // No step of the 4 is done yet, and the expected figure equals half a step: 0.5 / 4 = 12.5%.
  // Only these six characters are compared, because the time after them depends on the clock.
  EXPECT_EQ(running.substr(0, 6), "12.5% ") << running;
  complete_progress(f.root);
  f.pass();
  EXPECT_EQ(f.progress_file(), "100% Ending...");
  progress_report_closing(f.root, f.log);
  const std::string out = f.console_text();
  // Starting appears once although two passes ran before the steps began, which shows that the
  // second wrote nothing. The text stops at the bracket because the time stamp after it varies.
  const std::string expected_start = "PRG: 0% Starting...\r\nPRG: " + running + "\r\nPRG: 100% Ending...\r\nLOG: [";
  EXPECT_EQ(out.substr(0, expected_start.size()), expected_start) << out;
  EXPECT_TRUE(out.ends_with("] Complete\r\nPRG: Complete\r\n")) << out;
}

TEST(ProgressReport, AbortFileIsLookedForEverySixthPassThenDeleted) {
  ReportFixture f;
  start_progress_steps(f.root, 10);
  ProgressNode op;
  // The child is attached before the abort, so the test can see the request travel from the root
  // down to it.
  create_child_progress(op, &f.root, 1.0);
  f.pass();  // creates the folder with the progress file
  testsupport::write_file_bytes(f.abort_file, "Abort");
  // The pass above was the first, so this loop covers the second to the fifth, with the request
  // already lying there unseen.
  for (int i = 2; i <= 5; ++i) {
    f.pass();
    EXPECT_FALSE(f.root.aborted.load()) << "pass " << i;
  }
  f.pass();  // the sixth
  EXPECT_TRUE(f.root.aborted.load());
  EXPECT_TRUE(op.aborted.load()) << "the whole tree";
  EXPECT_FALSE(std::filesystem::exists(f.abort_file));
  EXPECT_EQ(f.progress_file(), "0% Aborting...");
  progress_report_closing(f.root, f.log);
  const std::string out = f.console_text();
  EXPECT_NE(out.find("PRG: 0% Aborting...\r\n"), std::string::npos);
  EXPECT_TRUE(out.ends_with("] Aborted\r\nPRG: Aborted\r\n")) << out;
}

// Only an abort request is taken and deleted: a user's file named as the
// abort path by mistake, a folder or a link there is neither.
TEST(ProgressReport, OnlyAnAbortRequestIsTakenAndDeleted) {
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
    bool taken;
  };
  // Size decides, not content: an empty file and 64 arbitrary bytes are taken, 65 bytes are not.
  const Case cases[] = {
      {"the desktop's request", [](const std::string& p) { testsupport::write_file_bytes(p, "Abort"); }, true},
      {"an empty file", [](const std::string& p) { testsupport::write_file_bytes(p, ""); }, true},
      {"a file of 64 bytes", [](const std::string& p) { testsupport::write_file_bytes(p, std::string(64, 'a')); },
       true},
      {"a file of 65 bytes", [](const std::string& p) { testsupport::write_file_bytes(p, std::string(65, 'a')); },
       false},
      {"an 18 KB project", [](const std::string& p) { testsupport::write_file_bytes(p, std::string(18000, 'p')); },
       false},
      {"an empty folder", [](const std::string& p) { std::filesystem::create_directories(p); }, false},
      {"a link to a request",
       [](const std::string& p) {
         // The link's target would be taken if it lay at the abort path itself, so a refusal here
         // can only be due to the link.
         testsupport::write_file_bytes(p + ".target", "Abort");
         std::filesystem::create_symlink(p + ".target", p);
       },
       false},
  };
  for (const Case& c : cases) {
    ReportFixture f;
    start_progress_steps(f.root, 10);
    f.pass();  // creates the folder with the progress file
    c.make(f.abort_file);
    // Together with the pass above this makes six, just enough to reach the pass that looks for
    // the file.
    for (int i = 2; i <= 6; ++i) f.pass();
    EXPECT_EQ(f.root.aborted.load(), c.taken) << c.what;
    // symlink_status does not follow links, so a link left in place counts as existing whatever
    // its target is.
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(f.abort_file)), !c.taken) << c.what;
    if (!c.taken && std::filesystem::is_regular_file(std::filesystem::symlink_status(f.abort_file))) {
      EXPECT_GT(std::filesystem::file_size(f.abort_file), 64u) << c.what << " kept whole";
    }
  }
}

TEST(ProgressReport, WithoutPathsNothingIsWrittenOrLookedFor) {
  ReportFixture f;
  f.progress.clear();
  testsupport::write_file_bytes(f.dir.file("Abort.txt"), "x");
  // Twelve passes cover two of the sixth-pass looks. The free function is called directly because
  // f.pass() would still hand over the fixture's abort path.
  for (int i = 0; i < 12; ++i) progress_report_pass(f.state, f.root, f.log, WString(), WString());
  EXPECT_FALSE(f.root.aborted.load());
  EXPECT_EQ(f.console_text(), "") << "no PRG line without a progress file";
}

TEST(ProgressReport, OutputBasePathDefaultsThenFollowsItsSetter) {
  // The default has to be read before the setter runs, as the path outlives the call and is not
  // put back afterwards.
  EXPECT_TRUE(get_output_base_path().view() == u"Brelith_DefaultFile.dat");
  set_output_base_path(w8("runs/a/Input.data"));
  EXPECT_TRUE(get_output_base_path().view() == u"runs/a/Input.data");
}

}  // namespace progress_report_test
