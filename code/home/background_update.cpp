/*
 * Applies the change between a background survey and later measurements to the background's
 * calculated response, and writes the result as a new dataset. The two inputs are first given the
 * same electrodes in the same order and rid of repeated measurements. Their rows are then grouped
 * and the groups matched by key, so that rows can be paired and new voltages computed. The order
 * matters, since rows of one input are stored against the electrodes of the other. Both inputs are
 * changed in place, and their common measurements are written beside their files before the
 * result.
 */
#include "code/home/background_update.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "code/ert/data_checks/duplicate_analysis.h"
#include "code/ert/ert_project_data.h"
#include "code/home/home_texts.h"
#include "code/i18n/untranslated_texts.h"
#include "core/path.h"
#include "core/report.h"
#include "ert/editing/quadrupole_columns.h"
#include "ert/model/derived_data.h"
#include "ert/model/run_settings_ops.h"

namespace {

void report(HomeText which) { report_error(home_text(which)); }

void report_with_path(HomeText which, const WString& path) { report_error(concat_wstring(home_text(which), path)); }

// Columns may be shorter than the table: a missing value reads as -1, the unset mark, and a
// missing id or skip as 0. The electrodes are read without such a check, so i must be a row of the
// table.
QuadrupoleRow row_of(const QuadrupoleTable& q, uint64_t i) noexcept {
  QuadrupoleRow r;
  auto value = [i](const DoubleArray& column) { return i < column.count ? column.data[i] : -1.0; };
  r.id = i < q.quadrupole_id.count ? q.quadrupole_id.data[i] : 0;
  r.a = q.electrodes.at(i, 0);
  r.b = q.electrodes.at(i, 1);
  r.m = q.electrodes.at(i, 2);
  r.n = q.electrodes.at(i, 3);
  r.k = value(q.geometric_factors);
  r.skip = i < q.skip.count ? q.skip.data[i] : 0;
  r.current = value(q.current);
  r.voltage = value(q.voltage);
  r.ip_voltage = value(q.ip_voltage);
  r.std_voltage = value(q.std_voltage);
  r.std_ip_voltage = value(q.std_ip_voltage);
  r.calc_voltage = value(q.calc_voltage);
  r.calc_ip_voltage = value(q.calc_ip_voltage);
  r.calc_voltage_weight = value(q.calc_voltage_weight);
  r.calc_ip_weight = value(q.calc_ip_weight);
  return r;
}

// A new table of the rows given (in order, each with all its values).
bool table_of_rows(const QuadrupoleTable& source, const std::vector<QuadrupoleRow>& rows,
                   QuadrupoleTable& out) noexcept {
  out.clear();
  // No rows is a success with an empty table, so a run without any matched group still goes on to
  // write its files.
  if (rows.empty()) return true;
  // Room is made for the full number of rows, and the table is cut back at the end to those really
  // written.
  if (!init_quadrupole_ids(out, rows.size())) return false;
  uint64_t written = 0;
  for (const QuadrupoleRow& row : rows) {
    // A row that uses an electrode twice is dropped. The write position moves on only for kept
    // rows, so there are no gaps: of 5 rows with one dropped, 4 are written and the table is
    // truncated to 4.
    if (quadrupole_repeats_electrode(row)) continue;
    set_quadrupole(out, written++, row);
  }
  (void)source;
  return truncate_quadrupoles(out, written);
}

// Electrodes sorted by x, for the searches within the tolerance.
class PositionSearch {
 public:
  // The table is held by reference and must outlive the search. searched_ keeps the row count at
  // building time, which separates the sorted electrodes from those appended later. The x of a
  // sorted electrode must not change while the search is in use.
  explicit PositionSearch(const ElectrodeTable& table) : table_(table), searched_(table.count) {
    order_.resize(table.count);
    for (uint64_t i = 0; i < table.count; ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](uint64_t a, uint64_t b) { return table.x.data[a] < table.x.data[b]; });
  }

