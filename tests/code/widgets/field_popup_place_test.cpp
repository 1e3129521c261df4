// Where a number field's pop-up opens: below its field, else the first of
// above, right of the field, right and left of the panel that lies on the
// screen and covers no other field.
#include <gtest/gtest.h>

#include <vector>

#include "code/widgets/field_popup_place.h"

namespace field_popup_place_test {

TEST(FieldPopupPlace, FirstFreePlaceOnTheScreen) {
  const ScreenRect screen{0, 0, 1920, 1080};
  const ScreenRect panel{100, 100, 400, 600};
  const ScreenRect field{200, 300, 80, 24};  // bottom 324, right 280
  const int w = 200, h = 50;
  const struct Case {
    const char* what;
    std::vector<ScreenRect> others;
    ScreenRect screen;
    ScreenRect place;
  } cases[] = {
      {"nothing below: below", {}, screen, {200, 329, w, h}},
      {"a field below: above", {{200, 340, 80, 24}}, screen, {200, 245, w, h}},
      {"fields below and above: right of the field", {{200, 340, 80, 24}, {200, 260, 80, 24}}, screen,
       {285, 300, w, h}},
      {"a field on its row too: right of the panel",
       {{200, 340, 80, 24}, {200, 260, 80, 24}, {300, 300, 80, 24}}, screen, {505, 300, w, h}},
      {"no room beside the panel: below", {{200, 340, 80, 24}, {200, 260, 80, 24}, {300, 300, 80, 24}},
       {0, 0, 700, 1080}, {200, 329, w, h}},
      {"no free place: below", {{0, 0, 1920, 1080}}, screen, {200, 329, w, h}},
      {"below the screen's end: above", {}, {0, 0, 1920, 360}, {200, 245, w, h}},
  };
  for (const Case& c : cases) {
    const ScreenRect got = place_field_popup(field, w, h, panel, c.others, c.screen);
    EXPECT_EQ(got, c.place) << c.what << ": " << got.x << "," << got.y;
  }
}

}  // namespace field_popup_place_test
