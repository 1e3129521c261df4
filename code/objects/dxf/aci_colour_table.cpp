#include "code/objects/dxf/aci_colour_table.h"

#include <array>

namespace {

// Rows 10..249: 24 hues 15 degrees apart, ten rows each; within a hue five
// brightnesses, each first as the full colour, then as a pale tint.
constexpr int kFirstHueRow = 10;
constexpr int kHueRows = 10;
constexpr int kFirstGreyRow = 250;

// Component levels of one brightness at the hue fractions 0, 1/4, 1/2, 3/4
// and 1 of a 60-degree sextant (the published rounding of the table).
struct Levels {
  uint8_t full[5];
  uint8_t pale[5];
};
constexpr Levels kBrightness[5] = {
    {{0, 63, 127, 191, 255}, {170, 191, 212, 234, 255}},
    {{0, 46, 94, 141, 189}, {126, 141, 157, 173, 189}},
    {{0, 31, 64, 96, 129}, {86, 96, 107, 118, 129}},
    {{0, 25, 52, 78, 104}, {69, 78, 86, 95, 104}},
    {{0, 19, 39, 59, 79}, {53, 59, 66, 73, 79}},
};
constexpr uint8_t kGreys[5] = {51, 80, 105, 130, 190};

// The hue-wheel colour of hue step k (0..23, 15 degrees each) from the five
// levels of one brightness: level[0] is the lowest component, level[4] the
// brightness itself.
constexpr DxfRgb hue_colour(int k, const uint8_t (&level)[5]) {
  const int sextant = k / 4;
  const int step = k % 4;
  const uint8_t low = level[0], high = level[4], rise = level[step], fall = level[4 - step];
  switch (sextant) {
    case 0: return {high, rise, low};
    case 1: return {fall, high, low};
    case 2: return {low, high, rise};
    case 3: return {low, fall, high};
    case 4: return {rise, low, high};
    default: return {high, low, fall};
  }
}

constexpr std::array<DxfRgb, kAciRows> build_table() {
  std::array<DxfRgb, kAciRows> t{};
  const DxfRgb first[10] = {{0, 0, 0},     {255, 0, 0},   {255, 255, 0},   {0, 255, 0},   {0, 255, 255},
                            {0, 0, 255},   {255, 0, 255}, {255, 255, 255}, {65, 65, 65}, {128, 128, 128}};
  for (int i = 0; i < 10; ++i) t[i] = first[i];
  for (int row = kFirstHueRow; row < kFirstGreyRow; ++row) {
    const int k = (row - kFirstHueRow) / kHueRows;
    const int within = (row - kFirstHueRow) % kHueRows;
    const Levels& b = kBrightness[within / 2];
    t[row] = hue_colour(k, within % 2 == 0 ? b.full : b.pale);
  }
  for (int i = 0; i < 5; ++i) t[kFirstGreyRow + i] = {kGreys[i], kGreys[i], kGreys[i]};
  t[255] = {0, 0, 0};
  return t;
}

constexpr std::array<DxfRgb, kAciRows> kAciTable = build_table();

}  // namespace

DxfRgb aci_colour(int64_t row) noexcept {
  if (row < 0 || row >= kAciRows) return {};
  return kAciTable[static_cast<size_t>(row)];
}
