/*
 * Turns eight projected box corners into three axis segments in two steps: choose_cube_axes_corner
 * picks corners and world axes for the fly mode, then adjust_cube_axes converts that choice into
 * display ends and label ranges. Neither step keeps state, so a choice can be stored and applied
 * again to newly projected corners. The columns of the edge table are x, y and z, so a column
 * index doubles as a world axis.
 */
#include "code/vtk/cube_axes_layout.h"

#include <climits>
#include <cmath>

namespace {

// For each corner, the corners that share an edge with it along x, y and z.
constexpr int kEdges[8][3] = {{1, 2, 4}, {0, 3, 5}, {3, 0, 6}, {2, 1, 7}, {5, 6, 0}, {4, 7, 1}, {7, 4, 2}, {6, 5, 3}};
// VTK's largest double: "nothing found yet".
constexpr double kLargeValue = 1e299;

void normalise_2d(double v[2]) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  if (length != 0) {
    v[0] /= length;
    v[1] /= length;
  }
}

// Takes the corner of smallest depth; the strict test keeps the lower number on a tie. The axes
// stay at their defaults 0, 1, 2, matching the columns read here.
CubeAxesChoice closest_triad(const double display[8][3]) {
  CubeAxesChoice c;
  for (int i = 1; i < 8; ++i) {
    if (display[i][2] < display[c.corner][2]) c.corner = i;
  }
  c.e1 = kEdges[c.corner][0];
  c.e2 = kEdges[c.corner][1];
  c.s3 = c.corner;
  c.t3 = kEdges[c.corner][2];
  return c;
}

CubeAxesChoice outer_edges(const double display[8][3]) {
  CubeAxesChoice c;
  double nearest = 0;
  for (int i = 0; i < 8; ++i) {
    const double d = display[i][0] * display[i][0] + display[i][1] * display[i][1];
    if (i == 0 || d < nearest) {
      nearest = d;
      c.corner = i;
    }
  }
  const int corner = c.corner;
  c.e1 = c.e2 = c.s3 = 0;
  c.a1 = 0;
  double slope = 0;
  double smallest = kLargeValue;
  for (int n = 0; n < 3; ++n) {
    const int neighbour = kEdges[corner][n];
    const double den = display[neighbour][0] - display[corner][0];
    const double num = display[neighbour][1] - display[corner][1];
    // A vertical edge keeps the previous slope, but den > 0 then rejects it; only neighbours to
    // the right can end the first edge.
    if (den != 0) slope = num / den;
    if (slope < smallest && den > 0) {
      smallest = slope;
      c.e1 = neighbour;
      c.e2 = kEdges[corner][(n + 1) % 3];
      c.s3 = kEdges[corner][(n + 2) % 3];
      c.a1 = n;
    }
  }
  double d1[2] = {display[c.e1][0] - display[corner][0], display[c.e1][1] - display[corner][1]};
  double d2[2] = {display[c.e2][0] - display[corner][0], display[c.e2][1] - display[corner][1]};
  double d3[2] = {display[c.s3][0] - display[corner][0], display[c.s3][1] - display[corner][1]};
  normalise_2d(d1);
  normalise_2d(d2);
  normalise_2d(d3);
  // The dot product of unit vectors is the cosine, so the smaller one marks the wider angle to the
  // first edge, and that neighbour ends the second edge.
  if (d1[0] * d2[0] + d1[1] * d2[1] < d1[0] * d3[0] + d1[1] * d3[1]) {
    c.a2 = (c.a1 + 1) % 3;
  } else {
    c.e2 = c.s3;
    c.a2 = (c.a1 + 2) % 3;
  }
  if (c.a1 != 0 && c.a2 != 0) {
    c.a3 = 0;
  } else if (c.a1 != 1 && c.a2 != 1) {
    c.a3 = 1;
  } else {
    c.a3 = 2;
  }
  // The third edge leaves e1 or e2, whichever leads to the smaller depth. From corner 0 with ends
  // 1 and 2, a3 is 2 and the candidates are 1 to 5 and 2 to 6.
  const int n1 = kEdges[c.e1][c.a3];
  const int n2 = kEdges[c.e2][c.a3];
  if (display[n1][2] < display[n2][2]) {
    c.s3 = c.e1;
    c.t3 = n1;
  } else {
    c.s3 = c.e2;
    c.t3 = n2;
  }
  return c;
}