  // The electrode at exactly (x, y, z), else the lowest-numbered one within
  // the tolerance; -1 when none. Electrodes appended to the table after the
  // search was built are looked at too.
  int64_t find(double x, double y, double z) const {
    int64_t close = -1;
    auto consider = [&](uint64_t k) {
      const double dx = std::fabs(table_.x.data[k] - x), dy = std::fabs(table_.y.data[k] - y),
                   dz = std::fabs(table_.z.data[k] - z);
      // The tolerance holds for each axis on its own, so a match lies within a box, not within a
      // radius.
      if (dx > kElectrodeMatchTolerance || dy > kElectrodeMatchTolerance || dz > kElectrodeMatchTolerance) {
        return false;
      }
      // True means an exact hit and leaves close alone; a near hit is noted in close and returns
      // false, so the scan goes on looking for an exact one.
      if (dx == 0 && dy == 0 && dz == 0) return true;
      if (close < 0 || static_cast<int64_t>(k) < close) close = static_cast<int64_t>(k);
      return false;
    };
    // Only x is sorted, so the search starts at the first x inside the tolerance and stops past
    // the last; y and z are left to consider.
    auto first = std::lower_bound(order_.begin(), order_.end(), x - kElectrodeMatchTolerance,
                                  [&](uint64_t k, double value) { return table_.x.data[k] < value; });
    int64_t exact = -1;
    for (auto it = first; it != order_.end() && table_.x.data[*it] <= x + kElectrodeMatchTolerance; ++it) {
      // The walk follows x, not the electrode number, so among several exact hits the lowest
      // number has to be picked explicitly.
      if (consider(*it) && (exact < 0 || static_cast<int64_t>(*it) < exact)) exact = static_cast<int64_t>(*it);
    }
    // Appended electrodes are missing from order_ and are scanned one by one. Their numbers are
    // higher than the sorted ones and rise here, so the first exact hit stands.
    for (uint64_t k = searched_; k < table_.count; ++k) {
      if (consider(k) && exact < 0) exact = static_cast<int64_t>(k);
    }
    return exact >= 0 ? exact : close;
  }

 private:
  const ElectrodeTable& table_;
  uint64_t searched_;
  std::vector<uint64_t> order_;
};

WString cable_name_of(const ElectrodeTable& table, uint64_t i) {
  const int64_t c = i < table.cable_index.count ? table.cable_index.data[i] : -1;
  // An electrode whose cable index is absent or out of range yields a default-constructed name,
  // which append_electrode_from then looks up like any other.
  if (c < 0 || static_cast<uint64_t>(c) >= table.cable_names.count) return WString();
  return copy_wstring(table.cable_names.data[c]);
}

// Electrode i of source appended to target on the cable of its name (added
// when new), with the id after the cable's largest.
bool append_electrode_from(ElectrodeTable& target, const ElectrodeTable& source, uint64_t i) noexcept {
  WString name = cable_name_of(source, i);
  int64_t cable = -1;
  for (uint64_t c = 0; c < target.cable_names.count; ++c) {
    if (target.cable_names.data[c].equals(name)) {
      cable = static_cast<int64_t>(c);
      break;
    }
  }
  if (cable < 0) {
    // The index of a new cable is the number of names before the append. The name is moved away
    // here, after its last comparison.
    cable = static_cast<int64_t>(target.cable_names.count);
    if (!target.cable_names.append(std::move(name))) return false;
  }
  // Starting at -1 gives the first electrode of a cable the id 0; a cable whose largest id is 7
  // continues with 8.
  int64_t id = -1;
  for (uint64_t k = 0; k < target.count; ++k) {
    if (target.cable_index.data[k] == cable) id = std::max(id, target.electrode_id.data[k]);
  }
  ElectrodeRow row;
  row.x = source.x.data[i];
  row.y = source.y.data[i];
  row.z = source.z.data[i];
  row.terrain_elevation = source.terrain_elevation.data[i];
  row.tx = source.tx.data[i];
  row.rx = source.rx.data[i];
  row.remote = source.remote.data[i];
  row.borehole = source.borehole.data[i];
  row.skip = source.skip.data[i];
  row.roll = source.roll.data[i];
  // Cable and id are those worked out for the target, since the source's own numbering means
  // nothing there.
  row.cable_index = cable;
  row.electrode_id = id + 1;
  return add_electrode(target, row);
}

