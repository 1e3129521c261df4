#include "ert/sequence/direction_generators.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "ert/model/column_length.h"
#include "ert/sequence/generator_pass.h"

namespace {

// ---- the grid ----

// The smallest of the sorted distinct values within kGridTolerance of v;
// values are more than the tolerance apart, so only a few are looked at.
uint64_t grid_line_of(const DoubleArray& sorted, double v) {
  const double* end = sorted.data + sorted.count;
  const double* p = std::lower_bound(static_cast<const double*>(sorted.data), end, v - 2 * kGridTolerance);
  for (; p != end && *p <= v + 2 * kGridTolerance; ++p) {
    if (std::fabs(*p - v) <= kGridTolerance) break;
  }
  return static_cast<uint64_t>(p - sorted.data);
}

bool flag_set(const ByteArray& flags, uint64_t i) { return i < length_of(flags) && flags.data[i] != 0; }

bool on_grid(const ElectrodeTable& t, uint64_t i) {
  return !flag_set(t.skip, i) && !flag_set(t.remote, i) && std::isfinite(t.x.data[i]) && std::isfinite(t.y.data[i]);
}

// ---- positions along a direction ----

// Step along the line (row, column) and step across it (used by the
// equatorial array only).
struct Direction {
  int64_t dr, dc;
  int64_t pr, pc;
};

constexpr Direction kHor = {0, 1, 1, 0};
constexpr Direction kVert = {1, 0, 0, 1};
constexpr Direction kDiag1 = {1, 1, 1, -1};
constexpr Direction kDiag2 = {1, -1, 1, 1};

// base + t * dt + u * du; false on overflow (the place is then off the grid).
bool grid_offset(int64_t base, int64_t t, int64_t dt, int64_t u, int64_t du, int64_t& out) {
  int64_t x = 0, y = 0;
  return !__builtin_mul_overflow(t, dt, &x) && !__builtin_mul_overflow(u, du, &y) &&
         !__builtin_add_overflow(base, x, &out) && !__builtin_add_overflow(out, y, &out);
}

// One generator's walk over the base cells and the rows it collects.
class DirectionScan {
 public:
  DirectionScan(const ElectrodeGrid& grid, const SequenceParameters& params, ElectrodeTable& electrodes)
      : grid_(grid), params_(params), pass_(electrodes) {
    const bool flags[4] = {params.ModeDir_Hor, params.ModeDir_Vert, params.ModeDir_Diag1, params.ModeDir_Diag2};
    const Direction all[4] = {kHor, kVert, kDiag1, kDiag2};
    for (int i = 0; i < 4; ++i) {
      if (flags[i]) directions_[direction_count_++] = all[i];
    }
  }

  std::span<const Direction> directions() const { return {directions_, direction_count_}; }
  std::span<const uint64_t> spacings() const { return list_view(params_.ArrayPar_A); }
  std::span<const int64_t> factors() const { return list_view(params_.ArrayPar_N); }

  // The electrode t steps along and u steps across direction d from the
  // base cell; -1 off the grid, kEmptyGridCell on an empty cell.
  int64_t at(const Direction& d, Steps t, Steps u = {}) const {
    int64_t row = 0, col = 0;
    if (t.far || u.far || !grid_offset(r0_, t.v, d.dr, u.v, d.pr, row) || !grid_offset(c0_, t.v, d.dc, u.v, d.pc, col)) {
      return -1;
    }
    if (row < 0 || col < 0 || static_cast<uint64_t>(row) >= grid_.rows || static_cast<uint64_t>(col) >= grid_.cols) {
      return -1;
    }
    return grid_.at(static_cast<uint64_t>(row), static_cast<uint64_t>(col));
  }

  int64_t base() const { return grid_.at(static_cast<uint64_t>(r0_), static_cast<uint64_t>(c0_)); }

  // The loops of every member that uses both lists: spacing, then
  // direction, then factor, each in its stored order.
  template <class F>
  void each_spacing_direction_factor(F&& f) const {
    for (uint64_t a : spacings()) {
      for (const Direction& d : directions()) {
        for (int64_t n : factors()) f(a, d, n);
      }
    }
  }

  // Takes the configuration when every electrode placed on the grid holds
  // one (pass -1 only for the roles at infinity, which are not tested).
  void take(int64_t a, int64_t b, int64_t m, int64_t n, bool a_remote = false, bool b_remote = false,
            bool n_remote = false) {
    if ((!a_remote && a < 0) || (!b_remote && b < 0) || m < 0 || (!n_remote && n < 0)) return;
    pass_.add(a, b, m, n);
  }

  // Calls member(*this) at every base cell that holds an electrode (every
  // array type has an electrode there), then hands the rows over to out.
  template <class Member>
  bool run(QuadrupoleTable& out, Member&& member) {
    const uint64_t step = params_.ArrayPar_TXIncr;
    for (uint64_t r = 0; step != 0 && r < grid_.rows; r = next_start(r, step, grid_.rows)) {
      for (uint64_t c = 0; c < grid_.cols; c = next_start(c, step, grid_.cols)) {
        r0_ = static_cast<int64_t>(r);
        c0_ = static_cast<int64_t>(c);
        if (base() >= 0) member(*this);
      }
    }
    return pass_.hand_over(out);
  }

 private:
  const ElectrodeGrid& grid_;
  const SequenceParameters& params_;
  GeneratorPass pass_;
  Direction directions_[4] = {};
  size_t direction_count_ = 0;
  int64_t r0_ = 0, c0_ = 0;
};

constexpr bool kRemote = true;

}  // namespace

