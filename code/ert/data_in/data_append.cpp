/*
 * Merges data files into an open project one at a time. append_data_files reads each file into its
 * own temporary dataset, and appended_indices_valid must accept the quadrupoles before anything is
 * merged, because the renaming step uses their electrode indices to look up rows without a further
 * check. merge_appended_file then tries match_appended_electrodes, which only reads the project,
 * and falls back to adding the electrodes on new cables when one of them finds no partner. Both
 * routes shift the quadrupole ids and end in append_renamed_quadrupoles. One AppendCableNaming is
 * shared by the whole operation, so the cable prefix carries over between files.
 */
#include "code/ert/data_in/data_append.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "code/ert/data_in/ert_data_loading.h"
#include "code/ert/project_log.h"
#include "code/ert/data_in/data_in_texts.h"
#include "core/change_stamp.h"
#include "core/path.h"
#include "core/report.h"
#include "core/number_format.h"
#include "ert/model/quadrupole_accumulation.h"
#include "ert/model/run_settings_ops.h"

namespace {

// Electrodes closer than this in each coordinate are the same electrode.
constexpr double kSameElectrode = 1e-4;
// Coordinates beyond this are left out of the matching grid (their cell
// number would not fit); they can still be matched by nobody else.
constexpr double kGridLimit = 1e14;

// One project electrode filed under its plan cell; index is its row in the electrode table.
struct GridEntry {
  int64_t cx, cy;
  uint64_t index;
};

// Cell first, row index last: the entries of one cell form a contiguous run in ascending row
// order. first_partner relies on both properties.
bool operator<(const GridEntry& a, const GridEntry& b) noexcept {
  if (a.cx != b.cx) return a.cx < b.cx;
  if (a.cy != b.cy) return a.cy < b.cy;
  return a.index < b.index;
}

// The negated comparisons also turn away NaN, which fails every "less than". Below the limit the
// quotient stays under 1e14 / 1e-4 = 1e18, which fits int64_t. floor, unlike a plain cast, keeps
// cells equally wide across zero: 0.00025 falls in cell 2 and -0.00005 in cell -1, not 0.
bool grid_cell(double x, double y, int64_t& cx, int64_t& cy) noexcept {
  if (!(std::fabs(x) < kGridLimit) || !(std::fabs(y) < kGridLimit)) return false;
  cx = static_cast<int64_t>(std::floor(x / kSameElectrode));
  cy = static_cast<int64_t>(std::floor(y / kSameElectrode));
  return true;
}

// The project's electrodes sorted by plan cell of side 1e-4: two electrodes
// within 1e-4 of each other lie in the same or in neighbouring cells, so a
// search looks at nine short runs instead of the whole table.
class ElectrodeGrid {
 public:
  bool build(const ElectrodeTable& t) noexcept {
    if (!entries_.resize(t.count)) return false;
    uint64_t n = 0;
    for (uint64_t i = 0; i < t.count; ++i) {
      GridEntry e{0, 0, i};
      if (grid_cell(t.x.data[i], t.y.data[i], e.cx, e.cy)) entries_.data[n++] = e;
    }
    // Electrodes without a cell were skipped, so the tail of the array was never filled and has to
    // go before sorting.
    entries_.keep_first(n);
    std::sort(entries_.data, entries_.data + entries_.count);
    return true;
  }

  // The smallest project index accepted by ok among the electrodes within
  // 1e-4 of (x, y, z) in each coordinate; -1 when none.
  template <class Accept>
  int64_t first_partner(const ElectrodeTable& t, double x, double y, double z, Accept ok) const noexcept {
    int64_t cx = 0, cy = 0;
    if (!grid_cell(x, y, cx, cy)) return -1;
    int64_t best = -1;
    for (int64_t dx = -1; dx <= 1; ++dx) {
      for (int64_t dy = -1; dy <= 1; ++dy) {
        // Index 0 is the smallest possible, so lower_bound lands on the first entry of the cell's
        // run, or past it when the cell is empty.
        const GridEntry key{cx + dx, cy + dy, 0};
        const GridEntry* it = std::lower_bound(entries_.data, entries_.data + entries_.count, key);
        for (; it != entries_.data + entries_.count && it->cx == key.cx && it->cy == key.cy; ++it) {
          const uint64_t p = it->index;
          if (best >= 0 && p >= static_cast<uint64_t>(best)) break;  // runs ascend by index
          // The cells only narrow the candidates: points in neighbouring cells can be almost 2e-4
          // apart, and z plays no part in the grid. The real distances therefore decide, strictly
          // below the limit.
          if (std::fabs(t.x.data[p] - x) < kSameElectrode && std::fabs(t.y.data[p] - y) < kSameElectrode &&
              std::fabs(t.z.data[p] - z) < kSameElectrode && ok(p)) {
            best = static_cast<int64_t>(p);
          }
        }
      }
    }
    return best;
  }

