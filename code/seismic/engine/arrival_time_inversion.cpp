/*
 * Fits the velocity model of a grid to observed arrival times by repeated travel time passes. The
 * run is cut into stages of falling smoothing, and each stage repeats passes until the misfit is
 * low enough, a figure hardly changes or the allowed number is reached. After each pass the misfit
 * is taken from the table and the roughness from the grid; both are logged and compared with the
 * pass before. Model, table and graph are carried from one pass to the next, so every stage starts
 * from the result of the last.
 */
#include "code/seismic/engine/arrival_time_inversion.h"

#include <cmath>

#include "code/seismic/engine/travel_time_graph.h"
#include "code/seismic/engine/travel_time_pass.h"
#include "core/number_format.h"
#include "core/program_log.h"
#include "core/report.h"

namespace {

constexpr uint64_t kFirstStageSmoothing = 100;
constexpr uint64_t kStageSmoothingStep = 10;
constexpr uint64_t kMostStages = 11;
// A change below 0.01 % ends a stage.
constexpr double kSmallestChangePercent = 0.01;

// A fraction in percent to 2 decimals: x 10000, rounded halves away from
// zero, / 100.
WString percent_of(double fraction) noexcept { return format_double(std::round(fraction * 10000.0) / 100.0); }

WString figure_line(const char* heading, double value, double change) noexcept {
  WString line = concat_wstring(wstring_from_narrow(heading), percent_of(value));
  line = concat_wstring(std::move(line), wstring_from_narrow("%"));
  // A negative change means there is no earlier pass to compare with, so the figure stands alone.
  if (change < 0.0) return line;
  line = concat_wstring(std::move(line), wstring_from_narrow(" (+/- "));
  line = concat_wstring(std::move(line), percent_of(change));
  return concat_wstring(std::move(line), wstring_from_narrow("%)"));
}

// A coordinate the set does not hold counts as 0, so points without y values, for example, all lie
// in the plane y = 0.
double point_value(const DoubleArray& a, uint64_t i) noexcept { return i < a.count ? a.data[i] : 0.0; }

// A pick's observed time takes part in the fit when it is set and finite.
bool observed_time_set(double t) noexcept { return t != -1.0 && std::isfinite(t); }

bool has_observed_times(const ArrivalTimeTable& table) noexcept {
  for (uint64_t p = 0; p < table.time_ex.count; ++p)
    if (observed_time_set(table.time_ex.data[p])) return true;
  return false;
}

// A uniform model at twice the mean straight-line velocity of the picks.
// Picks without a usable observed time (unset, not above 0, not finite)
// take no part; without any the model stays as it was.
void starting_model(const ArrivalTimeTable& t, const SeismicPointSet& sources, const SeismicPointSet& receivers,
                    SeismicGrid& grid) noexcept {
  double sum = 0.0;
  uint64_t n = 0;
  for (uint64_t p = 0; p < t.source.count; ++p) {
    const double observed = t.time_ex.data[p];
    if (!observed_time_set(observed) || !(observed > 0.0)) continue;
    const uint64_t s = static_cast<uint64_t>(t.source.data[p]), r = static_cast<uint64_t>(t.receiver.data[p]);
    const double dx = point_value(sources.x, s) - point_value(receivers.x, r);
    const double dy = point_value(sources.y, s) - point_value(receivers.y, r);
    const double dz = point_value(sources.z, s) - point_value(receivers.z, r);
    // Picks of 300 in 0.1 and 500 in 0.25 give velocities 3000 and 2000; their mean is 2500 and
    // the model is filled with 5000.
    sum += std::sqrt(dx * dx + dy * dy + dz * dz) / observed;
    ++n;
  }
  const double velocity = n == 0 ? 0.0 : 2.0 * sum / static_cast<double>(n);
  // Sources and receivers at the same place give velocity 0, which is refused here; the negated
  // comparison also catches NaN.
  if (n == 0 || !(velocity > 0.0) || !std::isfinite(velocity)) {
    program_log_message(
        wstring_from_narrow("Starting model not initialized: no pick with an observed time and distance"));
    return;
  }
  grid.vp.fill(velocity);
}

}  // namespace