void set_edge(CubeAxisEdge& edge, const double display[8][3], int from, int to, const double ranges[6], int axis) {
  edge.from[0] = display[from][0];
  edge.from[1] = display[from][1];
  edge.to[0] = display[to][0];
  edge.to[1] = display[to][1];
  edge.axis = axis;
  const double lo = ranges[2 * axis], hi = ranges[2 * axis + 1];
  // On one edge the maximum corner has the higher number: 0 to 2 runs from y minimum to maximum, 2
  // to 0 the reverse.
  edge.range[0] = from < to ? lo : hi;
  edge.range[1] = from < to ? hi : lo;
}

void pull_towards_middle(double& a, double& b, double offset) {
  // Taken before either end moves: 0 and 10 with offset 0.1 become 0.5 and 9.5.
  const double middle = (a + b) / 2;
  a -= offset * (a - middle);
  b -= offset * (b - middle);
}

}  // namespace

int clamp_fly_mode(int mode) noexcept { return mode < kFlyOuterEdges ? kFlyOuterEdges : (mode > kFlyFixed ? kFlyFixed : mode); }

int clamp_label_count(int count) noexcept { return count < 0 ? 0 : (count > kMaxAxisLabels ? kMaxAxisLabels : count); }

double clamp_font_factor(double factor) noexcept {
  return factor < kMinFontFactor ? kMinFontFactor : (factor > kMaxFontFactor ? kMaxFontFactor : factor);
}

int clamp_inertia(int inertia) noexcept { return inertia < 1 ? 1 : inertia; }

// The mask keeps the corner inside the table; an axis outside 0 to 2 counts as x.
int cube_corner_neighbour(int corner, int axis) noexcept { return kEdges[corner & 7][axis < 0 || axis > 2 ? 0 : axis]; }

CubeAxesChoice choose_cube_axes_corner(int fly_mode, const double display[8][3]) noexcept {
  switch (fly_mode) {
    case kFlyOuterEdges: return outer_edges(display);
    case kFlyFixed: {
      // The corner of minimum x, maximum y and minimum z, whatever the camera.
      CubeAxesChoice c;
      c.corner = 2;
      c.e1 = 3;
      c.e2 = 0;
      c.s3 = 2;
      c.t3 = 6;
      return c;
    }
    default: return closest_triad(display);
  }
}

void adjust_cube_axes(const CubeAxesChoice& choice, const double display[8][3], const double ranges[6],
                      double corner_offset, bool show_actual_bounds, CubeAxisEdge edges[3]) noexcept {
  set_edge(edges[0], display, choice.corner, choice.e1, ranges, choice.a1);
  set_edge(edges[1], display, choice.corner, choice.e2, ranges, choice.a2);
  int s3 = choice.s3, t3 = choice.t3;
  // A third edge that starts at e2 is turned round to end there, so the axes join into one path
  // once the second is reversed: t3 to e2, e2 to corner, corner to e1.
  if (s3 != choice.e1 && s3 != choice.corner) {
    s3 = t3;
    t3 = choice.e2;
  }
  set_edge(edges[2], display, s3, t3, ranges, choice.a3);
  if (corner_offset > 0) {
    for (int e = 0; e < 3; ++e) {
      pull_towards_middle(edges[e].from[0], edges[e].to[0], corner_offset);
      pull_towards_middle(edges[e].from[1], edges[e].to[1], corner_offset);
      if (!show_actual_bounds) pull_towards_middle(edges[e].range[0], edges[e].range[1], corner_offset);
    }
  }
  // The second axis is drawn from its far end to the corner.
  CubeAxisEdge& second = edges[1];
  for (int k = 0; k < 2; ++k) {
    const double p = second.from[k];
    second.from[k] = second.to[k];
    second.to[k] = p;
  }
  // The range must turn with the points, or each end would carry the other end's label.
  const double r = second.range[0];
  second.range[0] = second.range[1];
  second.range[1] = r;
}
