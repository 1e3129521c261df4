// The shared library's reports in the desktop program: errors as the
// "Message" box plus an ERR log line, messages to standard output only, and
// worker-thread errors logged at once and shown by the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "code/wxvtkpanel/desktop_log.h"
#include "code/wxvtkpanel/ui/desktop_report_sink.h"
#include "core/program_log.h"
#include "core/report.h"
#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"

namespace desktop_report_sink_gui_test {

namespace {

// Each test sends a report through the library's free functions and reads back where it went: the
// scripted dialogs, the bytes of a log file in a temporary directory, or captured standard output.
// SetUp connects the report sink to the dialogs before it names the log file. The sinks and the
// path outlive a single test, so TearDown resets them while the fixture's members still exist; a
// later report would otherwise reach a destroyed dialogs object.
class DesktopReportSink : public ::testing::Test {
 protected:
  void SetUp() override {
    install_desktop_report_sink(dialogs);
    log_path = dir.file("Log/test.log");
    set_log_file_path(wstring_from_narrow(log_path.c_str()));
  }
  void TearDown() override {
    set_log_file_path(WString());
    set_report_sink(message_channel_sink());
    set_program_log_sink(nullptr);
  }
  testsupport::TempDir dir;
  std::string log_path;
  ScriptedDialogs dialogs;
};

TEST_F(DesktopReportSink, LibraryErrorShowsMessageAndLogsIt) {
  // The answer is queued first because on the main thread the box is run inside report_error,
  // before it returns.
  dialogs.answer(wxID_OK);
  report_error(u"Error: Memory");
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "Message");
  EXPECT_EQ(dialogs.asked[0].message, "Error: Memory");
  EXPECT_EQ(testsupport::read_file_bytes(log_path), "ERR: Error: Memory\r\n");
}

TEST_F(DesktopReportSink, LibraryMessagesAndKeyedLinesStayOutOfTheDesktopLog) {
  testing::internal::CaptureStdout();
  report_message(u"Mesh generated");
  report_keyed(u"PRG", u"50");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("] Mesh generated\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("PRG: 50\r\n"), std::string::npos) << out;
  // rfind with position 0 can match at the start alone, so this is a starts-with test. The text
  // between the brackets is left unchecked.
  EXPECT_EQ(out.rfind("LOG: [", 0), 0u) << out;
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_FALSE(std::filesystem::exists(log_path));
}

TEST_F(DesktopReportSink, WorkerErrorIsLoggedAtOnceAndShownOnTheMainThread) {
  dialogs.answer(wxID_OK);
  std::thread worker([] { report_error(u"Error: worker"); });
  worker.join();
  // Read after the join but before events are pumped, so the line must have been written without
  // the main loop's help.
  EXPECT_EQ(testsupport::read_file_bytes(log_path), "ERR: Error: worker\r\n");
  EXPECT_TRUE(dialogs.asked.empty());
  pump_events_until([&] { return !dialogs.asked.empty(); });
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].message, "Error: worker");
}

TEST_F(DesktopReportSink, EngineLogLinesReachTheDesktopLogWithoutABox) {
  program_log_error(wstring_from_utf16(u"Travel times failed"));
  program_log_message(wstring_from_utf16(u"Iteration 3"));
  const std::string log = testsupport::read_file_bytes(log_path);
  EXPECT_EQ(log.rfind("ERR: Travel times failed\r\nLOG: [", 0), 0u) << log;
  EXPECT_NE(log.find("] Iteration 3\r\n"), std::string::npos) << log;
  EXPECT_TRUE(dialogs.asked.empty());
}

}  // namespace

}  // namespace desktop_report_sink_gui_test
