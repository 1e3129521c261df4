#include "solver/command_interpreter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/message_log.h"
#include "core/utf8_text.h"
#include "solver/shell_text.h"
#include "solver_test_text.h"
#include "support/test_support.h"

namespace {

// Runs commands in this process with the channel's console lines going to a
// temporary file instead of standard output.
class InterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console_ = std::tmpfile();
    ASSERT_NE(console_, nullptr);
    shutdown_message_log(message_log());
    message_log().console = console_;
  }
  void TearDown() override {
    shutdown_message_log(message_log());
    message_log().console = stdout;
    std::fclose(console_);
  }
  // Console text printed so far, with the date/time stamps removed.
  std::string console_text() {
    shutdown_message_log(message_log());
    std::fflush(console_);
    std::rewind(console_);
    std::string text;
    for (int c; (c = std::fgetc(console_)) != EOF;) text += static_cast<char>(c);
    std::string out;
    for (size_t at = 0; at < text.size();) {
      if (text[at] == '[' && at + 22 <= text.size() && text[at + 20] == ']') {
        at += 22;
        continue;
      }
      if (text[at] != '\r') out += text[at];
      ++at;
    }
    return out;
  }
  std::FILE* console_ = nullptr;
};

TEST_F(InterpreterTest, CommandWordIsChangedInPlaceParametersAreNot) {
  WStringArray words;
  ASSERT_TRUE(words.append(wtext(u"  testCommand ")));
  ASSERT_TRUE(words.append(wtext(u"mixedCase ")));
  ProgressNode node;
  EXPECT_TRUE(run_command(words, node));
  EXPECT_EQ(stext(words[0]), u"TESTCOMMAND");
  EXPECT_EQ(stext(words[1]), u"mixedCase ");
  EXPECT_EQ(console_text(), "LOG:   testCommand  mixedCase  \nLOG: Done\n");
}

TEST_F(InterpreterTest, EmptyWordListAsksForACommandAndSucceeds) {
  WStringArray words;
  ProgressNode node;
  EXPECT_TRUE(run_command(words, node));
  EXPECT_EQ(console_text(), "ERR: Please provide a command\n");
}

TEST_F(InterpreterTest, ScriptUnderAnAbortedNodeStopsWithoutMessage) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("s.txt"), "TESTCOMMAND\n");
  ProgressNode node;
  abort_progress(node);
  EXPECT_FALSE(run_script(wstring_from_utf8(dir.file("s.txt")), node));
  EXPECT_EQ(console_text(), "");
}

TEST_F(InterpreterTest, ScriptLinesReportIntoTheirOwnNodes) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("s.txt"), "TESTCOMMAND\n# comment\nTESTCOMMAND\n");
  ProgressNode node;
  EXPECT_TRUE(run_script(wstring_from_utf8(dir.file("s.txt")), node));
  // The line nodes are gone with the script; the parent is left without children.
  EXPECT_EQ(node.child_count, 0u);
  EXPECT_FALSE(node.aborted.load());
  EXPECT_EQ(console_text(), "LOG: TESTCOMMAND \nLOG: Done\nLOG: TESTCOMMAND \nLOG: Done\n");
}

TEST_F(InterpreterTest, MemoryFailureForTheLineNodesAbortsTheNode) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("s.txt"), "TESTCOMMAND\nTESTCOMMAND\n");
  const WString path = wstring_from_utf8(dir.file("s.txt"));
  // Find the allocation of the line nodes: the first k for which the run
  // fails with an aborted node.
  bool seen = false;
  for (int k = 1; k <= 40 && !seen; ++k) {
    ProgressNode node;
    alloc_fail_nth(k);
    const bool ok = run_script(path, node);
    alloc_fail_nth(0);
    if (!ok && node.aborted.load()) {
      seen = true;
      EXPECT_NE(console_text().find("ERR: Error: Memory\n"), std::string::npos);
    }
  }
  EXPECT_TRUE(seen);
}

}  // namespace
