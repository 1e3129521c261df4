#include "solver/shell_text.h"

#include <gtest/gtest.h>

#include "solver_test_text.h"

namespace {

TEST(ShellText, EchoLineEndsEveryWordWithABlank) {
  WStringArray words;
  ASSERT_TRUE(words.append(wtext(u"A")));
  ASSERT_TRUE(words.append(WString()));
  ASSERT_TRUE(words.append(wtext(u"b c")));
  EXPECT_EQ(stext(words_with_blanks(words)), u"A  b c ");
}

TEST(ShellText, Utf8ArgumentsDecodeToUtf16) {
  EXPECT_EQ(stext(wstring_from_utf8("plain")), u"plain");
  EXPECT_EQ(stext(wstring_from_utf8("caf\xc3\xa9 \xe2\x82\xac")), u"caf\u00e9 \u20ac");
  EXPECT_EQ(stext(wstring_from_utf8("\xf0\x9f\x98\x80")), u"\U0001F600");
  // A byte that starts no valid sequence stands for itself.
  EXPECT_EQ(stext(wstring_from_utf8("a\xe9z")), u"a\u00e9z");
  EXPECT_EQ(stext(wstring_from_utf8("\xc3")), u"\u00c3");
  EXPECT_TRUE(wstring_from_utf8("").is_empty_text());
}

}  // namespace
