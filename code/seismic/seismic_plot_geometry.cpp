/*
 * Turns trace samples, receiver tables and arrival times into plain coordinates and point ids for
 * drawing. The two wiggle functions differ only in how they map a sample and its index to the
 * plane; both pass that mapping to build_wiggle, whose ids depend on the exact order in which it
 * adds points. trace_positions and arrival_time_curves instead join tables by index, bound their
 * loops by the shortest column they read and skip rows whose index does not fit.
 */
#include "code/seismic/seismic_plot_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void add_point(WiggleGeometry& g, double x, double y) {
  g.x.push_back(x);
  g.y.push_back(y);
}

// Points and cells of one wiggle; zero is the zero line's x, value maps a
// sample to its x, y_of a sample index to its y.
template <class Value, class Y>
WiggleGeometry build_wiggle(const DoubleArray& samples, int area_mode, double zero, Value value, Y y_of) {
  WiggleGeometry g;
  const uint64_t n = std::min<uint64_t>(samples.count, kMaxPlottedSamples);
  for (uint64_t l = 0; l < n; ++l) {
    const double a = value(samples.data[l]);
    add_point(g, zero, y_of(l));
    add_point(g, a, y_of(l));
    add_point(g, a, y_of(l + 1));
  }
  add_point(g, zero, y_of(n));
  for (uint64_t l = 0; l < n; ++l) {
    // Sample l owns points 3l to 3l + 2 and its quad borrows point 3l + 3 from the next sample, or
    // the closing point after the last one. With n = 2 there are 7 points and the quads are 0 to 3
    // and 3 to 6.
    const int64_t p = static_cast<int64_t>(3 * l);
    if (fills_sample(area_mode, samples.data[l])) {
      for (int64_t id : {p, p + 1, p + 2, p + 3}) g.quads.push_back(id);
    } else {
      // A repeated pair of ids gives a quad without area, so quad l still belongs to sample l.
      for (int64_t id : {p, p, p + 3, p + 3}) g.quads.push_back(id);
    }
  }
  g.zero_line.push_back(0);
  g.zero_line.push_back(static_cast<int64_t>(3 * n));
  for (uint64_t l = 0; l < n; ++l) {
    g.wiggle.push_back(static_cast<int64_t>(3 * l + 1));
    g.wiggle.push_back(static_cast<int64_t>(3 * l + 2));
  }
  g.wiggle.push_back(static_cast<int64_t>(3 * n));
  return g;
}

}  // namespace

// A zero sample is filled in modes 0 and 1 alike; a NaN sample only in mode 2.
bool fills_sample(int area_mode, double a) {
  switch (area_mode) {
    case 0: return a >= 0;
    case 1: return a <= 0;
    case 2: return true;
    default: return false;
  }
}

WiggleGeometry wiggle_3d(const DoubleArray& samples, int area_mode) {
  // The floor of 1 keeps the closing point of an empty trace from dividing 0 by 0.
  const double n = static_cast<double>(std::max<uint64_t>(std::min<uint64_t>(samples.count, kMaxPlottedSamples), 1));
  return build_wiggle(
      samples, area_mode, 0.0, [](double a) { return a; }, [n](uint64_t l) { return -static_cast<double>(l) / n; });
}

WiggleGeometry wiggle_2d(const DoubleArray& samples, uint64_t k, uint64_t m, double largest, int area_mode) {
  const double n = static_cast<double>(std::max<uint64_t>(std::min<uint64_t>(samples.count, kMaxPlottedSamples), 1));
  const double traces = static_cast<double>(std::max<uint64_t>(m, 1));
  // Trace k = 1 of m = 4 has its zero line at 0.5; with largest = 10 a sample of 5 lands at 0.5 +
  // 0.5 / 4 = 0.625.
  const double xk = static_cast<double>(k + 1) / traces;
  WiggleGeometry g = build_wiggle(
      samples, area_mode, xk, [&](double a) { return largest > 0 ? xk + (a / largest) / traces : xk; },
      [n](uint64_t l) { return 1.0 - static_cast<double>(l) / n; });
  // The overlay's wiggle starts on the zero line.
  g.wiggle.insert_value(0, 0);
  return g;
}

double largest_absolute_sample(const Matrix& traces) {
  double out = 0;
  const uint64_t cols = std::min<uint64_t>(traces.cols, kMaxPlottedSamples);
  for (uint64_t c = 0; c < cols; ++c) {
    for (uint64_t r = 0; r < traces.rows; ++r) {
      const double a = std::abs(traces.at(r, c));
      // The comparison is false for NaN, so NaN samples do not affect the scale.
      if (a > out) out = a;
    }
  }
  return out;
}

Matrix trace_positions(const SeismicPointSet& receivers, int64_t group, uint64_t m) {
  Matrix out;
  if (!out.resize(m, 3)) return out;
  out.fill(0.0);
  const uint64_t n = std::min({receivers.x.count, receivers.y.count, receivers.z.count, receivers.group.count,
                               receivers.channel.count});
  for (uint64_t r = 0; r < n; ++r) {
    const int64_t channel = receivers.channel.data[r];
    // The stored channel counts from 0 and is used directly as the row; if two receivers of the
    // group share a channel, the later one wins.
    if (receivers.group.data[r] != group || channel < 0 || static_cast<uint64_t>(channel) >= m) continue;
    out.at(static_cast<uint64_t>(channel), 0) = receivers.x.data[r];
    out.at(static_cast<uint64_t>(channel), 1) = receivers.y.data[r];
    out.at(static_cast<uint64_t>(channel), 2) = receivers.z.data[r];
  }
  return out;
}

ArrivalCurves arrival_time_curves(const ArrivalTimeTable& table, const SeismicPointSet& receivers, bool picked) {
  ArrivalCurves out;
  const DoubleArray& times = picked ? table.time_ex : table.time_th;
  const uint64_t rows = std::min({times.count, table.source.count, table.receiver.count});
  const uint64_t nr = std::min({receivers.x.count, receivers.y.count, receivers.z.count});
  struct Row {
    int64_t receiver;
    int64_t point;
  };
  std::vector<int64_t> sources;
  std::vector<std::vector<Row>> per_source;
  for (uint64_t i = 0; i < rows; ++i) {
    const int64_t r = table.receiver.data[i];
    if (r < 0 || static_cast<uint64_t>(r) >= nr) continue;
    // With 0.0 as the first argument, std::max also turns a NaN time into 0.
    const double t = std::max(0.0, times.data[i]);
    // The id must be taken before the coordinates are appended, since it is the index they are
    // about to get.
    const int64_t point = static_cast<int64_t>(out.x.count);
    out.x.push_back(receivers.x.data[r]);
    out.y.push_back(receivers.y.data[r]);
    out.z.push_back(receivers.z.data[r] - t * 500.0);
    const int64_t s = table.source.data[i];
    auto found = std::find(sources.begin(), sources.end(), s);
    if (found == sources.end()) {
      sources.push_back(s);
      per_source.emplace_back();
      found = sources.end() - 1;
    }
    // sources and per_source grow together, so a source's position in one is its position in the
    // other.
    per_source[static_cast<size_t>(found - sources.begin())].push_back(Row{r, point});
  }
  for (auto& rows_of_source : per_source) {
    // The stable sort keeps table order among points that share a receiver.
    std::stable_sort(rows_of_source.begin(), rows_of_source.end(),
                     [](const Row& a, const Row& b) { return a.receiver < b.receiver; });
    Int64Array line;
    for (const Row& row : rows_of_source) line.push_back(row.point);
    out.lines.append(std::move(line));
  }
  return out;
}
