/*
 * Exercises the wide string and the text buffer that builds long strings. Much of it guards one
 * convention: count includes the terminating NUL, and an empty text may have count 0 or be a lone
 * NUL with count 1, the two comparing as equal. Several tests make an allocation fail and check
 * that the text already held survives. The last test covers replace_all.
 */
#include "core/wstring.h"

#include <gtest/gtest.h>

#include <string>

#include "core/alloc.h"
#include "tests/core/container_test_util.h"
#include "core/text_buffer.h"

namespace wstring_test {

namespace {

WString W(const char* s) { return wstring_from_narrow(s); }
std::u16string text(const WString& s) { return std::u16string(s.view()); }

// Builds the count 1 form of the empty text by hand, because copying or assigning such a text
// yields count 0.
WString lone_nul() {
  WString s;
  s.allocate(1);
  s.data[0] = u'\0';
  return s;
}

TEST(WString, CountIncludesNulAndEmptyResultsHaveCountZero) {
  EXPECT_EQ(W("abc").count, 4u);
  EXPECT_EQ(W("abc").length(), 3u);
  EXPECT_EQ(W("").count, 1u);  // a lone NUL, still the empty text
  EXPECT_EQ(W(nullptr).count, 0u);
  EXPECT_EQ(copy_wstring(lone_nul()).count, 0u);
  // Both bounds are inclusive, so a start of 2 after an end of 1 selects nothing.
  EXPECT_EQ(substring(W("abc"), 2, 1).count, 0u);
  WString t = W("x");
  ASSERT_TRUE(t.assign(lone_nul()));
  EXPECT_EQ(t.count, 0u);
  EXPECT_EQ(wstring_from_char('q').count, 2u);
}

TEST(WString, NarrowBytesBecomeSameValuedCodeUnits) {
  // The cast puts byte 0xE9 into a char that may be signed; the result must still be U+00E9,
  // without sign extension.
  const char bytes[] = {'a', static_cast<char>(0xE9), '\0'};
  EXPECT_EQ(text(wstring_from_narrow(bytes)), std::u16string(u"a\u00e9"));
}

TEST(WString, PiecesOfText) {
  struct Case {
    const char* name;
    WString got;
    const char16_t* expected;
  };
  // Positions start at 0 and the end is included, so 2 to 3 of "abcdef" is "cd". Asking for more
  // characters than there are returns the whole text.
  Case cases[] = {
      {"substring", substring(W("abcdef"), 2, 3), u"cd"},
      {"right shorter", W("abc").right(5), u"abc"},
      {"right", W("abcdef").right(2), u"ef"},
      {"right zero", W("abc").right(0), u""},
      {"left", W("abcdef").left_part(2), u"ab"},
      {"left zero", W("abc").left_part(0), u""},
      {"concat empty first", concat_wstring(WString(), W("abc")), u"abc"},
      {"concat", concat_wstring(W("ab"), W("cd")), u"abcd"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.got), std::u16string(c.expected)) << c.name;
  EXPECT_EQ(concat_wstring(WString(), W("abc")).count, 4u);
  EXPECT_EQ(concat_wstring(lone_nul(), lone_nul()).count, 0u);
}

TEST(WString, ComparisonsTreatCountZeroAndOneAsEqual) {
  EXPECT_FALSE(compare_wstring(W("abc"), W("ABC")));
  EXPECT_TRUE(compare_wstring(WString(), lone_nul()));
  EXPECT_TRUE(compare_wstring(W("abc"), W("abc")));
  EXPECT_FALSE(WString().differs(lone_nul()));
  EXPECT_TRUE(W("ab").differs(W("abc")));
  WString other = W("x");
  // The result is ignored on purpose: the check is that a moved-in argument is emptied by the
  // comparison.
  W("x").differs(std::move(other));
  EXPECT_FALSE(other.has_data());
}

TEST(WString, InsertPlacesTextBeforePosition) {
  WString s = W("ad");
  ASSERT_TRUE(s.insert(1, W("bc")));
  EXPECT_EQ(text(s), u"abcd");
  EXPECT_EQ(s.count, 5u);
  // Position 4 equals the length, so this insert appends; position 0 below puts the text in front.
  ASSERT_TRUE(s.insert(4, W("e")));
  ASSERT_TRUE(s.insert(0, W("_")));
  EXPECT_EQ(text(s), u"_abcde");
  WString empty;
  ASSERT_TRUE(empty.insert(0, W("x")));
  EXPECT_EQ(text(empty), u"x");
}

TEST(WString, FailedInsertLeavesTextUnchanged) {
  NoInjectedFailures guard;
  WString s = W("keep");
  // Created before the failure is armed, so that the allocation that fails is the one inside
  // insert.
  const WString other = W("more");
  alloc_fail_next(1);
  EXPECT_FALSE(s.insert(2, other));
  EXPECT_EQ(text(s), u"keep");
  EXPECT_EQ(s.count, 5u);
}

// The position moves through ";;a;b;" as 0, 3, 5, 6. Each call skips separators, takes the token
// and stops on the separator after it, so the next call starts by skipping that one. The third
// call finds only the final separator, returns count 0 and leaves the position at the end of the
// text.
TEST(WString, NextTokenSkipsSeparatorRuns) {
  const WString s = W(";;a;b;");
  uint64_t pos = 0;
  EXPECT_EQ(text(s.next_token(u';', pos)), u"a");
  EXPECT_EQ(pos, 3u);
  EXPECT_EQ(text(s.next_token(u';', pos)), u"b");
  EXPECT_EQ(pos, 5u);
  WString last = s.next_token(u';', pos);
  EXPECT_EQ(last.count, 0u);
  EXPECT_EQ(pos, 6u);
  uint64_t p2 = 0;
  WString whole = W("word").next_token(u' ', p2);
  EXPECT_EQ(whole.count, 5u);
  EXPECT_EQ(p2, 4u);
}

TEST(WString, TrimAndLowerCase) {
  WString s = W("  \t x ");
  ASSERT_TRUE(s.trim_left_set(W(" \t")));
  EXPECT_EQ(text(s), u"x ");
  ASSERT_TRUE(s.trim_right_set(W(" ")));
  EXPECT_EQ(text(s), u"x");
  WString only = W(" \t ");
  ASSERT_TRUE(only.trim_left_set(W(" \t")));
  // Trimming everything away gives count 0, not a lone NUL.
  EXPECT_EQ(only.count, 0u);
  WString kept = W(" a ");
  // An empty set trims nothing and still succeeds.
  ASSERT_TRUE(kept.trim_left_set(WString()));
  EXPECT_EQ(text(kept), u" a ");
  // The bracket directly follows Z in ASCII, so it catches a range check that goes one too far; É
  // shows that letters outside ASCII are left alone.
  WString mixed = wstring_from_utf16(u"AbZ\u00c9[");
  mixed.lower_ascii();
  EXPECT_EQ(text(mixed), u"abz\u00c9[");
}

TEST(WString, FailedTrimLeavesTextUnchanged) {
  NoInjectedFailures guard;
  WString s = W("  x");
  const WString set = W(" ");
  alloc_fail_next(1);
  EXPECT_FALSE(s.trim_left_set(set));
  EXPECT_EQ(text(s), u"  x");
}

TEST(TextBuffer, GrowsByDoubledBlocksOfBlanks) {
  TextBuffer b;
  ASSERT_TRUE(b.append(W(std::string(300, 'q').c_str())));
  // Storage starts at 256 characters, too few for 300, so it doubles once to 512. The unused part
  // is filled with blanks, and used, not a NUL, marks where the text ends.
  EXPECT_EQ(b.capacity(), 512u);
  EXPECT_EQ(b.used, 300u);
  EXPECT_EQ(b.storage.data[300], u' ');
  const WString tail = W("end");
  ASSERT_TRUE(b.append_copy(tail));
  EXPECT_TRUE(tail.has_data());
  WString all = b.to_wstring();
  EXPECT_EQ(all.length(), 303u);
  EXPECT_EQ(text(all.right(4)), u"qend");
  EXPECT_EQ(TextBuffer().to_wstring().count, 0u);
}

TEST(TextBuffer, FailedGrowthKeepsWrittenText) {
  NoInjectedFailures guard;
  TextBuffer b;
  ASSERT_TRUE(b.append(W("abc")));
  // With 3 characters in use, 400 more exceed the 256 available, which forces the growth that is
  // made to fail.
  WString more = W(std::string(400, 'z').c_str());
  alloc_fail_nth(2);  // the blank block succeeds, the grown storage fails
  EXPECT_FALSE(b.append(std::move(more)));
  // The moved-in text is used up even when the append fails, so a caller cannot retry with it.
  EXPECT_FALSE(more.has_data());
  EXPECT_EQ(b.used, 3u);
  EXPECT_EQ(b.capacity(), 256u);
  EXPECT_EQ(text(b.to_wstring()), u"abc");
}

}  // namespace

TEST(WString, ReplaceAllScansOnAfterTheInsertedText) {
  struct Case {
    std::u16string_view text, from, to, expected;
  };
  // The third row would never finish if inserted text were scanned again, since every replacement
  // contains the search text twice.
  const Case cases[] = {
      {u"a{x}b{x}", u"{x}", u"12", u"a12b12"},   // repeated
      {u"abc", u"{x}", u"12", u"abc"},           // absent
      {u"{x}", u"{x}", u"{x}{x}", u"{x}{x}"},    // the inserted text is not scanned again
      {u"{x}", u"{x}", u"", u""},                // replaced by nothing
      {u"", u"{x}", u"1", u""},
  };
  for (const Case& c : cases) {
    WString text = wstring_from_utf16(c.text);
    // True means the call succeeded, not that something was found: the row without a match expects
    // it too.
    EXPECT_TRUE(replace_all(text, c.from, c.to));
    EXPECT_EQ(text.view(), c.expected) << std::string(c.text.begin(), c.text.end());
  }
  WString text = wstring_from_utf16(u"abc");
  // An empty search text is refused and the text stays unchanged.
  EXPECT_FALSE(replace_all(text, u"", u"x"));
  EXPECT_EQ(text.view(), u"abc");
}

}  // namespace wstring_test
