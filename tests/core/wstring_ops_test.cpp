// Small text edits, the wide-text constructor, text-array list operations
// and the true/false token reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_buffer.h"
#include "core/wstring.h"
#include "tests/core/container_test_util.h"

namespace wstring_ops_test {

namespace {

WString w(std::u16string_view s) { return wstring_from_utf16(s); }

WStringArray array_of_texts(std::initializer_list<std::u16string_view> values) {
  WStringArray out;
  for (auto v : values) out.append(w(v));
  return out;
}

// A null pointer counts as success and changes nothing, whereas an empty text replaces the old one
// and leaves a count of 1, the terminating NUL alone.
TEST(WStringOps, FromWideTextKeepsOldTextForANullPointer) {
  WString s = w(u"old");
  ASSERT_TRUE(s.from_wide_text(nullptr));
  EXPECT_EQ(s.view(), u"old");
  ASSERT_TRUE(s.from_wide_text(u""));
  EXPECT_EQ(s.count, 1u);
  EXPECT_TRUE(s.is_empty());
  ASSERT_TRUE(s.from_wide_text(u"Кабель 1"));
  EXPECT_EQ(s.view(), u"Кабель 1");
  EXPECT_EQ(s.data[s.length()], u'\0');
}

// Case conversion touches ASCII letters only, so é stays as it is. Filling with spaces overwrites
// the nine characters but keeps the length.
TEST(WStringOps, InPlaceEdits) {
  WString s = w(u"abc é 9z");
  s.to_upper_ascii();
  EXPECT_EQ(s.view(), u"ABC é 9Z");
  ASSERT_TRUE(s.append(w(u"!")));
  EXPECT_EQ(s.view(), u"ABC é 9Z!");
  *s.char_pointer(0) = u'x';
  s.fill_with_spaces();
  EXPECT_EQ(s.view(), u"         ");
  WString t;
  t.assign_wrapper(s);
  EXPECT_EQ(t.length(), 9u);
  // A text without storage and one made from an empty literal do not differ.
  EXPECT_FALSE(WString().differs_consuming(w(u"")));
  EXPECT_TRUE(t.differs_consuming(w(u"x")));
}

TEST(WStringOps, ParseBoolTokenTakesTheFirstCharacterOfTheSet) {
  struct Case {
    std::u16string_view text;
    bool found;
    uint8_t value;
  };
  // The scan skips characters outside the set and stops at the first one inside it: "xf1" gives 0
  // because f comes before 1, and "10" gives 1. "yes" has no such character.
  const Case cases[] = {
      {u"yes", false, 7}, {u"Off", true, 0}, {u"10", true, 1}, {u"", false, 7},
      {u"  True", true, 1}, {u"xf1", true, 0},
  };
  for (const Case& c : cases) {
    // Starts at 7, which is neither result, so the rows without a token show that the output is
    // left untouched.
    uint8_t out = 7;
    EXPECT_EQ(parse_bool_token(w(c.text), out), c.found) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(out, c.value);
  }
}

TEST(WStringOps, CharArrayFromCTextAndAssign) {
  CharArray c;
  ASSERT_TRUE(c.from_c_text("abc"));
  EXPECT_EQ(c.count, 4u);
  EXPECT_STREQ(c.data, "abc");
  // Null keeps the old text here too, while assigning an empty array below does clear the target.
  ASSERT_TRUE(c.from_c_text(nullptr));
  EXPECT_STREQ(c.data, "abc");
  CharArray d;
  ASSERT_TRUE(d.assign(c));
  EXPECT_STREQ(d.data, "abc");
  ASSERT_TRUE(d.assign(CharArray()));
  EXPECT_EQ(d.count, 0u);
}

TEST(WStringArrayOps, InsertAppendPushAndRemove) {
  WStringArray a = array_of_texts({u"a", u"b"});
  const WStringArray other = array_of_texts({u"x", u"y"});
  ASSERT_TRUE(a.insert_array(0, other));
  EXPECT_EQ(texts_of(a), (std::vector<std::u16string>{u"x", u"y", u"a", u"b"}));
  // A position equal to the count is allowed and appends, giving x y a b x y.
  ASSERT_TRUE(a.insert_array(a.count, other));
  EXPECT_EQ(a.count, 6u);
  // The positions refer to the array before anything is removed: dropping 0, 1 and 5 from x y a b
  // x y leaves a b x.
  ASSERT_TRUE(a.remove_listed(make_array<int64_t>({0, 1, 5})));
  EXPECT_EQ(texts_of(a), (std::vector<std::u16string>{u"a", u"b", u"x"}));
  ASSERT_TRUE(a.append_array(other));
  EXPECT_EQ(a.count, 5u);
  // The result follows the order of the index list, not of the array: from a b x x y, positions 4
  // and 0 give y, then a.
  const WStringArray picked = a.gather_by_index(make_array<int64_t>({4, 0}));
  EXPECT_EQ(texts_of(picked), (std::vector<std::u16string>{u"y", u"a"}));

  WStringArray e;
  ASSERT_TRUE(e.push_back_copy(w(u"one")));
  EXPECT_EQ(texts_of(e), (std::vector<std::u16string>{u"one"}));
  e.clear();
  EXPECT_EQ(e.count, 0u);

  TextBuffer b;
  ASSERT_TRUE(b.append_copy(w(u"ab")));
  EXPECT_EQ(b.to_wstring().view(), u"ab");
}

TEST(WStringOps, BlanksBecomeUnderscores) {
  // Blanks are replaced one for one and runs are not merged, so tab, CR and LF become three
  // underscores.
  EXPECT_EQ(std::u16string(underscore_blanks(wstring_from_narrow("Cable 1\t\r\nx")).view()), u"Cable_1___x");
  // The input holds a lone NUL with a count of 1, but the result comes back with a count of 0.
  EXPECT_EQ(underscore_blanks(wstring_from_narrow("")).count, 0u);
}

}  // namespace

}  // namespace wstring_ops_test