// Appends to target every electrode of source that target lacks.
bool append_missing_electrodes(ElectrodeTable& target, const ElectrodeTable& source) noexcept {
  // One search serves the whole loop because it also sees electrodes appended on the way. Two
  // source electrodes at the same place therefore add a single one to the target.
  const PositionSearch search(target);
  for (uint64_t i = 0; i < source.count; ++i) {
    if (search.find(source.x.data[i], source.y.data[i], source.z.data[i]) >= 0) continue;
    if (!append_electrode_from(target, source, i)) return false;
  }
  return true;
}

void refresh_and_remove_duplicates(ErtDataset& data, uint64_t workers) noexcept {
  DerivedDataCache derived;
  // The statistics fill the cache that the analysis reads, so they have to be brought up to date
  // first.
  update_dataset_statistics(derived, data.settings, data.electrodes, data.quadrupoles, workers);
  DuplicateAnalysis analysis;
  // A failed analysis is not reported and leaves the table with its repeated rows.
  if (!analyse_repeated_measurements(data.settings, data.electrodes, data.quadrupoles, derived, analysis)) return;
  if (!analysis.any_group) return;
  remove_repeated_measurements(data.quadrupoles, analysis, kRemoveDuplicated, 0, 0, data.settings.data_ip_scale);
}

// Neither entirely 0 nor entirely -1 over the table's rows.
bool column_usable(const DoubleArray& column, uint64_t rows) noexcept {
  const uint64_t n = std::min(rows, column.count);
  // Both flags survive an empty column, which therefore counts as unusable. A mix of 0 and -1
  // clears both and counts as usable.
  bool all_zero = true, all_unset = true;
  for (uint64_t i = 0; i < n; ++i) {
    all_zero = all_zero && column.data[i] == 0;
    all_unset = all_unset && column.data[i] == -1;
  }
  return !all_zero && !all_unset;
}

// An empty column counts as unset too, so a background without calculated voltages is caught
// whether the column is missing or filled with -1.
bool all_unset(const DoubleArray& column, uint64_t rows) noexcept {
  const uint64_t n = std::min(rows, column.count);
  for (uint64_t i = 0; i < n; ++i) {
    if (column.data[i] != -1) return false;
  }
  return true;
}

// Calc V / I * 1000; -1 when unset.
double calculated_resistance(const QuadrupoleTable& q, uint64_t i) noexcept {
  const double r = quadrupole_calc_resistance(q, i);
  // 0 is turned into -1 so that updated_voltage can test its three resistances against one mark.
  return r == 0 ? -1 : r;
}

double updated_voltage(const QuadrupoleTable& m, uint64_t mi, const QuadrupoleTable& b, uint64_t bi) noexcept {
  const double r_m = quadrupole_resistance(m, mi);
  const double r_b = quadrupole_resistance(b, bi);
  const double rc_b = calculated_resistance(b, bi);
  if (r_m == -1 || r_b == -1 || rc_b == -1) return -1;
  // The measured change is added to the calculated resistance, so the background's own misfit
  // drops out. With a current of 200 and resistances of 12 measured now, 10 measured before and
  // 9.5 calculated, the result is 200 * 11.5 / 1000 = 2.3.
  return m.current.data[mi] * (r_m - r_b + rc_b) / 1000;
}

double value_at(const DoubleArray& column, uint64_t i) noexcept { return i < column.count ? column.data[i] : -1; }

// The IP moved by the measured change, as a voltage of the row's new
// voltage: held against the old one it would read back as another IP.
double updated_ip(const QuadrupoleTable& m, uint64_t mi, double scale_m, const QuadrupoleTable& b, uint64_t bi,
                  double scale_b, double new_voltage) noexcept {
  const double v = value_at(m.voltage, mi);
  // 0 stands for no IP value here, unlike the -1 of an unset voltage.
  if (v == 0 || v == -1) return 0;
  // The same shift as for the voltage: measured now, less the background's measured value, plus
  // its calculated one. Each term is taken with its own voltage and with the scale of its own
  // dataset.
  const double c = ip_scale_signed_write(v, value_at(m.ip_voltage, mi), scale_m) -
                   ip_scale_signed_write(value_at(b.voltage, bi), value_at(b.ip_voltage, bi), scale_b) +
                   ip_scale_signed_write(value_at(b.calc_voltage, bi), value_at(b.calc_ip_voltage, bi), scale_b);
  // A new voltage of -1 is the unset mark from updated_voltage and must not enter the product as a
  // number.
  if (c == 0 || c == -1 || new_voltage == 0 || new_voltage == -1) return 0;
  // The result is in the scale of the measurements. A new voltage of 2.3, a c of 10 and a scale of
  // 1000 give -0.023.
  return -(new_voltage * c / scale_m);
}

