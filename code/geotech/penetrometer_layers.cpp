/*
 * Applies the rules of a penetrometer test's layer matrix as it comes from a JSON record, a text
 * file, typed cells or row edits, and turns it back into record lists, cell texts and histogram
 * bars. Loading, importing and appending fill a second matrix and move it into place as the last
 * step, so a failure never leaves a half-filled one. Only thickness and shots are stored for these
 * uses; depths are worked out from the thicknesses on request.
 */
#include "code/geotech/penetrometer_layers.h"

#include <cmath>
#include <utility>

#include "code/geotech/layer_depths.h"
#include "code/wxvtkpanel/entry_number.h"
#include "core/json_members.h"
#include "core/number_format.h"
#include "core/text_table.h"

namespace {

constexpr double kEmptyTestThickness = 0.1;
constexpr double kBarShare = 0.9;

WString key(const char16_t* text) { return wstring_from_utf16(text); }

}  // namespace

void load_penetrometer_layers(JsonValue& record, Matrix& layers) noexcept {
  // Cleared first, so each early return below leaves no layers instead of those from an earlier
  // record.
  layers.release();
  DoubleArray thk, num;
  uint64_t it_thk = 0, it_num = 0;
  if (!get_json_member_number_list(record, key(u"datathk"), thk, it_thk)) return;
  if (!get_json_member_number_list(record, key(u"datanum"), num, it_num)) return;
  if (thk.count != num.count || thk.count == 0) return;
  for (uint64_t i = 0; i < thk.count; ++i) {
    if (!std::isfinite(thk.data[i]) || thk.data[i] <= 0) return;
    // Rounding comes before the test: 0.4 becomes 0 and rejects the whole record, while 0.5
    // becomes 1 and passes.
    num.data[i] = std::round(num.data[i]);
    if (!std::isfinite(num.data[i]) || num.data[i] <= 0) return;
  }
  Matrix read;
  if (!read.resize(thk.count, 2)) return;
  for (uint64_t i = 0; i < thk.count; ++i) {
    read.at(i, 0) = thk.data[i];
    read.at(i, 1) = num.data[i];
  }
  layers = std::move(read);
}

bool save_penetrometer_layers(const Matrix& layers, JsonValue& record) noexcept {
  DoubleArray thk, num;
  if (layers.has_data() && layers.cols >= 2) {
    thk = layers.column_to_array(0);
    num = layers.column_to_array(1);
  }
  return set_json_member_number_list(record, key(u"datathk"), thk, false) &&
         set_json_member_number_list(record, key(u"datanum"), num, false);
}

PenetrometerImport read_penetrometer_file(const WString& path, Matrix& layers) noexcept {
  Matrix read;
  if (!read_number_matrix_file(read, copy_wstring(path)) || !read.has_data() || read.cols < 2)
    return PenetrometerImport::kCannotLoad;
  // Covers further columns as well as the first two, so one infinite value anywhere stops the
  // import.
  for (uint64_t k = 0; k < read.count; ++k)
    if (!std::isfinite(read.data[k])) return PenetrometerImport::kCannotLoad;
  for (uint64_t i = 0; i < read.rows; ++i) read.at(i, 1) = std::round(read.at(i, 1));
  // Runs after the rounding, so a shot number of 0.4 is reported as not positive rather than
  // stored as 0.
  for (uint64_t k = 0; k < read.count; ++k)
    if (read.data[k] <= 0) return PenetrometerImport::kMustBePositive;
  layers = std::move(read);
  return PenetrometerImport::kLoaded;
}

WString penetrometer_file_text(const Matrix& layers) noexcept { return format_matrix(layers); }

