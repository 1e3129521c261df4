// The typed fields of the input dialog: how each kind reads an edited text
// (leading numbers, bounds, exact restricted texts, paths) and refuses what
// it cannot hold, leaving the last accepted value.
#include <gtest/gtest.h>

#include <string>

#include "code/wxvtkpanel/input_field_value.h"

#include "ert/wide_text.h"

namespace input_field_value_test {

namespace {

using widetext::narrow;
// A record's kind decides how parse_text reads a text, which value member it fills, and which one
// format_text turns back into text. Each test sets a kind and perhaps bounds or excluded texts,
// parses, and checks both the answer and the value held afterwards. A refused text must leave the
// earlier value, since the input dialog relies on that while the user is still typing.
WString w8(const std::string& s) { return widetext::wide(s); }

TEST(InputFieldValue, NewRecordIsEmptyWithTheDefaultFilter) {
  InputFieldValue f;
  EXPECT_EQ(f.kind, kFieldNone);
  EXPECT_FALSE(f.has_min || f.has_max || f.save_mode || f.bool_value);
  EXPECT_EQ(narrow(f.file_filter), "All files (*.*)|*.*");
  // A record without a kind has nowhere to store a value, so it refuses any text and formats as
  // empty. set_bool fails for the same reason.
  EXPECT_FALSE(f.parse_text(w8("1")));
  EXPECT_TRUE(f.format_text().is_empty());
  EXPECT_FALSE(f.set_bool(true));
  // A kind number the record does not know is refused like no kind at all.
  f.kind = 9;
  EXPECT_FALSE(f.parse_text(w8("1")));
  InputFieldArray fields;
  // Resizing the array must construct its records, so that each one carries the default filter and
  // not blank memory.
  ASSERT_TRUE(fields.resize(3));
  EXPECT_EQ(narrow(fields.data[2].file_filter), "All files (*.*)|*.*");
}

TEST(InputFieldValue, BooleansByTheirFirstDecidingCharacter) {
  // The text is scanned for the first character that decides. In "x f 1" the x and the space are
  // skipped and f gives false before the 1 is reached; "yes" has no deciding character and is
  // refused.
  struct Case {
    const char* text;
    bool ok, value;
  } cases[] = {{"1", true, true},  {"T", true, true},     {"true", true, true}, {"x f 1", true, false},
               {"0", true, false}, {"yes", false, true}, {"", false, true}};
  for (const auto& c : cases) {
    InputFieldValue f;
    f.set_kind_bool();
    // Starting from true makes the two outcomes differ: an accepted false changes the value, a
    // refusal leaves it true.
    ASSERT_TRUE(f.set_bool(true));
    EXPECT_EQ(f.parse_text(w8(c.text)), c.ok) << c.text;
    EXPECT_EQ(f.get_bool(), c.value) << c.text;
  }
  InputFieldValue f;
  f.set_kind_bool();
  // A new yes/no field is false, which is written as the single letter F.
  EXPECT_EQ(narrow(f.format_text()), "F");
}

TEST(InputFieldValue, NumbersByTheirWholeTextWithinTheirBounds) {
  struct Case {
    int32_t kind;
    // A bound counts only when its has flag is set, so the 0 in an unused min or max column limits
    // nothing. With a maximum of 10, the text "10" passes when the bound is inclusive and is
    // refused when it is exclusive.
    bool has_min, min_inclusive, has_max, max_inclusive;
    double min, max;
    // The same text can suit one kind and not another: "1,5" is 1.5 for a real field but is
    // refused for a count, because it is not whole. "1e3" is whole and gives 1000.
    const char* text;
    bool ok;
    const char* shown;  // format_text afterwards
  } cases[] = {
      {kFieldUnsigned, false, false, false, false, 0, 0, "12abc", false, "5"},
      {kFieldUnsigned, false, false, false, false, 0, 0, "1e3", true, "1000"},
      {kFieldUnsigned, false, false, false, false, 0, 0, "1,5", false, "5"},
      {kFieldUnsigned, false, false, false, false, 0, 0, "  7", true, "7"},
      {kFieldUnsigned, false, false, false, false, 0, 0, "abc", false, "5"},
      {kFieldUnsigned, false, false, false, false, 0, 0, "", false, "5"},
      // A count is never negative.
      {kFieldUnsigned, false, false, false, false, 0, 0, "-5", false, "5"},
      {kFieldUnsigned, false, false, false, false, 0, 0, " -1", false, "5"},
      {kFieldUnsigned, true, true, true, true, 2, 10, "10", true, "10"},
      {kFieldUnsigned, true, true, true, false, 2, 10, "10", false, "5"},
      {kFieldUnsigned, true, false, false, false, 2, 0, "2", false, "5"},
      {kFieldSigned, false, false, false, false, 0, 0, "-42x", false, "5"},
      {kFieldSigned, false, false, false, false, 0, 0, "-42", true, "-42"},
      {kFieldSigned, false, false, false, false, 0, 0, "-2,75", false, "5"},
      {kFieldSigned, true, true, false, false, -3, 0, "-4", false, "5"},
      {kFieldSigned, true, true, false, false, -3, 0, "-3", true, "-3"},
      {kFieldReal, false, false, false, false, 0, 0, "10m", false, "5"},
      {kFieldReal, false, false, false, false, 0, 0, "1,5", true, "1.5"},
      {kFieldReal, false, false, false, false, 0, 0, "1.5", true, "1.5"},
      {kFieldReal, false, false, false, false, 0, 0, "-2,75", true, "-2.75"},
      {kFieldReal, false, false, false, false, 0, 0, "", false, "5"},
      {kFieldReal, false, false, false, false, 0, 0, "1e3", true, "1000"},
      {kFieldReal, true, false, false, false, 0, 0, "0", false, "5"},
      {kFieldReal, true, false, false, false, 0, 0, "0.001", true, "0.001"},
      {kFieldReal, true, true, false, false, 0, 0, "0", true, "0"},
      {kFieldReal, false, false, true, false, 0, 1, "1", false, "5"},
      {kFieldReal, false, false, true, true, 0, 1, "1", true, "1"},
      // Non-finite numbers are no values.
      {kFieldReal, false, false, false, false, 0, 0, "nan", false, "5"},
      {kFieldReal, false, false, false, false, 0, 0, "inf", false, "5"},
      {kFieldReal, false, false, false, false, 0, 0, "-inf", false, "5"},
      {kFieldReal, false, false, false, false, 0, 0, "1e999", false, "5"},
  };
  for (const auto& c : cases) {
    InputFieldValue f;
    f.kind = c.kind;
    f.has_min = c.has_min, f.min_inclusive = c.min_inclusive, f.has_max = c.has_max, f.max_inclusive = c.max_inclusive;
    f.unsigned_min = static_cast<uint64_t>(c.min), f.unsigned_max = static_cast<uint64_t>(c.max);
    f.signed_min = static_cast<int64_t>(c.min), f.signed_max = static_cast<int64_t>(c.max);
    f.real_min = c.min, f.real_max = c.max;
    // All three members start at 5, so a refused row shows "5" whichever one its kind uses. No
    // accepted row expects 5, so the two cases cannot be confused.
    f.unsigned_value = 5, f.signed_value = 5, f.real_value = 5;
    EXPECT_EQ(f.parse_text(w8(c.text)), c.ok) << c.kind << " '" << c.text << "'";
    EXPECT_EQ(narrow(f.format_text()), c.shown) << c.kind << " '" << c.text << "'";
  }
}

TEST(InputFieldValue, SetRealMinIsAnActiveLowerBound) {
  InputFieldValue f;
  f.set_kind_real();
  // The call also switches the bound on, so has_min need not be set apart. The bound is exclusive
  // here: 0 fails and 0.5 passes.
  f.set_real_min(0, false);
  EXPECT_TRUE(f.has_min);
  EXPECT_FALSE(f.parse_text(w8("0")));
  EXPECT_TRUE(f.parse_text(w8("0.5")));
  EXPECT_EQ(f.get_double(), 0.5);
}

TEST(InputFieldValue, RestrictedTextsRefuseExactlyTheExcludedOnes) {
  InputFieldValue f;
  f.kind = kFieldRestrictedText;
  ASSERT_TRUE(f.excluded_texts.resize(2));
  // The comparison is exact, with no folding of case and no trimming. "Top" is refused, but "top"
  // and "Top " count as different texts and are accepted.
  f.excluded_texts.data[0] = w8("Front");
  f.excluded_texts.data[1] = w8("Top");
  ASSERT_TRUE(f.parse_text(w8("Side")));
  EXPECT_FALSE(f.parse_text(w8("Top")));
  // The refused "Top" did not replace the text accepted before it.
  EXPECT_EQ(narrow(f.get_text()), "Side");
  EXPECT_TRUE(f.parse_text(w8("top")));
  EXPECT_TRUE(f.parse_text(w8("Top ")));
  // The trailing space is stored too: a restricted text is kept as typed, unlike a path.
  EXPECT_EQ(narrow(f.get_text()), "Top ");
}

TEST(InputFieldValue, PathsAreNormalisedAndChoicesTakenAsGiven) {
  InputFieldValue path;
  path.kind = kFieldFilePath;
  // Paths lose the blanks at both ends and get forward slashes, so the stored form can differ from
  // the typed one.
  ASSERT_TRUE(path.parse_text(w8("  data\\maps\\a.png ")));
  EXPECT_EQ(narrow(path.path_value), "data/maps/a.png");
  EXPECT_EQ(narrow(path.format_text()), "data/maps/a.png");
  InputFieldValue choice;
  choice.set_kind_choice();
  // The record does not check a choice against its list, which is empty here. Replacing a text
  // that is not offered happens when the input dialog opens.
  ASSERT_TRUE(choice.parse_text(w8("not offered")));
  EXPECT_EQ(narrow(choice.format_text()), "not offered");
}

}  // namespace

}  // namespace input_field_value_test
