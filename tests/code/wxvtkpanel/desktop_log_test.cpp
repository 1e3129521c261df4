// The desktop log's lines and file names, and whole lines from many threads.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "code/wxvtkpanel/desktop_log.h"
#include "support/test_support.h"

namespace desktop_log_test {

namespace {

// Checks the desktop log from the text of a line to the bytes on disk. The line and file name
// builders are tested directly on their return values, while the fixture tests log into a
// temporary folder and read the file back. What ties them together is the process-wide log path:
// set_log_file_path or RunLog::start sets it, and log_message and log_error write to it, so the
// path has to be set before anything is logged.
WString w(const std::u16string& s) { return wstring_from_utf16(s); }
WString w8(const std::string& s) { return wstring_from_narrow(s.c_str()); }
// Each character is cut to one byte, which is enough for the ASCII texts used here.
std::string narrow(const WString& s) {
  std::string out;
  for (char16_t c : s.view()) out.push_back(static_cast<char>(c));
  return out;
}

// Restores the unset log path after each test: the path is process-wide.
class DesktopLog : public ::testing::Test {
 protected:
  // Runs before dir is destroyed, so the path is unset before the fixture's folder object goes
  // away.
  void TearDown() override { set_log_file_path(WString()); }
  testsupport::TempDir dir;
};

TEST(DesktopLogLines, MessageCarriesTheStampErrorDoesNot) {
  EXPECT_EQ(narrow(log_message_line(w(u"[2026/03/07 00:00:05] "), w(u"Mesh ready"))),
            "LOG: [2026/03/07 00:00:05] Mesh ready\r\n");
  EXPECT_EQ(narrow(log_error_line(w(u"Can not load"))), "ERR: Can not load\r\n");
  EXPECT_EQ(narrow(keyed_line(w(u"IIT"), w(u"3"))), "IIT: 3\r\n");
}

TEST(DesktopLogLines, FileNameIsDateAndCounter) {
  // Month and day are padded to two digits, the counter is not. The folder has to bring its own
  // closing slash.
  EXPECT_EQ(narrow(desktop_log_file_name(w(u"/opt/t/"), 2026, 3, 7, 2)), "/opt/t/Log/20260307_2.log");
  EXPECT_EQ(narrow(desktop_log_file_name(w(u"/opt/t/"), 2026, 12, 31, 14)), "/opt/t/Log/20261231_14.log");
}

TEST_F(DesktopLog, EachStartTakesTheNextFreeNumber) {
  const WString folder = w8(dir.path().string() + "/");
  const std::string first = narrow(next_desktop_log_path(folder));
  EXPECT_TRUE(std::regex_match(first, std::regex(".*/Log/[0-9]{8}_1\\.log"))) << first;
  set_log_file_path(w8(first));
  // A number counts as taken once its file exists. Without this line the second call would find 1
  // still free.
  log_message(u"first start");
  const std::string second = narrow(next_desktop_log_path(folder));
  EXPECT_TRUE(std::regex_match(second, std::regex(".*/Log/[0-9]{8}_2\\.log"))) << second;
}

// The run's log: started once (a second start, the Home node's, takes the
// same file), its lines on disk, and removed with its path unset at the end.
TEST_F(DesktopLog, TheRunLogStartsOnceAndItsEndRemovesIt) {
  const WString folder = w8(dir.path().string() + "/");
  RunLog run_log;
  EXPECT_TRUE(run_log.start(WString()).is_empty_text()) << "no folder, no log";
  const std::string path = narrow(run_log.start(folder));
  EXPECT_TRUE(std::regex_match(path, std::regex(".*/Log/[0-9]{8}_1\\.log"))) << path;
  EXPECT_EQ(narrow(desktop_log_file_path()), path);
  EXPECT_EQ(narrow(run_log.start(folder)), path);
  log_message(u"a line");
  EXPECT_TRUE(std::filesystem::exists(path));
  // Ending the run both deletes the file and unsets the path, so later messages do not bring it
  // back.
  run_log.end();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(desktop_log_file_path().is_empty_text());
  // A log file already in use is the one a start takes.
  const std::string in_use = dir.file("Log/20250307_1.log");
  // A path that is already set wins over the folder: start returns it instead of making up a new
  // name.
  set_log_file_path(w8(in_use));
  EXPECT_EQ(narrow(run_log.start(folder)), in_use);
}

TEST_F(DesktopLog, NothingReachesDiskBeforeThePathIsSet) {
  log_message(u"early");
  log_error(u"early");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Log"));
}

TEST_F(DesktopLog, LinesAreAppendedWithCrLf) {
  const std::string path = dir.file("Log/20260307_1.log");
  set_log_file_path(w8(path));
  log_message(u"started");
  log_error(u"Can not load the file x");
  const std::string bytes = testsupport::read_file_bytes(path);
  // The whole file has to match, so a missing CR or any extra byte fails.
  EXPECT_TRUE(std::regex_match(
      bytes, std::regex("LOG: \\[[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\] started\r\n"
                        "ERR: Can not load the file x\r\n")))
      << bytes;
}

TEST_F(DesktopLog, LinesFromManyThreadsComeOutWhole) {
  const std::string path = dir.file("Log/threads.log");
  set_log_file_path(w8(path));
  constexpr int kThreads = 4, kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      // Error lines carry no time stamp, which keeps the pattern below simple.
      for (int i = 0; i < kLines; ++i) log_error(w8("worker " + std::to_string(t) + " line " + std::to_string(i)));
    });
  for (auto& th : threads) th.join();
  const std::string bytes = testsupport::read_file_bytes(path);
  const std::regex line("ERR: worker [0-9] line [0-9]+\r");
  size_t count = 0, start = 0;
  // Lines torn or mixed by two threads fail the pattern, lost ones the count of 800. The order
  // between threads is left open.
  for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1, ++count)
    EXPECT_TRUE(std::regex_match(bytes.substr(start, end - start), line)) << bytes.substr(start, end - start);
  EXPECT_EQ(count, static_cast<size_t>(kThreads * kLines));
  // Holds only if the file ends right after a newline, with no partial line behind it.
  EXPECT_EQ(start, bytes.size());
}

}  // namespace

}  // namespace desktop_log_test
