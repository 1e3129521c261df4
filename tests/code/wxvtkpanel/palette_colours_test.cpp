// The palette dialog's colour rules: readable text colours, "Grow" blends
// and rows, and the last colour that cannot be deleted.
#include <gtest/gtest.h>

#include "code/wxvtkpanel/palette_colours.h"

namespace palette_colours_test {

namespace {

TEST(PaletteColours, TextStaysReadableOnEveryColour) {
  const struct {
    PaletteColour background, text;
  } cases[] = {
      {{255, 255, 255}, {0, 0, 0}},      // channels above 176: the inverse, black
      {{128, 128, 128}, {0, 0, 0}},      // mid grey: black
      {{0, 0, 128}, {255, 255, 127}},    // dark blue: the inverse
      {{78, 176, 100}, {0, 0, 0}},       // band edges are mid tones
      {{77, 100, 100}, {178, 155, 155}},
      {{100, 177, 100}, {155, 78, 155}},
  };
  for (const auto& c : cases) EXPECT_EQ(palette_text_colour(c.background), c.text);
}

TEST(PaletteColours, GrowBlendsWithTheNextRow) {
  EXPECT_EQ(palette_blend({0, 0, 0}, {255, 255, 255}), (PaletteColour{127, 127, 127}));
  EXPECT_EQ(palette_blend({10, 20, 31}, {10, 20, 31}), (PaletteColour{10, 20, 31}));
  const struct {
    int64_t selected;
    uint64_t count;
    int64_t row, partner;
  } cases[] = {
      {1, 4, 1, 2},    // the selected row and the next
      {3, 4, 3, 3},    // the last row blends with itself: a copy
      {-1, 4, 3, 3},   // nothing selected: the last row
      {-1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    const int64_t row = palette_grow_row(c.selected, c.count);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(palette_grow_partner(row, c.count), c.partner);
  }
  EXPECT_EQ(palette_grow_row(-1, 0), -1);
}

TEST(PaletteColours, TheLastColourCannotBeDeleted) {
  EXPECT_TRUE(palette_can_delete(1, 3));
  EXPECT_FALSE(palette_can_delete(-1, 3));
  EXPECT_FALSE(palette_can_delete(0, 1));
  EXPECT_FALSE(palette_can_delete(3, 3));
}

}  // namespace

}  // namespace palette_colours_test
