/*
 * Describes the widgets of the settings forms as tables of labels and member pointers, and
 * converts between widget numbers and settings members. A form walks one of the tables and passes
 * each entry to read_form_field or write_form_field, which pick the member pointer by the entry's
 * kind. The mesh grid has its own table, in which a cell's row picks the axis and its column picks
 * the minimum, step or maximum. Writers check the value before they store it, so a refused entry
 * leaves the settings as they were.
 */
#include "code/seismic/settings_forms.h"

#include <cmath>

#include "code/wxvtkpanel/entry_number.h"
#include "core/change_stamp.h"
#include "core/number_format.h"

namespace {

using S = SeismicSettings;
using K = FormFieldKind;

// These four builders keep kind and pointer in step: each fills the one pointer slot that its kind
// reads and leaves the others null. An entry whose kind named a null slot would be undefined to
// read or write.
constexpr FormField real(const char16_t* label, double S::* m, int row = 0) {
  return {label, K::kReal, m, nullptr, nullptr, nullptr, row};
}
constexpr FormField uwhole(const char16_t* label, uint64_t S::* m, int row = 0) {
  return {label, K::kUnsignedWhole, nullptr, m, nullptr, nullptr, row};
}
constexpr FormField swhole(const char16_t* label, int64_t S::* m, int row = 0) {
  return {label, K::kSignedWhole, nullptr, nullptr, m, nullptr, row};
}
constexpr FormField flag(const char16_t* label, bool S::* m, int row = 0) {
  return {label, K::kFlag, nullptr, nullptr, nullptr, m, row};
}

// Entries stand in the order in which the form shows them, so moving a line moves its widget.
const FormField kForward[] = {
    real(u"Source Central Freq", &S::source_central_freq),
    real(u"Source Amplitude", &S::source_amplitude),
    real(u"Record Length", &S::record_length),
    real(u"Time Step", &S::time_step),
    uwhole(u"Addictional Gaussing Nodes", &S::addictional_gaussing_nodes),
    flag(u"Use High Resolution", &S::use_high_resolution),
    flag(u"Use Parallel Computation", &S::use_parallel_computation),
};

const FormField kInverse[] = {
    uwhole(u"Max Num Iterations", &S::max_num_iterations),
    real(u"Triad Angle", &S::inv_triad_angle),
    flag(u"Apply Filter to Data", &S::inv_filterdata),
    flag(u"Compute Default Model", &S::inv_computedefaultmodel),
    real(u"Smoot factor (m)", &S::inv_smooth_factor),
    real(u"Min Frequency", &S::inv_freq_min),
    real(u"Max Frequency", &S::inv_freq_max),
    real(u"Frequency Step", &S::inv_freq_step),
    real(u"Vs @ F Min", &S::inv_vs_min),
    real(u"Vs @ F Max", &S::inv_vs_max),
    flag(u"Auto-adjust Vs Min/Max", &S::inv_autoadjust_vs_min_max),
};

// Fields that share a row number stand next to each other, such as the two desired frequencies in
// row 6.
const FormField kPrivate[] = {
    swhole(u"fl_anis", &S::fl_anis, 1),
    swhole(u"fl_diss", &S::fl_diss, 1),
    swhole(u"fl_hrmp", &S::fl_hrmp, 2),
    swhole(u"fl_fti", &S::fl_fti, 2),
    swhole(u"fl_ips", &S::fl_ips, 3),
    swhole(u"fl_dsc", &S::fl_dsc, 3),
    real(u"descent_step", &S::descent_step, 4),
    swhole(u"M_tX", &S::M_tX, 5),
    real(u"f_fmin_desired", &S::f_fmin_desired, 6),
    real(u"f_fmax_desired", &S::f_fmax_desired, 6),
    swhole(u"pad", &S::pad, 7),
    swhole(u"wnd", &S::wnd, 7),
    real(u"wndp", &S::wndp, 8),
    real(u"misfit_perc_limit", &S::misfit_perc_limit, 8),
    swhole(u"maximum_number_of_checkpoints", &S::maximum_number_of_checkpoints, 9),
    swhole(u"maximum_checkpoints_buffer_dim", &S::maximum_checkpoints_buffer_dim, 10),
};

// A field of an arrival-time key, with its set flag.
constexpr FormField keyed(FormField field, bool ArrivalTimeKeysSet::* set_flag) {
  field.set_flag = set_flag;
  return field;
}

using A = ArrivalTimeKeysSet;
// Each key names its member twice, once in the settings and once among the set flags; the two
// names must match, or a write would raise the flag of another key.
const FormField kArrivalTime[] = {
    keyed(flag(u"atinv_initializemodel", &S::atinv_initializemodel), &A::atinv_initializemodel),
    keyed(flag(u"atinv_usesourcedelay", &S::atinv_usesourcedelay), &A::atinv_usesourcedelay),
    keyed(flag(u"atinv_usefastevolution", &S::atinv_usefastevolution), &A::atinv_usefastevolution),
    keyed(uwhole(u"atinv_max_num_iterations", &S::atinv_max_num_iterations), &A::atinv_max_num_iterations),
    keyed(uwhole(u"atinv_smooth_factor", &S::atinv_smooth_factor), &A::atinv_smooth_factor),
    keyed(real(u"atinv_therror", &S::atinv_therror), &A::atinv_therror),
};
const FormField kMeshChecks[] = {
    flag(u"Flat Grid", &S::flat_grid),
    flag(u"Use Objects in Topography", &S::use_obj_in_topography),
    flag(u"Update Z Surface of Objects", &S::update_z_surface_obj),
    flag(u"Flat Bottom", &S::flat_z_bottom),
    flag(u"Adapt Grid To Objects", &S::adapt_grid_to_obj),
};

// 2^63 and 2^64 as doubles: the first values a truncated double can no
// longer be converted to.
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

}  // namespace

