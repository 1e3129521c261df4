#include "ert/duplicate_removal.h"

#include <algorithm>

#include "ert/quadrupole_accumulation.h"
#include "ert/report.h"

namespace {

// The one form of a quadrupole that all four of its exchange forms share:
// each pair with its smaller index first (-1 compares as a plain integer).
struct CanonicalQuadrupole {
  int64_t v[4];

  bool operator==(const CanonicalQuadrupole&) const = default;
};

CanonicalQuadrupole canonical_row(const Int64Matrix& e, uint64_t row) {
  const int64_t a = e.at(row, 0), b = e.at(row, 1), m = e.at(row, 2), n = e.at(row, 3);
  return {{std::min(a, b), std::max(a, b), std::min(m, n), std::max(m, n)}};
}

uint64_t hash_of(const CanonicalQuadrupole& q) {
  uint64_t h = 0x9E3779B97F4A7C15ULL;
  for (int64_t v : q.v) {
    h ^= static_cast<uint64_t>(v) + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 31;
  }
  return h;
}

// Slot count: a power of two of at least twice the rows, so probes stay short.
uint64_t slot_count_for(uint64_t rows) {
  uint64_t slots = 16;
  while (slots < 2 * rows) slots *= 2;
  return slots;
}

// mask[i] = 0 for every row whose canonical form an earlier row has. Equal
// canonical forms are exactly the duplicates of the pairwise test, so the
// first row of every group stays. false when the slots cannot be allocated.
bool mark_later_repeats(const QuadrupoleTable& table, ByteArray& mask) {
  const uint64_t n = table.count;
  Int64Array slots;  // row + 1 of the first row with the slot's form; 0 = free
  if (!slots.resize(slot_count_for(n))) return false;
  const uint64_t wrap = slots.count - 1;
  for (uint64_t i = 0; i < n; ++i) {
    const CanonicalQuadrupole q = canonical_row(table.electrodes, i);
    uint64_t s = hash_of(q) & wrap;
    while (slots.data[s] != 0) {
      const uint64_t first = static_cast<uint64_t>(slots.data[s] - 1);
      if (canonical_row(table.electrodes, first) == q) break;
      s = (s + 1) & wrap;
    }
    if (slots.data[s] != 0) {
      mask.data[i] = 0;
    } else {
      slots.data[s] = static_cast<int64_t>(i + 1);
    }
  }
  return true;
}

}  // namespace

bool remove_duplicate_quadrupoles(ProgressNode& node, QuadrupoleTable& table, SolverWorkRecord& forward_work) noexcept {
  if (progress_is_aborted(node)) return false;
  reset_progress(node);
  if (table.count != 0) {
    ByteArray mask;
    if (!new_keep_mask(table.count, mask)) {
      abort_progress(node);
      return false;
    }
    if (!mark_later_repeats(table, mask)) {
      report_memory_error();
      abort_progress(node);
      return false;
    }
    if (!keep_selected_quadrupoles(table, std::move(mask))) {
      abort_progress(node);
      return false;
    }
  }
  clear_calculated_groups(forward_work);
  return complete_progress(node);
}