// The column named name among the mesh's extra columns (its first
// occurrence), appended filled with 0 when absent; -1 when it cannot be.
int64_t time_lapse_column(MeshModel& mesh, std::u16string_view name) noexcept {
  for (uint64_t c = 0; c < mesh.entity_names.count; ++c) {
    // The position of the name is used as the column number in entity_values, so names and columns
    // must stay in step.
    if (mesh.entity_names.data[c].view() == name) return static_cast<int64_t>(c);
  }
  // A mesh without model values has no element to hold one: a name
  // without its column would not match the matrix.
  if (mesh.conductivity.count == 0) return -1;
  DoubleArray zeros;
  if (!zeros.push_n(0.0, mesh.conductivity.count)) return -1;
  // The values go in before the name, so a column that could not be added leaves no name behind.
  if (!mesh.entity_values.append_column(std::move(zeros))) return -1;
  if (!mesh.entity_names.append(wstring_from_utf16(name))) return -1;
  return static_cast<int64_t>(mesh.entity_values.column_count() - 1);
}

void fill_time_lapse_columns(MeshModel& mesh, double ip_scale) noexcept {
  int64_t column[4];
  // A column that could not be found or added stays -1, and the steps below pass over it.
  for (int k = 0; k < 4; ++k) column[k] = time_lapse_column(mesh, time_lapse_column_names[k]);
  Matrix& values = mesh.entity_values;
  // Read after the columns are in place, since appending the first one to an empty matrix changes
  // the row count.
  const uint64_t rows = values.row_count();
  auto usable = [&](int64_t c) { return c >= 0 && static_cast<uint64_t>(c) < values.column_count(); };
  if (usable(column[0]) && mesh.conductivity.count == rows) {
    for (uint64_t r = 0; r < rows; ++r) {
      double sigma = mesh.conductivity.data[r];
      // Written as a negated comparison so that NaN also ends up at the lower bound. The
      // reciprocal then stays between 1e-8 and 1e8: a conductivity of 0 gives 1e8.
      if (!(sigma >= 1e-8)) sigma = 1e-8;
      if (sigma > 1e8) sigma = 1e8;
      values.at(r, static_cast<uint64_t>(column[0])) = 1 / sigma;
    }
  }
  // Columns found by name may hold values that came with the background's mesh, so these two are
  // reset explicitly.
  for (int k : {1, 3}) {
    if (!usable(column[k])) continue;
    for (uint64_t r = 0; r < rows; ++r) values.at(r, static_cast<uint64_t>(column[k])) = 0;
  }
  if (usable(column[2])) {
    // Rows beyond the chargeability array keep what they held, which is 0 in a column just added.
    const uint64_t n = std::min(rows, mesh.chargeability.count);
    for (uint64_t r = 0; r < n; ++r) values.at(r, static_cast<uint64_t>(column[2])) = mesh.chargeability.data[r] * ip_scale;
  }
}

bool load_data_set(ErtDataset& data, const WString& path) noexcept {
  if (read_dataset_file(data, path)) {
    // The path is kept because the name of the reduced copy is later derived from it.
    data.source_path = copy_wstring(path);
    return true;
  }
  report_with_path(HomeText::kCanNotLoadFile, path);
  return false;
}

}  // namespace

