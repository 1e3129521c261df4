/*
 * Finds measurements and electrodes worth removing from a project, removes them, and sets the mesh
 * options that suit its electrodes and topography. Planning derives the limits from the data and
 * stores the values of the tested columns; the trial counts hits on a copy, and applying the same
 * plan changes the live table. The stored values match the table row by row, so a plan has to be
 * used before the rows change.
 */
#include "code/ert/data_checks/pre_run_check.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "code/ert/data_checks/quad_filters.h"
#include "code/ert/electrode_view.h"
#include "code/i18n/column_labels.h"
#include "code/i18n/message_catalog.h"
#include "core/change_stamp.h"
#include "core/number_format.h"
#include "core/progress_node.h"
#include "ert/editing/settings_updaters.h"
#include "ert/model/data_columns.h"
#include "generated/i18n/catalog/measurement_columns.h"

namespace {

constexpr double kLowMeanCurrent = 10.0;  // mA
constexpr double kVoltageLimit = 0.1;     // mV
constexpr double kStdDevLimit = 5.0;      // %
constexpr double kIpLimit = 100.0;        // mV/V

bool valid_value(double x) noexcept { return x != 0.0 && x != -1.0; }

void set_test(AutoFilterTest& t, const ErtProjectData& p, const MessageEntry& label, int mode, double min,
              double max) {
  t.label = wstring_from_utf16(tr(label));
  t.mode = mode;
  t.min = min;
  t.max = max;
  // The column is looked up by its translated label. When held is false, both the trial and the
  // real run pass over this test.
  t.held = column_values_held(copy_wstring(t.label), p.settings, p.electrodes, p.quadrupoles, p.derived, t.values,
                              translated_column_label);
}

bool uses_listed(const QuadrupoleTable& q, uint64_t row, const ByteArray& listed) noexcept {
  for (uint64_t c = 0; c < 4; ++c) {
    const int64_t e = q.electrodes.at(row, c);
    if (e >= 0 && static_cast<uint64_t>(e) < listed.count && listed.data[e] != 0) return true;
  }
  return false;
}

}  // namespace

// Magnitudes keep opposite polarities from cancelling: -200 and 200 average 200, so the threshold
// is 0.1, whereas -4 and 6 average 5 and give 0.01. A failed copy falls back to 0.1.
double auto_filter_current_threshold(const DoubleArray& currents) noexcept {
  DoubleArray magnitudes;
  if (!magnitudes.assign(currents)) return 0.1;
  magnitudes.abs_in_place();
  return magnitudes.mean() < kLowMeanCurrent ? 0.01 : 0.1;
}

// Mean plus three standard deviations of the valid values: 100, 0, -1, 100 leaves two equal values
// and a limit of 100. Without a valid value the limit is 3000000, and NaN reports a failed
// allocation.
double auto_filter_res_limit(const DoubleArray& app_res) noexcept {
  DoubleArray valid;
  for (uint64_t i = 0; i < app_res.count; ++i) {
    if (valid_value(app_res.data[i]) && !valid.push_back(app_res.data[i])) return NAN;
  }
  if (valid.count == 0) return 3.0 * 1000000.0;
  return valid.mean() + 3.0 * valid.std_deviation();
}

// Lists, by rising index, the electrodes whose rows as A or B all carry less than the threshold.
// At 0.1, currents of 0.02 and 0.05 list an electrode, and one more row with 0.5 takes it off.
// Electrodes used only as M or N are never listed; an allocation failure gives an empty list.
Int64Array low_current_electrodes(const QuadrupoleTable& q, uint64_t electrode_count, const DoubleArray& currents,
                                  double threshold) noexcept {
  Int64Array list;
  ByteArray used, strong;
  if (!used.resize(electrode_count) || !strong.resize(electrode_count)) return list;
  used.fill(0);
  strong.fill(0);
  const uint64_t n = std::min({q.count, q.electrodes.rows, currents.count});
  for (uint64_t i = 0; i < n; ++i) {
    for (uint64_t c = 0; c < 2; ++c) {
      const int64_t e = q.electrodes.at(i, c);
      if (e < 0 || static_cast<uint64_t>(e) >= electrode_count) continue;
      used.data[e] = 1;
      // The negated test makes a NaN current count as strong, so such a row keeps its electrodes
      // off the list.
      if (!(std::fabs(currents.data[i]) < threshold)) strong.data[e] = 1;
    }
  }
  for (uint64_t e = 0; e < electrode_count; ++e) {
    if (used.data[e] != 0 && strong.data[e] == 0 && !list.push_back(static_cast<int64_t>(e))) return Int64Array();
  }
  return list;
}

