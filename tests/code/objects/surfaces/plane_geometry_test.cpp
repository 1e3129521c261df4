// Plane geometry helpers, including the lines without direction.
#include <gtest/gtest.h>

#include <cmath>

#include "code/objects/surfaces/plane_geometry.h"

namespace plane_geometry_test {

TEST(PlaneGeometry, LinesCrossOffsetAndProject) {
  const PlaneLine diagonal = make_line2({0, 0}, {2, 2});
  // Origin (0, 1) and direction (3, 0). The length 3 matters further down, where t counts in
  // direction lengths: the foot at x = 4 gives 4 / 3.
  const PlaneLine flat{0, 1, 3, 0};
  const PlaneVector cross = intersect_lines2(diagonal, flat);
  EXPECT_DOUBLE_EQ(cross.x, 1.0);
  EXPECT_DOUBLE_EQ(cross.y, 1.0);
  const PlaneVector parallel = intersect_lines2(flat, PlaneLine{5, 5, -1, 0});
  EXPECT_TRUE(std::isnan(parallel.x) && std::isnan(parallel.y));

  // offset_line2 also moves the line it is given, so a copy goes in and flat keeps its place for
  // the projection below.
  PlaneLine moved = flat;
  const PlaneLine result = offset_line2(moved, 2.0);  // right of +x is -y
  EXPECT_DOUBLE_EQ(result.oy, -1.0);
  EXPECT_DOUBLE_EQ(moved.oy, -1.0);

  double t = 7;
  const PlaneVector foot = project_point_on_line2({4, 5}, flat, t);
  EXPECT_DOUBLE_EQ(foot.x, 4.0);
  EXPECT_DOUBLE_EQ(foot.y, 1.0);
  EXPECT_DOUBLE_EQ(t, 4.0 / 3.0);
  const PlaneVector same = project_point_on_line2({4, 5}, PlaneLine{1, 1, 0, 0}, t);
  EXPECT_EQ(same.x, 4.0);
  EXPECT_EQ(same.y, 5.0);
  EXPECT_EQ(t, 0.0);
}

TEST(PlaneGeometry, VectorsAreasAndSides) {
  PlaneVector v{3, 4};
  const PlaneVector n = normalize_vector2(v);
  EXPECT_DOUBLE_EQ(n.x, 0.6);
  EXPECT_DOUBLE_EQ(v.y, 0.8);
  // The distance 3 is measured in plain units whatever the length of the direction: y goes from 1
  // to 4, not to 7.
  const PlaneVector p = point_along_direction2({1, 1}, {0, 2}, 3);
  EXPECT_DOUBLE_EQ(p.y, 4.0);
  const PlaneVector q = point_along_direction2({1, 1}, {0, 0}, 3);
  EXPECT_DOUBLE_EQ(q.x, 1.0);
  const PlaneVector r = perpendicular_vector2({1, 2});
  EXPECT_EQ(r.x, 2.0);
  EXPECT_EQ(r.y, -1.0);
  EXPECT_DOUBLE_EQ(triangle_area2({0, 0}, {2, 0}, {0, 3}), 3.0);
  const PlaneLine line{0, 0, 1, 0};
  // 1 stands for the left of the direction, 0 for the right and 2 for a point on the line, even
  // behind its origin.
  EXPECT_EQ(side_of_line2(line, {5, 1}), 1);
  EXPECT_EQ(side_of_line2(line, {5, -1}), 0);
  EXPECT_EQ(side_of_line2(line, {-5, 0}), 2);
}

}  // namespace plane_geometry_test
