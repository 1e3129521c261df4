#include "ert/sequence/duplicate_removal.h"

#include <algorithm>

#include "core/report.h"
#include "ert/model/quadrupole_accumulation.h"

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

constexpr uint64_t kPrefetchRows = 16;

// A slot of the hash table: the hash of a canonical form and the first row
// that has it (row + 1; 0 marks a free slot).
struct Slot {
  uint64_t hash;
  uint64_t row_plus_one;
};

// mask[i] = 0 for every row whose canonical form an earlier row has. Equal
// canonical forms are exactly the duplicates of the pairwise test, so the
// first row of every group stays. The slot keeps the hash, so a probe reads
// the earlier row only when the hashes agree. false when the slots cannot be
// allocated.
bool mark_later_repeats(const QuadrupoleTable& table, ByteArray& mask) {
  const uint64_t n = table.count;
  PlainRecordArray<Slot> slots;
  if (!slots.resize(slot_count_for(n))) return false;
  const uint64_t wrap = slots.count - 1;
  for (uint64_t i = 0; i < n; ++i) {
    // Large tables live in main memory: ask for a later row's slot early.
    if (i + kPrefetchRows < n) {
      __builtin_prefetch(&slots.data[hash_of(canonical_row(table.electrodes, i + kPrefetchRows)) & wrap]);
    }
    const CanonicalQuadrupole q = canonical_row(table.electrodes, i);
    const uint64_t h = hash_of(q);
    uint64_t s = h & wrap;
    bool repeat = false;
    for (; slots.data[s].row_plus_one != 0 && !repeat; s = (s + 1) & wrap) {
      const Slot& slot = slots.data[s];
      repeat = slot.hash == h && canonical_row(table.electrodes, slot.row_plus_one - 1) == q;
    }
    if (repeat) {
      mask.data[i] = 0;
    } else {
      slots.data[s] = {h, i + 1};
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
    if (!new_keep_mask(table.count, mask)) return fail_quietly(node);
    if (!mark_later_repeats(table, mask)) return fail_with_memory_error(node);
    if (!keep_selected_quadrupoles(table, std::move(mask))) return fail_quietly(node);
  }
  clear_calculated_groups(forward_work);
  return complete_progress(node);
}
