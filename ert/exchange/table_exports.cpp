// Electrode, topography and ELECTRE table files.
#include <cmath>

#include "core/alloc.h"
#include "core/report.h"
#include "core/text_file.h"
#include "ert/exchange/export_dispatch.h"
#include "ert/exchange/export_text.h"

namespace {

void add_xyz_row(TextBuilder& b, double x, double y, double z) noexcept {
  add_double_text(b, x);
  b.add(u'\t');
  add_double_text(b, y);
  b.add(u'\t');
  add_double_text(b, z);
  b.add(u"\r\n");
}

}  // namespace

// Writes one row per electrode, with the cable and electrode columns in front only when options is
// exactly "5COL"; any other text gives plain x, y, z. Each failure returns before commit.
bool export_5col(ProgressNode& progress, const WString& path, const WString& options,
                 const ElectrodeTable& electrodes) noexcept {
  TextFile file;
  if (!file.open_replacing(path)) return fail_with_save_error(progress, file, path);
  const bool five_columns = options.view() == u"5COL";
  for (uint64_t i = 0; i < electrodes.count; ++i) {
    TextBuilder b;
    if (five_columns) {
      // Both numbers are stored from 0 and written from 1, so a stored 0 appears as 1.
      add_double_text(b, static_cast<double>(electrodes.cable_index.data[i]) + 1);
      b.add(u'\t');
      add_double_text(b, static_cast<double>(electrodes.electrode_id.data[i]) + 1);
      b.add(u'\t');
    }
    add_xyz_row(b, electrodes.x.data[i], electrodes.y.data[i], electrodes.z.data[i]);
    // The builder is asked first, so a row cut short by lack of memory is not written; it is
    // reported as a save error too.
    if (!b.ok() || !file.write_text(b.finish())) return fail_with_save_error(progress, file, path);
  }
  if (!file.commit()) return fail_with_save_error(progress, file, path);
  return true;
}

// Exports the first surface flagged as topography and ignores later ones. Without such a surface
// the file is still committed, empty, and the result is true.
bool export_topography(ProgressNode& progress, const WString& path, const WString&,
                       const SurfaceSet& surfaces) noexcept {
  TextFile file;
  if (!file.open_replacing(path)) return fail_with_save_error(progress, file, path);
  uint64_t s = 0;
  while (s < surfaces.is_topography.count && surfaces.is_topography.data[s] == 0) ++s;
  // The flag list and the three coordinate lists have their own counts, so s is checked against
  // each before it is used as an index.
  if (s < surfaces.is_topography.count && s < surfaces.surface_x.count && s < surfaces.surface_y.count &&
      s < surfaces.surface_z.count) {
    const DoubleArray& x = surfaces.surface_x.data[s];
    const DoubleArray& y = surfaces.surface_y.data[s];
    const DoubleArray& z = surfaces.surface_z.data[s];
    // The shortest of the three columns sets the row count: lengths 5, 3 and 4 give 3 rows.
    const uint64_t n = x.count < y.count ? (x.count < z.count ? x.count : z.count) : (y.count < z.count ? y.count : z.count);
    for (uint64_t i = 0; i < n; ++i) {
      TextBuilder b;
      add_xyz_row(b, x.data[i], y.data[i], z.data[i]);
      if (!b.ok() || !file.write_text(b.finish())) return fail_with_save_error(progress, file, path);
    }
  }
  if (!file.commit()) return fail_with_save_error(progress, file, path);
  return true;
}

