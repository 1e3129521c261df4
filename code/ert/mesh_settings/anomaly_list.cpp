/*
 * Keeps a flat table of anomalies in step with two matrices in the run settings, one for
 * resistivity and one for IP. A list entry holds no values, only a type and a row number, so when
 * a matrix loses or gains a row the later entries of that type must be renumbered. Edits run on
 * working copies, which go back through store_matrix once the steps that can fail have succeeded;
 * the list is changed after that. Entries of one type stand in the list in matrix row order, and
 * set_anomaly_type relies on this.
 */
#include "code/ert/mesh_settings/anomaly_list.h"

#include <algorithm>
#include <string>

#include "code/wxvtkpanel/entry_number.h"
#include "core/number_format.h"
#include "core/report.h"
#include "core/report_scope.h"
#include "ert/mesh/grid_axes.h"
#include "ert/model/run_settings.h"

namespace {

Setting<Matrix>& matrix_of(RunSettings& s, bool resistivity) { return resistivity ? s.res_anomaly : s.ip_anomaly; }

// Stores a working copy into its matrix with the set flag raised.
void store_matrix(RunSettings& s, bool resistivity, Matrix& work) { matrix_of(s, resistivity).store(std::move(work)); }

// An empty source counts as success and leaves copy untouched, so callers pass a fresh Matrix.
// False means the assignment failed.
bool copy_matrix(const Matrix& source, Matrix& copy) { return source.is_empty() || copy.assign(source); }

// Shifts the other entries of a type after a row left that matrix (-1) or
// joined it (+1) at from.
void renumber(AnomalyList& list, size_t except, uint8_t type, uint64_t from, int delta) {
  for (size_t i = 0; i < list.size(); ++i) {
    // On a removal the entry at from itself is already erased or excepted, so the entries that
    // match have higher rows and the subtraction cannot pass below 0.
    if (i == except || list.types[i] != type || list.rows[i] < from) continue;
    list.rows[i] = delta > 0 ? list.rows[i] + 1 : list.rows[i] - 1;
  }
}

bool number_in(const WString& text, double& value) { return parse_entry_number(copy_wstring(text), value); }

}  // namespace

AnomalyList anomaly_list_from_settings(const RunSettings& settings) {
  AnomalyList list;
  const Matrix* matrices[2] = {&settings.res_anomaly.get(), &settings.ip_anomaly.get()};
  for (int m = 0; m < 2; ++m) {
    const uint64_t rows = matrices[m]->is_empty() ? 0 : matrices[m]->row_count();
    for (uint64_t r = 0; r < rows; ++r) {
      list.types.push_back(m == 0 ? 1 : 0);
      list.rows.push_back(r);
    }
  }
  return list;
}

// Example: the entries Res 0, Res 1, IP 0 with the first switched to IP. Its box goes in at IP row
// 0, Res 1 becomes Res 0 and the old IP 0 becomes IP 1, giving IP 0, Res 0, IP 1.
bool set_anomaly_type(AnomalyList& list, RunSettings& settings, size_t table_row, bool resistivity) {
  if (table_row >= list.size()) return true;
  const uint8_t old_type = list.types[table_row];
  const uint8_t new_type = resistivity ? 1 : 0;
  if (old_type == new_type) return true;
  const uint64_t old_row = list.rows[table_row];
  Matrix from, to;
  if (!copy_matrix(matrix_of(settings, old_type == 1), from) || !copy_matrix(matrix_of(settings, resistivity), to)) {
    return false;
  }
  if (old_row >= from.row_count()) return false;
  DoubleArray values = from.get_row(old_row);
  uint64_t index = 0;
  // The entries of the new type above this one give the insertion row. Counting works even where
  // the types are interleaved, as they are after an append below IP entries.
  for (size_t i = 0; i < table_row; ++i) index += list.types[i] == new_type ? 1 : 0;
  index = std::min<uint64_t>(index, to.is_empty() ? 0 : to.row_count());
  // Both changes must succeed on the copies before either matrix is stored; otherwise a box could
  // vanish from one without reaching the other.
  if (!from.remove_row(old_row) || !to.insert_row(index, std::move(values))) return false;
  store_matrix(settings, old_type == 1, from);
  store_matrix(settings, resistivity, to);
  list.types[table_row] = new_type;
  list.rows[table_row] = index;
  renumber(list, table_row, old_type, old_row, -1);
  renumber(list, table_row, new_type, index, +1);
  return true;
}

