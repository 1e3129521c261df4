// The import pipeline: reader, conversion table, electrode order, storing.
#include "ert/exchange/import_pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/message_table.h"
#include "core/number_format.h"
#include "core/path.h"
#include "core/report.h"
#include "core/text_builder.h"
#include "ert/exchange/conversion_table.h"
#include "ert/exchange/instrument_binary.h"
#include "ert/exchange/profile_order.h"

namespace {

// Owns the run's tables and work record; releases them on every way out.
struct ImportRun {
  // The reader fills these two tables first. An import that refreshes values copies from
  // quadrupoles alone, while a full import also moves, reorders and merges the electrodes before
  // anything reaches the caller's tables.
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  ImportWork work;
  // For each imported electrode, by its position after reordering, the row it has in the working
  // table, or -1. merge_imported_electrodes fills it and renumber_by_conversion reads it.
  Int64Array index_list;
  ~ImportRun() {
    destroy_import_work(work);
    index_list.release();
    electrodes.release_columns();
    quadrupoles.clear();
  }
};

void add_text(TextBuilder& b, const WString& s) noexcept { b.add(s.view()); }
void add_number(TextBuilder& b, double v) noexcept {
  const WString t = format_double(v);
  b.add(t.view());
}

}  // namespace

void destroy_import_work(ImportWork& work) noexcept {
  work.electrode_order.release();
  work.electrode_rows.release();
  work.row_ids.release();
  work.row_cables.release();
  work.cable_names.release();
  work.table.release();
}

// ---- ordering helpers ----

