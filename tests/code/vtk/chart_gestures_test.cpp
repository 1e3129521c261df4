// Range-chart gestures against a recording owner: the nearer histogram limit
// (minimum on a tie), limits that never cross, the scatter box ordered on
// release, 4 significant digits, reloading on enter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/vtk/chart_gestures.h"

namespace chart_gestures_test {

namespace {

// Stands in for the chart's widgets: a write changes the limits which the gesture reads on its
// next enter, and is counted, so that a test can tell an unchanged limit from one written again
// with the same value.
struct RangeOwner : HistogramChartOwner {
  double min = 10, max = 20;
  bool outline = false;
  std::vector<std::pair<double, double>> drawn;
  int writes = 0;
  double minimum_value() override { return min; }
  double maximum_value() override { return max; }
  void set_minimum_value(double v) override { min = v, ++writes; }
  void set_maximum_value(double v) override { max = v, ++writes; }
  void show_outline(bool shown) override { outline = shown; }
  void draw_selection_range(double a, double b) override { drawn.emplace_back(a, b); }
};

// Besides the values it keeps the order of the setter calls, which the values alone would not
// show.
struct BoxOwner : ScatterChartOwner {
  double x_min = 0, x_max = 1, y_min = 0, y_max = 1;
  bool outline = false;
  std::vector<std::vector<double>> drawn;
  std::vector<std::string> order;
  double x_minimum_value() override { return x_min; }
  double x_maximum_value() override { return x_max; }
  double y_minimum_value() override { return y_min; }
  double y_maximum_value() override { return y_max; }
  void set_x_minimum_value(double v) override { x_min = v, order.push_back("xmin"); }
  void set_x_maximum_value(double v) override { x_max = v, order.push_back("xmax"); }
  void set_y_minimum_value(double v) override { y_min = v, order.push_back("ymin"); }
  void set_y_maximum_value(double v) override { y_max = v, order.push_back("ymax"); }
  void show_outline(bool shown) override { outline = shown; }
  void draw_selection_box(double a, double b, double c, double d) override { drawn.push_back({a, b, c, d}); }
};

// The distance to both limits decides which one is dragged: 15 is 5 away from 10 and from 20 and
// takes the minimum, 15.1 is 4.9 away from 20 and takes the maximum. A press outside the range
// moves the limit on its own side, which widens the range.
TEST(HistogramGesture, PressMovesTheNearerLimitAndTheMinimumOnATie) {
  struct Case {
    double press;
    int drag;
    double min, max;
  } cases[] = {
      {15, HistogramRangeGesture::kMinimum, 15, 20},
      {15.1, HistogramRangeGesture::kMaximum, 10, 15.1},
      {2, HistogramRangeGesture::kMinimum, 2, 20},
      {30, HistogramRangeGesture::kMaximum, 10, 30},
  };
  for (const Case& c : cases) {
    RangeOwner owner;
    HistogramRangeGesture g;
    g.enter(&owner);
    g.press(&owner, c.press);
    EXPECT_EQ(g.drag, c.drag) << c.press;
    g.release(&owner, c.press);
    EXPECT_EQ(owner.min, c.min) << c.press;
    EXPECT_EQ(owner.max, c.max) << c.press;
    // A release writes the dragged limit alone; the other one is not written back.
    EXPECT_EQ(owner.writes, 1);
    EXPECT_EQ(g.drag, HistogramRangeGesture::kNone);
  }
}

TEST(HistogramGesture, MinimumDraggedPastTheMaximumStopsAtItsLastValue) {
  RangeOwner owner;
  HistogramRangeGesture g;
  g.enter(&owner);
  EXPECT_TRUE(owner.outline);
  // 11 is nearer to 10 than to 20, so the minimum is dragged from here on.
  g.press(&owner, 11);
  g.move(&owner, 19.5);
  g.move(&owner, 25);  // past the maximum: stays at 19.5
  ASSERT_FALSE(owner.drawn.empty());
  EXPECT_EQ(owner.drawn.back(), (std::pair<double, double>(19.5, 20)));
  EXPECT_EQ(owner.min, 10);  // nothing written before the release
  // The release lies past the maximum too and is refused like the move before it, so the last
  // accepted value is written.
  g.release(&owner, 26);
  EXPECT_EQ(owner.min, 19.5);
  EXPECT_EQ(owner.max, 20);
  g.leave(&owner);
  EXPECT_FALSE(owner.outline);
}

TEST(HistogramGesture, EnterReloadsTheWidgetsAndAMoveWithoutDragDrawsNothing) {
  RangeOwner owner;
  HistogramRangeGesture g;
  g.enter(&owner);
  g.press(&owner, 12);
  g.leave(&owner);  // abandoned: nothing written
  // The limits change while the pointer is away. The gesture keeps its own copy of them, which
  // would still hold the abandoned drag if enter did not read them again.
  owner.min = 1, owner.max = 2;
  g.enter(&owner);
  EXPECT_EQ(g.minimum, 1);
  EXPECT_EQ(g.maximum, 2);
  const size_t drawn = owner.drawn.size();
  // The press before the leave must not live on as a drag after the new enter.
  g.move(&owner, 1.5);
  EXPECT_EQ(owner.drawn.size(), drawn);
  EXPECT_EQ(owner.writes, 0);
  // Without an owner only the drag state changes.
  HistogramRangeGesture lone;
  lone.press(nullptr, 5);
  lone.release(nullptr, 5);
  EXPECT_EQ(lone.drag, HistogramRangeGesture::kNone);
  EXPECT_EQ(lone.minimum, 0);
}

// -98765 lies exactly half way between two values of four digits and goes away from zero to
// -98770; rounding ties to even would give -98760.
TEST(ChartGestures, ValuesAreRoundedToFourSignificantDigits) {
  struct Case {
    double in, out;
  } cases[] = {{1234.567, 1235}, {0.000123456, 0.0001235}, {-98765, -98770}, {0, 0}};
  for (const Case& c : cases) {
    RangeOwner owner;
    // Limits this wide keep the pressed values between them.
    owner.min = -1e9, owner.max = 1e9;
    HistogramRangeGesture g;
    g.press(&owner, c.in);
    // Which limit a press takes up depends on the value, so the one named by the drag state is
    // checked.
    EXPECT_DOUBLE_EQ(g.drag == HistogramRangeGesture::kMinimum ? g.minimum : g.maximum, c.out) << c.in;
    BoxOwner box;
    ScatterBoxGesture s;
    s.press(&box, c.in, c.in);
    EXPECT_DOUBLE_EQ(s.x1, c.out);
    EXPECT_DOUBLE_EQ(s.y1, c.out);
  }
}

TEST(ScatterGesture, BoxDrawnFromUpperRightToLowerLeftIsOrderedOnRelease) {
  BoxOwner owner;
  ScatterBoxGesture g;
  g.enter(&owner);
  EXPECT_TRUE(owner.outline);
  g.press(&owner, 8, 9);
  g.move(&owner, 5, 6);
  // As with the histogram, a move only draws; the owner's values are left alone until the release.
  EXPECT_TRUE(owner.order.empty());
  g.release(&owner, 2, 3);
  // Each axis is ordered by itself: the x values 8 and 2 become 2..8, the y values 9 and 3 become
  // 3..9.
  EXPECT_EQ(owner.x_min, 2);
  EXPECT_EQ(owner.x_max, 8);
  EXPECT_EQ(owner.y_min, 3);
  EXPECT_EQ(owner.y_max, 9);
  // Both minima are written before the maxima.
  EXPECT_EQ(owner.order, (std::vector<std::string>{"xmin", "ymin", "xmax", "ymax"}));
  // The drawn box keeps the order of the drag, x from 8 to 2 and y from 9 to 3; the ordering
  // applies to the written values alone.
  EXPECT_EQ(owner.drawn.back(), (std::vector<double>{8, 2, 9, 3}));
  EXPECT_FALSE(g.drawing);
  // A release without a press writes nothing.
  owner.order.clear();
  // The release above ended the drawing, so this one finds no box to write.
  g.release(&owner, 0, 0);
  EXPECT_TRUE(owner.order.empty());
}

}  // namespace

}  // namespace chart_gestures_test