bool delete_anomaly(AnomalyList& list, RunSettings& settings, size_t table_row) {
  if (table_row >= list.size()) return false;
  const bool resistivity = list.types[table_row] == 1;
  const uint64_t row = list.rows[table_row];
  Matrix work;
  if (!copy_matrix(matrix_of(settings, resistivity), work)) return false;
  // A row number past the end of the matrix is no failure: the matrix stays as it is and the list
  // entry is still dropped.
  if (row < work.row_count() && !work.remove_row(row)) return false;
  store_matrix(settings, resistivity, work);
  const uint8_t type = list.types[table_row];
  list.types.erase(list.types.begin() + static_cast<std::ptrdiff_t>(table_row));
  list.rows.erase(list.rows.begin() + static_cast<std::ptrdiff_t>(table_row));
  // The entry is already erased, so no index needs excepting; SIZE_MAX matches none.
  renumber(list, SIZE_MAX, type, row, -1);
  return true;
}

std::vector<double> padded_mesh_box(const RunSettings& settings) {
  std::vector<double> box = {-1, 1, -1, 1, -1, 1};
  // Lists that do not build give the small box; no message for it.
  bool built = false;
  MeshRegion region;
  DoubleArray x, y, z;
  Int64Array pads[4];
  {
    const ThreadReportScope quiet({nullptr, nullptr, nullptr});
    // The first failing step ends the chain. The pads are copied because merge_axis_breaks takes
    // its lists as rvalues and the settings are const here.
    built = mesh_region_from_settings(region, settings) && check_grid_estimate(region, settings) &&
            axis_nodes_from_sizes(settings.foreground_x_min, settings.dim_grid_x, settings.foreground_x_max, x) &&
            pads[0].assign(settings.pads_x_min) && pads[1].assign(settings.pads_x_max) &&
            merge_axis_breaks(std::move(pads[0]), std::move(pads[1]), settings.dim_grid_x, x) &&
            axis_nodes_from_sizes(settings.foreground_y_min, settings.dim_grid_y, settings.foreground_y_max, y) &&
            pads[2].assign(settings.pads_y_min) && pads[3].assign(settings.pads_y_max) &&
            merge_axis_breaks(std::move(pads[2]), std::move(pads[3]), settings.dim_grid_y, y) &&
            build_padded_axis(z, region, settings);
  }
  // Runs whether or not the build succeeded, before the early return below.
  destroy_grid_axes(region);
  if (!built || x.count == 0 || y.count == 0 || z.count == 0) return box;
  const DoubleArray* axes[3] = {&x, &y, &z};
  for (int k = 0; k < 3; ++k) {
    const DoubleArray& a = *axes[k];
    // Scans all nodes instead of taking the two ends, so the limits do not depend on the node
    // order.
    box[2 * k] = *std::min_element(a.data, a.data + a.count);
    box[2 * k + 1] = *std::max_element(a.data, a.data + a.count);
  }
  return box;
}

bool append_anomaly(AnomalyList& list, RunSettings& settings) {
  const std::vector<double> box = padded_mesh_box(settings);
  DoubleArray row;
  row.push_back(0);
  for (double v : box) row.push_back(v);
  row.push_back(kAppendedAnomalyValue);
  // The results of push_back are not looked at one by one; a row short of 1 kind + 6 limits + 1
  // value is caught here.
  if (row.count != kAnomalyColumns) return false;
  Matrix work;
  if (!copy_matrix(settings.res_anomaly, work) || !work.append_row(row)) return false;
  const uint64_t index = work.row_count() - 1;
  store_matrix(settings, true, work);
  list.types.push_back(1);
  list.rows.push_back(index);
  return true;
}