bool plan_auto_filter(const ErtProjectData& p, AutoFilterPlan& plan) noexcept {
  DoubleArray currents, app_res;
  column_values_held(wstring_from_utf16(tr(msg_i_ma)), p.settings, p.electrodes, p.quadrupoles, p.derived, currents,
                     translated_column_label);
  column_values_held(wstring_from_utf16(tr(msg_app_res_ohm_m)), p.settings, p.electrodes, p.quadrupoles, p.derived,
                     app_res, translated_column_label);
  const double q = auto_filter_current_threshold(currents);
  const double u = auto_filter_res_limit(app_res);
  plan.current_threshold = q;
  plan.res_limit = u;
  plan.low_current = low_current_electrodes(p.quadrupoles, p.electrodes.count, currents, q);
  set_test(plan.tests[0], p, msg_i_ma, kFilterInside, -q, q);
  set_test(plan.tests[1], p, msg_v_mv, kFilterInside, -kVoltageLimit, kVoltageLimit);
  set_test(plan.tests[2], p, msg_stddev_v_perc, kFilterOutside, -kStdDevLimit, kStdDevLimit);
  set_test(plan.tests[3], p, msg_app_res_ohm_m, kFilterOutside, 0.0, u);
  set_test(plan.tests[4], p, msg_ip_mv_v, kFilterOutside, 0.0, kIpLimit);
  return true;
}

bool AutoFilterTrial::worth_asking() const noexcept {
  for (int64_t c : counts) {
    if (c != 0) return true;
  }
  return low_current_in_use;
}

bool trial_auto_filter(const QuadrupoleTable& quadrupoles, const AutoFilterPlan& plan,
                       AutoFilterTrial& trial) noexcept {
  trial = AutoFilterTrial();
  // The trial works on a copy: the live table is never touched, so a
  // failure half-way cannot leave it changed.
  QuadrupoleTable copy;
  if (!copy.copy_from(quadrupoles)) return false;
  for (uint64_t t = 0; t < kAutoFilterTests; ++t) {
    const AutoFilterTest& test = plan.tests[t];
    if (test.held) trial.counts[t] = skip_rows_by_value(copy, test.values, test.mode, test.min, test.max);
  }
  ByteArray listed;
  int64_t largest = -1;
  for (uint64_t i = 0; i < plan.low_current.count; ++i) largest = std::max(largest, plan.low_current.data[i]);
  // One flag per index up to the largest listed, so electrodes 2 and 7 need 8 bytes; an empty list
  // leaves largest at -1 and skips the search.
  if (largest >= 0 && listed.resize(static_cast<uint64_t>(largest) + 1)) {
    listed.fill(0);
    for (uint64_t i = 0; i < plan.low_current.count; ++i) listed.data[plan.low_current.data[i]] = 1;
    const uint64_t n = std::min(quadrupoles.count, quadrupoles.electrodes.rows);
    for (uint64_t i = 0; i < n && !trial.low_current_in_use; ++i) {
      // Reads the flags of the live table, not of the copy, so rows the tests have just skipped
      // can still show an electrode in use.
      const bool skipped = i < quadrupoles.skip.count && quadrupoles.skip.data[i] != 0;
      trial.low_current_in_use = !skipped && uses_listed(quadrupoles, i, listed);
    }
  }
  return true;
}