// The outputs are appended to, not cleared, so the caller passes empty ones. A failure is reported
// here, and callers just return.
bool gather_quadrupole_columns(const ErtDataset& data, Int64ArrayArray& groups, Int64Array& key_first,
                               Int64Array& key_second, Int64ArrayArray& list_first,
                               Int64ArrayArray& list_second) noexcept {
  Int64ArrayArray all, single, multi;
  if (!group_quadrupoles_by_id(data.quadrupoles, all, single, multi)) {
    report(HomeText::kErrorMemory);
    return false;
  }
  if (all.count == 0) {
    report(HomeText::kDataNotFound);
    return false;
  }
  NormalisedGroups r, s;
  if (!normalise_quadrupole_groups(data.quadrupoles, false, single, r) ||
      !normalise_quadrupole_groups(data.quadrupoles, true, multi, s)) {
    report(HomeText::kErrorMemory);
    return false;
  }
  bool ok = true;
  // The single groups go first and the multiple ones second, in the same order for all five
  // outputs, because match_groups reads them with one common index. With 10 single groups, the
  // first multiple group has index 10. The append stands before "&& ok", so it still runs after an
  // earlier failure.
  for (uint64_t k = 0; k < single.count; ++k) ok = groups.append(std::move(single.data[k])) && ok;
  for (uint64_t k = 0; k < multi.count; ++k) ok = groups.append(std::move(multi.data[k])) && ok;
  ok = key_first.append_array(r.key_first) && key_first.append_array(s.key_first) && ok;
  ok = key_second.append_array(r.key_second) && key_second.append_array(s.key_second) && ok;
  for (uint64_t k = 0; k < r.other_first.count; ++k) ok = list_first.append(std::move(r.other_first.data[k])) && ok;
  for (uint64_t k = 0; k < s.other_first.count; ++k) ok = list_first.append(std::move(s.other_first.data[k])) && ok;
  for (uint64_t k = 0; k < r.other_second.count; ++k) ok = list_second.append(std::move(r.other_second.data[k])) && ok;
  for (uint64_t k = 0; k < s.other_second.count; ++k) ok = list_second.append(std::move(s.other_second.data[k])) && ok;
  if (!ok) report(HomeText::kErrorMemory);
  return ok;
}

bool gather_groups(const ErtDataset& data, GatheredGroups& out) noexcept {
  return gather_quadrupole_columns(data, out.groups, out.key_first, out.key_second, out.list_first,
                                   out.list_second);
}

bool merge_background_measurements(ErtDataset& measurements, ErtDataset& background) noexcept {
  ElectrodeTable& m = measurements.electrodes;
  ElectrodeTable& b = background.electrodes;
  // The background first takes what it lacks, then the measurements take the rest, so both hold
  // the union. With 50 background and 48 measured electrodes, 46 of them shared, the background
  // gains 2 and the measurements gain 4, which makes 52 each.
  if (!append_missing_electrodes(b, m) || !append_missing_electrodes(m, b)) return false;
  // Background electrode j becomes the one at measurements' electrode j.
  const PositionSearch search(b);
  Int64Array order;
  if (!order.resize(m.count)) return false;
  bool identity = true;
  for (uint64_t j = 0; j < m.count; ++j) {
    order.data[j] = search.find(m.x.data[j], m.y.data[j], m.z.data[j]);
    identity = identity && order.data[j] == static_cast<int64_t>(j);
  }
  // The quadrupoles are passed along because they refer to electrodes by index and have to follow
  // the new order.
  if (!identity) reorder_electrodes(std::move(order), b, background.quadrupoles);
  m.forget_remote_poles();
  b.forget_remote_poles();
  return true;
}

// Compares index by index, so it also fails for the same positions in another order. The merge has
// to come first.
bool electrodes_match(const ElectrodeTable& a, const ElectrodeTable& b) noexcept {
  if (a.count != b.count) return false;
  for (uint64_t i = 0; i < a.count; ++i) {
    if (std::fabs(a.x.data[i] - b.x.data[i]) > kElectrodeMatchTolerance ||
        std::fabs(a.y.data[i] - b.y.data[i]) > kElectrodeMatchTolerance ||
        std::fabs(a.z.data[i] - b.z.data[i]) > kElectrodeMatchTolerance) {
      return false;
    }
  }
  return true;
}