 private:
  DynArray<GridEntry> entries_;
};

// An empty table gives 0, so the file's ids then stay as they are. The search starts from the
// first id rather than 0, so a table of negative ids yields a negative maximum.
int64_t largest_quadrupole_id(const QuadrupoleTable& q) noexcept {
  if (q.count == 0) return 0;
  int64_t m = q.quadrupole_id.data[0];
  for (uint64_t i = 1; i < q.count; ++i) m = std::max(m, q.quadrupole_id.data[i]);
  return m;
}

// The file's ids plus the project's largest id.
bool shifted_ids(const QuadrupoleTable& project, const QuadrupoleTable& file, Int64Array& ids) noexcept {
  if (!ids.resize(file.count)) return report_memory_error(), false;
  const int64_t m = largest_quadrupole_id(project);
  // With a largest project id of 120, file ids 1, 1, 2 become 121, 121, 122. Rows that shared an
  // id in the file still share one.
  for (uint64_t i = 0; i < file.count; ++i) ids.data[i] = file.quadrupole_id.data[i] + m;
  return true;
}

// The operation's prefix made free for every cable name of the file.
void choose_cable_prefix(const WStringArray& project_names, const WStringArray& file_names,
                         AppendCableNaming& naming) noexcept {
  auto taken = [&](const WString& name) {
    for (uint64_t k = 0; k < project_names.count; ++k) {
      if (project_names.data[k].view() == name.view()) return true;
    }
    return false;
  };
  // No increment in the loop header: c advances only when a name is free. A new prefix sends it
  // back to 0, because the names already passed were checked with the old one. With project cables
  // "A" and "1_A" and a file cable "A", the empty prefix and "1_" both collide and "2_" is kept,
  // giving "2_A".
  for (uint64_t c = 0; c < file_names.count;) {
    WString name = concat_wstring(copy_wstring(naming.prefix), file_names.data[c]);
    if (!taken(name)) {
      ++c;
      continue;
    }
    ++naming.counter;
    naming.prefix = concat_wstring(format_value(static_cast<int64_t>(naming.counter), u"", u"I64u"),
                                   wstring_from_utf16(u"_"));
    c = 0;
  }
}

AppendMerge add_on_new_cables(ElectrodeTable& project_e, QuadrupoleTable& project_q, ElectrodeTable& file_e,
                              QuadrupoleTable& file_q, AppendCableNaming& naming) noexcept {
  // Checked before a prefix is chosen, so a file refused here leaves the naming of the following
  // files unchanged.
  if (!electrode_columns_complete(file_e)) return AppendMerge::kElectrodesRefused;
  choose_cable_prefix(project_e.cable_names, file_e.cable_names, naming);
  // The complete new name list is built before any table changes; running out of memory here
  // leaves the project as it was.
  WStringArray names;
  if (!names.assign(project_e.cable_names)) return report_memory_error(), AppendMerge::kElectrodesRefused;
  for (uint64_t c = 0; c < file_e.cable_names.count; ++c) {
    if (!names.push_back_copy(concat_wstring(copy_wstring(naming.prefix), file_e.cable_names.data[c]))) {
      return report_memory_error(), AppendMerge::kElectrodesRefused;
    }
  }
  // Must be read before the append, which makes project_e.count grow. It is the row where the
  // file's electrode 0 will land.
  const int64_t offset = static_cast<int64_t>(project_e.count);
  if (!append_electrodes_on_new_cables(project_e, file_e, std::move(names))) return AppendMerge::kElectrodesRefused;
  Int64Array ids;
  if (shifted_ids(project_q, file_q, ids)) append_renamed_quadrupoles(project_q, file_q, ids, nullptr, offset);
  return AppendMerge::kNewCables;
}


}  // namespace

