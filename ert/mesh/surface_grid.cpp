/*
 * Interpolates elevations of scattered points at query positions, and builds a mesh grid whose
 * node levels are bent onto given surfaces. The interpolation takes the simplest path the points
 * allow: one point gives a constant, points close to a line are projected onto it and interpolated
 * along it, and the rest are thinned, framed by four corners and triangulated. The grid side
 * checks levels and surfaces before it touches the mesh, then allocates, places the nodes and
 * connects the cells in that order, because the later steps write into the allocated arrays. The
 * two sides share no state.
 */
#include "ert/mesh/surface_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/message_table.h"
#include "core/progress_node.h"
#include "core/report.h"
#include "ert/mesh/triangulation.h"
#include "ert/model/mesh_model.h"

namespace {

// Query counts up to this use merge cells of a thousandth of the query
// spacing; above it a quarter, which bounds the points of large grids.
constexpr uint64_t kFineQueryLimit = 1000;
constexpr double kFineCellDivisor = 1000.0;
constexpr double kCoarseCellFactor = 0.25;
constexpr double kFallbackCellWidth = 0.001;
// Points lie on a line when their largest offset is below this share of its length.
constexpr double kStraightnessRatio = 1000.0;

bool fail(MessageId id) noexcept {
  report_error(message_text(id));
  return false;
}

void bounds(const DoubleArray& a, double& lo, double& hi) noexcept {
  lo = hi = a.data[0];
  for (uint64_t i = 1; i < a.count; ++i) {
    if (a.data[i] < lo) lo = a.data[i];
    if (a.data[i] > hi) hi = a.data[i];
  }
}

uint64_t cell_index(double v) noexcept {
  // The negated test sends NaN to 0 along with the negative values. Values from 2^64 up are
  // capped, because converting a double that does not fit the integer is undefined.
  if (!(v >= 0.0)) return 0;
  if (v >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<uint64_t>(v);
}

struct Points {
  DoubleArray x, y, z;
  bool resize(uint64_t n) noexcept { return x.resize(n) && y.resize(n) && z.resize(n); }
};

// ---- straight-line path ----

// Piecewise-linear values over ascending distinct knots, extrapolated along
// the end segments; segment g is the first with knots[g + 1] >= f.
bool interpolate_on_knots(const DoubleArray& knots, const DoubleArray& values, const DoubleArray& queries,
                          DoubleArray& out) noexcept {
  // Fewer than two knots make no segment: out is emptied and the result is still true, so the
  // caller has to compare the counts.
  const uint64_t d = knots.count;
  if (d < 2 || !queries.has_data()) {
    out.release();
    return true;
  }
  if (!out.resize(queries.count)) return false;
  const double* k = knots.data;
  for (uint64_t q = 0; q < queries.count; ++q) {
    const double f = queries.data[q];
    uint64_t g = d - 2;
    if (!std::isnan(f)) {
      // The search leaves out the first and last knot, so a query beyond either end falls into the
      // end segment and is extrapolated. With knots 0, 0.4, 1, a query of 0.7 passes 0.4 and gives
      // g = 1; -0.2 and 0.4 both give g = 0.
      const double* hit = std::lower_bound(k + 1, k + d - 1, f);  // first knot >= f among 1 .. d-2
      g = static_cast<uint64_t>(hit - (k + 1));
    }
    out.data[q] = values.data[g] + (values.data[g + 1] - values.data[g]) / (k[g + 1] - k[g]) * (f - k[g]);
  }
  return true;
}

bool any_nan(const DoubleArray& a) noexcept {
  for (uint64_t i = 0; i < a.count; ++i) {
    if (std::isnan(a.data[i])) return true;
  }
  return false;
}

bool straight_line_values(const DoubleArray& u, const DoubleArray& v, const DoubleArray& pz, const DoubleArray& qu,
                          const DoubleArray& qv, double a, double b, DoubleArray& out) noexcept {
  const uint64_t n = u.count;
  const uint64_t q = qu.count;
  DoubleArray t, tq;
  if (!t.resize(n) || !tq.resize(q)) return fail(msg_error_memory);
  // t is the u of the point's foot on the line v = a + b u. For a = 1, b = 2, the point (1, 3)
  // gives ((3 - 1) * 2 + 1) / 5 = 1, its own u, as it lies on the line.
  const double bb = b * b + 1.0;
  for (uint64_t i = 0; i < n; ++i) t.data[i] = ((v.data[i] - a) * b + u.data[i]) / bb;
  for (uint64_t j = 0; j < q; ++j) tq.data[j] = ((qv.data[j] - a) * b + qu.data[j]) / bb;
  double tmin = 0.0, tmax = 0.0;
  bounds(t, tmin, tmax);
  const double scale = 1.0 / (tmax - tmin);
  for (uint64_t i = 0; i < n; ++i) t.data[i] = (t.data[i] - tmin) * scale;
  for (uint64_t j = 0; j < q; ++j) tq.data[j] = (tq.data[j] - tmin) * scale;
  Int64Array order;
  // Sorts t itself; order leads from each sorted position back to the point, which is how pz is
  // read below.
  if (!t.sort_permutation(order)) return fail(msg_error_memory);
  // Of several points at one position the first in sorted order gives the value.
  DoubleArray knots, values;
  if (!knots.resize(n) || !values.resize(n)) return fail(msg_error_memory);
  uint64_t d = 0;
  for (uint64_t i = 0; i < n; ++i) {
    // Equal neighbours must go, as interpolate_on_knots divides by the difference of two knots.
    if (d != 0 && t.data[i] == knots.data[d - 1]) continue;
    knots.data[d] = t.data[i];
    values.data[d] = pz.data[order.data[i]];
    ++d;
  }
  knots.count = values.count = d;
  if (any_nan(knots)) {
    // Unordered positions: the library's general routine decides.
    out = interpolate_linear(std::move(tq), std::move(knots), std::move(values));
  } else if (!interpolate_on_knots(knots, values, tq, out)) {
    return fail(msg_error_memory);
  }
  return out.count == q;
}

// ---- area path ----

// Mean point of every run of points that fall in one merge cell, in cell order.
bool merge_cells(const DoubleArray& px, const DoubleArray& py, const DoubleArray& pz, double du, double dv,
                 Points& merged) noexcept {
  const uint64_t n = px.count;
  double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
  bounds(px, x0, x1);
  bounds(py, y0, y1);
  Int64Array cx, cy, perm;
  if (!cx.resize(n) || !cy.resize(n) || !perm.resize(n) || !merged.resize(n)) return false;
  for (uint64_t i = 0; i < n; ++i) {
    // du and dv must not be zero, which merge_cell_widths sees to. With x0 = 0 and du = 0.25, x
    // values of 0, 0.1 and 1 fall in cells 0, 0 and 4, so the first two merge into 0.05 if their y
    // cells agree.
    cx.data[i] = static_cast<int64_t>(cell_index((px.data[i] - x0) / du));
    cy.data[i] = static_cast<int64_t>(cell_index((py.data[i] - y0) / dv));
  }
  // Sorting brings the points of one cell together; cx and cy are reordered along with perm, which
  // keeps the original point numbers.
  if (!sort_pairs_lexicographic(cx, cy, perm)) return false;
  uint64_t m = 0;
  for (uint64_t s = 0; s < n;) {
    uint64_t e = s;
    double sx = 0.0, sy = 0.0, sz = 0.0;
    while (e < n && cx.data[e] == cx.data[s] && cy.data[e] == cy.data[s]) {
      const uint64_t k = static_cast<uint64_t>(perm.data[e]);
      sx += px.data[k];
      sy += py.data[k];
      sz += pz.data[k];
      ++e;
    }
    const double len = static_cast<double>(e - s);
    merged.x.data[m] = sx / len;
    merged.y.data[m] = sy / len;
    merged.z.data[m] = sz / len;
    ++m;
    s = e;
  }
  merged.x.count = merged.y.count = merged.z.count = m;
  return true;
}

// Adds a corner that no point occupies, with the elevation of the nearest point.
bool add_corner(Points& list, double cx, double cy) noexcept {
  const uint64_t n = list.x.count;
  uint64_t nearest = 0;
  double best = 0.0;
  for (uint64_t i = 0; i < n; ++i) {
    const double dx = list.x.data[i] - cx;
    const double dy = list.y.data[i] - cy;
    if (dx == 0.0 && dy == 0.0 && list.x.data[i] == cx && list.y.data[i] == cy) return true;
    const double d2 = dx * dx + dy * dy;
    if (i == 0 || d2 < best) {
      best = d2;
      nearest = i;
    }
  }
  uint64_t count = n;
  return insert_point_sorted(cx, cy, list.z.data[nearest], list.x, list.y, list.z, count);
}

// Keeps of every set of points with equal x and y only the last one.
bool drop_repeated_positions(Points& list) noexcept {
  const uint64_t n = list.x.count;
  Int64Array order;
  ByteArray keep;
  uint64_t m = 0;
  if (!keep.resize(n) || !order_by_position(list.x, list.y, order, m)) return false;
  keep.fill(1);
  const double* x = list.x.data;
  const double* y = list.y.data;
  for (uint64_t k = 0; k + 1 < m; ++k) {
    const int64_t a = order.data[k], b = order.data[k + 1];
    // Ties in order rise by index, so within a run of equal positions a is always the earlier
    // point; clearing it at every step leaves the last one.
    if (x[a] == x[b] && y[a] == y[b]) keep.data[a] = 0;
  }
  uint64_t kept = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (!keep.data[i]) continue;
    list.x.data[kept] = list.x.data[i];
    list.y.data[kept] = list.y.data[i];
    list.z.data[kept] = list.z.data[i];
    ++kept;
  }
  list.x.count = list.y.count = list.z.count = kept;
  return true;
}

bool evaluate_on_triangles(const Points& list, const DoubleArray& qx, const DoubleArray& qy,
                           DoubleArray& out) noexcept {
  Int64Array first, second, third;
  {
    // The triangulation takes its inputs over by move, so it gets copies; the list itself is still
    // needed for locating and interpolating.
    DoubleArray cx, cy;
    if (!cx.assign(list.x) || !cy.assign(list.y)) return fail(msg_error_memory);
    if (!triangulate_points(std::move(cx), std::move(cy), first, second, third)) return fail(msg_error_fatal);
  }
  TriangleLocator locator;
  if (!build_triangle_locator(locator, list.x, list.y, first, second, third)) return fail(msg_error_memory);
  if (!out.resize(qx.count)) return fail(msg_error_memory);
  for (uint64_t j = 0; j < qx.count; ++j) {
    const double x = qx.data[j], y = qy.data[j];
    const uint64_t t = locate_first_triangle(locator, x, y, list.x, list.y, first, second, third);
    out.data[j] = t == kNoTriangle ? kOutsideSurfaceValue
                                   : interpolate_in_triangle(x, y, t, list.x, list.y, list.z, first, second, third);
  }
  return true;
}

struct QueryCells {
  double du;
  double dv;
};

QueryCells merge_cell_widths(const DoubleArray& qx, const DoubleArray& qy) noexcept {
  double du = smallest_spacing(qx);
  double dv = smallest_spacing(qy);
  if (qx.count <= kFineQueryLimit) {
    du /= kFineCellDivisor;
    dv /= kFineCellDivisor;
  } else {
    du *= kCoarseCellFactor;
    dv *= kCoarseCellFactor;
  }
  // A spacing of 0 means that the queries share that coordinate, so the other axis lends its
  // width; when both are 0 the fixed width steps in. merge_cells divides by these widths.
  if (du == 0.0) du = dv;
  if (dv == 0.0) dv = du;
  if (du == 0.0) du = kFallbackCellWidth;
  if (dv == 0.0) dv = kFallbackCellWidth;
  return {du, dv};
}

bool area_values(ProgressNode& progress, const DoubleArray& px, const DoubleArray& py, const DoubleArray& pz,
                 const DoubleArray& qx, const DoubleArray& qy, DoubleArray& out) noexcept {
  const QueryCells cells = merge_cell_widths(qx, qy);
  Points list;
  if (!merge_cells(px, py, pz, cells.du, cells.dv, list)) return fail(msg_error_memory);
  if (!list.x.has_data()) return fail(msg_error_fatal);
  double sx0, sx1, sy0, sy1, qx0, qx1, qy0, qy1;
  bounds(px, sx0, sx1);
  bounds(py, sy0, sy1);
  bounds(qx, qx0, qx1);
  bounds(qy, qy0, qy1);
  // The box covers points and queries together and is taken from the raw points, because merged
  // means can lie inside their extent. Its corners let the triangles reach out to the queries.
  const double x0 = std::min(sx0, qx0), x1 = std::max(sx1, qx1);
  const double y0 = std::min(sy0, qy0), y1 = std::max(sy1, qy1);
  if (!add_corner(list, x0, y0) || !add_corner(list, x0, y1) || !add_corner(list, x1, y0) ||
      !add_corner(list, x1, y1) || !drop_repeated_positions(list)) {
    return fail(msg_error_memory);
  }
  // Too few points for a triangle: interpolate_surface_z starts again with the reduced list, as
  // its constant and straight-line paths need no triangle.
  if (list.x.count < 3) return interpolate_surface_z(progress, list.x, list.y, list.z, qx, qy, out);
  return evaluate_on_triangles(list, qx, qy, out);
}

// ---- grid building ----

constexpr uint64_t kGridStages = 4;

uint64_t level_at(const Int64Array& levels, uint64_t s) noexcept { return static_cast<uint64_t>(levels.data[s]); }

// Later steps lean on these checks: strictly rising levels keep the level difference in bent_z
// from being zero, and the size test keeps every at(i, j) in range. A negative level turns into a
// huge number in level_at and is refused, since the levels must rise and the last one must stay
// below nz.
bool grid_arguments_valid(uint64_t nx, uint64_t ny, uint64_t nz, const Int64Array& levels,
                          const MatrixArray& surfaces) noexcept {
  if (nx < 2 || ny < 2 || nz < 2) return false;
  const uint64_t ns = surfaces.count;
  if (ns == 0) return true;
  if (levels.count != ns) return false;
  for (uint64_t s = 1; s < ns; ++s) {
    if (level_at(levels, s) <= level_at(levels, s - 1)) return false;
  }
  // A level past the top node has no reference elevation to offset from.
  if (level_at(levels, ns - 1) >= nz) return false;
  for (uint64_t s = 0; s < ns; ++s) {
    if (surfaces.data[s].rows != nx || surfaces.data[s].cols != ny) return false;
  }
  return true;
}

// Equal elevations count as crossing.
bool surfaces_cross(const DoubleArray& zs, const Int64Array& levels, const MatrixArray& surfaces) noexcept {
  // Surfaces hold offsets from the elevation of their level, so the sums are compared: levels at 0
  // and 5 with offsets 3 and -2 meet at 3 and count as crossing. Checking neighbours is enough, as
  // each must lie above the one before.
  for (uint64_t s = 1; s < surfaces.count; ++s) {
    const Matrix& below = surfaces.data[s - 1];
    const Matrix& above = surfaces.data[s];
    const double base_below = zs.data[level_at(levels, s - 1)];
    const double base_above = zs.data[level_at(levels, s)];
    for (uint64_t i = 0; i < below.rows; ++i) {
      for (uint64_t j = 0; j < below.cols; ++j) {
        if (base_below + below.at(i, j) >= base_above + above.at(i, j)) return true;
      }
    }
  }
  return false;
}

// Elevation of node level k in column (i, j): surfaces move their own level
// onto them and the levels between two surfaces linearly in their index.
double bent_z(const DoubleArray& zs, const Int64Array& levels, const MatrixArray& surfaces, uint64_t i, uint64_t j,
              uint64_t k) noexcept {
  const uint64_t ns = surfaces.count;
  if (ns == 0) return zs.data[k];
  if (ns == 1 || k <= level_at(levels, 0)) return surfaces.data[0].at(i, j) + zs.data[k];
  for (uint64_t s = 0; s + 1 < ns; ++s) {
    const uint64_t lo = level_at(levels, s), hi = level_at(levels, s + 1);
    if (k > lo && k <= hi) {
      const double lower = surfaces.data[s].at(i, j);
      // r is the change of offset per level and h the offset extended to level 0. Levels 2 and 6
      // with offsets 1 and 3 give r = 0.5 and h = 0, so level 4 moves by 2 and level 6 by exactly
      // 3.
      const double r = (surfaces.data[s + 1].at(i, j) - lower) / static_cast<double>(hi - lo);
      const double h = lower - static_cast<double>(lo) * r;
      return static_cast<double>(k) * r + zs.data[k] + h;
    }
  }
  return surfaces.data[ns - 1].at(i, j) + zs.data[k];
}

void place_nodes(MeshModel& mesh, const DoubleArray& xs, const DoubleArray& ys, const DoubleArray& zs,
                 const Int64Array& levels, const MatrixArray& surfaces) noexcept {
  // The loops fill inner nodes only, shifted by 1 past the outer ring, whose nodes keep these
  // zeros.
  mesh.node_coordinates.fill(0.0);
  for (uint64_t k = 0; k < zs.count; ++k) {
    for (uint64_t j = 0; j < ys.count; ++j) {
      for (uint64_t i = 0; i < xs.count; ++i) {
        const uint64_t row = mesh.node_index(i + 1, j + 1, k + 1);
        mesh.node_coordinates.at(row, 0) = xs.data[i];
        mesh.node_coordinates.at(row, 1) = ys.data[j];
        mesh.node_coordinates.at(row, 2) = bent_z(zs, levels, surfaces, i, j, k);
      }
    }
  }
}

void connect_cells(MeshModel& mesh) noexcept {
  for (uint64_t k = 0; k < mesh.cell_count_z; ++k) {
    for (uint64_t j = 0; j < mesh.cell_count_y; ++j) {
      for (uint64_t i = 0; i < mesh.cell_count_x; ++i) {
        const uint64_t row = mesh.cell_index(i, j, k);
        for (uint64_t face = 0; face < 2; ++face) {
          const uint64_t level = k + 2 - face;  // the higher level first
          for (uint64_t c = 0; c < 4; ++c) {
            // The two bits of c step along the axes: bit 0 moves one node in i, bit 1 one node in
            // j, so c = 3 is the corner at i + 2, j + 2.
            const uint64_t node = mesh.node_index(i + 1 + (c & 1u), j + 1 + (c >> 1), level);
            mesh.cells.at(row, face * 4 + c) = static_cast<int64_t>(node);
          }
        }
      }
    }
  }
}

}  // namespace

