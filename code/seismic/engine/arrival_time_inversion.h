#pragma once
// Inversion of picked first-arrival times into the Vp model of a seismic
// grid: update-mode travel-time passes in stages of decreasing smoothing
// (100, 90, ... down to the user's smoothing factor), each pass logged with
// its misfit, the model roughness and the Vp range.
//
// Runs on a worker thread; progress (percent 0 .. 100) is read by the
// panel's thread while it runs. Changes the grid's vp and every pick's
// time_th, nothing else.
#include <atomic>
#include <cstdint>

#include "code/seismic/engine/seismic_grid.h"
#include "code/seismic/engine/seismic_points.h"
#include "code/seismic/engine/seismic_project.h"
#include "code/seismic/engine/seismic_settings.h"
#include "core/wstring.h"

// The error of a run without a pick to fit.
inline constexpr char16_t kNoObservedTimesText[] =
    u"Error: No arrival times to invert: no pick has an observed time";

// true when every stage ran (none for a smoothing factor of 110 or more);
// false, with nothing changed, when a pick names a point outside the point
// sets, no pick has an observed time (reported as kNoObservedTimesText) or
// the cell graph cannot be built, and false when a pass fails (the model
// then stays as the passes before it left it).
bool invert_arrival_times(std::atomic<double>& progress, const SeismicSettings& settings,
                          const SeismicPointSet& sources, const SeismicPointSet& receivers, SeismicGrid& grid,
                          ArrivalTimeTable& table) noexcept;

// Stages of a smoothing factor: 11 - factor / 10, none from 110 on.
uint64_t arrival_time_stage_count(uint64_t smooth_factor) noexcept;

// Mean of |observed - calculated| / their mean over the picks with both
// times set (a pick whose mean is 0 adds 0 but counts); 0 without picks.
double arrival_time_misfit(const ArrivalTimeTable& table) noexcept;

// Mean of |Vp_c - Vp_n| / their mean over every cell c and every cell n of
// the 3 x 3 x 3 block around it (c itself included).
double model_roughness(const SeismicGrid& grid) noexcept;

// |previous - current| / their mean; 0 when the mean is 0.
double relative_change(double previous, double current) noexcept;

// What one pass measured; a change of -1 was not computed (no pass before).
struct InversionPassFigures {
  double misfit = 0.0;
  double roughness = 0.0;
  double misfit_change = -1.0;
  double roughness_change = -1.0;
};

// A stage ends when the misfit is below atinv_therror (percent) or a
// computed change is below 0.01 %.
bool pass_ends_stage(double therror_percent, const InversionPassFigures& f) noexcept;

// "Misfit: 2.5%", with " (+/- 0.3%)" when the change was computed; the same
// with "Model roughness: ".
WString misfit_line(const InversionPassFigures& f) noexcept;
WString roughness_line(const InversionPassFigures& f) noexcept;
// "Model data: min =<min> max =<max> mean=<mean>", each rounded to a whole number.
WString model_data_line(const SeismicGrid& grid) noexcept;