namespace {

// New position p takes old electrode order[p], in every per-electrode column
// and in the matched-row list; electrode_order follows through the inverse.
bool apply_electrode_order(ElectrodeTable& electrodes, ImportWork& work, const Int64Array& order) noexcept {
  // order must hold each of 0 to n - 1 exactly once, because it is inverted below. With order {2,
  // 0, 1} the inverse is {1, 2, 0}: the electrode that was at 2 now stands at 0, so an
  // electrode_order entry of 2 becomes 0.
  const uint64_t n = electrodes.count;
  if (n == 0) return true;
  Int64Array copy;
  Int64Array inverse;
  if (!copy.assign(order) || !inverse.resize(n)) return false;
  Int64Array rows;
  // electrode_rows has n entries once match_sequence has run. Without a conversion table it is
  // empty, and there is nothing to carry along.
  if (work.electrode_rows.count == n) {
    rows = work.electrode_rows.gather_by_index(order);
    if (rows.count != n) return false;
  }
  QuadrupoleTable untouched;  // the quadrupoles keep the reader's indices
  // The copy, the inverse and the gathered rows are allocated before this call, so running short
  // of memory in those steps leaves the electrodes and the work record as they were.
  if (!reorder_electrodes(std::move(copy), electrodes, untouched)) return false;
  if (rows.count == n) work.electrode_rows = std::move(rows);
  // electrode_order goes from the reader's index to the current position, the opposite direction
  // of order, hence the inverse. Entries outside 0 to n - 1 are left alone.
  for (uint64_t p = 0; p < n; ++p) inverse.data[order.data[p]] = static_cast<int64_t>(p);
  for (uint64_t i = 0; i < work.electrode_order.count; ++i) {
    const int64_t e = work.electrode_order.data[i];
    if (e >= 0 && static_cast<uint64_t>(e) < n) work.electrode_order.data[i] = inverse.data[e];
  }
  return true;
}

// Electrodes along the profile first, the remote ones after them by index.
bool order_along_profile(ProgressNode& progress, ElectrodeTable& electrodes, ImportWork& work) noexcept {
  const uint64_t n = electrodes.count;
  DoubleArray x, y, z;
  for (uint64_t i = 0; i < n; ++i) {
    // Remote electrodes are kept out of the points handed to the ordering, so their positions have
    // no part in the profile. The indices in order therefore count the other electrodes alone
    // until the loop below widens them.
    if (electrodes.remote.data[i] != 0) continue;
    if (!x.push_back(electrodes.x.data[i]) || !y.push_back(electrodes.y.data[i]) ||
        !z.push_back(electrodes.z.data[i])) {
      return fail_with_memory_error(progress);
    }
  }
  Int64Array order;
  if (!order_points_along_profile(progress, x, y, z, order) || order.count != x.count) {
    // An abort also makes the ordering fail. It is told apart here so that a cancelled run is not
    // reported as a memory error.
    if (progress_root().aborted.load() || progress.aborted.load()) return false;
    return fail_with_memory_error(progress);
  }
  // Turns indices among the ordinary electrodes into indices of the whole table by opening a gap
  // at each remote one. With four electrodes, 1 and 3 remote, and order {1, 0}: r = 1 gives {2, 0}
  // and appends 1, r = 3 shifts nothing and appends 3, so the result is {2, 0, 1, 3}. r must
  // ascend, since each shift counts on the lower gaps being open already; remote entries appended
  // earlier are below r and do not move.
  for (uint64_t r = 0; r < n; ++r) {
    if (electrodes.remote.data[r] == 0) continue;
    for (uint64_t k = 0; k < order.count; ++k) {
      if (order.data[k] >= static_cast<int64_t>(r)) ++order.data[k];
    }
    if (!order.push_back(static_cast<int64_t>(r))) return fail_with_memory_error(progress);
  }
  if (!apply_electrode_order(electrodes, work, order)) return fail_with_memory_error(progress);
  return true;
}

// Every electrode takes the highest terrain among those at its x and y
// (compared exactly: -0 is 0, and a NaN position matches none, not even
// its own). A terrain that is not a number stays so and lifts no other.
// The spots are found by sorting, not by comparing every pair: a GPS
// import brings tens of thousands of electrodes.
bool share_terrain_of_spots(ElectrodeTable& e) noexcept {
  const uint64_t n = e.count;
  Int64Array order;
  if (!order.resize(n)) return false;
  uint64_t placed = 0;
  for (uint64_t i = 0; i < n; ++i) {
    // NaN positions are left out before sorting, because a comparison that meets NaN gives no
    // consistent order and std::sort requires one.
    if (!std::isnan(e.x.data[i]) && !std::isnan(e.y.data[i])) order.data[placed++] = static_cast<int64_t>(i);
  }
  const double* x = e.x.data;
  const double* y = e.y.data;
  std::sort(order.data, order.data + placed, [x, y](int64_t a, int64_t b) {
    return x[a] < x[b] || (x[a] == x[b] && y[a] < y[b]);
  });
  double* terrain = e.terrain_elevation.data;
  // After the sort, electrodes at one spot are neighbours, so first to last - 1 covers one spot.
  // The sort need not be stable, as the highest terrain does not depend on the order within the
  // run.
  for (uint64_t first = 0; first < placed;) {
    uint64_t last = first + 1;
    double top = terrain[order.data[first]];
    while (last < placed && x[order.data[last]] == x[order.data[first]] && y[order.data[last]] == y[order.data[first]]) {
      const double t = terrain[order.data[last++]];
      // The run may begin with a NaN, which any following value replaces; a NaN t does not
      // displace a number, since the comparison is false. Terrains {NaN, 3, 5} give top = 5 and
      // end as {NaN, 5, 5}.
      if (std::isnan(top) || t > top) top = t;
    }
    for (uint64_t k = first; k < last; ++k) {
      if (!std::isnan(terrain[order.data[k]])) terrain[order.data[k]] = top;
    }
    first = last;
  }
  return true;
}

bool update_values(ProgressNode& progress, QuadrupoleTable& working, const QuadrupoleTable& imported,
                   uint64_t level) noexcept {
  // Rows are paired by their position in the two tables, so equal counts are required before any
  // value is copied. The check also runs at levels below 2, where nothing is copied.
  if (working.count != imported.count) {
    TextBuilder b;
    b.add(u"Bad Dataset length (expected ");
    add_number(b, static_cast<double>(working.count));
    b.add(u", found ");
    add_number(b, static_cast<double>(imported.count));
    b.add(u")");
    return fail_with_error(progress, b.finish());
  }
  if (level < 2) return true;
  for (uint64_t i = 0; i < working.count; ++i) {
    // Just the five measured columns are replaced. Electrodes, ids, skip marks, geometric factors
    // and calculated values of the working rows stay as they are.
    working.current.data[i] = imported.current.data[i];
    working.voltage.data[i] = imported.voltage.data[i];
    working.ip_voltage.data[i] = imported.ip_voltage.data[i];
    working.std_voltage.data[i] = imported.std_voltage.data[i];
    working.std_ip_voltage.data[i] = imported.std_ip_voltage.data[i];
  }
  return true;
}

}  // namespace