bool build_electrode_grid(const ElectrodeTable& electrodes, ElectrodeGrid& grid) noexcept {
  grid.release();
  uint64_t usable = 0;
  for (uint64_t i = 0; i < electrodes.count; ++i) usable += on_grid(electrodes, i) ? 1 : 0;
  if (usable == 0) return true;
  DoubleArray xs, ys;
  if (!xs.resize(usable) || !ys.resize(usable)) return false;
  for (uint64_t i = 0, k = 0; i < electrodes.count; ++i) {
    if (!on_grid(electrodes, i)) continue;
    xs.data[k] = electrodes.x.data[i];
    ys.data[k++] = electrodes.y.data[i];
  }
  DoubleArray columns = DoubleArray::unique_with_tolerance(xs, kGridTolerance);
  DoubleArray rows = DoubleArray::unique_with_tolerance(ys, kGridTolerance);
  if (!columns.has_data() || !rows.has_data() || !grid.resize(rows.count, columns.count)) return false;
  columns.sort();
  rows.sort();
  grid.fill(kEmptyGridCell);
  for (uint64_t i = 0; i < electrodes.count; ++i) {
    if (!on_grid(electrodes, i)) continue;
    grid.at(grid_line_of(rows, electrodes.y.data[i]), grid_line_of(columns, electrodes.x.data[i])) =
        static_cast<int64_t>(i);
  }
  return true;
}

bool generate_dir_pp(const ElectrodeGrid& grid, const SequenceParameters& params, ElectrodeTable& electrodes,
                     QuadrupoleTable& out) noexcept {
  DirectionScan scan(grid, params, electrodes);
  return scan.run(out, [](DirectionScan& s) {
    for (int64_t n : s.factors()) {
      for (const Direction& d : s.directions()) s.take(s.base(), -1, s.at(d, steps(n)), -1, false, kRemote, kRemote);
    }
  });
}

bool generate_dir_pd(const ElectrodeGrid& grid, const SequenceParameters& params, ElectrodeTable& electrodes,
                     QuadrupoleTable& out) noexcept {
  DirectionScan scan(grid, params, electrodes);
  return scan.run(out, [](DirectionScan& s) {
    s.each_spacing_direction_factor([&](uint64_t a, const Direction& d, int64_t n) {
      s.take(s.base(), -1, s.at(d, steps(n) * a), s.at(d, (steps(n) + 1) * a), false, kRemote);
    });
  });
}

bool generate_dir_dd(const ElectrodeGrid& grid, const SequenceParameters& params, ElectrodeTable& electrodes,
                     QuadrupoleTable& out) noexcept {
  DirectionScan scan(grid, params, electrodes);
  return scan.run(out, [](DirectionScan& s) {
    s.each_spacing_direction_factor([&](uint64_t a, const Direction& d, int64_t n) {
      s.take(s.base(), s.at(d, steps(1) * a), s.at(d, (steps(n) + 1) * a), s.at(d, (steps(n) + 2) * a));
    });
  });
}

bool generate_dir_eqdd(const ElectrodeGrid& grid, const SequenceParameters& params, ElectrodeTable& electrodes,
                       QuadrupoleTable& out) noexcept {
  DirectionScan scan(grid, params, electrodes);
  return scan.run(out, [](DirectionScan& s) {
    s.each_spacing_direction_factor([&](uint64_t a, const Direction& d, int64_t n) {
      const Steps across = steps(1) * a;
      const Steps along = steps(n) * a;
      s.take(s.base(), s.at(d, steps(0), across), s.at(d, along), s.at(d, along, across));
    });
  });
}

bool generate_dir_wn(const ElectrodeGrid& grid, const SequenceParameters& params, ElectrodeTable& electrodes,
                     QuadrupoleTable& out) noexcept {
  DirectionScan scan(grid, params, electrodes);
  return scan.run(out, [](DirectionScan& s) {
    for (uint64_t a : s.spacings()) {
      for (const Direction& d : s.directions()) {
        s.take(s.base(), s.at(d, steps(3) * a), s.at(d, steps(1) * a), s.at(d, steps(2) * a));
      }
    }
  });
}

bool generate_dir_ws(const ElectrodeGrid& grid, const SequenceParameters& params, ElectrodeTable& electrodes,
                     QuadrupoleTable& out) noexcept {
  DirectionScan scan(grid, params, electrodes);
  return scan.run(out, [](DirectionScan& s) {
    s.each_spacing_direction_factor([&](uint64_t a, const Direction& d, int64_t n) {
      s.take(s.base(), s.at(d, (steps(n) * 2 + 1) * a), s.at(d, steps(n) * a), s.at(d, (steps(n) + 1) * a));
    });
  });
}

bool generate_dir_gr(const ElectrodeGrid& grid, const SequenceParameters& params, ElectrodeTable& electrodes,
                     QuadrupoleTable& out) noexcept {
  DirectionScan scan(grid, params, electrodes);
  return scan.run(out, [](DirectionScan& s) {
    s.each_spacing_direction_factor([&](uint64_t a, const Direction& d, int64_t n) {
      if (n == 0) {
        // Both current electrodes at infinity: a potential dipole alone.
        s.take(-1, -1, s.base(), s.at(d, steps(1) * a), kRemote, kRemote);
        return;
      }
      // The sign of n is ignored; |INT64_MIN| lies beyond any grid.
      const Steps half = n == INT64_MIN ? Steps{0, true} : steps(n < 0 ? -n : n);
      const int64_t b = s.at(d, (half * 2 + 1) * a);
      if (b < 0) return;  // B off the grid or on an empty cell: nothing for this n
      // B lies on the grid, so 2 |n| is far below the range of a step count.
      for (int64_t k = 1; k <= 2 * half.v - 1; ++k) {
        s.take(s.base(), b, s.at(d, steps(k) * a), s.at(d, steps(k + 1) * a));
      }
    });
  });
}
