/*
 * Checks how a survey point gets its colour and how a palette passes to and from a flat number
 * list. The colour tests fill a PointColouring by hand with the addresses of palette, group and
 * highlight containers, which must stay alive while colours are asked for by point index. One
 * colour comes out as doubles, channel over 256, the other as three bytes for lines. The last test
 * loads lists into a palette and turns one palette back into a list.
 */
#include "code/ert/point_palette.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/container_test_util.h"

namespace point_palette_test {

namespace {

// The label is streamed into each failure, so a loop over cases shows which row broke.
void expect_colour(const ViewColour& c, double r, double g, double b, const char* what) {
  EXPECT_DOUBLE_EQ(c.r, r) << what;
  EXPECT_DOUBLE_EQ(c.g, g) << what;
  EXPECT_DOUBLE_EQ(c.b, b) << what;
}

}  // namespace

// The group number picks the palette row modulo five: group 5 gives row 0 again and group 11 gives
// row 1.
TEST(PointPalette, DefaultPaletteColoursGroupsRedToGreenAndWrapsAfterFive) {
  const Int64Matrix palette = default_point_palette();
  const Int64Array groups = int64s({0, 1, 2, 3, 4, 5, 11});
  PointColouring rules;
  rules.use_palette = true;
  rules.palette = &palette;
  rules.groups = &groups;
  const int64_t expected[7][3] = {{255, 0, 0}, {191, 63, 0}, {127, 127, 0}, {63, 191, 0},
                                  {0, 255, 0}, {255, 0, 0}, {191, 63, 0}};
  for (uint64_t p = 0; p < 7; ++p) {
    const ViewColour c = point_colour(rules, p);
    expect_colour(c, expected[p][0] / 256.0, expected[p][1] / 256.0, expected[p][2] / 256.0, "marker");
    uint8_t line[3];
    line_colour_bytes(rules, p, line);
    // With the palette on, line bytes are scaled in whole numbers: 255 * 255 / 256 gives 254 and
    // 191 * 255 / 256 gives 190, so pure red loses one step.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(line[k], static_cast<uint8_t>(expected[p][k] * 255 / 256)) << p;
  }
}

TEST(PointPalette, WidgetColourIsChannelOver256AndLineKeepsWidgetChannels) {
  PointColouring rules;
  rules.widget_rgb[0] = 255;
  rules.widget_rgb[1] = 128;
  rules.widget_rgb[2] = 0;
  expect_colour(point_colour(rules, 0), 255 / 256.0, 0.5, 0, "widget");
  uint8_t line[3];
  line_colour_bytes(rules, 0, line);
  EXPECT_EQ(line[0], 255);
  EXPECT_EQ(line[1], 128);
  EXPECT_EQ(line[2], 0);
}

// The switch alone does not bring a palette into use. Without rows there is nothing to take a
// remainder by, so group 7 of point 1 falls back to the widget's blue.
TEST(PointPalette, EmptyPaletteWithPaletteOnColoursWithTheWidget) {
  const Int64Matrix empty;
  const Int64Array groups = int64s({0, 7});
  PointColouring rules;
  rules.use_palette = true;
  rules.palette = &empty;
  rules.groups = &groups;
  rules.widget_rgb[0] = 0;
  rules.widget_rgb[1] = 0;
  rules.widget_rgb[2] = 255;
  EXPECT_FALSE(palette_in_use(rules));
  expect_colour(point_colour(rules, 1), 0, 0, 255 / 256.0, "empty palette");
}

TEST(PointPalette, HighlightsOrangeGreenForQuadrupolesElseComplement) {
  const Int64Matrix palette = default_point_palette();
  const Int64Array groups = int64s({0, 0, 0, 0, 0, 0});
  struct Case {
    const char* name;
    std::vector<int64_t> list;
    bool quadrupole;
    bool palette_on;
    uint64_t point;
    ViewColour expected;
  };
  // Both the unset widget colour and palette row 0 are red here, so one complement serves the
  // cases with and without palette: 1 - 255/256, 1 - 0, 1 - 0.
  const ViewColour red_complement{1 - 255 / 256.0, 1, 1};
  const Case cases[] = {
      {"A of four", {2, 3, 4, 5}, true, false, 2, kCurrentElectrodeColour},
      {"B of four", {2, 3, 4, 5}, true, false, 3, kCurrentElectrodeColour},
      {"M of four", {2, 3, 4, 5}, true, false, 4, kPotentialElectrodeColour},
      {"N of four", {2, 3, 4, 5}, true, false, 5, kPotentialElectrodeColour},
      {"A also at M's place is current", {2, 3, 2, 5}, true, false, 2, kCurrentElectrodeColour},
      {"three entries complement", {2, 3, 4}, true, false, 4, red_complement},
      {"no quadrupole flag complement", {2, 3, 4, 5}, false, false, 2, red_complement},
      {"palette complement", {1}, false, true, 1, red_complement},
      {"not highlighted", {2, 3, 4, 5}, true, false, 0, {255 / 256.0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Int64Array list = int64s(c.list);
    PointColouring rules;
    rules.use_palette = c.palette_on;
    rules.palette = &palette;
    rules.groups = &groups;
    rules.highlight = &list;
    rules.quadrupole_highlight = c.quadrupole;
    expect_colour(point_colour(rules, c.point), c.expected.r, c.expected.g, c.expected.b, c.name);
  }
}

TEST(PointPalette, SavedListLoadsOnlyWholeInRangeTriples) {
  struct Case {
    const char* name;
    std::vector<double> list;
    uint64_t rows;
  };
  const Case cases[] = {
      {"two colours", {255, 0, 0, 0, 0, 255}, 2},
      {"rounded", {254.6, 0.4, -0.4}, 1},
      {"length five", {255, 0, 0, 0, 0}, 0},
      {"above 255", {300, 0, 0}, 0},
      {"below 0", {0, -1, 0}, 0},
      {"not finite", {0, 0, 1.0 / 0.0}, 0},
      {"empty", {}, 0},
  };
  for (const Case& c : cases) {
    Int64Matrix palette = default_point_palette();
    // The palette starts with its five default rows, so zero rows after a refused list proves that
    // a refusal empties it. The value -0.4 passes because it rounds to 0, while -1 is refused.
    EXPECT_EQ(palette_from_list(doubles(c.list), palette), c.rows > 0) << c.name;
    EXPECT_EQ(palette.rows, c.rows) << c.name;
  }
  Int64Matrix palette;
  ASSERT_TRUE(palette_from_list(doubles({255, 0, 0, 0, 0, 255}), palette));
  // Three numbers make one row: list entry 5 is row 1, channel 2.
  EXPECT_EQ(palette.at(1, 2), 255);
  EXPECT_EQ(palette.at(0, 0), 255);
  const Int64Array list = palette_to_list(palette);
  ASSERT_EQ(list.count, 6u);
  EXPECT_EQ(list.data[0], 255);
  EXPECT_EQ(list.data[5], 255);
  EXPECT_EQ(list.data[3], 0);
}

}  // namespace point_palette_test