// Runs in one of two ways, chosen by whether the caller's table already has electrodes. A filled
// table gets new measured values at most; an empty one goes through table matching, terrain
// sharing, ordering and storing. For an empty table, ImportLevel 0 stores nothing, 1 stores the
// electrodes, and 2 or more also stores the quadrupoles.
bool import_dataset(ProgressNode& progress, const ImportRequest& request, const RunSettings& settings,
                    ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, InstrumentNumberPairs* pairs) noexcept {
  // A conversion table is ignored when values are refreshed, because the electrodes already stored
  // keep their places and numbers.
  const bool value_update = electrodes.count != 0;
  const bool with_table = !value_update && !request.ConvTablePath.is_empty_text();
  ImportRun run;
  run.electrodes.clear();
  run.quadrupoles.clear();

  const WString data_path = normalize_path(request.ConfigFilePath);
  WString error_text;
  bool sorted_by_id = false;
  const bool read = read_instrument_binary(progress, data_path, settings, run.electrodes, run.quadrupoles,
                                           error_text, sorted_by_id, request.value_index, pairs);
  // The reader can succeed and still leave an error text. The text is then reported and the import
  // goes on with what was read; it stops here just when read is false.
  if (!read || !error_text.is_empty_text()) {
    report_load_failure(request.ConfigFilePath);
    if (!error_text.is_empty_text()) report_error(error_text);
    if (!read) return fail_quietly(progress);
  }

  if (value_update) return update_values(progress, quadrupoles, run.quadrupoles, request.ImportLevel);

  ImportWork& work = run.work;
  ElectrodeTable& imported = run.electrodes;
  if (with_table && !match_sequence(progress, normalize_path(request.ConvTablePath), imported, run.quadrupoles, work)) {
    return false;
  }
  // Comes after match_sequence, which overwrites both position and terrain of the electrodes it
  // matches, so spots are compared at their final places.
  if (!share_terrain_of_spots(imported)) return fail_with_memory_error(progress);

  const uint64_t n = imported.count;
  if (!work.electrode_order.resize(n)) return fail_with_memory_error(progress);
  // Starts as the identity, each reader index at its own position. The reordering below updates
  // it, and renumber_by_conversion later needs it because the imported quadrupoles keep the
  // reader's indices.
  work.electrode_order.iota();
  if (with_table) {
    if (!reorder_by_destination(progress, imported, work)) return false;
  } else if (!sorted_by_id && !order_along_profile(progress, imported, work)) {
    return false;
  }

  uint64_t side = 0;
  for (uint64_t i = 0; i < n; ++i) {
    // With a table that has no cable names, match_sequence has already put the matched remote
    // electrodes on this cable at the table's positions, and this test keeps those positions. The
    // others are moved to the cable and placed one by one, side counting them from 0.
    if (imported.remote.data[i] == 0 || imported.cable_index.data[i] == static_cast<int64_t>(work.remote_cable)) {
      continue;
    }
    imported.cable_index.data[i] = static_cast<int64_t>(work.remote_cable);
    imported.place_remote_electrode(i, side);
    ++side;
  }

  if (request.ImportLevel >= 1 &&
      !merge_imported_electrodes(progress, electrodes, imported, work, run.index_list)) {
    return false;
  }
  // Needs the index_list that the merge has just filled, so the order of the two steps is fixed.
  // The result is not tested because renumber_by_conversion returns true on every path, including
  // those where it reports an error and appends nothing.
  if (request.ImportLevel >= 2) {
    renumber_by_conversion(progress, quadrupoles, run.quadrupoles, work, run.index_list, request.ImportLevel);
  }
  return true;
}

// ---- conversion table ----

