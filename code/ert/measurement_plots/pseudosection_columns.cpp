/*
 * Turns a quadrupole table and its pseudo-position elevations into plain numbers for a plot: three
 * equally long columns, then a cell size, a colour range and axis spans. pseudosection_columns has
 * to run first, because the other calculations read its columns, and pseudosection_axes also needs
 * the cell size. Nothing is kept between calls. Elevations pass through two steps, binning into
 * levels and then ranking, and the ranks are stored negated as depths.
 */
#include "code/ert/measurement_plots/pseudosection_columns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "ert/model/quadrupole_table.h"

namespace {

constexpr int kTopLevel = kPseudosectionLevels - 1;

// 0 for the electrode at infinity (and any other index below the table).
double electrode_number(int64_t index) noexcept { return index >= 0 ? static_cast<double>(index) + 1.0 : 0.0; }

// A missing table, row or role reads as -1, so electrode_number then counts it as 0, just like an
// electrode at infinity.
int64_t electrode_index(const QuadrupoleTable& quadrupoles, uint64_t q, uint64_t role) noexcept {
  const Int64Matrix& m = quadrupoles.electrodes;
  if (!m.has_data() || q >= m.rows || role >= m.cols) return -1;
  return m.at(q, role);
}

// Level 0 .. 29 of each z, or none (every rank 1) when the extremes agree.
bool elevation_levels(const DoubleArray& z, Int64Array& level) noexcept {
  // The extremes are dereferenced at once, so z must not be empty; depth_ranks checks that first.
  const auto [low, high] = std::minmax_element(z.data, z.data + z.count);
  const double zmin = *low, zmax = *high;
  if (!(zmax > zmin) || !level.resize(z.count)) return false;
  for (uint64_t i = 0; i < z.count; ++i) {
    // With extremes -10 and 0, an elevation of -5 scales to 0.5 * 29 = 14.5 and rounds to level
    // 15.
    const double scaled = std::round((z.data[i] - zmin) / (zmax - zmin) * kTopLevel);
    // Casting a NaN or an infinity to an integer is undefined, so such values go to level 0, the
    // deepest.
    level.data[i] = std::isfinite(scaled) ? static_cast<int64_t>(scaled) : 0;
  }
  return true;
}

// Keeps every level usable as an index into the arrays of closed_up_levels, whatever the caller
// passed in.
int level_of(int64_t value) noexcept { return static_cast<int>(std::clamp<int64_t>(value, 0, kTopLevel)); }

// Where each level lands once every empty level has been closed up by
// lowering the levels above it: each level looked at once, lowest first, so
// a level emptied by an earlier lowering is not closed up again.
std::array<int, kPseudosectionLevels> closed_up_levels(const Int64Array& levels) noexcept {
  std::array<bool, kPseudosectionLevels> used{};
  for (uint64_t i = 0; i < levels.count; ++i) used[static_cast<size_t>(level_of(levels.data[i]))] = true;
  std::array<int, kPseudosectionLevels> moved{};
  for (int l = 0; l < kPseudosectionLevels; ++l) moved[static_cast<size_t>(l)] = l;
  // Levels 0, 3 and 5 become 0, 2 and 3: the pass at 1 lowers 3 to 2 and 5 to 4, 2 is now
  // occupied, and the pass at 3 lowers 5 to 3. Level 1 stays empty because the loop never returns
  // to it.
  for (int l = 0; l < kPseudosectionLevels; ++l) {
    bool occupied = false;
    for (size_t from = 0; from < used.size(); ++from) occupied = occupied || (used[from] && moved[from] == l);
    if (occupied) continue;
    for (int& to : moved)
      if (to > l) --to;
  }
  return moved;
}

}  // namespace

// The divisor stays 4 even with electrodes at infinity: indexes 0, -1, 1 and 2 give (1 + 0 + 2 +
// 3) / 4 = 1.5.
double electrode_mean(int64_t a, int64_t b, int64_t m, int64_t n) noexcept {
  return (electrode_number(a) + electrode_number(b) + electrode_number(m) + electrode_number(n)) / 4.0;
}

Int64Array depth_ranks(const DoubleArray& z) noexcept {
  Int64Array levels;
  if (!z.has_data()) return levels;
  if (elevation_levels(z, levels)) return depth_ranks_of_levels(levels);
  Int64Array ranks;
  if (ranks.resize(z.count)) ranks.fill(1);
  return ranks;
}

Int64Array depth_ranks_of_levels(const Int64Array& levels) noexcept {
  Int64Array ranks;
  if (!levels.has_data() || !ranks.resize(levels.count)) return ranks;
  const std::array<int, kPseudosectionLevels> moved = closed_up_levels(levels);
  // Ranks count down from the highest closed-up level, so levels 0, 3 and 5, moved to 0, 2 and 3,
  // get ranks 4, 2 and 1.
  int highest = 0;
  for (uint64_t i = 0; i < levels.count; ++i)
    highest = std::max(highest, moved[static_cast<size_t>(level_of(levels.data[i]))]);
  for (uint64_t i = 0; i < levels.count; ++i)
    ranks.data[i] = highest - moved[static_cast<size_t>(level_of(levels.data[i]))] + 1;
  return ranks;
}