bool surfaces_to_grid(ProgressNode& progress, MeshModel& mesh, const DoubleArray& xs, const DoubleArray& ys,
                      const DoubleArray& zs, const Int64Array& levels, const MatrixArray& surfaces) noexcept {
  if (progress.aborted.load()) return false;
  reset_progress(progress);
  const uint64_t nx = xs.count, ny = ys.count, nz = zs.count;
  if (!grid_arguments_valid(nx, ny, nz, levels, surfaces)) return fail_with_error(progress, msg_error_bad_parameter);
  if (surfaces_cross(zs, levels, surfaces)) return fail_with_error(progress, msg_error_surfaces_crossing);
  start_progress_steps(progress, kGridStages);
  // Two more nodes per axis make room for the ring, and n positions bound n - 1 cells: 4 positions
  // give 6 nodes and 3 cells. From here on the mesh is changed in place, so a false return can
  // leave it partly built.
  if (!mesh.allocate_grid(nx + 2, ny + 2, nz + 2, nx - 1, ny - 1, nz - 1)) return fail_with_memory_error(progress);
  if (!advance_progress_step(progress)) return false;
  place_nodes(mesh, xs, ys, zs, levels, surfaces);
  if (!advance_progress_step(progress)) return false;
  mesh.set_cell_parity();
  if (!advance_progress_step(progress)) return false;
  connect_cells(mesh);
  return complete_progress(progress);
}

