/*
 * Finds groups of quadrupoles that are equal once their electrodes are put into a normal order.
 * normalise_quadrupole_groups supplies the comparison keys, a byte mask records which quadrupoles
 * are out of play, and a forward walk compares each open group with those after it. Results
 * collect in a local list and reach merged only at the end.
 */
#include "code/ert/equivalent_quadrupoles.h"

#include <utility>

#include "core/report.h"
#include "ert/editing/quadrupole_columns.h"
#include "ert/model/column_length.h"

namespace {

// Groups and keys are parallel: index g must mean the same group in both, so groups must not be
// reordered while a Walk is in use.
struct Walk {
  const Int64ArrayArray& groups;
  const NormalisedGroups& keys;
  ByteArray& mask;  // 1: skipped or already merged

  // An empty group, or one whose first index lies outside the mask, counts as marked, which keeps
  // it out of the comparisons.
  bool marked(uint64_t g) const noexcept {
    const Int64Array& group = groups.data[g];
    if (length_of(group) == 0) return true;
    const uint64_t q = static_cast<uint64_t>(group.data[0]);
    return q >= mask.count || mask.data[q] != 0;
  }
  void mark(uint64_t g) noexcept {
    const Int64Array& group = groups.data[g];
    for (uint64_t i = 0; i < length_of(group); ++i) {
      const uint64_t q = static_cast<uint64_t>(group.data[i]);
      if (q < mask.count) mask.data[q] = 1;
    }
  }
  bool same_keys(uint64_t g, uint64_t h) const noexcept {
    return keys.key_first.data[g] == keys.key_first.data[h] && keys.key_second.data[g] == keys.key_second.data[h];
  }
  bool same_others(uint64_t g, uint64_t h) const noexcept {
    return keys.other_first.data[g].equals(keys.other_first.data[h]) &&
           keys.other_second.data[g].equals(keys.other_second.data[h]);
  }
};

bool fail_memory() noexcept {
  report_memory_error();
  return false;
}

}  // namespace

bool find_equivalent_quadrupoles(const ElectrodeTable&, const QuadrupoleTable& quadrupoles, int mode,
                                 Int64ArrayArray& groups, Int64ArrayArray& merged, Int64Array& exchange_counts,
                                 ByteArray& exchanged_flags) noexcept {
  if (quadrupoles.count == 0 || groups.count == 0) return true;
  NormalisedGroups keys;
  if (!normalise_quadrupole_groups(quadrupoles, mode == 1, groups, keys)) return fail_memory();
  // Handed over before the key check below, so the caller gets both arrays even when there is
  // nothing to compare.
  exchange_counts = std::move(keys.reversals);
  exchanged_flags = std::move(keys.exchanged);
  if (length_of(keys.key_first) != groups.count) return true;  // no electrode rows: nothing to compare

  ByteArray mask;
  if (!mask.resize(quadrupoles.count)) return fail_memory();
  // A quadrupole past the end of a shorter skip column counts as not skipped.
  for (uint64_t q = 0; q < mask.count; ++q) {
    mask.data[q] = q < length_of(quadrupoles.skip) && quadrupoles.skip.data[q] != 0 ? 1 : 0;
  }
  Walk walk{groups, keys, mask};
  Int64ArrayArray found;  // appended to merged only once the walk is complete
  for (uint64_t g = 0; g < groups.count; ++g) {
    if (walk.marked(g)) continue;
    Int64Array collection;
    for (uint64_t h = g + 1; h < groups.count; ++h) {
      if (walk.marked(h)) continue;
      // Stopping here relies on the groups being sorted by key: groups with equal keys are
      // neighbours, so the first difference ends the run.
      if (length_of(groups.data[h]) != length_of(groups.data[g]) || !walk.same_keys(g, h)) break;
      // Equal keys with different other electrodes do not end the run, since a match may still
      // follow. With groups {4}, {7}, {9} under one key, where only {4} and {9} match, {7} is
      // stepped over, the result is {4, 9}, and {7} later starts its own walk.
      if (!walk.same_others(g, h)) continue;
      walk.mark(g);
      walk.mark(h);
      // The starting group is added only once its first match turns up, so a group without a match
      // leaves the collection empty and is not reported.
      if (length_of(collection) == 0 && !collection.append_array(groups.data[g])) return fail_memory();
      if (!collection.append_array(groups.data[h])) return fail_memory();
    }
    if (length_of(collection) > 0 && !found.push_back_copy(std::move(collection))) return fail_memory();
  }
  const uint64_t before = merged.count;
  for (uint64_t i = 0; i < found.count; ++i) {
    if (merged.push_back_copy(std::move(found.data[i]))) continue;
    // Takes back the lists already appended in this call, while those from before it stay.
    merged.keep_first(before);
    return fail_memory();
  }
  return true;
}