namespace {

// Largest difference, exclusive, allowed on each axis separately when an electrode is looked up at
// a row's initial position.
constexpr double kSameSpot = 0.001;

// A table ID as an integer, truncated; NaN gives 0 and IDs are held within
// +-2^53 (the reals that count in whole numbers), so id - 1 cannot overflow.
int64_t integer_id(double id) noexcept {
  constexpr double kLimit = 9007199254740992.0;
  if (std::isnan(id)) return 0;
  if (id > kLimit) return static_cast<int64_t>(kLimit);
  if (id < -kLimit) return -static_cast<int64_t>(kLimit);
  // The cast drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. The limits above
  // keep the value within what int64_t can hold, without which the cast would be undefined.
  return static_cast<int64_t>(id);
}

void print_load_failure(const WString& path, std::u16string_view detail) noexcept {
  TextBuilder b;
  add_text(b, message_text(msg_error_load_file));
  add_text(b, path);
  b.add(detail);
  report_error(b.finish());
}

void add_xyz(TextBuilder& b, double x, double y, double z) noexcept {
  b.add(u"xyz=( ");
  add_number(b, x);
  b.add(u" , ");
  add_number(b, y);
  b.add(u" , ");
  add_number(b, z);
  b.add(u" )\r\n");
}

// Table columns are the ID in 0, the initial position in 1 to 3 and the destination in 4 to 6;
// first_column is therefore 1 or 4. The z column serves as height and as terrain alike.
void place(ElectrodeTable& e, uint64_t i, const Matrix& t, uint64_t row, uint64_t first_column) noexcept {
  e.x.data[i] = t.at(row, first_column);
  e.y.data[i] = t.at(row, first_column + 1);
  e.z.data[i] = t.at(row, first_column + 2);
  e.terrain_elevation.data[i] = t.at(row, first_column + 2);
}

// The acquisition sequence must name the imported electrodes consistently
// and reach every row; the rows' electrodes then stand at their initial
// positions.
bool check_sequence(ProgressNode& progress, const WString& path, const Int64Matrix& sequence,
                    ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles, const Matrix& table) noexcept {
  if (quadrupoles.count != sequence.rows) {
    TextBuilder b;
    b.add(u"\r\nExpected ");
    add_number(b, static_cast<double>(quadrupoles.count));
    b.add(u" quadrupoles, but the sequence file contains ");
    add_number(b, static_cast<double>(sequence.rows));
    const WString detail = b.finish();
    print_load_failure(path, detail.view());
    return fail_quietly(progress);
  }
  Int64Array row_map;
  if (!row_map.resize(table.rows)) return fail_with_memory_error(progress);
  // -1 marks a row that no quadrupole has named yet. Otherwise the entry is the imported electrode
  // paired with that row.
  row_map.fill(-1);
  bool agree = true;
  for (uint64_t q = 0; q < sequence.rows && agree; ++q) {
    for (uint64_t role = 0; role < 4 && agree; ++role) {
      // Sequence numbers count from 0 and table IDs from 1, so a sequence value of 4 names the row
      // with ID 5. Columns 1 to 4 of the sequence hold A, B, M and N.
      const double v = static_cast<double>(sequence.at(q, role + 1));
      for (uint64_t u = 0; u < table.rows; ++u) {
        if (table.at(u, 0) - 1 != v) continue;
        const int64_t e = quadrupoles.electrodes.at(q, role);
        // The first use of a row fixes its electrode, and later uses must name the same one. If
        // row 3 was paired with electrode 7 and a later quadrupole pairs it with 8, the sequences
        // disagree.
        if (row_map.data[u] == -1) {
          row_map.data[u] = e;
        } else if (row_map.data[u] != e) {
          agree = false;
        }
        break;
      }
    }
  }
  for (uint64_t u = 0; agree && u < table.rows; ++u) {
    if (row_map.data[u] == -1) agree = false;
  }
  if (!agree) {
    print_load_failure(path, u"\r\nThe sequences do not coincide");
    return fail_quietly(progress);
  }
  for (uint64_t u = 0; u < table.rows; ++u) {
    // The unsigned conversion turns a negative index into a very large one, so the single
    // comparison below rejects indices on both sides of the range.
    const uint64_t e = static_cast<uint64_t>(row_map.data[u]);
    // Gives the electrode exactly the row's initial position, which is what the search in
    // match_sequence looks for afterwards.
    if (e < electrodes.count) place(electrodes, e, table, u, 1);
  }
  return true;
}

}  // namespace

