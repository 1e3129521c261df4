/*
 * Computes what the convergence charts draw, apart from any toolkit. The run settings give the
 * planned iteration and trial counts; the history matrix, one row per trial, gives bar heights,
 * texts and axis ranges; a matrix of measured and calculated pairs gives the count grid.
 * bar_extents measures the bars through bar_value, so both agree on which rows have a bar. The
 * only lasting state is the two colour tables, each built on first use.
 */
#include "code/ert/run/convergence_chart_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "code/ert/run/progress_lines.h"
#include "core/number_format.h"
#include "core/text_builder.h"

std::vector<uint64_t> expand_trials_per_iteration(uint64_t n, const Int64Array& pattern, bool simple,
                                                  bool simple_set) noexcept {
  std::vector<uint64_t> trials;
  try {
    trials.assign(n, 0);
  } catch (...) {
    return {};
  }
  for (uint64_t i = 0; i < n; ++i) {
    // A non-empty pattern wins over the simple inversion flag: {4, 2} over four iterations gives
    // 4, 2, 2, 2.
    if (pattern.count > 0) {
      trials[i] = static_cast<uint64_t>(pattern.data[std::min<uint64_t>(i, pattern.count - 1)]);
    } else if (simple_set) {
      trials[i] = (simple && i > 0) ? 1 : 4;
    }
  }
  return trials;
}

uint64_t planned_iterations(const RunSettings& settings) noexcept {
  // A negative planned count is taken as 0 before the cast, which would otherwise turn it into a
  // huge unsigned number.
  const auto rho = static_cast<uint64_t>(std::max<int64_t>(0, settings.max_num_iterations_rho.value));
  const auto ip = static_cast<uint64_t>(std::max<int64_t>(0, settings.max_num_iterations_ip.value));
  return std::max(rho, ip);
}

uint64_t planned_trials(const RunSettings& settings) noexcept {
  uint64_t best = 0;
  // The two totals are compared, not added. With no pattern and simple inversion set to true, 3
  // and 2 iterations give 4+1+1 = 6 and 4+1 = 5 trials, so the result is 6.
  for (int64_t n : {settings.max_num_iterations_rho.value, settings.max_num_iterations_ip.value}) {
    // A count beyond any run is not expanded (the labels are only sized by it).
    const uint64_t iterations = static_cast<uint64_t>(std::clamp<int64_t>(n, 0, 100000));
    uint64_t sum = 0;
    for (uint64_t t : expand_trials_per_iteration(iterations, settings.rough_trials_iter,
                                                  settings.simple_inversion.value, settings.simple_inversion.set)) {
      // With at most 100000 iterations of at most 100000 trials, the sum stays within 10^10 and
      // cannot overflow.
      sum += std::min<uint64_t>(t, 100000);
    }
    best = std::max(best, sum);
  }
  return best;
}

double bar_value(const Matrix& history, uint64_t r, uint64_t k, bool rms_mode) noexcept {
  // A row has a bar in the one series that equals its iteration number. Elsewhere it gives 0,
  // which callers read as no bar; a value of exactly 1 gives 0 too, as log10(1) is 0.
  if (r >= history.rows || history.at(r, kTrialIteration) != static_cast<double>(k)) return 0.0;
  const double x = history.at(r, rms_mode ? kTrialDataRms : kTrialResidual);
  // 100 gives 2 and 0.1 gives -1, so bars can point downwards. A NaN fails x > 0 and gives 0.
  return x > 0 && std::isfinite(x) ? std::log10(x) : 0.0;
}

namespace {

void add_number(TextBuilder& b, double x) { b.add(format_double(x).view()); }

}  // namespace

WString bar_tooltip(const Matrix& history, uint64_t r, bool rms_mode, const DoubleArray& reweight_ratios) noexcept {
  if (r >= history.rows) return WString();
  TextBuilder b;
  b.add(u"Iteration= ");
  add_number(b, history.at(r, kTrialIteration));
  b.add(u"\r\nTrial= ");
  add_number(b, history.at(r, kTrialNumber));
  b.add(u"\r\nRoughness= ");
  add_number(b, history.at(r, kTrialRoughness));
  if (rms_mode) {
    b.add(u"\r\nRMS= ");
    add_number(b, round_to_significant_digits(history.at(r, kTrialDataRms), 4));
  } else {
    b.add(u"\r\nResidual= ");
    add_number(b, round_to_significant_digits(history.at(r, kTrialResidual), 4));
  }
  b.add(u"\r\nChi squared= ");
  add_number(b, round_to_significant_digits(history.at(r, kTrialChiTarget), 4));
  const double i = history.at(r, kTrialIteration);
  // Iteration i reads ratio i - 1, counted from 0: with three ratios, iterations 2 and 3 show the
  // second and third, while 1 and 4 show none. The bound is checked as a double, before the cast
  // to an index.
  if (i > 1 && i - 1 < static_cast<double>(reweight_ratios.count)) {
    b.add(u"\r\nReweight Ratio= ");
    add_number(b, round_to_significant_digits(reweight_ratios.data[static_cast<uint64_t>(i) - 1], 2));
  }
  return b.finish();
}