bool match_groups(const GatheredGroups& measured, const QuadrupoleTable& measured_rows,
                  const GatheredGroups& background, GroupMatches& matches) noexcept {
  matches.release();
  // The background's groups sorted by their keys as a whole, so that no
  // counterpart in the second run (groups of several rows) is passed over.
  const uint64_t nb = background.groups.count;
  std::vector<uint64_t> order(nb);
  for (uint64_t k = 0; k < nb; ++k) order[k] = k;
  // Keys are compared as unsigned pairs, the first key deciding before the second. Sorting and
  // searching share this function, because equal_range needs the very same order.
  auto key_of = [](const GatheredGroups& g, uint64_t k) {
    return std::make_pair(static_cast<uint64_t>(g.key_first.data[k]), static_cast<uint64_t>(g.key_second.data[k]));
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](uint64_t x, uint64_t y) { return key_of(background, x) < key_of(background, y); });
  std::vector<GroupMatch> found;
  for (uint64_t i = 0; i < measured.groups.count; ++i) {
    const auto key = key_of(measured, i);
    auto range = std::equal_range(order.begin(), order.end(), key, [&](const auto& x, const auto& y) {
      // equal_range calls the comparison with the group index on the left for one bound and on the
      // right for the other. The index is a uint64_t and the key a pair, so the type tells which
      // side is which.
      if constexpr (std::is_same_v<std::decay_t<decltype(x)>, uint64_t>) {
        return key_of(background, x) < y;
      } else {
        return x < key_of(background, y);
      }
    });
    for (auto it = range.first; it != range.second; ++it) {
      // Equal keys are not taken as proof of a match; both lists must agree as well. A measured
      // group is recorded once for each background group that passes.
      if (background.list_first.data[*it].equals(measured.list_first.data[i]) &&
          background.list_second.data[*it].equals(measured.list_second.data[i])) {
        found.push_back({i, *it});
      }
    }
  }
  auto first_id = [&](const GroupMatch& g) {
    // Takes the first row of the group, so a group must not be empty.
    const int64_t row = measured.groups.data[g.measured].data[0];
    return measured_rows.quadrupole_id.data[row];
  };
  // Matches found in group order are put in order of the measurements' ids, which the updated rows
  // then follow. Equal ids keep the order in which they were found.
  std::stable_sort(found.begin(), found.end(),
                   [&](const GroupMatch& x, const GroupMatch& y) { return first_id(x) < first_id(y); });
  if (!matches.resize(found.size())) return false;
  for (uint64_t k = 0; k < found.size(); ++k) matches.data[k] = found[k];
  return true;
}

// The added ending gives the reduced copy a name of its own, so the input file is not overwritten.
WString updated_data_path(const WString& path) noexcept {
  WString out = file_folder(path);
  out.append(file_name(path));
  out.append(wstring_from_utf16(u"_Updated.data"));
  return out;
}