bool match_sequence(ProgressNode& progress, const WString& path, ElectrodeTable& electrodes,
                    const QuadrupoleTable& quadrupoles, ImportWork& work) noexcept {
  Int64Matrix sequence;
  WString message;
  if (!read_conversion_table(progress, path, work.table, work.cable_names, work.row_ids, sequence, message)) {
    print_load_failure(path, u"");
    return fail_with_error(progress, message);
  }
  const Matrix& table = work.table;
  const uint64_t rows = table.rows;
  const bool named = work.cable_names.count != 0;

  if (named) {
    if (!work.row_cables.resize(rows)) return fail_with_memory_error(progress);
    // Finds each row's cable in the electrode table's name list, adding the name when it is new.
    // Because k stops at the old count in that case, it is already the index of the appended name.
    for (uint64_t r = 0; r < rows; ++r) {
      uint64_t k = 0;
      while (k < electrodes.cable_names.count && !electrodes.cable_names.data[k].equals(work.cable_names.data[r])) ++k;
      if (k == electrodes.cable_names.count && !electrodes.cable_names.append(copy_wstring(work.cable_names.data[r]))) {
        return fail_with_memory_error(progress);
      }
      work.row_cables.data[r] = static_cast<int64_t>(k);
    }
  }

  // The acquisition sequence is optional. Without it the electrodes are looked up at the positions
  // the reader gave them.
  if (sequence.rows != 0 && !check_sequence(progress, path, sequence, electrodes, quadrupoles, table)) return false;

  // Tells merge_imported_electrodes to keep the IDs set below instead of numbering ordinary
  // electrodes from 0.
  work.table_applied = true;
  ByteArray expected;
  if (!expected.resize(rows) || !work.electrode_rows.resize(electrodes.count)) return fail_with_memory_error(progress);
  // Rows with a negative ID describe remote electrodes. They are not expected, so a missing one
  // causes no warning and the row stays in the table.
  for (uint64_t r = 0; r < rows; ++r) expected.data[r] = table.at(r, 0) < 0 ? 0 : 1;
  work.electrode_rows.fill(-1);

  // The first matched remote electrode takes the row with ID -1, the second the row with ID -2,
  // and so on. The number advances on a match alone, so once an ID is absent all later remote
  // electrodes stay unmatched too, keeping their position and a row of -1.
  int64_t remote_k = 1;
  for (uint64_t i = 0; i < electrodes.count; ++i) {
    if (electrodes.remote.data[i] == 0) {
      uint64_t r = 0;
      while (r < rows && !(std::fabs(table.at(r, 1) - electrodes.x.data[i]) < kSameSpot &&
                           std::fabs(table.at(r, 2) - electrodes.y.data[i]) < kSameSpot &&
                           std::fabs(table.at(r, 3) - electrodes.z.data[i]) < kSameSpot)) {
        ++r;
      }
      if (r == rows) {
        TextBuilder b;
        b.add(u"Error: Found electrode not included in the conversion table\r\n");
        add_xyz(b, electrodes.x.data[i], electrodes.y.data[i], electrodes.z.data[i]);
        return fail_with_error(progress, b.finish());
      }
      // Moves the electrode from the initial position it was found at to the destination. From
      // here on it is recognised by columns 4 to 6, as reorder_by_destination does.
      place(electrodes, i, table, r, 4);
      expected.data[r] = 0;
      if (named) {
        electrodes.cable_index.data[i] = work.row_cables.data[r];
        // Table IDs count from 1 and electrode IDs from 0.
        electrodes.electrode_id.data[i] = work.row_ids.data[r] - 1;
      } else {
        electrodes.cable_index.data[i] = static_cast<int64_t>(work.default_cable);
        electrodes.electrode_id.data[i] = integer_id(table.at(r, 0)) - 1;
      }
      work.electrode_rows.data[i] = static_cast<int64_t>(r);
      continue;
    }
    uint64_t r = 0;
    while (r < rows && (named ? work.row_ids.data[r] : integer_id(table.at(r, 0))) != -remote_k) ++r;
    if (r == rows) continue;
    place(electrodes, i, table, r, 4);
    ++remote_k;
    if (named) {
      electrodes.cable_index.data[i] = work.row_cables.data[r];
      // The cable of the last matched remote row becomes the remote cable, which import_dataset
      // later compares every remote electrode against.
      work.remote_cable = static_cast<uint64_t>(work.row_cables.data[r]);
      electrodes.electrode_id.data[i] = work.row_ids.data[r] - 1;
    } else {
      electrodes.cable_index.data[i] = static_cast<int64_t>(work.remote_cable);
      electrodes.electrode_id.data[i] = integer_id(std::fabs(table.at(r, 0))) - 1;
    }
    work.electrode_rows.data[i] = static_cast<int64_t>(r);
  }

  // With every expected row found, the table stays whole and no renumbering is needed. Otherwise
  // the import still succeeds, after a warning and with the unfound rows removed.
  if (!expected.any_set()) return true;
  TextBuilder b;
  b.add(u"Warning: Not found one or more electrodes specified in the conversion table\r\n");
  Int64Array kept;
  Int64Array new_row;
  if (!new_row.resize(rows)) return fail_with_memory_error(progress);
  for (uint64_t r = 0; r < rows; ++r) {
    new_row.data[r] = -1;
    if (expected.data[r] != 0) {
      add_xyz(b, table.at(r, 1), table.at(r, 2), table.at(r, 3));
    } else {
      // Maps old rows to new ones. If row 1 of four found no electrode, new_row is {0, -1, 1, 2}.
      new_row.data[r] = static_cast<int64_t>(kept.count);
      if (!kept.push_back(static_cast<int64_t>(r))) return fail_with_memory_error(progress);
    }
  }
  report_error(b.finish());

  // Only the rows that found an electrode (and remote rows) stay.
  Matrix kept_table;
  // When no row remains, kept_table keeps its empty state and the table ends with no rows.
  if (kept.count != 0) {
    Int64Array rows_kept;
    if (!rows_kept.assign(kept)) return fail_with_memory_error(progress);
    kept_table = table.gather_rows(std::move(rows_kept));
    if (kept_table.rows != kept.count) return fail_with_memory_error(progress);
  }
  if (named) {
    WStringArray names = work.cable_names.gather_by_index(kept);
    Int64Array cables = work.row_cables.gather_by_index(kept);
    Int64Array ids = work.row_ids.gather_by_index(kept);
    // Names, cables and IDs run parallel to the table's rows, so all of them must shrink together.
    // The sizes are checked before the first move, so a failed gather does not leave them with
    // different lengths.
    if (names.count != kept.count || cables.count != kept.count || ids.count != kept.count) {
      return fail_with_memory_error(progress);
    }
    work.cable_names = std::move(names);
    work.row_cables = std::move(cables);
    work.row_ids = std::move(ids);
  }
  work.table = std::move(kept_table);
  for (uint64_t i = 0; i < work.electrode_rows.count; ++i) {
    const int64_t r = work.electrode_rows.data[i];
    // A row held in electrode_rows had its expected flag cleared or was a remote row, so it was
    // kept and its new number is not -1.
    if (r >= 0) work.electrode_rows.data[i] = new_row.data[r];
  }
  return true;
}