WString bar_tick_label(const Matrix& history, uint64_t r) noexcept {
  if (r >= history.rows) return WString();
  TextBuilder b;
  b.add(u"It ");
  add_number(b, history.at(r, kTrialIteration));
  b.add(u" Tr ");
  add_number(b, history.at(r, kTrialNumber));
  b.add(u" R ");
  add_number(b, history.at(r, kTrialRoughness));
  b.add(u"  ");
  return b.finish();
}

BarExtents bar_extents(const Matrix& history, uint64_t series, bool rms_mode) noexcept {
  BarExtents e;
  for (uint64_t r = 0; r < history.rows; ++r) {
    // Rows sit at 1, 2, 3, ...; as xmax starts at 3, fewer than three rows still get a range of 1
    // to 3.
    const double position = static_cast<double>(r + 1);
    e.xmin = std::min(e.xmin, position);
    e.xmax = std::max(e.xmax, position);
    for (uint64_t k = 1; k <= series; ++k) {
      const double v = bar_value(history, r, k, rms_mode);
      // Rows without a bar must not pull ymin or ymax to 0. If there is no bar at all, both keep
      // their starting values of 1000 and -1000.
      if (v == 0.0) continue;
      e.ymin = std::min(e.ymin, v);
      e.ymax = std::max(e.ymax, v);
    }
  }
  // The target is taken from the first history row and counts in residual mode only.
  const double chi = history.rows > 0 ? history.at(0, kTrialChiTarget) : 0.0;
  const bool target = !rms_mode && chi > 0 && std::isfinite(chi);
  if (target) e.ymax = std::max(e.ymax, std::log10(chi));
  e.base = std::min(0.0, e.ymin);
  // Without bars or a target ymax is still -1000 and base is 0, so the range becomes 0 to 1.
  if (e.ymax < e.base) e.ymax = e.base + 1;
  if (rms_mode) {
    // Leaves a tenth of the height free at both ends. Bars from -1 to 2 give top 2 + 0.3 = 2.3 and
    // value_lo -1 - 0.33 = -1.33. If all bars are negative, the top is 0, where they start.
    const double p = std::fabs(e.ymax - e.base);
    const double top = e.ymax < 0 ? 0.0 : e.ymax + 0.1 * p;
    const double q = std::fabs(top - e.base);
    e.value_lo = e.base - 0.1 * q;
    e.value_hi = top;
  } else {
    // The residual axis starts at 0. A ymax of 2 gives 0 to 2.2; a ymax of -0.5 would give an
    // upper end of -0.55, which the check below turns into 1.
    e.value_lo = 0;
    e.value_hi = 1.1 * e.ymax;
  }
  // A range of no width draws nothing: give it one.
  if (!(e.value_hi > e.value_lo)) e.value_hi = e.value_lo + 1;
  e.target = target ? std::log10(chi) : 0.0;
  return e;
}

namespace {

double mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0.0 : s / static_cast<double>(v.size());
}

double sample_deviation(const std::vector<double>& v, double m) {
  // n - 1 would be 0 for a single value. Comparisons with the NaN returned here are false, so
  // data_histogram then selects no pair and falls back to all of them.
  if (v.size() < 2) return std::numeric_limits<double>::quiet_NaN();
  double s = 0;
  for (double x : v) s += (x - m) * (x - m);
  return std::sqrt(s / static_cast<double>(v.size() - 1));
}

}  // namespace