bool electrode_columns_complete(ElectrodeTable& t) noexcept {
  return visit_electrode_columns([&t](auto& column) { return column.count == t.count; }, t);
}

bool append_electrodes_on_new_cables(ElectrodeTable& target, ElectrodeTable& file, WStringArray names) noexcept {
  // The shift below and the append treat the columns as one table, so unequal lengths are refused
  // while the file still holds its data.
  if (!electrode_columns_complete(file)) return false;
  const int64_t first_new_cable = static_cast<int64_t>(target.cable_names.count);
  ElectrodeColumns columns;
  visit_electrode_columns([](auto& to, auto& from) { return to = std::move(from), true; }, columns, file);
  // File cable 0 becomes the first cable after the target's: with two cables in the target, 0
  // turns into 2 and 1 into 3. This holds only if names lists the target's own cables first, in
  // their old order.
  for (uint64_t i = 0; i < columns.cable_index.count; ++i) columns.cable_index.data[i] += first_new_cable;
  if (!append_electrode_columns(target, columns)) {
    // The file keeps its columns, as if nothing had been tried.
    visit_electrode_columns([](auto& to, auto& from) { return to = std::move(from), true; }, file, columns);
    for (uint64_t i = 0; i < file.cable_index.count; ++i) file.cable_index.data[i] -= first_new_cable;
    return false;
  }
  // Replaced only once the rows are in, so a failed append never leaves the target with names for
  // cables that have no electrodes.
  target.cable_names = std::move(names);
  target.forget_remote_poles();
  return true;
}

// Copies the four electrode roles into renamed arrays and passes them on with the file's other
// columns. Each index must be -1 or a row of the file, and a given map must cover all of those
// rows, since neither is checked here.
bool append_renamed_quadrupoles(QuadrupoleTable& target, const QuadrupoleTable& file, const Int64Array& ids,
                                const Int64Array* map, int64_t offset) noexcept {
  const uint64_t n = file.count;
  if (n == 0) return true;
  if (ids.count < n) return false;
  Int64Array roles[4];
  for (auto& r : roles) {
    if (!r.resize(n)) return report_memory_error(), false;
  }
  for (uint64_t i = 0; i < n; ++i) {
    for (int c = 0; c < 4; ++c) {
      const int64_t e = file.electrodes.at(i, c);
      // With offset 48, electrode 3 becomes 51; with a map it becomes map[3] and the offset is
      // ignored. -1 is passed through first, as it would otherwise read before the map's start or
      // turn into a real electrode.
      roles[c].data[i] = e == -1 ? -1 : (map != nullptr ? map->data[e] : e + offset);
    }
  }
  // The rows start as views of the file's own columns, and five of them are then pointed at ids
  // and the local roles arrays. Those arrays must stay alive until the call at the end returns.
  QuadrupoleRows rows = table_rows(file);
  auto span = [n](const Int64Array& a) { return std::span<const int64_t>(a.data, static_cast<size_t>(n)); };
  rows.quadrupole_id = span(ids);
  rows.a = span(roles[0]);
  rows.b = span(roles[1]);
  rows.m = span(roles[2]);
  rows.n = span(roles[3]);
  return add_generator_quadrupoles(target, rows);
}

bool appended_indices_valid(const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles) noexcept {
  const int64_t n = static_cast<int64_t>(electrodes.count);
  // Without enough rows in the index matrix, the loop below would read past its end.
  if (quadrupoles.count != 0 && quadrupoles.electrodes.rows < quadrupoles.count) return false;
  for (uint64_t i = 0; i < quadrupoles.count; ++i) {
    for (int c = 0; c < 4; ++c) {
      const int64_t e = quadrupoles.electrodes.at(i, c);
      if (e != -1 && (e < 0 || e >= n)) return false;
    }
  }
  return true;
}