bool reorder_by_destination(ProgressNode& progress, ElectrodeTable& electrodes, ImportWork& work) noexcept {
  const Matrix& table = work.table;
  const uint64_t n = electrodes.count;
  Int64Array taker;  // per row, the electrode that stands on it
  ByteArray matched;
  if ((table.rows != 0 && !taker.resize(table.rows)) || (n != 0 && !matched.resize(n))) {
    return fail_with_memory_error(progress);
  }
  taker.fill(-1);
  matched.fill(0);
  for (uint64_t i = 0; i < n; ++i) {
    for (uint64_t r = 0; r < table.rows; ++r) {
      // Exact comparison is enough because place copied these very numbers from the table. A row
      // is taken once and an electrode takes one row, so electrodes sharing a destination spread
      // over the rows that repeat it.
      if (taker.data[r] == -1 && table.at(r, 4) == electrodes.x.data[i] && table.at(r, 5) == electrodes.y.data[i] &&
          table.at(r, 6) == electrodes.z.data[i]) {
        taker.data[r] = static_cast<int64_t>(i);
        matched.data[i] = 1;
        break;
      }
    }
  }
  Int64Array order;
  if (n != 0 && !order.resize(n)) return fail_with_memory_error(progress);
  uint64_t p = 0;
  // Electrodes follow their rows, then the unmatched ones in their present order. With three
  // electrodes and taker {2, 0} the order is {2, 0, 1}. Each electrode enters exactly once, as
  // apply_electrode_order requires.
  for (uint64_t r = 0; r < table.rows; ++r) {
    if (taker.data[r] != -1) order.data[p++] = taker.data[r];
  }
  for (uint64_t i = 0; i < n; ++i) {
    if (matched.data[i] == 0) order.data[p++] = static_cast<int64_t>(i);
  }
  if (!apply_electrode_order(electrodes, work, order)) return fail_with_memory_error(progress);
  return true;
}

// ---- storing ----

namespace {

// The first index of name in names, appended when missing; -1 when it cannot be.
int64_t cable_of(WStringArray& names, const WString& name) noexcept {
  for (uint64_t k = 0; k < names.count; ++k) {
    if (names.data[k].equals(name)) return static_cast<int64_t>(k);
  }
  if (!names.append(copy_wstring(name))) return -1;
  return static_cast<int64_t>(names.count - 1);
}

// The largest positive ID of the rows on cable name (0 when none).
int64_t highest_id_of(const ImportWork& work, const WString& name) noexcept {
  int64_t m = 0;
  for (uint64_t r = 0; r < work.cable_names.count && r < work.row_ids.count; ++r) {
    if (work.row_ids.data[r] > m && work.cable_names.data[r].equals(name)) m = work.row_ids.data[r];
  }
  return m;
}

// The table row that electrode p matched, or -1 when its cable comes from
// the rule for tables without cable names.
int64_t named_row_of(const ImportWork& work, uint64_t p) noexcept {
  if (work.cable_names.count == 0 || p >= work.electrode_rows.count) return -1;
  const int64_t r = work.electrode_rows.data[p];
  if (r < 0 || static_cast<uint64_t>(r) >= work.cable_names.count || static_cast<uint64_t>(r) >= work.row_ids.count) {
    return -1;
  }
  return r;
}

ElectrodeRow row_of(const ElectrodeTable& e, uint64_t p) noexcept {
  ElectrodeRow row;
  row.x = e.x.data[p];
  row.y = e.y.data[p];
  row.z = e.z.data[p];
  row.terrain_elevation = e.terrain_elevation.data[p];
  row.tx = e.tx.data[p];
  row.rx = e.rx.data[p];
  row.remote = e.remote.data[p];
  row.borehole = e.borehole.data[p];
  row.cable_index = e.cable_index.data[p];
  row.electrode_id = e.electrode_id.data[p];
  row.skip = e.skip.data[p];
  row.roll = e.roll.data[p];
  return row;
}

}  // namespace