AnomalyCellEdit apply_anomaly_cell_edit(AnomalyList& list, RunSettings& settings, size_t table_row, int column,
                                        const std::vector<WString>& texts) {
  AnomalyCellEdit edit;
  if (table_row >= list.size() || column < 0 || static_cast<size_t>(column) >= texts.size()) return edit;
  if (column == 0) {
    edit.marked = {0};
    // Any text other than "Res" selects IP. Choosing the type the row already has counts as
    // accepted.
    edit.accepted = set_anomaly_type(list, settings, table_row, texts[0].view() == u"Res");
    return edit;
  }
  if (column > 8) return edit;
  const bool resistivity = list.types[table_row] == 1;
  Matrix work;
  if (!copy_matrix(matrix_of(settings, resistivity), work)) return edit;
  const uint64_t row = list.rows[table_row];
  // Guards the at() calls below against a stale row number or a matrix with too few columns.
  const bool row_ok = row < work.row_count() && work.column_count() >= kAnomalyColumns;
  if (column == 1) {
    edit.marked = {1};
    if (!row_ok) return edit;
    work.at(row, 0) = texts[1].view() == u"Anomaly to Flat Grid" ? 1.0 : 0.0;
    edit.accepted = true;
  } else if (column <= 7) {
    // Either cell of a pair leads to its min column: column 5 gives first = 4, so cells 4 and 5
    // are checked together. They go to matrix columns 3 and 4, one lower because the type column
    // has no place in the matrix.
    const int first = column % 2 == 0 ? column : column - 1;  // 2-3, 4-5, 6-7
    edit.marked = {first, first + 1};
    double lo = 0, hi = 0;
    // Both limits are parsed again whichever was edited. Writing the test as !(lo < hi) refuses
    // equal limits and also NaN.
    if (!row_ok || static_cast<size_t>(first + 1) >= texts.size() || !number_in(texts[first], lo) ||
        !number_in(texts[first + 1], hi) || !(lo < hi)) {
      return edit;
    }
    work.at(row, static_cast<uint64_t>(first - 1)) = lo;
    work.at(row, static_cast<uint64_t>(first)) = hi;
    edit.accepted = true;
  } else {
    edit.marked = {8};
    double v = 0;
    if (!row_ok || !number_in(texts[8], v) || !(v > 0)) return edit;
    work.at(row, 7) = v;
    edit.accepted = true;
  }
  // Refused edits have returned by now, so their working copy is dropped and the settings stay
  // unchanged.
  store_matrix(settings, resistivity, work);
  return edit;
}

KeptValueStatistics kept_value_statistics(const DoubleArray& values, const ByteArray& skip) {
  std::vector<double> kept;
  for (uint64_t i = 0; i < values.count; ++i) {
    // A skip array shorter than the values leaves the remaining values kept.
    if (i < skip.count && skip.data[i] != 0) continue;
    kept.push_back(values.data[i]);
  }
  KeptValueStatistics stats;
  if (kept.empty()) return stats;
  double sum = 0;
  for (double v : kept) sum += v;
  stats.average = sum / static_cast<double>(kept.size());
  std::sort(kept.begin(), kept.end());
  // For 1, 2, 3, 10 the index is 4 / 2 = 2, so the median is 3, while the average is 4.
  stats.median = kept[kept.size() / 2];
  return stats;
}

WString data_statistics_text(const KeptValueStatistics& resistivity, const KeptValueStatistics& ip) {
  // Copies the characters out, since the formatted string is a temporary that ends with this
  // statement.
  auto number = [](double v) { return std::u16string(format_double(round_to_significant_digits(v, 4)).view()); };
  std::u16string text = u"Data Statistics Resistivity:\r\n";
  text += u"Average= " + number(resistivity.average) + u" [ohm*m]\r\n";
  text += u"Median= " + number(resistivity.median) + u" [ohm*m]\r\n";
  text += u"\r\n\r\n";
  text += u"Data Statistics IP:\r\n";
  text += u"Average= " + number(ip.average) + u" [mV/m]\r\n";
  text += u"Median= " + number(ip.median) + u" [mV/m]\r\n";
  return wstring_from_utf16(text);
}
