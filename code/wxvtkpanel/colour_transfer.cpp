/*
 * Builds the displayed form of a colour table and spreads the transfer function's points over a
 * value range. transfer_function_points ignores the inverted and symmetric options, so its table
 * must already have gone through effective_color_table.
 */
#include "code/wxvtkpanel/colour_transfer.h"

#include <cmath>

namespace {

constexpr double kChannelMax = 255.0;

bool is_full_table(const Int64Matrix& m) noexcept { return m.rows == kColourTableRows && m.cols == 3 && m.has_data(); }

}  // namespace

Int64Matrix black_colour_table() noexcept {
  Int64Matrix table;
  if (table.resize(kColourTableRows, 3)) table.fill(0);
  return table;
}

Int64Matrix effective_color_table(const Int64Matrix& colors, bool inverted, bool symmetric) noexcept {
  Int64Matrix table;
  table.copy_construct(colors);
  if (!is_full_table(table)) return table;
  const uint64_t last = kColourTableRows - 1;
  if (inverted) {
    for (uint64_t c = 0; c < 3; ++c) {
      // Only the first 128 rows are visited; going on to row 255 would swap each pair back.
      for (uint64_t j = 0; j < kColourTableRows / 2; ++j) std::swap(table.at(j, c), table.at(last - j, c));
    }
  }
  if (symmetric) {
    // A second table is needed because writing in place would overwrite rows that are still to be
    // read. If it can't be allocated, the unmirrored table is returned.
    Int64Matrix mirrored;
    if (!mirrored.resize(kColourTableRows, 3)) return table;
    const uint64_t half = kColourTableRows / 2;
    for (uint64_t c = 0; c < 3; ++c) {
      for (uint64_t k = 0; k < half; ++k) {
        mirrored.at(half + k, c) = table.at(2 * k, c);
        mirrored.at(half - 1 - k, c) = table.at(2 * k, c);
      }
    }
    return mirrored;
  }
  return table;
}

double transfer_point_position(uint64_t i, double range_min, double range_max, bool log_scale,
                               uint64_t log_decades) noexcept {
  const double width = range_max - range_min;
  const double last = static_cast<double>(kColourTableRows - 1);
  if (!log_scale) return range_min + width / last * static_cast<double>(i);
  const double n = static_cast<double>(log_decades == 0 ? 1 : log_decades);
  // Point 0 falls on range_min and point 255 on range_max. With 3 decades over 0 to 999, point 85
  // lies at 9 and point 170 at 99.
  return range_min + width * (std::pow(10.0, static_cast<double>(i) * n / last) - 1.0) / (std::pow(10.0, n) - 1.0);
}

void transfer_function_points(const Int64Matrix& table, const ColourDisplayOptions& options,
                              TransferPoints& points) noexcept {
  // A table of another size gives black points, still at their proper positions.
  const bool full = is_full_table(table);
  for (uint64_t i = 0; i < kColourTableRows; ++i) {
    TransferPoint& p = points[i];
    p.x = transfer_point_position(i, options.range_min, options.range_max, options.log_scale, options.log_decades);
    p.red = full ? static_cast<double>(table.at(i, 0)) / kChannelMax : 0.0;
    p.green = full ? static_cast<double>(table.at(i, 1)) / kChannelMax : 0.0;
    p.blue = full ? static_cast<double>(table.at(i, 2)) / kChannelMax : 0.0;
  }
}
