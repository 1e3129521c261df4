/*
 * Drives the message log through a console that is a temporary file, then compares the bytes that
 * reach console and log file. Printing fills two queues that a writer thread empties, so a test
 * waits for that thread with wait_writer, or ends it with shutdown_message_log, before it reads
 * the log file. The two outputs differ: the console gets UTF-8 behind a label such as "ERR: ", the
 * file gets one byte per character without the label, and labelled messages go to the console
 * alone. Tests that need the queues in a known state hold the log's lock while they print.
 */
#include "core/message_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"
#include "tests/core/log_stamp_match.h"

namespace message_log_test {

namespace {

WString w(std::u16string_view s) { return wstring_from_utf16(s); }
WString w8(const std::string& s) { return wstring_from_narrow(s.c_str()); }

// A channel of its own whose console is a temporary file.
struct CapturedLog {
  CapturedLog() {
    console = std::tmpfile();
    log.console = console;
  }
  // The writer thread has to end before its console is closed, or it could write to a closed
  // stream. Some tests shut the log down themselves, so this call must also work as the second one
  // on the same log.
  ~CapturedLog() {
    shutdown_message_log(log);
    std::fclose(console);
  }
  // Waits until the writer has ended (both queues empty or nothing more to do).
  void wait_writer() {
    // 1000 rounds of 5 ms give the writer about five seconds.
    for (int i = 0; i < 1000; ++i) {
      {
        LockHolder hold(log.lock);
        if (!log.writer_running.load()) return;
      }
      // Sleeps outside the locked block, so the writer can take the lock and go on.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // FAIL() returns from this function only; the calling test still runs its later checks.
    FAIL() << "the writer did not end";
  }
  std::string console_text() {
    LockHolder hold(log.lock);
    // C requires a flush or a move of the position between writing and reading one stream. The
    // lock keeps the writer from printing while the position is away from the end.
    std::fflush(console);
    std::string out;
    std::rewind(console);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, console)) > 0) out.append(buf, n);
    // The writer shares this stream position, so its next line must again start at the end.
    std::fseek(console, 0, SEEK_END);
    return out;
  }
  std::FILE* console;
  MessageLog log;
};

}  // namespace

// The texts hold percent signs, tabs and an empty line, so a print that used its text as a format
// string would show up as a difference from the stored bytes.
TEST(MessageLog, ErrorAndKeyedLinesAreByteExactAndNeverFormatted) {
  testsupport::TempDir dir;
  CapturedLog c;
  set_log_file_path(c.log, w8(dir.file("Log/run.txt")));
  print_error(c.log, w(u"Error: Memory"));
  print_labelled_message(c.log, w(u"PRG"), w(u"42.5% 00:03:12"));
  print_error(c.log, WString());
  print_labelled_message(c.log, w(u"IDP"), w(u"1\t2\t3"));
  print_error(c.log, w(u"100% done %s %n %d"));
  print_labelled_message(c.log, w(u"FME"), w(u"3 12 1e-09"));
  c.wait_writer();
  EXPECT_EQ(c.console_text(), testsupport::read_file_bytes(testsupport::data_path("message_log/console_expected.txt")));
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("Log/run.txt")),
            testsupport::read_file_bytes(testsupport::data_path("message_log/file_expected.txt")))
      << "keyed lines never reach the log file";
}

// A log file that cannot take its lines says so: one that cannot be made
// (under a regular file), one on a full disk (the full device), while a
// writable one takes every queued line at once.
TEST(MessageLog, LogFileThatCannotBeWrittenIsReported) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("plain"), "x");
  struct Case {
    std::string path;
    bool created;
    bool flushed;
  };
  const Case cases[] = {
      {dir.file("plain/log.txt"), false, false},
      {"/dev/full", true, false},
      {dir.file("Log/log.txt"), true, true},
  };
  for (const Case& k : cases) {
    // /dev/full is a device that opens normally and fails writes for lack of space; systems
    // without it skip the case.
    if (k.path == "/dev/full" && !std::filesystem::exists(k.path)) continue;
    CapturedLog c;
    EXPECT_EQ(set_log_file_path(c.log, w8(k.path)), k.created) << k.path;
    {
      LockHolder hold(c.log.lock);  // keeps the writer from taking the line first
      print_message(c.log, w(u"Start Logging..."));
      // While the lock is held only this call can move the queued line, so its result tells about
      // that line. It also means that printing and flushing must work when the calling thread
      // already owns the lock.
      EXPECT_EQ(flush_log_file(c.log), k.flushed) << k.path;
    }
    if (k.flushed) {
      EXPECT_NE(testsupport::read_file_bytes(k.path).find("Start Logging...\r\n"), std::string::npos);
    }
    set_log_file_path(c.log, WString());
  }
}