bool order_by_position(const DoubleArray& x, const DoubleArray& y, Int64Array& order, uint64_t& m) noexcept {
  // Points with a NaN coordinate are left out, as they would break the strict ordering std::sort
  // needs. order keeps the full length, and only its first m entries are meaningful.
  m = 0;
  if (!order.resize(x.count)) return false;
  for (uint64_t i = 0; i < x.count; ++i) {
    if (!std::isnan(x.data[i]) && !std::isnan(y.data[i])) order.data[m++] = static_cast<int64_t>(i);
  }
  const double* px = x.data;
  const double* py = y.data;
  std::sort(order.data, order.data + m, [&](int64_t a, int64_t b) {
    if (px[a] != px[b]) return px[a] < px[b];
    if (py[a] != py[b]) return py[a] < py[b];
    return a < b;
  });
  return true;
}

double smallest_spacing(const DoubleArray& values) noexcept {
  if (!values.has_data()) return 0.0;
  double lo = 0.0, hi = 0.0;
  bounds(values, lo, hi);
  // The full range is the starting value and also the answer when there is no memory to sort. For
  // 3, 1, 1, 1.5 it starts at 2 and the gap of 0 is skipped, which leaves 0.5.
  double best = std::fabs(hi - lo);
  DoubleArray sorted;
  if (!sorted.resize(values.count)) return best;
  uint64_t m = 0;
  for (uint64_t i = 0; i < values.count; ++i) {
    if (!std::isnan(values.data[i])) sorted.data[m++] = values.data[i];
  }
  // Rounded differences grow with the distance, so the smallest one lies
  // between neighbours in sorted order.
  std::sort(sorted.data, sorted.data + m);
  for (uint64_t i = 1; i < m; ++i) {
    const double gap = std::fabs(sorted.data[i] - sorted.data[i - 1]);
    if (gap != 0.0 && gap < best) best = gap;
  }
  return best;
}

