/*
 * Checks how a typed list of numbers and ranges such as 1:2:9 becomes integers. Each test hands a
 * text to the expander and compares the returned values, the result code or, on refusal, that the
 * array stays empty and the refused text is filled. Besides ordinary items the tests cover the cap
 * on the number of values, arithmetic at the ends of the 64-bit range, and the notes on items read
 * in part or not at all.
 */
#include "solver/range_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "solver_test_text.h"

namespace range_text_test {

namespace {

std::vector<int64_t> values_of(const Int64Array& a) {
  return std::vector<int64_t>(a.data, a.data + a.count);
}

struct Case {
  std::u16string text;
  bool allow_negative;
  std::vector<int64_t> values;
};

TEST(RangeText, ItemsExpandInOrder) {
  // The order of the two ends alone sets the direction: the step's sign is dropped, so 9:-2:1
  // falls and 1:-2:7 rises. A step of 0 counts as 1, and an end that the step misses is not added:
  // 1:2:8 stops at 7.
  const Case cases[] = {
      {u"1:3", true, {1, 2, 3}},
      {u"3:1", true, {3, 2, 1}},
      {u"2:2", true, {2}},
      {u"1:2:9", true, {1, 3, 5, 7, 9}},
      {u"2:2:10", true, {2, 4, 6, 8, 10}},
      {u"9:2:1", true, {9, 7, 5, 3, 1}},
      {u"9:-2:1", true, {9, 7, 5, 3, 1}},
      {u"1:-2:7", true, {1, 3, 5, 7}},
      {u"1:2:8", true, {1, 3, 5, 7}},
      {u"4:0:6", true, {4, 5, 6}},
      {u"1 5:7", true, {1, 5, 6, 7}},
      {u"1:2:5:99", true, {1, 3, 5}},
      {u"1::5", true, {1}},
      {u"3:", true, {3}},
      {u":3", true, {}},
      {u"x 2 a:3 4", true, {2, 4}},
      {u"3 3 1", true, {3, 3, 1}},
      {u"-2 1", true, {-2, 1}},
      {u"-2 1", false, {1}},
      {u"1:-3", false, {}},
      {u"-1:1", true, {-1, 0, 1}},
      {u"", true, {}},
      {u" \t ", true, {}},
      {u"7\t8\r\n9", true, {7, 8, 9}},
  };
  for (const Case& c : cases) {
    Int64Array values;
    WString refused;
    ASSERT_EQ(expand_range_text(wtext(c.text), c.allow_negative, values, refused), RangeTextResult::Ok)
        << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(values_of(values), c.values) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(RangeText, HugeRangesAreRefusedNotExpanded) {
  // The limit holds for the text as a whole: 1 1:1000000 would give 1 + 1000000 values. The full
  // signed range holds 2^64 values, a count that itself does not fit 64 bits, so it must not wrap
  // to a small number.
  const std::u16string texts[] = {
      u"1:2000000000",
      u"1 1:1000000",  // one over the limit together
      u"-9223372036854775808:9223372036854775807",
      u"9223372036854775807:1:-9223372036854775808",
  };
  for (const std::u16string& t : texts) {
    Int64Array values;
    WString refused;
    EXPECT_EQ(expand_range_text(wtext(t), true, values, refused), RangeTextResult::TooManyValues)
        << std::string(t.begin(), t.end());
    EXPECT_FALSE(values.has_data());
    EXPECT_FALSE(refused.is_empty_text());
  }
}

TEST(RangeText, LimitItselfIsAccepted) {
  Int64Array values;
  WString refused;
  ASSERT_EQ(expand_range_text(wtext(u"1:1000000"), true, values, refused), RangeTextResult::Ok);
  ASSERT_EQ(values.count, kMaxRangeValues);
  EXPECT_EQ(values[kMaxRangeValues - 1], 1000000);
}

TEST(RangeText, StepNearTheIntegerLimitsStaysInRange) {
  Int64Array values;
  WString refused;
  ASSERT_EQ(expand_range_text(wtext(u"9223372036854775806:9223372036854775807"), true, values, refused),
            RangeTextResult::Ok);
  EXPECT_EQ(values_of(values), (std::vector<int64_t>{INT64_MAX - 1, INT64_MAX}));
  // The first step gives INT64_MIN + INT64_MAX = -1 and the second INT64_MAX - 1; a third would
  // overflow, so the expansion has to stop before adding. The array is reused and must hold only
  // the new values.
  ASSERT_EQ(expand_range_text(wtext(u"-9223372036854775808:9223372036854775807:9223372036854775807"), true,
                              values, refused),
            RangeTextResult::Ok);
  EXPECT_EQ(values_of(values), (std::vector<int64_t>{INT64_MIN, -1, INT64_MAX - 1}));
}

// The items the text gives only in part, or not at all, are noted in item
// order, so the command can name them; whole items are not.
TEST(RangeText, ItemsReadInPartOrAddingNothingAreNoted) {
  struct NoteCase {
    std::u16string text;
    bool allow_negative;
    std::vector<std::u16string> items;
    // Runs parallel to items: 1 for an item that gave no value, 0 for one that gave some.
    std::vector<uint8_t> added_nothing;
  };
  const NoteCase cases[] = {
      {u"1:3 6 +2 2:2:9 3:", true, {}, {}},
      {u"1-6", true, {u"1-6"}, {0}},
      {u"1,2,3,4,5,6 1;6 1..6", true, {u"1,2,3,4,5,6", u"1;6", u"1..6"}, {0, 0, 0}},
      {u"1:2:5:99 1::5 3abc:7", true, {u"1:2:5:99", u"1::5", u"3abc:7"}, {0, 0, 0}},
      {u"x :3 a:3 4", true, {u"x", u":3", u"a:3"}, {1, 1, 1}},
      {u"-2 1 1:-3", false, {u"-2", u"1:-3"}, {1, 1}},
      {u"-2 1", true, {}, {}},
  };
  for (const NoteCase& c : cases) {
    const std::string where(c.text.begin(), c.text.end());
    Int64Array values;
    WString refused;
    RangeTextNotes notes;
    ASSERT_EQ(expand_range_text(wtext(c.text), c.allow_negative, values, refused, &notes), RangeTextResult::Ok)
        << where;
    EXPECT_EQ(stexts(notes.items), c.items) << where;
    EXPECT_EQ(std::vector<uint8_t>(notes.added_nothing.data, notes.added_nothing.data + notes.added_nothing.count),
              c.added_nothing)
        << where;
  }
}

}  // namespace

}  // namespace range_text_test