bool pseudosection_columns(const QuadrupoleTable& quadrupoles, const DoubleArray& pos_z,
                           PseudosectionColumns& out) noexcept {
  out = PseudosectionColumns();
  const uint64_t n = quadrupoles.count;
  if (n == 0) return true;
  DoubleArray z;
  // One failed allocation empties all the columns, so a caller never sees columns of unequal
  // length.
  if (!z.resize(n) || !out.resistance.resize(n) || !out.electrode.resize(n) || !out.depth.resize(n)) {
    out = PseudosectionColumns();
    return false;
  }
  for (uint64_t q = 0; q < n; ++q) {
    z.data[q] = q < pos_z.count ? pos_z.data[q] : 0.0;
    out.resistance.data[q] = quadrupole_resistance(quadrupoles, q);
    out.electrode.data[q] = electrode_mean(electrode_index(quadrupoles, q, 0), electrode_index(quadrupoles, q, 1),
                                           electrode_index(quadrupoles, q, 2), electrode_index(quadrupoles, q, 3));
  }
  const Int64Array ranks = depth_ranks(z);
  // n is above zero here, so a different count means that the ranks could not be allocated.
  if (ranks.count != n) {
    out = PseudosectionColumns();
    return false;
  }
  for (uint64_t q = 0; q < n; ++q) out.depth.data[q] = -static_cast<double>(ranks.data[q]);
  return true;
}

PseudosectionCellSize pseudosection_cell_size(const PseudosectionColumns& columns) noexcept {
  PseudosectionCellSize size;
  const uint64_t n = std::min(columns.electrode.count, columns.depth.count);
  std::vector<std::pair<double, double>> cells;  // (depth, electrode)
  cells.reserve(n);
  for (uint64_t i = 0; i < n; ++i) cells.emplace_back(columns.depth.data[i], columns.electrode.data[i]);
  // Sorting by depth, then electrode, puts the cells of one rank side by side, so comparing
  // neighbours is enough to find the smallest gap.
  std::sort(cells.begin(), cells.end());
  double gap = 0;
  for (size_t i = 1; i < cells.size(); ++i) {
    if (cells[i].first != cells[i - 1].first) continue;
    const double d = cells[i].second - cells[i - 1].second;
    // Cells at the same place have d = 0 and are passed over, otherwise the width would shrink to
    // nothing. Means 2.5, 2.5, 3.5 and 5.5 in one rank give a gap of 1 and a width of 0.95.
    if (d > 0 && (gap == 0 || d < gap)) gap = d;
  }
  if (gap > 0) size.width = kPseudosectionCellShare * gap;
  return size;
}

PseudosectionColourRange pseudosection_colour_range(const DoubleArray& resistance) noexcept {
  PseudosectionColourRange range;
  bool any = false;
  for (uint64_t i = 0; i < resistance.count; ++i) {
    const double r = resistance.data[i];
    // Missing resistances are left out by exact comparison with -1; other negative values still
    // widen the range.
    if (r == -1.0 || !std::isfinite(r)) continue;
    range.low = any ? std::min(range.low, r) : r;
    range.high = any ? std::max(range.high, r) : r;
    any = true;
  }
  if (!any) return PseudosectionColourRange();
  if (range.high <= range.low) {
    range.low -= 0.5;
    range.high += 0.5;
  }
  return range;
}

PseudosectionAxes pseudosection_axes(const PseudosectionColumns& columns, const PseudosectionCellSize& cell,
                                     uint64_t electrode_count) noexcept {
  PseudosectionAxes axes;
  axes.x_max = std::max(2.0, static_cast<double>(electrode_count));
  const uint64_t n = std::min(columns.electrode.count, columns.depth.count);
  bool any = false;
  for (uint64_t i = 0; i < n; ++i) {
    const double x = columns.electrode.data[i], y = columns.depth.data[i];
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    // Across, the span starts from the electrode numbers and can only widen; down, the first
    // finite cell replaces the default span. A single cell at depth -1 with height 0.95 gives
    // -1.475 to -0.525.
    axes.x_min = std::min(axes.x_min, x - cell.width / 2);
    axes.x_max = std::max(axes.x_max, x + cell.width / 2);
    axes.y_min = any ? std::min(axes.y_min, y - cell.height / 2) : y - cell.height / 2;
    axes.y_max = any ? std::max(axes.y_max, y + cell.height / 2) : y + cell.height / 2;
    any = true;
  }
  return axes;
}
