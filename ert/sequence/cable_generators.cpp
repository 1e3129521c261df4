#include "ert/sequence/cable_generators.h"

#include <span>

#include "ert/sequence/generator_pass.h"

namespace {

constexpr uint64_t kA = 0, kB = 1, kM = 2, kN = 3;  // slot matrix columns

// times * a positions.
Steps by(int64_t times, uint64_t a) { return steps(times) * a; }

// An electrode index of a slot that a row may use: not empty, not at infinity.
bool present(int64_t e) { return e >= 0; }

// One generator's walk over the A positions and the rows it collects.
class CableScan {
 public:
  CableScan(const Int64Matrix& slots, const SequenceParameters& params, ElectrodeTable& cables)
      : slots_(slots), params_(params), pass_(cables) {}

  std::span<const uint64_t> spacings() const { return list_view(params_.ArrayPar_A); }
  std::span<const int64_t> factors() const { return list_view(params_.ArrayPar_N); }
  uint64_t rows() const { return slots_.rows; }
  uint64_t tx_increment() const { return params_.ArrayPar_TXIncr; }
  uint64_t channel_count() const { return params_.channel_count; }

  // The electrode at row r of column c; kEmptySlot outside the matrix.
  int64_t at(Steps r, uint64_t c) const {
    if (r.far || r.v < 0 || static_cast<uint64_t>(r.v) >= slots_.rows) return kEmptySlot;
    return slots_.at(static_cast<uint64_t>(r.v), c);
  }

  // Two columns hold one cable exactly when their first positions agree
  // (two cables empty at position 0 count as one).
  bool same_cable(uint64_t c1, uint64_t c2) const { return slots_.at(0, c1) == slots_.at(0, c2); }

  void take(int64_t a, int64_t b, int64_t m, int64_t n) { pass_.add(a, b, m, n); }

  // The row with M and N read at the given rows, when both are there.
  void take_at(int64_t a, int64_t b, Steps m_row, Steps n_row) {
    const int64_t em = at(m_row, kM);
    const int64_t en = at(n_row, kN);
    if (present(em) && present(en)) take(a, b, em, en);
  }

  // Calls member(*this, h) for h = 0, s, 2s, ... below the row count, then
  // hands the rows over.
  template <class Member>
  bool run(QuadrupoleTable& out, Member&& member) {
    const uint64_t r = slots_.rows;
    const uint64_t s = params_.ArrayPar_TXIncr;
    for (uint64_t h = 0; s != 0 && h < r; h = next_start(h, s, r)) member(*this, static_cast<int64_t>(h));
    return pass_.hand_over(out);
  }

  // The same, calling member(*this, h, A) only where A is there.
  template <class Member>
  bool run_from_a(QuadrupoleTable& out, Member&& member) {
    return run(out, [&member](CableScan& s, int64_t h) {
      const int64_t ea = s.at(steps(h), kA);
      if (present(ea)) member(s, h, ea);
    });
  }

 private:
  const Int64Matrix& slots_;
  const SequenceParameters& params_;
  GeneratorPass pass_;
};

// Start of a potential dipole n spacings along the cable of the electrode
// before it (A or B): from after_row for n > 0; for n < 0 one spacing behind
// A, so that N lies nearer to A. false when there is no such place (n = 0
// would put M on that electrode).
bool dipole_start(int64_t h, uint64_t a, int64_t n, Steps after_row, Steps& base) {
  if (n == 0) return false;
  if (n > 0) {
    base = after_row;
    return true;
  }
  if (static_cast<uint64_t>(h) < a) return false;
  base = steps(h) - static_cast<int64_t>(a);
  return true;
}

// Receiver-only rows of the gradient: a dipole of length a at every
// receiver position, stepped by the TX increment.
void receiver_only_rows(CableScan& s, uint64_t a) {
  const uint64_t r = s.rows();
  const uint64_t step = s.tx_increment();
  for (uint64_t m = 0; m < r; m = next_start(m, step, r)) {
    const Steps row = steps(static_cast<int64_t>(m));
    s.take_at(-1, -1, row, row + by(1, a));
  }
}

// How many receiver dipoles the gradient adds before A (left) and after B
// (right) to reach the channel count: one on each side in turn while room
// is left.
void extension_sides(uint64_t extra, uint64_t max_left, uint64_t max_right, uint64_t& left, uint64_t& right) {
  left = right = 0;
  for (;;) {
    bool grew = false;
    if (left < max_left) ++left, --extra, grew = true;
    if (extra == 0) return;
    if (right < max_right) {
      ++right, --extra;
    } else if (!grew) {
      return;
    }
    if (extra == 0) return;
  }
}

// The gradient rows of one current pair: A at h, B at h + (k + 2) a, the
// receiver dipoles in between (and beyond, for the channel count).
void gradient_rows(CableScan& s, int64_t h, uint64_t a, int64_t n) {
  if (n == INT64_MIN) return;  // |n| lies beyond any cable
  const int64_t k = n < 0 ? -n : n;
  const int64_t ea = s.at(steps(h), kA);
  if (!present(ea)) return;
  const Steps b_row = steps(h) + (steps(k) + 2) * a;
  const int64_t eb = s.at(b_row, kB);
  if (!present(eb)) return;
  // B lies inside the matrix, so every row below is far from overflowing.
  const int64_t b = b_row.v;
  const int64_t step = static_cast<int64_t>(a);
  int64_t first = h + step;
  int64_t last = h + k * step;
  const uint64_t ch = s.channel_count();
  if (ch > 1) {
    // Dipoles in the gap as the count of positions over a: for a >= 2 one
    // fewer than k, so a full extension then gives ch + 1 dipoles.
    const uint64_t cnt = static_cast<uint64_t>(last - first + 1) / a;
    if (cnt < ch) {
      uint64_t left = 0, right = 0;
      extension_sides(ch - cnt, static_cast<uint64_t>(h) / a, (s.rows() - 1 - static_cast<uint64_t>(b)) / a, left,
                      right);
      if (left > 0) first -= static_cast<int64_t>(left + 1) * step;
      if (right > 0) last += static_cast<int64_t>(right + 1) * step;
    }
  }
  for (int64_t m = first; m <= last; m += step) {
    if (m == h || m == b) continue;
    // A dipole that would end on a current electrode spans it instead.
    int64_t n_row = m + step;
    if (n_row == h || n_row == b) n_row += step;
    s.take_at(ea, eb, steps(m), steps(n_row));
  }
}

}  // namespace