std::span<const FormField> forward_form_fields() noexcept { return kForward; }
std::span<const FormField> inverse_form_fields() noexcept { return kInverse; }
std::span<const FormField> private_form_fields() noexcept { return kPrivate; }
std::span<const FormField> mesh_form_checks() noexcept { return kMeshChecks; }
std::span<const FormField> arrival_time_form_fields() noexcept { return kArrivalTime; }

bool whole_number_from_value(double value, uint64_t& out) noexcept {
  if (!std::isfinite(value)) return false;
  const double t = std::trunc(value);
  // The upper bound is exclusive because the largest uint64_t has no double of its own and would
  // round up to 2^64.
  if (t < 0.0 || t >= kTwo64) return false;
  out = static_cast<uint64_t>(t);
  return true;
}

bool whole_number_from_value(double value, int64_t& out) noexcept {
  if (!std::isfinite(value)) return false;
  const double t = std::trunc(value);
  // The bounds differ in kind: -2^63 is itself a valid int64_t and passes, 2^63 is one too many
  // and is refused.
  if (t < -kTwo63 || t >= kTwo63) return false;
  out = static_cast<int64_t>(t);
  return true;
}

double read_form_field(const SeismicSettings& settings, const FormField& field) noexcept {
  switch (field.kind) {
    case K::kReal: return settings.*field.real;
    // A double holds whole numbers exactly up to 2^53; larger ones may come back rounded, so
    // writing an untouched widget back could alter the member.
    case K::kUnsignedWhole: return static_cast<double>(settings.*field.unsigned_whole);
    case K::kSignedWhole: return static_cast<double>(settings.*field.signed_whole);
    case K::kFlag: return settings.*field.flag ? 1.0 : 0.0;
  }
  // Reached only by a kind outside the enumeration.
  return 0.0;
}

namespace {

// Stores the value without touching the set flag. The whole-number cases pass the member itself as
// the output, which the conversion writes only on success.
bool store_form_field(SeismicSettings& settings, const FormField& field, double value) noexcept {
  switch (field.kind) {
    case K::kReal:
      if (!std::isfinite(value)) return false;
      settings.*field.real = value;
      return true;
    case K::kUnsignedWhole: return whole_number_from_value(value, settings.*field.unsigned_whole);
    case K::kSignedWhole: return whole_number_from_value(value, settings.*field.signed_whole);
    // Any non-zero value counts as true, even a NaN, since NaN != 0.0 holds.
    case K::kFlag: settings.*field.flag = value != 0.0; return true;
  }
  return false;
}

}  // namespace

