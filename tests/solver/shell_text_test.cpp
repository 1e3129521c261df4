/*
 * Checks that joining words puts a blank after each one, the last included, so an empty word shows
 * as a second blank.
 */
#include "solver/shell_text.h"

#include <gtest/gtest.h>

#include "solver_test_text.h"

namespace shell_text_test {

namespace {

TEST(ShellText, EchoLineEndsEveryWordWithABlank) {
  WStringArray words;
  ASSERT_TRUE(words.append(wtext(u"A")));
  ASSERT_TRUE(words.append(WString()));
  ASSERT_TRUE(words.append(wtext(u"b c")));
  EXPECT_EQ(stext(words_with_blanks(words)), u"A  b c ");
}

}  // namespace

}  // namespace shell_text_test