bool generate_cab_pp(const Int64Matrix& slots, const SequenceParameters& params, ElectrodeTable& cables,
                     QuadrupoleTable& cable_table) noexcept {
  CableScan scan(slots, params, cables);
  return scan.run_from_a(cable_table, [](CableScan& s, int64_t h, int64_t ea) {
    const bool one_cable = s.same_cable(kA, kM);
    for (uint64_t a : s.spacings()) {
      for (int64_t n : s.factors()) {
        if (one_cable && n == 0) continue;  // M would sit on A
        const int64_t em = s.at(steps(h) + by(n, a), kM);
        if (present(em)) s.take(ea, -1, em, -1);
      }
    }
  });
}

bool generate_cab_pd(const Int64Matrix& slots, const SequenceParameters& params, ElectrodeTable& cables,
                     QuadrupoleTable& cable_table) noexcept {
  CableScan scan(slots, params, cables);
  return scan.run_from_a(cable_table, [](CableScan& s, int64_t h, int64_t ea) {
    const bool m_with_a = s.same_cable(kA, kM);
    const bool dipole_on_one_cable = s.same_cable(kM, kN);
    for (uint64_t a : s.spacings()) {
      for (int64_t n : s.factors()) {
        Steps base = steps(h);
        if (m_with_a && !dipole_start(h, a, n, steps(h), base)) continue;
        const Steps m_row = base + by(n, a);
        s.take_at(ea, -1, m_row, dipole_on_one_cable ? m_row + by(1, a) : m_row);
      }
    }
  });
}

bool generate_cab_dd(const Int64Matrix& slots, const SequenceParameters& params, ElectrodeTable& cables,
                     QuadrupoleTable& cable_table) noexcept {
  CableScan scan(slots, params, cables);
  return scan.run_from_a(cable_table, [](CableScan& s, int64_t h, int64_t ea) {
    const bool current_on_one_cable = s.same_cable(kA, kB);
    const bool m_with_b = s.same_cable(kB, kM);
    const bool dipole_on_one_cable = s.same_cable(kM, kN);
    for (uint64_t a : s.spacings()) {
      // Across two cables B faces A and only the first spacing is used.
      const Steps b_row = current_on_one_cable ? steps(h) + by(1, a) : steps(h);
      const int64_t eb = s.at(b_row, kB);
      for (int64_t n : present(eb) ? s.factors() : std::span<const int64_t>()) {
        Steps base = steps(h);
        if (m_with_b && !dipole_start(h, a, n, b_row, base)) continue;
        const Steps m_row = base + (current_on_one_cable ? by(n, a) : steps(n));
        s.take_at(ea, eb, m_row, dipole_on_one_cable ? m_row + by(1, a) : m_row);
      }
      if (!current_on_one_cable) break;
    }
  });
}

bool generate_cab_wn(const Int64Matrix& slots, const SequenceParameters& params, ElectrodeTable& cables,
                     QuadrupoleTable& cable_table) noexcept {
  CableScan scan(slots, params, cables);
  return scan.run_from_a(cable_table, [](CableScan& s, int64_t h, int64_t ea) {
    for (uint64_t a : s.spacings()) {
      const int64_t eb = s.at(steps(h) + by(3, a), kB);
      if (present(eb)) s.take_at(ea, eb, steps(h) + by(1, a), steps(h) + by(2, a));
    }
  });
}

bool generate_cab_ws(const Int64Matrix& slots, const SequenceParameters& params, ElectrodeTable& cables,
                     QuadrupoleTable& cable_table) noexcept {
  CableScan scan(slots, params, cables);
  return scan.run_from_a(cable_table, [](CableScan& s, int64_t h, int64_t ea) {
    for (uint64_t a : s.spacings()) {
      for (int64_t n : s.factors()) {
        const int64_t eb = s.at(steps(h) + (steps(n) * 2 + 1) * a, kB);
        if (present(eb)) s.take_at(ea, eb, steps(h) + steps(n) * a, steps(h) + (steps(n) + 1) * a);
      }
    }
  });
}

bool generate_cab_gr(const Int64Matrix& slots, const SequenceParameters& params, ElectrodeTable& cables,
                     QuadrupoleTable& cable_table) noexcept {
  CableScan scan(slots, params, cables);
  return scan.run(cable_table, [](CableScan& s, int64_t h) {
    for (uint64_t a : s.spacings()) {
      for (int64_t n : s.factors()) {
        if (n != 0) {
          gradient_rows(s, h, a, n);
        } else if (h == 0) {
          receiver_only_rows(s, a);
        }
      }
    }
  });
}

CableGenerators cable_mode_generators() noexcept {
  CableGenerators g;
  g.pp = generate_cab_pp;
  g.pd = generate_cab_pd;
  g.dd = generate_cab_dd;
  g.wn = generate_cab_wn;
  g.ws = generate_cab_ws;
  g.gr = generate_cab_gr;
  return g;
}
