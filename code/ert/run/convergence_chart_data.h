#pragma once
// The numbers behind the convergence charts of an inversion: bar values per
// planned iteration, tooltips and tick labels, axis extents and the target
// line, the 100 x 100 count grid of calculated against measured data, and
// the two colour tables. Every value handed on is finite.
#include <array>
#include <cstdint>
#include <vector>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"
#include "ert/model/run_settings.h"

// n planned trial counts from the trial pattern: element i is pattern entry
// i or the last entry; an empty pattern gives 4, 1, 1, ... (simple
// inversion) or 4, 4, ... when its flag is set, and 0s otherwise.
std::vector<uint64_t> expand_trials_per_iteration(uint64_t n, const Int64Array& pattern, bool simple,
                                                  bool simple_set) noexcept;

// The larger of the two planned iteration counts, and the larger of the
// two planned trial totals.
uint64_t planned_iterations(const RunSettings& settings) noexcept;
uint64_t planned_trials(const RunSettings& settings) noexcept;

// The bar of history row r in series k (iterations from 1): log10 of the
// residual (or the data RMS in RMS mode) when the row belongs to iteration
// k and the value is positive, else 0.
double bar_value(const Matrix& history, uint64_t r, uint64_t k, bool rms_mode) noexcept;

// "Iteration= ..\r\nTrial= ..\r\nRoughness= ..\r\nResidual= ..\r\nChi squared= .."
// (RMS in RMS mode), with the reweight ratio from the second iteration on.
WString bar_tooltip(const Matrix& history, uint64_t r, bool rms_mode, const DoubleArray& reweight_ratios) noexcept;
// "It i Tr t R roughness" and two blanks.
WString bar_tick_label(const Matrix& history, uint64_t r) noexcept;

struct BarExtents {
  double xmin = 1, xmax = 3;  // over the positions
  double ymin = 1000, ymax = -1000;
  double base = 0;
  double value_lo = 0, value_hi = 1;  // the value axis range
  double target = 0;                  // the target line's value
};
// From the shown series values (one column per planned iteration, one row
// per history row) and the history.
BarExtents bar_extents(const Matrix& history, uint64_t series, bool rms_mode) noexcept;

// Calculated against measured values on a 100 x 100 grid.
struct DataHistogram {
  bool drawn = false;  // false: the chart keeps its previous picture
  double lo = 0, hi = 1;
  std::vector<double> cells;  // log10 count, NaN for an empty bin; measured bin fastest
  double cmin = 0, cmax = 0;
};
inline constexpr int kHistogramBins = 100;
// voltage_mode: columns 0 and 2 in mV (x 1000), else 1 and 3. Pairs beyond
// one standard deviation from the means are left out unless none remains.
DataHistogram data_histogram(const Matrix& pairs, bool voltage_mode) noexcept;

// The 256-colour tables: viridis reversed (voltage data) or the fire ramp.
using ColourTable = std::array<std::array<double, 3>, 256>;
const ColourTable& reversed_viridis() noexcept;
const ColourTable& fire_ramp() noexcept;