namespace {

// Position of id in the ascending (unsigned) list of distinct ids.
uint64_t rank_of(const Int64Array& ids, int64_t id) noexcept {
  // Entries before lo are below the key and entries from hi on are not. For ids 3, 7, 12 and key
  // 7, mid = 1 moves hi to 1, mid = 0 moves lo to 1, and the result is 1.
  uint64_t lo = 0;
  uint64_t hi = ids.count;
  // The comparison must follow the order ids.sort() produces, or the halving goes to the wrong
  // side.
  const uint64_t key = static_cast<uint64_t>(id);
  while (lo < hi) {
    const uint64_t mid = lo + (hi - lo) / 2;
    if (static_cast<uint64_t>(ids.data[mid]) < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// The electrode's number in the file: "0" for a remote electrode and for an
// index outside the table (-1, the electrode at infinity).
void add_electrode_reference(TextBuilder& b, const ElectrodeTable& electrodes, const Int64Array& numbers,
                             int64_t index) noexcept {
  // As unsigned, -1 becomes the largest value, so the single test against count rejects negative
  // and too large indexes before the arrays are read.
  const uint64_t e = static_cast<uint64_t>(index);
  const int64_t number = e < electrodes.count && electrodes.remote.data[e] == 0 ? numbers.data[e] : 0;
  const WString t = format_value(number < 0 ? 0 : number, u"1", u"I64u");
  b.add(t.view());
}

}  // namespace

// Builds both tables in memory and writes them in one go at the end, so path is not touched when
// memory runs out on the way.
bool export_tables(ProgressNode&, const WString& path, const WString&, const ElectrodeTable& electrodes,
                   const QuadrupoleTable& quadrupoles) noexcept {
  TextBuilder b;
  b.add(u" #\t X\t Y\t Z\r\n");
  // Maps an electrode's table index to its number in the file; remote electrodes keep the -1.
  Int64Array numbers;
  if (electrodes.count != 0 && !numbers.resize(electrodes.count)) {
    report_memory_error();
    return false;
  }
  numbers.fill(-1);
  // Advances only for rows written: with the second of three electrodes remote, the others become
  // 1 and 2.
  uint64_t counter = 1;
  for (uint64_t i = 0; i < electrodes.count; ++i) {
    if (electrodes.remote.data[i] != 0) continue;
    b.add(u' ');
    add_count_text(b, counter);
    b.add(u" \t");
    add_xyz_row(b, electrodes.x.data[i], electrodes.y.data[i], electrodes.z.data[i]);
    numbers.data[i] = static_cast<int64_t>(counter++);
  }

  // Only quadrupoles that are not skipped contribute, so skipped ones leave no gaps in the
  // numbering.
  Int64Array ids;
  for (uint64_t q = 0; q < quadrupoles.count; ++q) {
    if (quadrupoles.skip.data[q] == 0 && !ids.push_back(quadrupoles.quadrupole_id.data[q])) {
      report_memory_error();
      return false;
    }
  }
  ids.sort();
  // Equal ids are neighbours after the sort, so comparing with the last one kept is enough.
  // distinct does not pass i, so no unread entry is overwritten.
  uint64_t distinct = 0;
  for (uint64_t i = 0; i < ids.count; ++i) {
    if (distinct == 0 || ids.data[distinct - 1] != ids.data[i]) ids.data[distinct++] = ids.data[i];
  }
  ids.count = distinct;

  b.add(u" #\t A \t B \t M \t N \r\n");
  for (uint64_t q = 0; q < quadrupoles.count; ++q) {
    if (quadrupoles.skip.data[q] != 0) continue;
    b.add(u' ');
    // Quadrupoles sharing an id share a number: ids 5, 9, 9, 20 are written as 1, 2, 2, 3.
    add_count_text(b, rank_of(ids, quadrupoles.quadrupole_id.data[q]) + 1);
    for (int role = 0; role < 4; ++role) {
      b.add(u" \t ");
      add_electrode_reference(b, electrodes, numbers, quadrupoles.electrodes.at(q, role));
    }
    b.add(u" \r\n");
  }
  if (!b.ok()) {
    report_memory_error();
    return false;
  }
  if (!write_text_file(b.finish(), copy_wstring(path))) {
    report_save_failure(path);
    return false;
  }
  return true;
}
