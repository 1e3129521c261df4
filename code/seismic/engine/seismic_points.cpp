/*
 * Keeps the parallel arrays of a point table in step while it is emptied, copied, extended by a
 * point or renumbered. An append grows the arrays first, raises count only when all of them
 * succeeded, and then lets number_within_groups settle the ids. That step reorders nothing in the
 * table; it only writes id.
 */
#include "code/seismic/engine/seismic_points.h"

#include <utility>

namespace {

// The fallback serves arrays that may be empty although the set has points, such as optional
// columns.
template <class T>
T last_or(const DynArray<T>& a, T fallback) noexcept {
  return a.has_data() ? a.data[a.count - 1] : fallback;
}

}  // namespace

void SeismicPointSet::clear() noexcept {
  count = 0;
  group.release();
  id.release();
  channel.release();
  x.release();
  y.release();
  z.release();
  elevation.release();
  borehole.release();
  dir_x.release();
  dir_y.release();
  dir_z.release();
  group_names.release();
}

bool SeismicPointSet::assign(const SeismicPointSet& source) noexcept {
  if (this == &source) return true;
  count = source.count;
  // Each assign stands left of && so that it runs even after an earlier one failed; count is
  // already the source's by then, so a false result leaves a set that should not be used.
  bool ok = group.assign(source.group);
  ok = id.assign(source.id) && ok;
  ok = channel.assign(source.channel) && ok;
  ok = x.assign(source.x) && ok;
  ok = y.assign(source.y) && ok;
  ok = z.assign(source.z) && ok;
  ok = elevation.assign(source.elevation) && ok;
  ok = borehole.assign(source.borehole) && ok;
  ok = dir_x.assign(source.dir_x) && ok;
  ok = dir_y.assign(source.dir_y) && ok;
  ok = dir_z.assign(source.dir_z) && ok;
  ok = group_names.assign(source.group_names) && ok;
  return ok;
}

bool SeismicPointSet::append_copy_of_last(bool with_channel) noexcept {
  // Emptiness is judged by the x values, not by count.
  const bool first = point_count() == 0;
  const uint64_t old_names = group_names.count;
  // old_names was taken before this push, so the rollback below also removes the new name.
  if (first && !group_names.push_back(wstring_from_narrow(with_channel ? "Rec1" : "Src1"))) return false;
  const int64_t new_group = first ? 0 : last_or<int64_t>(group, 0);

  // Every array grows by one; on a failure each is cut back to its old length.
  const uint64_t n_group = group.count, n_id = id.count, n_channel = channel.count, n_x = x.count,
                 n_y = y.count, n_z = z.count, n_elev = elevation.count, n_bore = borehole.count,
                 n_dx = dir_x.count, n_dy = dir_y.count, n_dz = dir_z.count;
  bool ok = group.push_back(new_group);
  // A last id of 4 gives 5, and an empty array gives -1 + 1 = 0. The value is provisional: it
  // stays only if the renumbering cannot get memory.
  ok = ok && id.push_back(first ? 0 : last_or<int64_t>(id, -1) + 1);
  if (with_channel) ok = ok && channel.push_back(first ? 0 : last_or<int64_t>(channel, -1) + 1);
  ok = ok && x.push_back(first ? 0.0 : last_or(x, 0.0));
  ok = ok && y.push_back(first ? 0.0 : last_or(y, 0.0));
  ok = ok && z.push_back(first ? 0.0 : last_or(z, 0.0));
  ok = ok && elevation.push_back(first ? 0.0 : last_or(elevation, 0.0));
  ok = ok && borehole.push_back(first ? uint8_t{0} : last_or<uint8_t>(borehole, 0));
  ok = ok && dir_x.push_back(first ? 0.0 : last_or(dir_x, 0.0));
  ok = ok && dir_y.push_back(first ? 0.0 : last_or(dir_y, 0.0));
  // The first point gets the direction (0, 0, 1), so it starts with a unit vector rather than a
  // null one.
  ok = ok && dir_z.push_back(first ? 1.0 : last_or(dir_z, 1.0));
  if (!ok) {
    group.keep_first(n_group);
    id.keep_first(n_id);
    channel.keep_first(n_channel);
    x.keep_first(n_x);
    y.keep_first(n_y);
    z.keep_first(n_z);
    elevation.keep_first(n_elev);
    borehole.keep_first(n_bore);
    dir_x.keep_first(n_dx);
    dir_y.keep_first(n_dy);
    dir_z.keep_first(n_dz);
    group_names.keep_first(old_names);
    return false;
  }
  ++count;
  number_within_groups();
  return true;
}

void SeismicPointSet::number_within_groups() noexcept {
  if (count == 0) return;
  // The shorter length bounds the loop, so neither group nor id is indexed past its end.
  const uint64_t n = group.count < id.count ? group.count : id.count;
  if (n == 0) return;
  // A stable ordering by group keeps table order within each group, so
  // numbering the runs of equal groups numbers each group in table order.
  Int64Array keys;
  Int64Array perm;
  // The sort consumes its keys, so it works on a copy of group. Running out of memory here leaves
  // the ids as they were.
  if (!keys.assign(group)) return;
  keys.keep_first(n);
  Int64Array sorted;
  if (!order_by_key(sorted, std::move(keys), Int64Array{}, perm)) return;
  int64_t next = 0;
  for (uint64_t k = 0; k < n; ++k) {
    if (k > 0 && sorted.data[k] != sorted.data[k - 1]) next = 0;
    // perm maps a sorted position back to its table row. Groups 0, 1, 0, 1 sort to 0, 0, 1, 1 with
    // perm 0, 2, 1, 3, so the rows get ids 0, 0, 1, 1.
    id.data[static_cast<uint64_t>(perm.data[k])] = next++;
  }
}
