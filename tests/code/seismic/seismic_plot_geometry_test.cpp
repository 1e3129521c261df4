// The seismogram plot's wiggles, trace positions and the arrival-time curves.
#include <gtest/gtest.h>

#include <vector>

#include "code/seismic/seismic_plot_geometry.h"
#include "tests/code/seismic/engine/seismic_test_support.h"

namespace seismic_plot_geometry_test {

namespace {

// Checks the plot geometry as plain numbers, without a renderer. Samples go in through a small
// array builder, and the resulting coordinate and index arrays are copied back to standard vectors
// so that whole arrays can be compared at once. The wiggle tests cover outline, fill, scaling and
// thinning of a trace; the others cover how traces find their receivers and how travel times
// become curves. Index lists refer to positions in the coordinate arrays, so a change in point
// order breaks both together.
DoubleArray values(std::vector<double> v) {
  DoubleArray a;
  for (double x : v) a.push_back(x);
  return a;
}
std::vector<double> vec(const DoubleArray& a) { return std::vector<double>(a.data, a.data + a.count); }
std::vector<int64_t> vec(const Int64Array& a) { return std::vector<int64_t>(a.data, a.data + a.count); }

}  // namespace

TEST(SeismogramWiggle, ThreeSamplesIn3D) {
  const WiggleGeometry g = wiggle_3d(values({2, -1, 0}), 0);  // "Positive"
  const double t = 1.0 / 3.0;
  // A sample adds three points (zero line, value at its start, value at its end) and one closing
  // point ends the trace: 3 * 3 + 1 = 10. Sample 1 owns points 3, 4 and 5.
  EXPECT_EQ(vec(g.x), (std::vector<double>{0, 2, 2, 0, -1, -1, 0, 0, 0, 0}));
  const std::vector<double> y = vec(g.y);
  const std::vector<double> expected_y = {0, 0, -t, -t, -t, -2 * t, -2 * t, -2 * t, -1, -1};
  ASSERT_EQ(y.size(), expected_y.size());
  // Thirds are not exact in binary, so y is compared with a few units of tolerance while x is
  // exact.
  for (size_t i = 0; i < y.size(); ++i) EXPECT_DOUBLE_EQ(y[i], expected_y[i]) << i;
  // The negative sample's quad is collapsed onto the zero line.
  EXPECT_EQ(vec(g.quads), (std::vector<int64_t>{0, 1, 2, 3, 3, 3, 6, 6, 6, 7, 8, 9}));
  EXPECT_EQ(vec(g.zero_line), (std::vector<int64_t>{0, 9}));
  // The wiggle skips the zero-line points 0, 3 and 6 and ends on the closing point 9.
  EXPECT_EQ(vec(g.wiggle), (std::vector<int64_t>{1, 2, 4, 5, 7, 8, 9}));
}

TEST(SeismogramWiggle, FillRules) {
  struct Case {
    int mode;
    double a;
    bool filled;
  } cases[] = {{0, 1, true},  {0, 0, true},  {0, -1, false}, {1, -1, true}, {1, 0, true},
               {1, 1, false}, {2, -1, true}, {2, 1, true},   {3, 1, false}, {3, -1, false}};
  // Mode 0 fills positive samples, 1 negative ones, 2 both and 3 neither; a zero sample is filled
  // in modes 0 and 1.
  for (const Case& c : cases) EXPECT_EQ(fills_sample(c.mode, c.a), c.filled) << c.mode << " " << c.a;
}

TEST(SeismogramWiggle, OverlayScalesByTheLargestAbsoluteSample) {
  Matrix traces;
  ASSERT_TRUE(traces.resize(2, 2));
  traces.at(0, 0) = 1;
  traces.at(0, 1) = -4;  // the largest magnitude is negative
  traces.at(1, 0) = 2;
  traces.at(1, 1) = 0;
  const double largest = largest_absolute_sample(traces);
  EXPECT_EQ(largest, 4.0);
  // The scale comes from the whole matrix, so traces stay comparable. Around the zero line at 0.5,
  // sample 1 moves 1 / 4 * 0.5 = 0.125 right and sample -4 moves 0.5 left.
  const WiggleGeometry g = wiggle_2d(traces.get_row(0), 0, 2, largest, 2);
  EXPECT_EQ(vec(g.x), (std::vector<double>{0.5, 0.5 + 0.125, 0.5 + 0.125, 0.5, 0.0, 0.0, 0.5}));
  EXPECT_EQ(vec(g.y), (std::vector<double>{1, 1, 0.5, 0.5, 0.5, 0, 0}));
  EXPECT_EQ(vec(g.wiggle), (std::vector<int64_t>{0, 1, 2, 4, 5, 6}));
  // An all-zero seismogram draws flat lines.
  const WiggleGeometry flat = wiggle_2d(values({0, 0}), 1, 2, 0.0, 2);
  for (double x : vec(flat.x)) EXPECT_EQ(x, 1.0);
}

TEST(SeismogramWiggle, AtMostAThousandSamplesSpanTheWholeAxis) {
  DoubleArray long_trace;
  ASSERT_TRUE(long_trace.resize(2500));
  long_trace.fill(1.0);
  const WiggleGeometry g = wiggle_3d(long_trace, 2);
  // The 2500 samples are reduced to 1000: 3 * 1000 + 1 points and 4 * 1000 quad indices, with the
  // last point still at the end of the axis.
  EXPECT_EQ(g.x.count, 3001u);
  EXPECT_EQ(g.y.data[3000], -1.0);
  EXPECT_EQ(g.quads.count, 4000u);
}

TEST(SeismogramWiggle, TraceRowsSitAtTheReceiverOfTheirChannel) {
  SeismicPointSet receivers;
  const struct {
    int64_t group, channel;
    double x;
  } points[] = {{0, 2, 10}, {0, 0, 20}, {1, 1, 30}, {0, 7, 40}};
  for (const auto& p : points) {
    ASSERT_TRUE(receivers.append_copy_of_last(true));
    const uint64_t last = receivers.point_count() - 1;
    receivers.group.data[last] = p.group;
    receivers.channel.data[last] = p.channel;
    receivers.x.data[last] = p.x;
  }
  // Rows are indexed by channel, not by order in the set. Channel 7 lies beyond the three rows,
  // and channel 1 of group 1 must not fill row 1 of group 0.
  const Matrix at = trace_positions(receivers, 0, 3);
  ASSERT_EQ(at.rows, 3u);
  EXPECT_EQ(at.at(0, 0), 20.0);
  EXPECT_EQ(at.at(1, 0), 0.0);  // channel 1 of group 0 has no receiver: origin
  EXPECT_EQ(at.at(2, 0), 10.0);
}

TEST(ArrivalTimeCurves, OneLinePerSourceByAscendingReceiver) {
  SeismicPointSet receivers;
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(receivers.append_copy_of_last(true));
    receivers.x.data[i] = i;
    receivers.z.data[i] = 100;
  }
  ArrivalTimeTable table;
  const struct {
    int64_t source, receiver;
    double picked, calculated;
  } rows[] = {{3, 5, 0.1, 0.2}, {1, 4, 0.2, 0.2}, {3, 2, -1, 0.1}, {3, 12, 0.3, 0.3}, {3, 9, 0.05, 0.1}};
  for (const auto& r : rows) {
    table.source.push_back(r.source);
    table.receiver.push_back(r.receiver);
    table.time_ex.push_back(r.picked);
    table.time_th.push_back(r.calculated);
  }
  const ArrivalCurves curves = arrival_time_curves(table, receivers, true);
  // The row of receiver 12 has no receiver and is skipped.
  EXPECT_EQ(vec(curves.x), (std::vector<double>{5, 4, 2, 9}));
  // Curves hang below the receiver by 500 per second: 100 - 500 * 0.1 = 50, and 0.05 s gives 75.
  EXPECT_EQ(vec(curves.z), (std::vector<double>{50, 0, 100, 75}));  // a negative time sits at the receiver
  ASSERT_EQ(curves.lines.count, 2u);
  // Source 3 comes first, as in the table. Its points 0, 2 and 3 are reordered by receiver number,
  // while the coordinates keep table order.
  EXPECT_EQ(vec(curves.lines.data[0]), (std::vector<int64_t>{2, 0, 3}));  // receivers 2, 5, 9
  // A source with a single time still gets its own entry, holding one index.
  EXPECT_EQ(vec(curves.lines.data[1]), (std::vector<int64_t>{1}));
  EXPECT_EQ(arrival_time_curves(ArrivalTimeTable(), receivers, false).lines.count, 0u);
  const ArrivalCurves calculated = arrival_time_curves(table, receivers, false);
  // With false the calculated times are used: 100 - 500 * 0.2 = 0.
  EXPECT_DOUBLE_EQ(calculated.z.data[0], 0.0);
}

}  // namespace seismic_plot_geometry_test