bool merge_imported_electrodes(ProgressNode& progress, ElectrodeTable& working, const ElectrodeTable& imported,
                               const ImportWork& work, Int64Array& index_list) noexcept {
  const uint64_t n = imported.count;
  index_list.release();
  WStringArray names;  // the working cable names, put in place at the end
  if ((n != 0 && !index_list.resize(n)) || (working.cable_names.count != 0 && !names.assign(working.cable_names))) {
    return fail_with_memory_error(progress);
  }
  bool plain_ordinary = false;
  bool plain_remote = false;
  // A first pass finds electrodes that the working table already has at exactly the same x, y and
  // z. It finishes before anything is appended, so imported electrodes are compared with the
  // earlier contents alone and not with each other.
  for (uint64_t p = 0; p < n; ++p) {
    int64_t found = -1;
    for (uint64_t w = 0; w < working.count && found < 0; ++w) {
      if (working.x.data[w] == imported.x.data[p] && working.y.data[w] == imported.y.data[p] &&
          working.z.data[w] == imported.z.data[p]) {
        found = static_cast<int64_t>(w);
      }
    }
    index_list.data[p] = found;
    // Notes whether a new ordinary or remote cable will be needed, so that a generated name is
    // added just when some electrode will use it.
    if (found < 0 && named_row_of(work, p) < 0) (imported.remote.data[p] != 0 ? plain_remote : plain_ordinary) = true;
  }
  int64_t ordinary_cable = -1;
  int64_t remote_cable = -1;
  if (plain_ordinary) {
    ordinary_cable = static_cast<int64_t>(names.count);
    if (!names.append(next_free_prefixed_name(message_table().cable_name_prefix, names)))
      return fail_with_memory_error(progress);
  }
  if (plain_remote) {
    remote_cable = static_cast<int64_t>(names.count);
    if (!names.append(next_free_prefixed_name(message_table().remote_name_prefix, names))) {
      return fail_with_memory_error(progress);
    }
  }

  int64_t ordinary_counter = 0;
  int64_t remote_counter = 0;
  for (uint64_t p = 0; p < n; ++p) {
    if (index_list.data[p] >= 0) continue;
    ElectrodeRow row = row_of(imported, p);
    const bool remote = row.remote != 0;
    const int64_t r = named_row_of(work, p);
    if (r < 0) {
      // Without a named row, remote electrodes are numbered from 0 on their new cable. Ordinary
      // ones are numbered from 0 too, unless a table was applied, in which case they keep the ID
      // match_sequence gave them.
      row.cable_index = remote ? remote_cable : ordinary_cable;
      if (remote) {
        row.electrode_id = remote_counter++;
      } else if (!work.table_applied) {
        row.electrode_id = ordinary_counter++;
      }
    } else {
      const WString& name = work.cable_names.data[r];
      row.cable_index = cable_of(names, name);
      if (row.cable_index < 0) {
        // The electrode is passed over and its index_list entry stays -1, which later makes
        // renumber_by_conversion drop the quadrupoles that use it.
        report_memory_error();
        continue;
      }
      const int64_t id = work.row_ids.data[r];
      // Remote IDs are negative in the table and are placed behind the cable's highest positive
      // one. With 24 as the highest, -1 gives 1 - 1 + 24 = 24, the next number after ID 24, which
      // is stored as 23.
      row.electrode_id = remote ? (id < 0 ? -id : id) - 1 + highest_id_of(work, name) : id - 1;
    }
    // A refused electrode leaves its entry at -1, with the same effect on its quadrupoles as a
    // cable that could not be added.
    if (add_electrode(working, row)) index_list.data[p] = static_cast<int64_t>(working.count - 1);
  }
  // Names were appended behind the existing ones, so the cable indices of the earlier electrodes
  // remain valid in the new list.
  working.cable_names = std::move(names);
  return true;
}

namespace {

QuadrupoleRow quadrupole_row(const QuadrupoleTable& t, uint64_t i) noexcept {
  QuadrupoleRow row;
  row.id = t.quadrupole_id.data[i];
  row.a = t.electrodes.at(i, 0);
  row.b = t.electrodes.at(i, 1);
  row.m = t.electrodes.at(i, 2);
  row.n = t.electrodes.at(i, 3);
  row.k = t.geometric_factors.data[i];
  row.skip = t.skip.data[i];
  row.current = t.current.data[i];
  row.voltage = t.voltage.data[i];
  row.ip_voltage = t.ip_voltage.data[i];
  row.std_voltage = t.std_voltage.data[i];
  row.std_ip_voltage = t.std_ip_voltage.data[i];
  row.calc_voltage = t.calc_voltage.data[i];
  row.calc_ip_voltage = t.calc_ip_voltage.data[i];
  row.calc_voltage_weight = t.calc_voltage_weight.data[i];
  row.calc_ip_weight = t.calc_ip_weight.data[i];
  return row;
}

// Hands the columns over without copying them. The list must cover every per-row column, since one
// left out would keep its former length while count changes.
void take_quadrupoles(QuadrupoleTable& to, QuadrupoleTable& from) noexcept {
  to.count = from.count;
  to.quadrupole_id = std::move(from.quadrupole_id);
  to.electrodes = std::move(from.electrodes);
  to.geometric_factors = std::move(from.geometric_factors);
  to.skip = std::move(from.skip);
  to.current = std::move(from.current);
  to.voltage = std::move(from.voltage);
  to.ip_voltage = std::move(from.ip_voltage);
  to.std_voltage = std::move(from.std_voltage);
  to.std_ip_voltage = std::move(from.std_ip_voltage);
  to.calc_voltage = std::move(from.calc_voltage);
  to.calc_ip_voltage = std::move(from.calc_ip_voltage);
  to.calc_voltage_weight = std::move(from.calc_voltage_weight);
  to.calc_ip_weight = std::move(from.calc_ip_weight);
  from.count = 0;
}

// The working index of imported electrode e (reader's index); -1 (at
// infinity) stays -1; kNotStored when the electrode has no working row.
constexpr int64_t kNotStored = -2;
int64_t working_index(int64_t e, const ImportWork& work, const Int64Array& index_list) noexcept {
  if (e == -1) return -1;
  if (e < 0 || static_cast<uint64_t>(e) >= work.electrode_order.count) return kNotStored;
  // Two steps: reader's index to position, then position to working row. For e = 5 with
  // electrode_order[5] = 2 and index_list[2] = 17 the result is 17.
  const int64_t p = work.electrode_order.data[e];
  if (p < 0 || static_cast<uint64_t>(p) >= index_list.count) return kNotStored;
  const int64_t w = index_list.data[p];
  return w < 0 ? kNotStored : w;
}

}  // namespace

