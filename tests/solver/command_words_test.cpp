/*
 * Checks how split_command_words cuts a command line into words, with a table of lines and their
 * expected words. Further tests cover appending to a filled array and the false result when an
 * allocation fails.
 */
#include "solver/command_words.h"

#include <gtest/gtest.h>

#include "solver_test_text.h"

namespace command_words_test {

namespace {

struct Case {
  const char* what;
  std::u16string line;
  std::vector<std::u16string> words;
};

TEST(SplitCommandWords, QuotesBlanksAndDoubledQuotes) {
  // Either quote character closes a quoted word, whichever opened it. In the apostrophe case the
  // word it ends at the apostrophe, and the rest, s\", starts a new unquoted word in which the
  // quote is an ordinary character.
  const Case cases[] = {
      {"quoted path with blanks", u"LOADCONFIGURATION \"C:/my runs/Input.data\"",
       {u"LOADCONFIGURATION", u"C:/my runs/Input.data"}},
      {"runs of blanks and tabs give no empty words", u"  A \t\t B   C  ", {u"A", u"B", u"C"}},
      {"apostrophe closes a double-quoted word", u"X \"it's\" y", {u"X", u"it", u"s\"", u"y"}},
      {"doubled quote stands for one", u"X \"say \"\"hi\"\"\"", {u"X", u"say \"hi\""}},
      {"doubled apostrophe inside apostrophes", u"X 'a''b'", {u"X", u"a'b"}},
      {"empty quoted word in the middle", u"X \"\" Y", {u"X", u"", u"Y"}},
      {"empty apostrophe word at the end", u"X ''", {u"X", u""}},
      {"quoted word followed directly by a word", u"\"ab\"cd", {u"ab", u"cd"}},
      {"quotes inside an unquoted word are kept", u"x\"\"y a'b", {u"x\"\"y", u"a'b"}},
      {"unterminated quoted word keeps its text", u"X \"open end", {u"X", u"open end"}},
      {"unterminated empty quoted word is dropped", u"X \"", {u"X"}},
      {"hash inside a line is ordinary", u"A #b", {u"A", u"#b"}},
      {"backslash is ordinary", u"A \"C:\\dir\\\"", {u"A", u"C:\\dir\\"}},
      {"empty line", u"", {}},
      {"only blanks", u" \t ", {}},
  };
  for (const Case& c : cases) {
    // A fresh array for each case, since splitting appends and would keep the words of the case
    // before.
    WStringArray words;
    ASSERT_TRUE(split_command_words(wtext(c.line), words)) << c.what;
    EXPECT_EQ(stexts(words), c.words) << c.what;
  }
}

TEST(SplitCommandWords, AppendsToExistingWords) {
  WStringArray words;
  ASSERT_TRUE(split_command_words(wtext(u"A B"), words));
  ASSERT_TRUE(split_command_words(wtext(u"C"), words));
  EXPECT_EQ(stexts(words), (std::vector<std::u16string>{u"A", u"B", u"C"}));
}

TEST(SplitCommandWords, MemoryFailureIsReported) {
  // Built before the failure is armed, so that its own allocations do not use up the count.
  const WString line = wtext(u"A B");
  for (int k = 1; k <= 3; ++k) {
    WStringArray words;
    alloc_fail_nth(k);
    EXPECT_FALSE(split_command_words(line, words)) << "allocation " << k;
    // Disarms the failure before the next round.
    alloc_fail_nth(0);
  }
}

}  // namespace

}  // namespace command_words_test