bool write_form_field(SeismicSettings& settings, const FormField& field, double value) noexcept {
  if (!store_form_field(settings, field, value)) return false;
  // Raised only after the value was stored, so a refused entry does not mark its key as set.
  // Fields built without keyed have a null set_flag and skip this.
  if (field.set_flag != nullptr) settings.atinv_set.*field.set_flag = true;
  return true;
}

// 2.5 gives 3, 0.4 gives 0 and 7 gives 5. A value that is not finite gives 0, positive infinity
// included. The clamp comes before the cast, which keeps the conversion in range.
uint64_t absorbing_layers_from_slider(double value) noexcept {
  if (!std::isfinite(value) || value <= 0.0) return 0;
  const double r = std::round(value);
  return r >= kAbsorbingLayerMax ? static_cast<uint64_t>(kAbsorbingLayerMax) : static_cast<uint64_t>(r);
}

double background_slider_start(const DoubleArray& list) noexcept {
  return list.count != 0 && list.data != nullptr ? list.data[0] : kBackgroundMin;
}

// Builds the new list aside and swaps it in only once it is complete, so a failed allocation
// leaves the old elements in place.
bool set_single_element_list(DoubleArray& list, double value) noexcept {
  DoubleArray one;
  if (!one.push_back(value)) return false;
  list.swap(one);
  return true;
}

const char16_t* const kMeshGridRowLabels[kMeshGridRows] = {u"X", u"Y", u"Z"};
const char16_t* const kMeshGridColumnLabels[kMeshGridColumns] = {u"Min", u"Step", u"Max"};

namespace {

// The minimum is a single number, while step and maximum are lists of which the grid shows the
// first element.
struct MeshGridRow {
  double S::* min;
  DoubleArray S::* step;
  DoubleArray S::* max;
};

// The order of these rows must match kMeshGridRowLabels, because both are indexed by the same row
// number.
constexpr MeshGridRow kMeshGrid[kMeshGridRows] = {
    {&S::foreground_x_min, &S::dim_grid_x, &S::foreground_x_max},
    {&S::foreground_y_min, &S::dim_grid_y, &S::foreground_y_max},
    {&S::foreground_z_min, &S::dim_grid_z, &S::foreground_z_max},
};

bool in_grid(int row, int column) noexcept {
  return row >= 0 && row < kMeshGridRows && column >= 0 && column < kMeshGridColumns;
}

}  // namespace

WString mesh_grid_cell_text(const SeismicSettings& settings, int row, int column) noexcept {
  if (!in_grid(row, column)) return WString();
  const MeshGridRow& r = kMeshGrid[row];
  if (column == 0) return format_double(settings.*r.min);
  // Column 0 was handled above, so this is either 1 for the step or 2 for the maximum.
  const DoubleArray& list = settings.*(column == 1 ? r.step : r.max);
  return list.count != 0 && list.data != nullptr ? format_double(list.data[0]) : WString();
}

// The cell and the text are both checked before anything is stored. Editing a step list of 5, 10,
// 20 to 8 leaves the single element 8, so the elements the grid does not show are dropped as well.
// Running out of memory also returns false, with the list unchanged.
bool edit_mesh_grid_cell(SeismicSettings& settings, int row, int column, const WString& text) noexcept {
  if (!in_grid(row, column)) return false;
  double number = 0;
  if (!parse_entry_number(copy_wstring(text), number)) return false;
  const MeshGridRow& r = kMeshGrid[row];
  if (column == 0) {
    settings.*r.min = number;
    return true;
  }
  return set_single_element_list(settings.*(column == 1 ? r.step : r.max), number);
}

// Joins the two stamps that stale and changed_since compare with. If the root's stamp was 12 and
// read_at becomes 15, a widget stamped 14 counts as set by the form, one stamped 17 as changed by
// the user, and a root stamp of 20 makes the reading stale. Marking before the widgets are filled
// would make them all look edited.
void FormReading::mark_read(uint32_t root_settings_stamp) noexcept {
  settings_stamp = root_settings_stamp;
  take_change_stamp(read_at);
  done = true;
}