// Matches cable by cable and gives up at the first electrode without a partner, so on false the
// map may be partly filled and is of no use. Two file electrodes may share one project electrode,
// and two file cables one project cable.
bool match_appended_electrodes(const ElectrodeTable& project, const ElectrodeTable& file, Int64Array& map) noexcept {
  if (!map.resize(file.count)) return report_memory_error(), false;
  // The -1 marks what the cable loop never reached; the last loop depends on it.
  map.fill(-1);
  const uint64_t n = file.count;
  if (file.x.count < n || file.y.count < n || file.z.count < n || file.cable_index.count < n) return false;
  ElectrodeGrid grid;
  if (!grid.build(project)) return report_memory_error(), false;
  for (uint64_t c = 0; c < file.cable_names.count; ++c) {
    int64_t matched_cable = -1;
    bool first = true;
    for (uint64_t i = 0; i < file.count; ++i) {
      if (file.cable_index.data[i] != static_cast<int64_t>(c)) continue;
      const int64_t cable = matched_cable;
      // The cable's first electrode accepts a partner on any project cable, the one with the
      // smallest index, and thereby fixes the cable. Later ones accept partners on that cable
      // only.
      const int64_t found = grid.first_partner(project, file.x.data[i], file.y.data[i], file.z.data[i],
                                               [&](uint64_t p) { return first || project.cable_index.data[p] == cable; });
      if (found < 0) return false;
      map.data[i] = found;
      if (first) matched_cable = project.cable_index.data[found];
      first = false;
    }
  }
  // An electrode on no listed cable was never looked for: no match.
  for (uint64_t i = 0; i < file.count; ++i) {
    if (map.data[i] < 0) return false;
  }
  return true;
}

AppendMerge merge_appended_file(ElectrodeTable& project_electrodes, QuadrupoleTable& project_quadrupoles,
                                ElectrodeTable& file_electrodes, QuadrupoleTable& file_quadrupoles,
                                AppendCableNaming& naming) noexcept {
  Int64Array map;
  // A file without electrodes would match trivially, as there is nothing to look for, so the count
  // is tested first and such a file takes the new cable route.
  if (file_electrodes.count != 0 && electrode_columns_complete(file_electrodes) &&
      match_appended_electrodes(project_electrodes, file_electrodes, map)) {
    Int64Array ids;
    if (shifted_ids(project_quadrupoles, file_quadrupoles, ids)) {
      append_renamed_quadrupoles(project_quadrupoles, file_quadrupoles, ids, &map, 0);
    }
    return AppendMerge::kQuadrupolesOnly;
  }
  return add_on_new_cables(project_electrodes, project_quadrupoles, file_electrodes, file_quadrupoles, naming);
}

AppendRunResult append_data_files(ErtProjectData& project, const WStringArray& paths, uint64_t ip_window,
                                  const OfferLocalCoordinates& offer) noexcept {
  AppendRunResult result;
  AppendCableNaming naming;
  for (uint64_t f = 0; f < paths.count; ++f) {
    const WString path = normalize_path(paths.data[f]);
    WStringArray log_lines;
    log_lines.push_back_copy(concat_wstring(wstring_from_utf16(u"Appending: "), path));
    ErtDataset file;
    // Returning here, or at the index check below, drops the local log lines, so a file that ends
    // the operation leaves no "Appending: " entry in the project log. completed is still false.
    if (!read_data_file_into(file, path, true, ip_window)) return result;
    if (!appended_indices_valid(file.electrodes, file.quadrupoles)) {
      report_error(invalid_file_text(path));
      return result;
    }
    ++result.files_read;
    // Must come before the merge: a move to local coordinates changes which project electrodes the
    // file matches.
    if (offer) offer(file, log_lines);
    append_project_log_entries(project.log, std::move(log_lines));
    if (merge_appended_file(project.electrodes, project.quadrupoles, file.electrodes, file.quadrupoles, naming) ==
        AppendMerge::kElectrodesRefused) {
      report_error(invalid_file_text(path));
    }
    // Renewed after a refused file too, since the refusal does not leave the loop.
    take_change_stamp(project.electrode_stamp);
    take_change_stamp(project.quadrupole_stamp);
  }
  result.completed = true;
  return result;
}

bool append_configuration_file(ErtProjectData& project, const WString& path) noexcept {
  ErtDataset file;
  // Settings the reader does not touch keep the project's values, because it starts from this
  // copy. Electrodes or data that the file brings along vanish with the temporary dataset.
  if (!copy_run_settings(file.settings, project.settings)) return false;
  if (!read_data_file_into(file, normalize_path(path), false, 0)) return false;
  return copy_run_settings(project.settings, file.settings);
}
