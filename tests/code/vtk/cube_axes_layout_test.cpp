// The cube axes actor's geometry without VTK: setting clamps, the inertia
// schedule, the corner choice of the three fly modes and the drawn edges
// with their label ranges.
#include <gtest/gtest.h>

#include <vector>

#include "code/vtk/cube_axes_layout.h"

namespace cube_axes_layout_test {

namespace {

// A box seen from below left: corner 0 lowest on the screen, y going back
// and up, the far (y = 1) corners deeper.
void oblique_view(double display[8][3]) {
  for (int c = 0; c < 8; ++c) {
    const int i = c & 1, j = (c >> 1) & 1, k = (c >> 2) & 1;
    display[c][0] = 100 + 100 * i + 40 * j;
    display[c][1] = 100 + 100 * k + 40 * j;
    display[c][2] = 0.5 - 0.1 * j;
  }
}

std::vector<int> values_of(const CubeAxesChoice& c) { return {c.corner, c.e1, c.e2, c.s3, c.t3, c.a1, c.a2, c.a3}; }

TEST(CubeAxesLayout, SettingsAreClamped) {
  EXPECT_EQ(clamp_fly_mode(5), kFlyFixed);
  EXPECT_EQ(clamp_fly_mode(-1), kFlyOuterEdges);
  EXPECT_EQ(clamp_fly_mode(1), kFlyClosestTriad);
  EXPECT_EQ(clamp_label_count(-3), 0);
  EXPECT_EQ(clamp_label_count(60), 50);
  EXPECT_EQ(clamp_label_count(7), 7);
  EXPECT_DOUBLE_EQ(clamp_font_factor(0.05), 0.1);
  EXPECT_DOUBLE_EQ(clamp_font_factor(3), 2.0);
  EXPECT_EQ(clamp_inertia(0), 1);
  EXPECT_EQ(clamp_inertia(-5), 1);
  EXPECT_DOUBLE_EQ(axis_font_factor(2.0), 1.5);
}

TEST(CubeAxesLayout, InertiaRedoesTheChoiceOnFirstAndEveryMultiple) {
  std::vector<int> due;
  for (int render = 1; render <= 10; ++render) {
    if (cube_axes_choice_due(render, 3)) due.push_back(render);
  }
  EXPECT_EQ(due, (std::vector<int>{1, 3, 6, 9}));
  for (int render = 1; render <= 4; ++render) EXPECT_TRUE(cube_axes_choice_due(render, 1));
}

TEST(CubeAxesLayout, CornerChoiceByFlyMode) {
  double display[8][3];
  oblique_view(display);
  // Closest triad: the corner nearest the camera (here 0 and 1 tie at
  // depth 0.5 below the others; the first wins) and its own three edges.
  for (int c = 0; c < 8; ++c) display[c][2] = 0.5 + 0.1 * (c & 1) + 0.1 * ((c >> 1) & 1) - 0.1 * ((c >> 2) & 1);
  EXPECT_EQ(values_of(choose_cube_axes_corner(kFlyClosestTriad, display)), (std::vector<int>{4, 5, 6, 4, 0, 0, 1, 2}));
  // Fixed: minimum x, maximum y, minimum z whatever the view.
  EXPECT_EQ(values_of(choose_cube_axes_corner(kFlyFixed, display)), (std::vector<int>{2, 3, 0, 2, 6, 0, 1, 2}));
  // Outer edges: the corner nearest the display origin, the flattest edge
  // going right first, then the edge that turns away from it most.
  oblique_view(display);
  EXPECT_EQ(values_of(choose_cube_axes_corner(kFlyOuterEdges, display)), (std::vector<int>{0, 1, 4, 4, 6, 0, 2, 1}));
}

TEST(CubeAxesLayout, FixedTriadEdgesAndRanges) {
  double display[8][3];
  oblique_view(display);
  const double bounds[6] = {0, 10, 0, 20, 0, 30};
  CubeAxisEdge edges[3];
  adjust_cube_axes(choose_cube_axes_corner(kFlyFixed, display), display, bounds, 0, true, edges);
  // X from (xmin, ymax, zmin) to (xmax, ymax, zmin), labelled 0 to 10.
  EXPECT_EQ(edges[0].axis, 0);
  EXPECT_EQ(edges[0].from[0], display[2][0]);
  EXPECT_EQ(edges[0].to[0], display[3][0]);
  EXPECT_EQ(edges[0].range[0], 0);
  EXPECT_EQ(edges[0].range[1], 10);
  // Y drawn from (xmin, ymin, zmin) to (xmin, ymax, zmin), 0 to 20.
  EXPECT_EQ(edges[1].axis, 1);
  EXPECT_EQ(edges[1].from[1], display[0][1]);
  EXPECT_EQ(edges[1].to[1], display[2][1]);
  EXPECT_EQ(edges[1].range[0], 0);
  EXPECT_EQ(edges[1].range[1], 20);
  // Z from (xmin, ymax, zmin) up to zmax.
  EXPECT_EQ(edges[2].axis, 2);
  EXPECT_EQ(edges[2].from[1], display[2][1]);
  EXPECT_EQ(edges[2].to[1], display[6][1]);
  EXPECT_EQ(edges[2].range[1], 30);
}

TEST(CubeAxesLayout, CornerOffsetShortensEdgesAndRangesOnlyWithoutActualBounds) {
  double display[8][3];
  oblique_view(display);
  const double bounds[6] = {0, 10, 0, 20, 0, 30};
  const CubeAxesChoice fixed = choose_cube_axes_corner(kFlyFixed, display);
  CubeAxisEdge edges[3];
  adjust_cube_axes(fixed, display, bounds, 0.1, true, edges);
  // X edge from 140 to 240 in display x, pulled 10 % towards its middle.
  EXPECT_DOUBLE_EQ(edges[0].from[0], 145);
  EXPECT_DOUBLE_EQ(edges[0].to[0], 235);
  EXPECT_EQ(edges[0].range[0], 0);
  EXPECT_EQ(edges[0].range[1], 10);
  adjust_cube_axes(fixed, display, bounds, 0.1, false, edges);
  EXPECT_DOUBLE_EQ(edges[0].range[0], 0.5);
  EXPECT_DOUBLE_EQ(edges[0].range[1], 9.5);
  EXPECT_DOUBLE_EQ(edges[1].range[0], 1);
  EXPECT_DOUBLE_EQ(edges[1].range[1], 19);
}

TEST(CubeAxesLayout, OuterEdgesThirdEdgeRunsFromTheFarNeighbour) {
  double display[8][3];
  oblique_view(display);
  const double bounds[6] = {0, 10, 0, 20, 0, 30};
  CubeAxisEdge edges[3];
  adjust_cube_axes(choose_cube_axes_corner(kFlyOuterEdges, display), display, bounds, 0, true, edges);
  EXPECT_EQ(edges[0].axis, 0);
  EXPECT_EQ(edges[1].axis, 2);
  // The second edge runs 0 -> 4 and is drawn from 4 back to the corner,
  // each end labelled with its own value.
  EXPECT_EQ(edges[1].from[1], display[4][1]);
  EXPECT_EQ(edges[1].to[1], display[0][1]);
  EXPECT_EQ(edges[1].range[0], 30);
  EXPECT_EQ(edges[1].range[1], 0);
  // The third edge: from corner 6 to corner 4 along y, labelled 20 to 0.
  EXPECT_EQ(edges[2].axis, 1);
  EXPECT_EQ(edges[2].from[0], display[6][0]);
  EXPECT_EQ(edges[2].to[0], display[4][0]);
  EXPECT_EQ(edges[2].range[0], 20);
  EXPECT_EQ(edges[2].range[1], 0);
}

}  // namespace

}  // namespace cube_axes_layout_test