int64_t apply_auto_filter(ErtProjectData& project, const AutoFilterPlan& plan) noexcept {
  int64_t total = 0;
  // Goes before the value tests. The trial leaves this step out of its copy, so the tests here can
  // start from more skipped rows.
  if (plan.low_current.count > 0) total += skip_quads_on_electrodes(project, plan.low_current);
  for (const AutoFilterTest& test : plan.tests) {
    if (!test.held) continue;
    const int64_t count = skip_rows_by_value(project.quadrupoles, test.values, test.mode, test.min, test.max);
    // Decided from the values and limits, not from count; the log entry below is written even for
    // a count of 0.
    if (any_filter_hit(test.values, test.mode, test.min, test.max)) take_change_stamp(project.quadrupole_stamp);
    log_quad_filter(project, copy_wstring(test.label), false, false, test.mode, quad_filter_mode_text(test.mode),
                    test.min, test.max, count);
    total += count;
  }
  return total;
}

WString auto_filter_report(const ElectrodeTable& electrodes, const Int64Array& low_current, int64_t total,
                           int64_t distinct_ids) noexcept {
  std::u16string t;
  if (low_current.count > 0) {
    // LF before CR, as the report has always been written.
    t += u"Some electrode was working bad:\n\r";
    for (uint64_t i = 0; i < low_current.count; ++i) {
      t += electrode_group_label(electrodes, static_cast<uint64_t>(low_current.data[i])).view();
      t += u"\r\n";
    }
    t += u"\r\n";
  }
  // Two significant digits: 37 of 240 is 15.4166 and becomes 15. Zero ids give 0 instead of a
  // division by zero.
  const double percent =
      distinct_ids == 0 ? 0.0
                        : round_to_significant_digits(static_cast<double>(total) * 100.0 / static_cast<double>(distinct_ids), 2);
  t += u"Total measurements removed: ";
  t += format_double(static_cast<double>(total)).view();
  t += u'/';
  t += format_double(static_cast<double>(distinct_ids)).view();
  t += u" [";
  t += format_double(percent).view();
  t += u"%]";
  return wstring_from_utf16(t);
}

// Compares exactly with the first electrode, without a tolerance. An empty table, or a z or
// elevation column shorter than the table, counts as level.
bool electrodes_level(const ElectrodeTable& e) noexcept {
  if (e.count == 0 || e.z.count < e.count || e.terrain_elevation.count < e.count) return true;
  for (uint64_t i = 1; i < e.count; ++i) {
    if (e.z.data[i] != e.z.data[0] || e.terrain_elevation.data[i] != e.terrain_elevation.data[0]) return false;
  }
  return true;
}

// Outside the flat case exactly one of the two electrode options is on: level electrodes with a
// topography take update_z_surface_electrodes, uneven ones use_elec_in_topography. The flat case
// leaves flat_z_bottom as it was.
void set_auto_mesh_layout(RunSettings& s, bool level, bool has_topography) noexcept {
  if (level && !has_topography) {
    s.flat_grid.value = true;
    s.update_z_surface_electrodes.value = false;
    s.use_elec_in_topography.value = false;
    return;
  }
  s.flat_grid.value = false;
  s.flat_z_bottom.value = false;
  s.update_z_surface_electrodes.value = level;
  s.use_elec_in_topography.value = !level;
}

bool prepare_auto_mesh_settings(ErtProjectData& p) noexcept {
  ProgressNode progress;
  if (!update_settings(progress, kSettingMesh, p.settings, p.electrodes, p.quadrupoles, p.derived) ||
      !update_settings(progress, kSettingModel, p.settings, p.electrodes, p.quadrupoles, p.derived)) {
    return false;
  }
  // Comes after both updates so that these flags have the last word; a failed update returns
  // before they are touched.
  set_auto_mesh_layout(p.settings, electrodes_level(p.electrodes), p.topography.surface_count() > 0);
  return true;
}