bool interpolate_surface_z(ProgressNode& progress, const DoubleArray& px, const DoubleArray& py,
                           const DoubleArray& pz, const DoubleArray& qx, const DoubleArray& qy,
                           DoubleArray& out) noexcept {
  const uint64_t n = px.count;
  if (py.count != n || pz.count != n || qx.count != qy.count || n == 0) return fail(msg_error_bad_parameter);
  const uint64_t q = qx.count;
  if (q == 0) {
    out.release();
    return true;
  }
  if (n == 1) {
    if (!out.resize(q)) return fail(msg_error_memory);
    out.fill(pz.data[0]);
    return true;
  }
  // The line is v = a + b u, with u = x when the x values spread, else u = y.
  double a = 0.0, b = 0.0;
  const DoubleArray* u = &px;
  const DoubleArray* v = &py;
  const DoubleArray* qu = &qx;
  const DoubleArray* qv = &qy;
  if (!linear_regression(px, py, b, a)) {
    // Points and queries swap together so that u and v mean the same axes for both. The area path
    // below still gets the axes in their original order.
    std::swap(u, v);
    std::swap(qu, qv);
    if (!linear_regression(*u, *v, b, a)) return fail(msg_error_bad_parameter);
  }
  double e = 0.0;
  for (uint64_t i = 0; i < n; ++i) e = std::max(e, std::fabs(b * u->data[i] + a - v->data[i]));
  const double root = std::sqrt(b * b + 1.0);
  if (b != 0.0) e /= std::fabs(b) * root;
  double u0 = 0.0, u1 = 0.0;
  bounds(*u, u0, u1);
  // root * |u1 - u0| is the length of the line over the points. For a level line, b = 0, over a u
  // range of 500, the largest offset must stay below 0.5 to count as straight.
  if (e < root * std::fabs(u1 - u0) / kStraightnessRatio) return straight_line_values(*u, *v, pz, *qu, *qv, a, b, out);
  return area_values(progress, px, py, pz, qx, qy, out);
}
