/*
 * Checks that the text helpers know only ASCII: four blank characters and the 26 letter pairs,
 * with everything else left as it is. Trimming, case folding and the folded keys of "name = value"
 * lines are tested on both sides of these limits. One test injects an allocation failure to show
 * that a failed trim does not change its text.
 */
#include "core/ascii_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/alloc.h"
#include "tests/core/container_test_util.h"

namespace ascii_text_test {

namespace {

WString w(std::u16string_view s) { return wstring_from_utf16(s); }

}  // namespace

TEST(AsciiText, BlanksAreSpaceTabCrLfOnly) {
  for (char16_t c : std::u16string(u" \t\r\n")) EXPECT_TRUE(is_blank(c)) << int(c);
  for (char16_t c : std::u16string(u"\v\f\u00a0\u3000x0")) EXPECT_FALSE(is_blank(c)) << int(c);
  EXPECT_TRUE(is_blank_text(u""));
  EXPECT_TRUE(is_blank_text(u" \t\r\n"));
  EXPECT_FALSE(is_blank_text(u" \v "));
}

TEST(AsciiText, CaseFoldTouchesOnlyAsciiLetters) {
  struct Case {
    std::u16string_view a, b;
    bool same;
  };
  const Case cases[] = {
      {u"Mesh", u"MESH", true},          {u"Cable_1", u"cABLE_1", true},
      {u"\u00e9", u"\u00c9", false},     {u"Stra\u00dfe", u"STRASSE", false},
      {u"", u"", true},                  {u"ab", u"abc", false},
      {u"[", u"{", false},  // 0x5B and 0x7B differ by 0x20 but are no letters
  };
  for (const auto& c : cases) EXPECT_EQ(same_text_ignoring_case(c.a, c.b), c.same) << std::string(c.a.begin(), c.a.end());
  EXPECT_EQ(fold_ascii(u'Z'), u'z');
  // '@' is 0x40, just below 'A', so this catches a range check that starts one too low.
  EXPECT_EQ(fold_ascii(u'@'), u'@');
  WString upper = w(u"runScript_\u00e9z#1");
  upper.to_upper_ascii();
  EXPECT_EQ(upper.view(), u"RUNSCRIPT_\u00e9Z#1");
}

TEST(AsciiText, TrimRemovesBlanksTabsCrLfAtBothEndsOnly) {
  EXPECT_EQ(trimmed(u" \t\r\n a b \r\n"), u"a b");
  EXPECT_EQ(trimmed(u"   "), u"");
  EXPECT_EQ(trimmed(u"\va\v"), u"\va\v");
  WString t = w(u" \t\r\n a b \r\n");
  ASSERT_TRUE(trim_blanks(t));
  EXPECT_EQ(t.view(), u"a b");
  WString blanks = w(u"   ");
  ASSERT_TRUE(trim_blanks(blanks));
  EXPECT_TRUE(blanks.is_empty_text());
}

TEST(AsciiText, FailedTrimLeavesTextUnchanged) {
  NoInjectedFailures guard;
  WString t = w(u" x ");
  // The failure is armed after the text is built, so it hits the trim itself.
  alloc_fail_next(1);
  EXPECT_FALSE(trim_blanks(t));
  EXPECT_EQ(t.view(), u" x ");
}

TEST(AsciiText, FoldedKeyDropsBlanksBeforeTheEqualsSign) {
  // The text is cut at the equals sign, blanks inside the name are dropped as well as those around
  // it, and capitals are folded. With nothing before the sign the key is empty.
  EXPECT_EQ(folded_key(u" Elec Cable Col = 3 ").view(), u"eleccablecol");
  EXPECT_EQ(folded_key(u"NoValue").view(), u"novalue");
  EXPECT_TRUE(folded_key(u"  = 3").is_empty_text());
  EXPECT_TRUE(folded_key(u"").is_empty_text());
}

}  // namespace ascii_text_test