bool renumber_by_conversion(ProgressNode& progress, QuadrupoleTable& working, QuadrupoleTable& imported,
                            const ImportWork& work, const Int64Array& index_list, uint64_t import_level) noexcept {
  const uint64_t w = working.count;
  if (imported.count == 0) return true;
  // The enlarged table is built apart and replaces the working one at the very end, so each early
  // return leaves the working quadrupoles unchanged.
  QuadrupoleTable grown;
  if (!init_quadrupole_ids(grown, w + imported.count)) return true;  // reported; nothing appended
  for (uint64_t i = 0; i < w; ++i) {
    // Working rows are copied as they stand, electrodes written apart so
    // that no row is refused.
    QuadrupoleRow row = quadrupole_row(working, i);
    row.a = row.b = row.m = row.n = -1;
    set_quadrupole(grown, i, row);
    for (int c = 0; c < 4; ++c) grown.electrodes.at(i, c) = working.electrodes.at(i, c);
  }
  uint64_t stored = w;
  for (uint64_t q = 0; q < imported.count; ++q) {
    QuadrupoleRow row = quadrupole_row(imported, q);
    int64_t* roles[4] = {&row.a, &row.b, &row.m, &row.n};
    bool complete = true;
    for (int c = 0; c < 4; ++c) {
      *roles[c] = working_index(*roles[c], work, index_list);
      // The translated index is written back to the imported table as well, even for rows that are
      // then dropped, where it may be kNotStored.
      imported.electrodes.at(q, c) = *roles[c];
      if (*roles[c] == kNotStored) complete = false;
    }
    // Drops a row when one of its electrodes has no working row or when it uses an electrode
    // twice, which can arise when two imported electrodes match the same working one. stored does
    // not advance, so the kept rows stay contiguous.
    if (!complete || quadrupole_repeats_electrode(row)) continue;
    // Level 2 stores the arrangement of the electrodes with zero measurements; higher levels keep
    // the measured values.
    if (import_level <= 2) row.current = row.voltage = row.ip_voltage = row.std_voltage = row.std_ip_voltage = 0;
    clear_calculated_values(row);
    set_quadrupole(grown, stored++, row);
  }
  truncate_quadrupoles(grown, stored);

  // Fresh ids: the smallest free ones from 1, in table order.
  Int64Array used;
  for (uint64_t i = 0; i < stored; ++i) {
    // Rows that already carry an id keep it, whether they are working or imported. Just the rows
    // marked kUnwrittenQuadrupoleId get a new one.
    if (grown.quadrupole_id.data[i] != kUnwrittenQuadrupoleId && !used.push_back(grown.quadrupole_id.data[i])) {
      fail_with_memory_error(progress);
      return true;
    }
  }
  // Sorted ids let next_used and candidate both move forward without restarting, so numbering all
  // rows takes one pass over the list.
  used.sort();
  uint64_t next_used = 0;
  int64_t candidate = 1;
  for (uint64_t i = 0; i < stored; ++i) {
    if (grown.quadrupole_id.data[i] != kUnwrittenQuadrupoleId) continue;
    // Advances candidate to the next free id. With used {1, 2, 5}, four unnumbered rows get 3, 4,
    // 6 and 7. Repeated ids and ids below 1 are skipped by the inner loop.
    for (;;) {
      while (next_used < used.count && used.data[next_used] < candidate) ++next_used;
      if (next_used < used.count && used.data[next_used] == candidate) {
        ++candidate;
      } else {
        break;
      }
    }
    grown.quadrupole_id.data[i] = candidate++;
  }
  take_quadrupoles(working, grown);
  return true;
}