DataHistogram data_histogram(const Matrix& pairs, bool voltage_mode) noexcept {
  DataHistogram h;
  if (pairs.rows == 0 || pairs.cols < 4) return h;
  try {
    std::vector<double> measured, calculated, raw;
    for (uint64_t r = 0; r < pairs.rows; ++r) {
      measured.push_back(voltage_mode ? pairs.at(r, 0) * 1000.0 : pairs.at(r, 1));
      calculated.push_back(voltage_mode ? pairs.at(r, 2) * 1000.0 : pairs.at(r, 3));
      // raw stays unscaled so that the test for -1 below still works in voltage mode, where the
      // scaled value is -1000.
      raw.push_back(voltage_mode ? pairs.at(r, 2) : pairs.at(r, 3));
    }
    const double mm = mean(measured), mc = mean(calculated);
    const double sm = sample_deviation(measured, mm), sc = sample_deviation(calculated, mc);
    std::vector<double> m, c, unset;
    for (size_t i = 0; i < measured.size(); ++i) {
      // Both values of a pair must lie strictly within one deviation of their mean. If one side is
      // constant, its deviation is 0 and no pair passes.
      if (mc - sc < calculated[i] && calculated[i] < mc + sc && mm - sm < measured[i] && measured[i] < mm + sm) {
        m.push_back(measured[i]);
        c.push_back(calculated[i]);
        unset.push_back(raw[i]);
      }
    }
    if (m.empty()) {
      m = measured;
      c = calculated;
      unset = raw;
    }
    // Calculated values that are all unset (-1 as the solver sends them).
    if (std::all_of(unset.begin(), unset.end(), [](double x) { return x == -1.0; })) return h;
    // The limits come from the measured values alone and serve both axes, so equal values lie on
    // the diagonal. Calculated values outside them are left out of the count.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (double x : m) {
      if (!std::isfinite(x)) continue;
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    // Still infinite limits mean that no measured value was finite.
    if (!(lo <= hi)) return h;
    std::vector<double> counts(kHistogramBins * kHistogramBins, 0.0);
    const double width = hi - lo;
    if (width > 0) {
      for (size_t i = 0; i < m.size(); ++i) {
        if (!(lo <= m[i] && m[i] <= hi && lo <= c[i] && c[i] <= hi)) continue;
        // Rounds to the nearest of 99 steps, so lo falls in bin 0 and hi in bin 99. With lo 0 and
        // hi 200, a measured 50 gives 24.75 and so bin 25; with y = 10 the cell is 25 + 10 * 100 =
        // 1025.
        const double x = std::round((m[i] - lo) / width * 99.0), y = std::round((c[i] - lo) / width * 99.0);
        if (x < kHistogramBins && y < kHistogramBins) counts[static_cast<size_t>(x + y * kHistogramBins)] += 1;
      }
    }
    h.cells.resize(counts.size());
    bool any = false;
    for (size_t i = 0; i < counts.size(); ++i) {
      // A single count gives log10(1) = 0, so an empty bin needs NaN to differ from it.
      h.cells[i] = counts[i] > 0 ? std::log10(counts[i]) : std::numeric_limits<double>::quiet_NaN();
      if (counts[i] > 0) {
        // The first filled bin sets both limits; comparing it with the initial 0 would tie them to
        // 0.
        h.cmin = any ? std::min(h.cmin, h.cells[i]) : h.cells[i];
        h.cmax = any ? std::max(h.cmax, h.cells[i]) : h.cells[i];
        any = true;
      }
    }
    // All measured values equal: no bin is defined; the axes get a unit width.
    h.lo = width > 0 ? lo : lo - 0.5;
    h.hi = width > 0 ? hi : hi + 0.5;
    h.drawn = true;
  } catch (...) {
    h = DataHistogram{};
  }
  return h;
}

namespace {

ColourTable ramp(const std::vector<std::pair<int, std::array<double, 3>>>& stops) {
  // Stops must rise strictly and lie within 0 to 255. Entry i between two stops is a linear blend:
  // from 0 to 28, entry 14 is halfway. Each upper stop is written as it stands, which also keeps
  // the last entry exact.
  ColourTable t{};
  for (size_t s = 0; s + 1 < stops.size(); ++s) {
    const int a = stops[s].first, b = stops[s + 1].first;
    for (int i = a; i < b; ++i) {
      const double f = static_cast<double>(i - a) / static_cast<double>(b - a);
      for (int k = 0; k < 3; ++k) t[i][k] = stops[s].second[k] + f * (stops[s + 1].second[k] - stops[s].second[k]);
    }
    t[b] = stops[s + 1].second;
  }
  return t;
}

std::array<double, 3> hex(unsigned rgb) {
  // 0xB4DE2C splits into 180, 222 and 44, each divided by 255.
  return {static_cast<double>((rgb >> 16) & 0xff) / 255.0, static_cast<double>((rgb >> 8) & 0xff) / 255.0,
          static_cast<double>(rgb & 0xff) / 255.0};
}

}  // namespace

const ColourTable& reversed_viridis() noexcept {
  // The map through its tenths, from the light end; both ends exact.
  static const ColourTable table = ramp({{0, {0.99324789, 0.90615657, 0.1439362}},
                                         {28, hex(0xB4DE2C)},
                                         {57, hex(0x6DCD59)},
                                         {85, hex(0x35B779)},
                                         {113, hex(0x1F9E89)},
                                         {142, hex(0x26828E)},
                                         {170, hex(0x31688E)},
                                         {198, hex(0x3E4A89)},
                                         {227, hex(0x482878)},
                                         {255, {0.26700401, 0.00487433, 0.32941519}}});
  return table;
}

const ColourTable& fire_ramp() noexcept {
  static const ColourTable table = [] {
    const auto c = [](int r, int g, int b) {
      return std::array<double, 3>{r / 255.0, g / 255.0, b / 255.0};
    };
    ColourTable t = ramp({{0, c(253, 255, 165)},
                          {32, c(250, 202, 64)},
                          {64, c(250, 141, 10)},
                          {96, c(228, 89, 51)},
                          {128, c(187, 54, 85)},
                          {160, c(137, 34, 107)},
                          {192, c(86, 15, 110)},
                          {224, c(31, 12, 72)},
                          {255, c(0, 0, 4)}});
    for (auto& entry : t) {
      // Brings the blends to whole 255ths: entry 1 is about (252.9, 253.3, 161.8) and becomes
      // (253, 253, 162).
      for (double& x : entry) x = std::round(x * 255.0) / 255.0;
    }
    return t;
  }();
  return table;
}
