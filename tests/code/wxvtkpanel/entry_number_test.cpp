// A number field reads its whole text as one finite number, a decimal
// comma as the point, and refuses any other text.
#include <gtest/gtest.h>

#include <string>

#include "code/wxvtkpanel/entry_number.h"

namespace entry_number_test {

namespace {

// Each table row feeds one text to the real or the integer parser and checks both the returned
// flag and the output variable. A refusal must leave the output as it was, so callers can keep
// their previous value.
WString W(std::u16string_view s) { return wstring_from_utf16(s); }

TEST(EntryNumber, WholeTextOnlyWithACommaAsThePointAndFinite) {
  // A comma counts as a point, so "1.234,5" has two points and is refused. Overflow such as 1e999
  // is refused, while the underflowing 1e-400 is accepted as 0.
  const struct {
    const char16_t* text;
    bool ok;
    double value;
  } cases[] = {
      {u"1,5", true, 1.5},      {u"1.5", true, 1.5},     {u"1e3", true, 1000},    {u"-2,75", true, -2.75},
      {u"12abc", false, 0},     {u"", false, 0},         {u"12", true, 12},       {u"  -2.5 ", true, -2.5},
      {u"45,123", true, 45.123}, {u"0,25", true, 0.25},  {u",5", true, 0.5},      {u"3m", false, 0},
      {u"1.234,5", false, 0},   {u"1,2,3", false, 0},    {u"1 2", false, 0},      {u"   ", false, 0},
      {u"abc", false, 0},       {u"nan", false, 0},      {u"inf", false, 0},      {u"-infinity", false, 0},
      {u"1e999", false, 0},     {u"-1e400", false, 0},   {u"1e-400", true, 0},    {u"0x10", false, 0},
  };
  for (const auto& c : cases) {
    // No row expects 77, so a refused text that still wrote its output would be noticed.
    double v = 77;
    const std::u16string_view t(c.text);
    EXPECT_EQ(parse_entry_number(W(c.text), v), c.ok) << std::string(t.begin(), t.end());
    EXPECT_EQ(v, c.ok ? c.value : 77) << std::string(t.begin(), t.end());
  }
}

TEST(EntryNumber, IntegersAreWholeNumbersInRange) {
  // The value decides, not the spelling: "4,0" is whole and gives 4, "2,5" is not. 9.3e18 lies
  // just above the int64_t maximum of about 9.22e18, while -9.2e18 still fits.
  const struct {
    const char16_t* text;
    bool ok;
    int64_t value;
  } cases[] = {
      {u"12", true, 12},   {u"-3", true, -3},     {u"1e3", true, 1000}, {u"4,0", true, 4},
      {u"2,5", false, 0},  {u"12abc", false, 0},  {u"", false, 0},      {u"9.3e18", false, 0},
      {u"-9.2e18", true, -9200000000000000000}, {u"1e19", false, 0},
  };
  for (const auto& c : cases) {
    int64_t v = 77;
    const std::u16string_view t(c.text);
    EXPECT_EQ(parse_entry_integer(W(c.text), v), c.ok) << std::string(t.begin(), t.end());
    EXPECT_EQ(v, c.ok ? c.value : 77) << std::string(t.begin(), t.end());
  }
}

}  // namespace

}  // namespace entry_number_test
