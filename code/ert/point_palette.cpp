/*
 * Converts a group palette to and from a flat list and works out a point's colour in layers.
 * point_base_colour takes the widget colour or the palette row of the point's group, point_colour
 * lays the highlight over it, and line_colour_bytes gives the base colour as bytes without the
 * highlight. palette_in_use must hold before a palette row is looked up, because the row is a
 * remainder by the row count.
 */
#include "code/ert/point_palette.h"

#include <cmath>

namespace {

constexpr int64_t kDefaultPalette[5][3] = {{255, 0, 0}, {191, 63, 0}, {127, 127, 0}, {63, 191, 0}, {0, 255, 0}};

ViewColour palette_row_colour(const Int64Matrix& palette, uint64_t row) noexcept {
  return channel_colour(palette.at(row, 0), palette.at(row, 1), palette.at(row, 2));
}

// Row of group value v; negative groups wrap the same way as positive ones.
uint64_t palette_row(const Int64Matrix& palette, int64_t v) noexcept {
  const auto rows = static_cast<int64_t>(palette.rows);
  // The remainder takes the sign of v: with 5 rows, 7 gives row 2, while -1 gives -1 and becomes
  // row 4.
  const int64_t r = v % rows;
  return static_cast<uint64_t>(r < 0 ? r + rows : r);
}

}  // namespace

Int64Matrix default_point_palette() noexcept {
  Int64Matrix palette;
  if (!palette.resize(5, 3)) return palette;
  for (uint64_t r = 0; r < 5; ++r) {
    for (uint64_t c = 0; c < 3; ++c) palette.at(r, c) = kDefaultPalette[r][c];
  }
  return palette;
}

Int64Array palette_to_list(const Int64Matrix& palette) noexcept {
  Int64Array list;
  if (palette.is_empty() || palette.cols != 3 || !list.resize(palette.rows * 3)) return list;
  for (uint64_t r = 0; r < palette.rows; ++r) {
    for (uint64_t c = 0; c < 3; ++c) list.data[r * 3 + c] = palette.at(r, c);
  }
  return list;
}

bool palette_from_list(const DoubleArray& values, Int64Matrix& palette) noexcept {
  // Cleared first, so that a refused list does not leave the previous palette behind.
  palette.resize(0, 0);
  if (values.count == 0 || values.count % 3 != 0) return false;
  for (uint64_t i = 0; i < values.count; ++i) {
    const double v = std::round(values.data[i]);
    // Written as a negation so that NaN, which fails both comparisons, is refused too. The rounded
    // value is what counts: 255.4 passes as 255, 255.5 does not.
    if (!(v >= 0 && v <= 255)) return false;
  }
  if (!palette.resize(values.count / 3, 3)) return false;
  for (uint64_t r = 0; r < palette.rows; ++r) {
    for (uint64_t c = 0; c < 3; ++c) palette.at(r, c) = static_cast<int64_t>(std::round(values.data[r * 3 + c]));
  }
  return true;
}

ViewColour channel_colour(int64_t r, int64_t g, int64_t b) noexcept {
  return {static_cast<double>(r) / 256.0, static_cast<double>(g) / 256.0, static_cast<double>(b) / 256.0};
}

ViewColour complement_colour(const ViewColour& c) noexcept { return {1.0 - c.r, 1.0 - c.g, 1.0 - c.b}; }

bool palette_in_use(const PointColouring& rules) noexcept {
  return rules.use_palette && rules.palette != nullptr && rules.palette->rows > 0 && rules.palette->cols == 3;
}

bool is_highlighted(const Int64Array* highlight, uint64_t p) noexcept {
  if (highlight == nullptr) return false;
  for (uint64_t i = 0; i < highlight->count; ++i) {
    if (highlight->data[i] == static_cast<int64_t>(p)) return true;
  }
  return false;
}

ViewColour point_base_colour(const PointColouring& rules, uint64_t p) noexcept {
  if (!palette_in_use(rules)) return channel_colour(rules.widget_rgb[0], rules.widget_rgb[1], rules.widget_rgb[2]);
  // A point without a group entry is coloured as group 0, the first row.
  const int64_t group = rules.groups != nullptr && p < rules.groups->count ? rules.groups->data[p] : 0;
  return palette_row_colour(*rules.palette, palette_row(*rules.palette, group));
}

ViewColour point_colour(const PointColouring& rules, uint64_t p) noexcept {
  const ViewColour base = point_base_colour(rules, p);
  if (!is_highlighted(rules.highlight, p)) return base;
  const Int64Array& list = *rules.highlight;
  if (rules.quadrupole_highlight && list.count >= 4) {
    // The list ends with M and N; everything before them is a current electrode.
    for (uint64_t i = 0; i + 2 < list.count; ++i) {
      if (list.data[i] == static_cast<int64_t>(p)) return kCurrentElectrodeColour;
    }
    return kPotentialElectrodeColour;
  }
  return complement_colour(base);
}

void line_colour_bytes(const PointColouring& rules, uint64_t p, uint8_t out[3]) noexcept {
  if (!palette_in_use(rules)) {
    // Copied directly, since the way through 256ths would lower the channels.
    for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(rules.widget_rgb[c]);
    return;
  }
  const ViewColour colour = point_base_colour(rules, p);
  const double channels[3] = {colour.r, colour.g, colour.b};
  // The cast truncates: channel 255 is 0.99609375, times 255 is 254.004, so the byte is 254; 191
  // becomes 190.
  for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(channels[c] * 255.0);
}
