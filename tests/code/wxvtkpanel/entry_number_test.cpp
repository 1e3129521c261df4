// A numeric entry reads its leading number only, and only a finite one.
#include <gtest/gtest.h>

#include <string>

#include "code/wxvtkpanel/entry_number.h"

namespace entry_number_test {

namespace {

WString W(std::u16string_view s) { return wstring_from_utf16(s); }

TEST(EntryNumber, LeadingNumberOnlyAndFinite) {
  const struct {
    const char16_t* text;
    bool ok;
    double value;
  } cases[] = {
      {u"12", true, 12},       {u"12abc", true, 12},   {u"  -2.5", true, -2.5}, {u"3m", true, 3},
      {u"abc", false, 0},      {u"", false, 0},        {u"nan", false, 0},      {u"inf", false, 0},
      {u"-infinity", false, 0}, {u"1e999", false, 0},  {u"-1e400", false, 0},   {u"1e-400", true, 0},
  };
  for (const auto& c : cases) {
    double v = 77;
    EXPECT_EQ(parse_entry_number(W(c.text), v), c.ok) << std::string(c.text, c.text + 3);
    EXPECT_EQ(v, c.ok ? c.value : 77);
  }
}

}  // namespace

}  // namespace entry_number_test
