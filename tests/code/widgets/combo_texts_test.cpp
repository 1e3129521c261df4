// Toolkit-free rules of the property widgets: choice texts.
#include <gtest/gtest.h>

#include <string>

#include "code/widgets/combo_texts.h"

namespace combo_texts_test {

namespace {

WString W(std::u16string_view s) { return wstring_from_utf16(s); }

TEST(ComboTexts, LongTextsShownShortened) {
  std::u16string sixty(60, u'x');
  EXPECT_EQ(std::u16string(shorten_combo_text(W(sixty)).view()), sixty);
  std::u16string long_text;
  for (int i = 0; i < 61; ++i) long_text.push_back(static_cast<char16_t>(u'A' + i % 26));
  const std::u16string shown(shorten_combo_text(W(long_text)).view());
  EXPECT_EQ(shown.size(), 43u);
  EXPECT_EQ(shown, long_text.substr(0, 20) + u"..." + long_text.substr(41));
}

TEST(ComboTexts, ClosestItemByEditDistance) {
  WStringArray items;
  for (const char16_t* t : {u"Linear", u"Logarithmic", u"Rainbow", u"Rainbon"}) items.append(W(t));
  const struct {
    const char16_t* stored;
    int64_t index;
  } cases[] = {
      {u"LOGARITHMIC", 1},  // only capitals differ
      {u"rainbox", 2},      // distance 1 to two items: the earlier
      {u"linea", 0},
      {u"", 0},  // distance = item length: the shortest item
  };
  for (const auto& c : cases) EXPECT_EQ(closest_combo_item(items, W(c.stored)), c.index);
  EXPECT_EQ(closest_combo_item(WStringArray(), W(u"x")), -1);
}

}  // namespace

}  // namespace combo_texts_test