WString penetrometer_cell_text(const Matrix& layers, uint64_t row, int column) noexcept {
  if (!layers.has_data() || row >= layers.rows || layers.cols < 2) return WString();
  switch (column) {
    case kDpmThickness: return format_double(layers.at(row, 0));
    case kDpmStartDepth: return format_double(layer_start_depth(layers.data, row));
    case kDpmEndDepth: return format_double(layer_end_depth(layers.data, row));
    case kDpmShots: return format_double(layers.at(row, 1));
    default: return WString();
  }
}

LayerEdit store_penetrometer_cell(Matrix& layers, uint64_t row, int column, const WString& text) noexcept {
  if (!layers.has_data() || row >= layers.rows || layers.cols < 2) return LayerEdit::kIgnored;
  if (column != kDpmThickness && column != kDpmShots) return LayerEdit::kIgnored;
  double v = 0;
  if (!parse_entry_number(copy_wstring(text), v)) return LayerEdit::kBadParameter;
  if (column == kDpmThickness) {
    if (v <= 0) return LayerEdit::kMustBePositive;
    layers.at(row, 0) = v;
    return LayerEdit::kStored;
  }
  // Rounded before the sign test: -0.4 becomes zero and is stored, -0.5 becomes -1 and is refused.
  v = std::round(v);
  if (v < 0) return LayerEdit::kMustBePositive;
  layers.at(row, 1) = v;
  return LayerEdit::kStored;
}

bool append_penetrometer_layers(Matrix& layers, int64_t at, uint64_t count) noexcept {
  const bool empty = !layers.has_data();
  const uint64_t cols = empty ? 2 : layers.cols;
  double thickness = kEmptyTestThickness;
  if (!empty) {
    const uint64_t model = (at >= 0 && static_cast<uint64_t>(at) < layers.rows) ? static_cast<uint64_t>(at)
                                                                                 : layers.rows - 1;
    thickness = layers.at(model, 0);
  }
  const uint64_t old_rows = empty ? 0 : layers.rows;
  Matrix grown;
  if (!grown.resize(old_rows + count, cols)) return false;
  // New rows get only columns 0 and 1 below; this sets their further columns, which would
  // otherwise be left unset.
  grown.fill(0);
  for (uint64_t c = 0; c < cols; ++c)
    for (uint64_t r = 0; r < old_rows; ++r) grown.at(r, c) = layers.at(r, c);
  for (uint64_t r = old_rows; r < old_rows + count; ++r) {
    grown.at(r, 0) = thickness;
    grown.at(r, 1) = 1;
  }
  // The caller's matrix is untouched until here, so running out of memory loses no layers.
  layers = std::move(grown);
  return true;
}

bool delete_penetrometer_layers(Matrix& layers, const Int64Array& rows) noexcept {
  if (!layers.has_data()) return true;
  Int64Array kept_rows;
  // Despite its name, kept_rows collects the rows to remove: those in the list that exist in the
  // matrix.
  for (uint64_t k = 0; rows.has_data() && k < rows.count; ++k) {
    const int64_t r = rows.data[k];
    if (r >= 0 && static_cast<uint64_t>(r) < layers.rows && !kept_rows.push_back(r)) return false;
  }
  return layers.remove_listed_rows(std::move(kept_rows));
}

double histogram_shot_width(double meters_per_shot) noexcept {
  const double w = std::fabs(meters_per_shot);
  return w == 0 ? 0.1 : w;
}

DynArray<HistogramBar> histogram_bars(const Matrix& layers, double shot_width) noexcept {
  DynArray<HistogramBar> bars;
  if (!layers.has_data() || layers.cols < 2 || !bars.resize(layers.rows)) return bars;
  double top = 0;
  for (uint64_t i = 0; i < layers.rows; ++i) {
    const double t = layers.at(i, 0);
    // For a 2 m layer below a 1 m layer, with 5 shots at width 0.1, the bar runs from -1 to -2.8
    // and is 0.5 long.
    bars.data[i] = HistogramBar{top, top - kBarShare * t, shot_width * layers.at(i, 1)};
    top -= t;
  }
  return bars;
}