// A smooth factor of 30 gives 8 stages, with smoothing 100 down to 30; 39 gives the same, as the
// division drops the rest. From 110 on there is no stage at all, and the early 0 keeps the
// unsigned subtraction from wrapping.
uint64_t arrival_time_stage_count(uint64_t smooth_factor) noexcept {
  const uint64_t q = smooth_factor / 10;
  return q >= kMostStages ? 0 : kMostStages - q;
}

double arrival_time_misfit(const ArrivalTimeTable& table) noexcept {
  double sum = 0.0;
  uint64_t n = 0;
  for (uint64_t p = 0; p < table.time_ex.count && p < table.time_th.count; ++p) {
    const double ex = table.time_ex.data[p], th = table.time_th.data[p];
    // -1 marks a time that is not set, on either side; such picks do not weigh on the mean.
    if (ex == -1.0 || th == -1.0) continue;
    ++n;
    const double mean = (ex + th) / 2.0;
    // Times 0.9 and 1.1 add 0.2 / 1.0 = 0.2. A pair whose mean is 0 adds nothing but is still
    // counted in n.
    if (mean != 0.0) sum += std::fabs(ex - th) / mean;
  }
  return n == 0 ? 0.0 : sum / static_cast<double>(n);
}

// The mean relative difference between each cell and the cells of the 3 x 3 x 3 block around it,
// cut off at the grid's edges. The cell itself is counted too, with difference 0, and each pair of
// neighbours is met from both sides. Two cells of 1000 and 3000 give n = 4 and sum = 2, so 0.5.
double model_roughness(const SeismicGrid& grid) noexcept {
  const int64_t cx = static_cast<int64_t>(grid.cx), cy = static_cast<int64_t>(grid.cy),
                cz = static_cast<int64_t>(grid.cz);
  if (grid.vp.count != static_cast<uint64_t>(cx * cy * cz)) return 0.0;
  const double* vp = grid.vp.data;
  double sum = 0.0;
  uint64_t n = 0;
  for (int64_t k = 0; k < cz; ++k)
    for (int64_t j = 0; j < cy; ++j)
      for (int64_t i = 0; i < cx; ++i) {
        // x runs fastest, then y, then z: in a grid of 4 x 3 x 2, cell (1, 2, 1) is at 1 + (2 + 1
        // * 3) * 4 = 21.
        const double v = vp[i + (j + k * cy) * cx];
        for (int64_t di = -1; di <= 1; ++di)
          for (int64_t dj = -1; dj <= 1; ++dj)
            for (int64_t dk = -1; dk <= 1; ++dk) {
              const int64_t a = i + di, b = j + dj, e = k + dk;
              if (a < 0 || b < 0 || e < 0 || a >= cx || b >= cy || e >= cz) continue;
              const double w = vp[a + (b + e * cy) * cx];
              const double mean = (v + w) / 2.0;
              ++n;
              if (mean != 0.0) sum += std::fabs(v - w) / mean;
            }
      }
  return n == 0 ? 0.0 : sum / static_cast<double>(n);
}

// Measured against the mean of both values, so the order of the two does not matter for the size:
// 0.20 and 0.18 give 0.02 / 0.19, about 0.105.
double relative_change(double previous, double current) noexcept {
  const double mean = (current + previous) / 2.0;
  return mean == 0.0 ? 0.0 : std::fabs(previous - current) / mean;
}

// The threshold is in percent and the figures are fractions: a threshold of 5 is met by a misfit
// of 0.04. A change of 0.00005 is 0.005 % and also ends the stage. Negative changes are left out,
// or the first pass would always count as standing still.
bool pass_ends_stage(double therror_percent, const InversionPassFigures& f) noexcept {
  if (therror_percent > f.misfit * 100.0) return true;
  if (f.misfit_change >= 0.0 && f.misfit_change * 100.0 < kSmallestChangePercent) return true;
  return f.roughness_change >= 0.0 && f.roughness_change * 100.0 < kSmallestChangePercent;
}

WString misfit_line(const InversionPassFigures& f) noexcept {
  return figure_line("Misfit: ", f.misfit, f.misfit_change);
}

