#pragma once
// The decisions of the check before a run: whether a fresh survey on a
// regular line may be cleaned automatically (the auto-filter: a current
// threshold Q, an apparent-resistivity limit U, the electrodes that only
// ever carried a low current and five value tests), what the trial pass
// would remove, the report of what was removed, and the settings of the
// automatic mesh. The questions and the mesh generation itself belong to
// the toolkit layer.
#include <array>
#include <cstdint>

#include "code/ert/ert_project_data.h"
#include "core/dyn_array.h"
#include "core/wstring.h"

// One value test of the auto-filter: its column (catalogue label in the
// current language), filter mode and limits as logged, and the column's
// values (held false: the data set lacks the column and the test is left
// out, not logged).
struct AutoFilterTest {
  WString label;
  int mode = 0;
  double min = 0, max = 0;
  bool held = false;
  DoubleArray values;
};

inline constexpr uint64_t kAutoFilterTests = 5;

struct AutoFilterPlan {
  double current_threshold = 0.1;  // Q, mA
  double res_limit = 0;            // U, ohm·m
  Int64Array low_current;          // electrode indices, ascending
  std::array<AutoFilterTest, kAutoFilterTests> tests;
};

// Q: 0.01 when the mean |I| is below 10 mA, otherwise (an undefined mean
// too) 0.1.
double auto_filter_current_threshold(const DoubleArray& currents) noexcept;
// U = m + 3 s over the values that are neither 0 nor -1 (m = 0, s = 1e6
// without one; NaN with one, so no upper limit acts).
double auto_filter_res_limit(const DoubleArray& app_res) noexcept;
// The electrodes that are A or B of at least one row and whose every such
// row has |I| < q (skipped rows count alike); ascending. Indices outside
// the electrode table (-1, at infinity) are never listed.
Int64Array low_current_electrodes(const QuadrupoleTable& quadrupoles, uint64_t electrode_count,
                                  const DoubleArray& currents, double q) noexcept;

// The plan from the project's data (the derived values must be fresh).
bool plan_auto_filter(const ErtProjectData& project, AutoFilterPlan& plan) noexcept;

struct AutoFilterTrial {
  std::array<int64_t, kAutoFilterTests> counts{};
  bool low_current_in_use = false;  // a listed electrode in an unskipped row
  bool worth_asking() const noexcept;
};
// The five tests on a copy of the table, which is left as it was. false
// when the copy cannot be made: then no auto-filter is offered.
bool trial_auto_filter(const QuadrupoleTable& quadrupoles, const AutoFilterPlan& plan,
                       AutoFilterTrial& trial) noexcept;

// The filter on the live project: the low-current electrodes (with their
// log entry), then each held test with its entry. Returns the total
// removed; the quadrupole data are re-stamped by every filter that hit.
int64_t apply_auto_filter(ErtProjectData& project, const AutoFilterPlan& plan) noexcept;

// The report box text.
WString auto_filter_report(const ElectrodeTable& electrodes, const Int64Array& low_current, int64_t total,
                           int64_t distinct_ids) noexcept;

// Every electrode has the first one's z and terrain elevation.
bool electrodes_level(const ElectrodeTable& electrodes) noexcept;
// flat_grid, flat_z_bottom, update_z_surface_electrodes and
// use_elec_in_topography from the layout and the topography.
void set_auto_mesh_layout(RunSettings& settings, bool level, bool has_topography) noexcept;
// The MESH and MODEL updaters, then the layout settings. false when an
// updater failed (it has reported why): no mesh is to be generated then.
bool prepare_auto_mesh_settings(ErtProjectData& project) noexcept;
