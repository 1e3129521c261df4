/*
 * These tests route the program log into a global list through an installed sink and compare what
 * arrives there. They also check captures, which collect the lines of one thread for a failure
 * text while the sink goes on receiving them. Each test puts back the sink it found.
 */
#include "core/program_log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace program_log_test {

namespace {

// Shared by the tests, so each clears it first. It has no lock: the one line logged from another
// thread is joined before the test goes on.
std::vector<std::string> g_lines;

void record(ProgramLogKind kind, const WString& text) {
  std::string line = kind == ProgramLogKind::error ? "ERR " : "LOG ";
  for (char16_t c : text.view()) line += static_cast<char>(c);
  g_lines.push_back(line);
}

TEST(ProgramLog, AnInstalledSinkTakesEveryLineUntilItIsRemoved) {
  g_lines.clear();
  const ProgramLogSink before = set_program_log_sink(&record);
  program_log_error(wstring_from_narrow("bad"));
  program_log_message(wstring_from_narrow("done"));
  // Setting a sink returns the one it replaces, which is what makes restoring possible.
  EXPECT_EQ(set_program_log_sink(before), &record);
  program_log_error(wstring_from_narrow("to the channel"));
  const std::vector<std::string> expected = {"ERR bad", "LOG done"};
  EXPECT_EQ(g_lines, expected);
}

std::string narrow(const WString& text) {
  std::string out;
  for (char16_t c : text.view()) out += static_cast<char>(c);
  return out;
}

// A capture keeps what its own thread logs (the lines still reach the
// log); its failure text is the errors after the message that preceded
// the first one.
TEST(ProgramLog, ACaptureKeepsItsThreadsLinesForTheFailureText) {
  g_lines.clear();
  const ProgramLogSink before = set_program_log_sink(&record);
  {
    ProgramLogCapture capture;
    program_log_message(wstring_from_narrow("Loading project: p"));
    EXPECT_TRUE(capture.failure_text().is_empty_text());
    program_log_message(wstring_from_narrow("Importing: a"));
    std::thread([] { program_log_error(wstring_from_narrow("another thread's")); }).join();
    {
      ProgramLogCapture inner;
      program_log_error(wstring_from_narrow("inner"));
      // The inner capture starts afresh, so no earlier message precedes its error. That error is
      // also absent from the outer text below.
      EXPECT_EQ(narrow(inner.failure_text()), "inner");
    }
    program_log_error(wstring_from_narrow("short"));
    program_log_message(wstring_from_narrow("later"));
    program_log_error(wstring_from_narrow("given up"));
    // "later" is left out because only the message before the first error is kept, not those
    // between errors.
    EXPECT_EQ(narrow(capture.failure_text()), "Importing: a\nshort\ngiven up");
  }
  program_log_error(wstring_from_narrow("after"));
  set_program_log_sink(before);
  // Three messages and five errors reach the sink, including those from the other thread, the
  // inner capture and after the capture ended.
  EXPECT_EQ(g_lines.size(), 8u);
}

}  // namespace

}  // namespace program_log_test