WString roughness_line(const InversionPassFigures& f) noexcept {
  return figure_line("Model roughness: ", f.roughness, f.roughness_change);
}

WString model_data_line(const SeismicGrid& grid) noexcept {
  double lo = 0.0, hi = 0.0, mean = 0.0;
  if (grid.vp.has_data()) {
    // Both limits start from a real cell; starting from 0 would leave the minimum at 0 for a model
    // of positive velocities.
    lo = hi = grid.vp.data[0];
    double sum = 0.0;
    for (uint64_t c = 0; c < grid.vp.count; ++c) {
      const double v = grid.vp.data[c];
      lo = v < lo ? v : lo;
      hi = v > hi ? v : hi;
      sum += v;
    }
    mean = sum / static_cast<double>(grid.vp.count);
  }
  WString line = wstring_from_narrow("Model data: min =");
  line = concat_wstring(std::move(line), format_double(std::round(lo)));
  line = concat_wstring(std::move(line), wstring_from_narrow(" max ="));
  line = concat_wstring(std::move(line), format_double(std::round(hi)));
  line = concat_wstring(std::move(line), wstring_from_narrow(" mean="));
  return concat_wstring(std::move(line), format_double(std::round(mean)));
}

bool invert_arrival_times(std::atomic<double>& progress, const SeismicSettings& settings,
                          const SeismicPointSet& sources, const SeismicPointSet& receivers, SeismicGrid& grid,
                          ArrivalTimeTable& table) noexcept {
  if (!picks_name_points(table, sources, receivers)) return false;
  // Passes without a time to fit would log a perfect misfit and end like a
  // successful run.
  if (!has_observed_times(table)) {
    report_error(std::u16string_view(kNoObservedTimesText));
    return false;
  }
  TravelTimeCellGraph graph;
  // Built before the starting model so that a grid without a graph is left as it was.
  if (!build_cell_graph(grid, graph)) return false;
  if (settings.atinv_initializemodel) starting_model(table, sources, receivers, grid);
  graph.mode = 1;
  progress.store(0.0);
  const uint64_t stages = arrival_time_stage_count(settings.atinv_smooth_factor);
  const uint64_t passes = settings.atinv_max_num_iterations;
  DoubleArray delays;
  std::atomic<double> pass_progress{0.0};
  // Set before the stages and not reset between them: the first pass of a later stage is compared
  // with the last pass of the stage before and may end its stage at once.
  double previous_misfit = -1.0, previous_roughness = -1.0;
  for (uint64_t y = 0; y < stages; ++y) {
    // There are at most 11 stages, so the smallest value is 100 - 10 * 10 = 0 and the subtraction
    // cannot wrap.
    const uint64_t smoothing = kFirstStageSmoothing - kStageSmoothingStep * y;
    for (uint64_t i = 0; i < passes; ++i) {
      // Counts within the stage and starts again at 0 in the next: 4 passes show 0, 25, 50, 75.
      // The pass reports into pass_progress, which keeps its own figure out of this one.
      progress.store(static_cast<double>(i) / static_cast<double>(passes) * 100.0);
      program_log_message(
          concat_wstring(wstring_from_narrow("Iteration:"), format_value(static_cast<int64_t>(i + 1), u"", u"I64u")));
      if (!run_travel_time_pass(pass_progress, settings, sources, receivers, grid, graph, table, delays,
                                smoothing)) {
        return false;
      }
      InversionPassFigures f;
      f.misfit = arrival_time_misfit(table);
      if (previous_misfit >= 0.0) f.misfit_change = relative_change(previous_misfit, f.misfit);
      previous_misfit = f.misfit;
      program_log_message(misfit_line(f));
      f.roughness = model_roughness(grid);
      if (previous_roughness >= 0.0) f.roughness_change = relative_change(previous_roughness, f.roughness);
      program_log_message(roughness_line(f));
      program_log_message(model_data_line(grid));
      previous_roughness = f.roughness;
      // Leaves only this stage; even when the misfit is low enough, the next stage still runs with
      // less smoothing.
      if (pass_ends_stage(settings.atinv_therror, f)) break;
    }
  }
  progress.store(100.0);
  return true;
}