TEST(MessageLog, MessagesCarryTheLocalTimeStamp) {
  testsupport::TempDir dir;
  CapturedLog c;
  set_log_file_path(c.log, w8(dir.file("log.txt")));
  print_message(c.log, w(u"Start Logging..."));
  print_message(c.log, WString());
  c.wait_writer();
  // The pieces are the fixed text around the stamps, so three pieces leave room for two stamps,
  // one per message. The empty message still gives a stamped line, which is why the last piece is
  // just a line end.
  EXPECT_TRUE(logtest::matches_stamped(c.console_text(), {"LOG: ", "Start Logging...\r\nLOG: ", "\r\n"}))
      << c.console_text();
  EXPECT_TRUE(logtest::matches_stamped(testsupport::read_file_bytes(dir.file("log.txt")),
                                       {"", "Start Logging...\r\n", "\r\n"}));
}

TEST(MessageLog, TimeStampFieldsArePadded) {
  struct Case {
    int y, mo, d, h, mi, s;
    std::u16string_view expected;
  };
  // The year is padded to at least four digits and the other fields to two: 33 becomes 0033, while
  // 10000 keeps its five digits. The closing blank belongs to the stamp.
  const Case cases[] = {
      {2024, 5, 17, 14, 3, 9, u"[2024/05/17 14:03:09] "},
      {33, 12, 1, 0, 0, 0, u"[0033/12/01 00:00:00] "},
      {10000, 1, 31, 23, 59, 59, u"[10000/01/31 23:59:59] "},
  };
  for (const auto& c : cases) EXPECT_TRUE(log_time_stamp(c.y, c.mo, c.d, c.h, c.mi, c.s).view() == c.expected);
}

TEST(MessageLog, ConsoleIsUtf8AndTheFileOneBytePerCharacter) {
  testsupport::TempDir dir;
  CapturedLog c;
  set_log_file_path(c.log, w8(dir.file("log.txt")));
  print_error(c.log, w(u"\u00E8\u20AC"));
  c.wait_writer();
  EXPECT_EQ(c.console_text(), "ERR: \xC3\xA8\xE2\x82\xAC\r\n");
  // The euro sign has no one-byte form here and becomes a zero byte. The explicit length 4 keeps
  // that byte and the line end, which a plain C string would cut off.
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("log.txt")), std::string("\xE8\0\r\n", 4));
}

TEST(MessageLog, FileLinesWaitForTheLogPathAndComeOutAfterIt) {
  testsupport::TempDir dir;
  CapturedLog c;
  print_error(c.log, w(u"early"));
  // wait_writer is no use here, as the writer keeps running while a file line waits. Polls the
  // console instead, for about five seconds at most.
  for (int i = 0; i < 500 && c.console_text().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(c.console_text(), "ERR: early\r\n") << "the console does not wait for the file";
  EXPECT_TRUE(c.log.writer_running.load()) << "the file line is still waiting";
  set_log_file_path(c.log, w8(dir.file("sub/log.txt")));
  c.wait_writer();
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("sub/log.txt")), "early\r\n");
}