// Both datasets are altered along the way: they gain electrodes, lose repeated rows and end up
// with their common measurements. A failure can leave them partly changed, so a caller should not
// go on using them as the loaded data.
bool update_from_background(ErtDataset& background, ErtDataset& measurements, const WString& output_path,
                            uint64_t workers) noexcept {
  ErtDataset& b = background;
  ErtDataset& m = measurements;
  if (!merge_background_measurements(m, b)) {
    report(HomeText::kErrorMemory);
    return false;
  }
  if (!electrodes_match(m.electrodes, b.electrodes)) {
    report(HomeText::kElectrodesMismatch);
    return false;
  }
  // Repeated rows go before the grouping, since group members are later paired by position and a
  // repeat would shift the pairs. The removal may change the row counts, hence the check for empty
  // tables after it.
  refresh_and_remove_duplicates(b, workers);
  refresh_and_remove_duplicates(m, workers);
  if (b.quadrupoles.count == 0 || m.quadrupoles.count == 0) {
    report(HomeText::kQuadrupolesNotFound);
    return false;
  }
  // The result rests on the background's calculated voltages; without them updated_voltage would
  // have nothing to shift.
  if (all_unset(b.quadrupoles.calc_voltage, b.quadrupoles.count)) {
    report(HomeText::kNoCalculatedMeasurements);
    return false;
  }
  GatheredGroups gb, gm;
  if (!gather_groups(b, gb) || !gather_groups(m, gm)) return false;
  GroupMatches matches;
  if (!match_groups(gm, m.quadrupoles, gb, matches)) {
    report(HomeText::kErrorMemory);
    return false;
  }
  // The result takes over the background's mesh, so a mesh with no nodes along one axis ends the
  // run before anything is written.
  if (b.mesh.node_count_x == 0 || b.mesh.node_count_y == 0 || b.mesh.node_count_z == 0) {
    report(HomeText::kNoMesh);
    return false;
  }

  ErtDataset d;
  // Everything but the quadrupoles comes from the background. Rows of the measurements fit these
  // electrodes because the merge gave both tables the same numbering.
  bool ok = copy_run_settings(d.settings, b.settings) && assign_electrode_table(d.electrodes, b.electrodes) &&
            assign_dataset_part(d.sequence, b.sequence) && d.mesh.assign(b.mesh) &&
            assign_dataset_part(d.extra_columns, b.extra_columns);
  if (!ok) {
    report(HomeText::kErrorMemory);
    return false;
  }
  const QuadrupoleTable& qm = m.quadrupoles;
  const QuadrupoleTable& qb = b.quadrupoles;
  // IP is decided for the dataset as a whole: if one of the three columns is unusable, each
  // updated row gets an IP of 0.
  const bool with_ip = column_usable(qm.ip_voltage, qm.count) && column_usable(qb.ip_voltage, qb.count) &&
                       column_usable(qb.calc_ip_voltage, qb.count);
  const double scale_m = m.settings.data_ip_scale;
  const double scale_b = b.settings.data_ip_scale;
  std::vector<QuadrupoleRow> updated, reduced_m, reduced_b;
  for (uint64_t p = 0; p < matches.count; ++p) {
    const Int64Array& group_m = gm.groups.data[matches.data[p].measured];
    const Int64Array& group_b = gb.groups.data[matches.data[p].background];
    // Members are paired by position up to the shorter group. A group of 3 against one of 2 gives
    // 2 updated rows, while the reduced tables below keep 3 and 2.
    const uint64_t members = std::min(group_m.count, group_b.count);
    for (uint64_t k = 0; k < members; ++k) {
      const uint64_t mi = static_cast<uint64_t>(group_m.data[k]);
      const uint64_t bi = static_cast<uint64_t>(group_b.data[k]);
      // The row starts as a copy of the measurement and keeps its electrodes, current and other
      // values; voltage and IP are replaced.
      QuadrupoleRow row = row_of(qm, mi);
      row.voltage = updated_voltage(qm, mi, qb, bi);
      // Needs the voltage set just above, because the IP is expressed against the new one.
      row.ip_voltage = with_ip ? updated_ip(qm, mi, scale_m, qb, bi, scale_b, row.voltage) : 0;
      updated.push_back(row);
    }
    for (uint64_t k = 0; k < group_m.count; ++k) reduced_m.push_back(row_of(qm, static_cast<uint64_t>(group_m.data[k])));
    for (uint64_t k = 0; k < group_b.count; ++k) reduced_b.push_back(row_of(qb, static_cast<uint64_t>(group_b.data[k])));
  }
  // Built while qm and qb still show the full tables; the loop below overwrites the tables they
  // refer to.
  if (!table_of_rows(qm, updated, d.quadrupoles)) {
    report(HomeText::kErrorMemory);
    return false;
  }
  // The inputs reduced to their common measurements, beside their files.
  for (auto [data, rows] : {std::pair{&m, &reduced_m}, std::pair{&b, &reduced_b}}) {
    QuadrupoleTable reduced;
    if (!table_of_rows(data->quadrupoles, *rows, reduced)) {
      report(HomeText::kErrorMemory);
      return false;
    }
    // The collected rows are copies, so replacing the table they were read from does not touch
    // them.
    if (!data->quadrupoles.copy_from(reduced)) return false;
    // The writer has reported a file it could not write.
    if (!write_dataset_file(*data, updated_data_path(data->source_path))) return false;
  }
  // The scale is the background's, as the settings were copied from there.
  fill_time_lapse_columns(d.mesh, d.settings.data_ip_scale);
  d.source_path = copy_wstring(output_path);
  // Written last, so a failure here leaves the two reduced files already on disk.
  return write_dataset_file(d, output_path);
}

bool update_from_background_files(const WString& background_path, const WString& measurements_path,
                                  const WString& output_path, uint64_t workers) noexcept {
  ErtDataset background, measurements;
  // load_data_set has already reported a file it could not read.
  if (!load_data_set(background, background_path)) return false;
  if (!load_data_set(measurements, measurements_path)) return false;
  return update_from_background(background, measurements, output_path, workers);
}