TEST(MessageLog, FileLinesStayQueuedWhileTheLogFileCannotBeMade) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("plain"), "x");
  CapturedLog c;
  set_log_file_path(c.log, w8(dir.file("plain/log.txt")));  // a file where a folder should be
  {
    // Both lines reach the writer's first pass.
    LockHolder hold(c.log.lock);
    print_error(c.log, w(u"one"));
    print_error(c.log, w(u"two"));
  }
  // The writer does not end in this state, so there is nothing to wait on; the pause just gives it
  // time to try the file.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  {
    LockHolder hold(c.log.lock);
    EXPECT_EQ(c.log.file_queue.count, 2u);
    EXPECT_EQ(c.log.console_queue.count, 0u);
  }
  set_log_file_path(c.log, w8(dir.file("ok.txt")));
  c.wait_writer();
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("ok.txt")), "one\r\ntwo\r\n");
}

TEST(MessageLog, ShutdownDropsFileLinesWithoutALogFileAndKeepsTheConsole) {
  CapturedLog c;
  print_error(c.log, w(u"no file yet"));
  shutdown_message_log(c.log);
  EXPECT_FALSE(c.log.writer_running.load());
  EXPECT_FALSE(c.log.writer.joinable());
  EXPECT_EQ(c.log.file_queue.count, 0u);
  // Shutdown does not close the console, so its text can still be read here.
  EXPECT_EQ(c.console_text(), "ERR: no file yet\r\n");
}

TEST(MessageLog, ManyThreadsPrintingGetEveryLineOnceInOrder) {
  constexpr int kThreads = 8;
  constexpr int kLines = 10000;
  testsupport::TempDir dir;
  CapturedLog c;
  set_log_file_path(c.log, w8(dir.file("log.txt")));
  std::vector<std::thread> printers;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the threads already run.
    printers.emplace_back([&c, t] {
      for (int i = 0; i < kLines; ++i) {
        const std::string text = std::to_string(t) + " " + std::to_string(i);
        if (i % 2 == 0) {
          print_error(c.log, w8(text));
        } else {
          print_labelled_message(c.log, w(u"IIT"), w8(text));
        }
      }
    });
  }
  for (auto& p : printers) p.join();
  // With a path set, shutdown writes out what both queues still hold, so both outputs are complete
  // when they are checked.
  shutdown_message_log(c.log);

  // Lines of different threads may mix, but those of one thread must keep their order, so next
  // holds the number expected from each thread.
  auto check = [&](const std::string& all, bool console) {
    std::vector<int> next(kThreads, 0);
    size_t at = 0;
    int lines = 0;
    while (at < all.size()) {
      const size_t end = all.find("\r\n", at);
      ASSERT_NE(end, std::string::npos);
      std::string line = all.substr(at, end - at);
      at = end + 2;
      if (console) {
        ASSERT_TRUE(line.rfind("ERR: ", 0) == 0 || line.rfind("IIT: ", 0) == 0) << line;
        line = line.substr(5);
      }
      const int t = std::stoi(line.substr(0, line.find(' ')));
      const int i = std::stoi(line.substr(line.find(' ') + 1));
      ASSERT_GE(t, 0);
      ASSERT_LT(t, kThreads);
      ASSERT_EQ(i, next[t]) << "thread " << t << (console ? " on the console" : " in the file");
      // Only the even numbers were printed as errors and reach the file: thread 3 leaves "3 0", "3
      // 2", "3 4" there, but counts up by one on the console.
      next[t] += console ? 1 : 2;
      ++lines;
    }
    // The order check alone would miss lines lost at a thread's end. 8 threads with 10000 lines
    // make 80000 on the console and 40000 in the file.
    EXPECT_EQ(lines, console ? kThreads * kLines : kThreads * kLines / 2);
  };
  check(c.console_text(), true);
  check(testsupport::read_file_bytes(dir.file("log.txt")), false);
}

TEST(MessageLog, ASecondEmptyingOfTheLogFileStartsItAfresh) {
  testsupport::TempDir dir;
  CapturedLog c;
  set_log_file_path(c.log, w8(dir.file("log.txt")));
  print_error(c.log, w(u"old run"));
  c.wait_writer();
  // Setting the same path again empties the file, even though the log already uses it.
  set_log_file_path(c.log, w8(dir.file("log.txt")));
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("log.txt")), "");
}

}  // namespace message_log_test
