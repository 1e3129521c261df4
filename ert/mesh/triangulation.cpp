/*
 * Triangulates scattered points and answers lookups on the result. run_triangulation sorts the
 * points by x, covers their bounding box with two triangles and feeds the other points to Sweep,
 * which removes the triangles whose circumcircle holds the point and joins the rim of the hole to
 * it. Sweep keeps triangles both in slots, whose positions change, and in records, whose numbers
 * do not, so the two must be updated together. build_triangle_locator has to run before
 * locate_first_triangle, on the same point and triangle arrays. The sorts, geometric tests and
 * sorted insert work on arrays the caller passes in.
 */
#include "ert/mesh/triangulation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Below this y difference two vertices count as level in the circumcentre.
constexpr double kLevelTolerance = 1e-8;

// Grows a scratch array to at least need slots, keeping the first used ones.
template <class T>
bool ensure_capacity(DynArray<T>& a, uint64_t used, uint64_t need) noexcept {
  // Here count is the capacity; the number of used entries is kept by the caller. An empty array
  // goes straight to 1024 slots and 1024 grows to 2048, so appending one entry at a time seldom
  // copies.
  if (need <= a.count) return true;
  uint64_t cap = a.count < 512 ? 1024 : a.count * 2;
  if (cap < need) cap = need;
  DynArray<T> bigger;
  // The new block is filled before it replaces the old one, so a failed allocation leaves the
  // array as it was.
  if (!bigger.resize(cap)) return false;
  if (used != 0) std::memcpy(bigger.data, a.data, static_cast<size_t>(used) * sizeof(T));
  a = std::move(bigger);
  return true;
}

// ---- circumcircle ----

void circumcentre(double x1, double y1, double x2, double y2, double x3, double y3, double& xc, double& yc,
                  double& rsqr) noexcept {
  // The centre is where the perpendicular bisectors of edges 1-2 and 2-3 meet. When edge 1-2 is
  // level its bisector is vertical and has no finite slope, so xc is simply the midpoint. For
  // (0,0), (2,0), (2,2): xc = 1, m2 = 0, yc = 1 and rsqr = 2.
  if (std::fabs(y2 - y1) < kLevelTolerance) {
    xc = (x1 + x2) / 2.0;
    const double m2 = -(x3 - x2) / (y3 - y2);
    yc = m2 * (xc - (x2 + x3) / 2.0) + (y2 + y3) / 2.0;
  } else {
    const double m1 = -(x2 - x1) / (y2 - y1);
    const double mx1 = (x1 + x2) / 2.0;
    const double my1 = (y1 + y2) / 2.0;
    // The same special case for edge 2-3: its vertical bisector fixes xc, and yc then follows from
    // the bisector of edge 1-2.
    if (std::fabs(y3 - y2) < kLevelTolerance) {
      xc = (x2 + x3) / 2.0;
    } else {
      const double m2 = -(x3 - x2) / (y3 - y2);
      const double mx2 = (x2 + x3) / 2.0;
      const double my2 = (y2 + y3) / 2.0;
      xc = (m1 * mx1 - m2 * mx2 + my2 - my1) / (m1 - m2);
    }
    yc = m1 * (xc - mx1) + my1;
  }
  // Vertex 2 belongs to both edges used above. The radius stays squared because the sweep's hit
  // test compares squares.
  const double dx = x2 - xc;
  const double dy = y2 - yc;
  rsqr = dx * dx + dy * dy;
}

// A point exactly on the circle counts as inside. If the circle came out as NaN the comparison is
// false.
bool inside_circle(double xp, double yp, double xc, double yc, double rsqr) noexcept {
  const double dx = xp - xc;
  const double dy = yp - yc;
  return rsqr >= dx * dx + dy * dy;
}

// ---- the sweep ----

struct Slot {
  // Vertices are positions in the x-sorted point order, not the caller's indices; emit_triangles
  // translates them at the end.
  int64_t v[3];
  uint64_t id;
};

// Complete triangles stay in the slot list and reach the output; removed ones have lost their
// slot, though their record remains.
enum : uint8_t { kActive = 0, kComplete = 1, kRemoved = 2 };

// Circle and bookkeeping of one triangle, by creation number.
struct TriangleRecord {
  double xc;
  double yc;
  double rsqr;
  double right;  // xc + r: the sweep passes the circle once x exceeds it
  // Current position in Sweep::slots. It changes whenever move_slot relocates the triangle.
  uint64_t slot;
  // Position in Sweep::active, meaningful only while the triangle is active.
  uint64_t active_pos;
  uint8_t state;
};

// The list of triangle slots behaves exactly like a plain array scanned from
// the start in which a removed triangle is replaced by the last one; only the
// triangles whose circle is not yet left behind by the sweep are visited.
struct Sweep {
  const double* xs = nullptr;
  const double* ys = nullptr;
  DynArray<Slot> slots;
  uint64_t slot_count = 0;
  DynArray<TriangleRecord> records;
  uint64_t record_count = 0;
  Int64Array active;  // ids whose circle the sweep has not passed
  uint64_t active_count = 0;
  Int64Array hit;     // slot positions of the triangles whose circle holds the point
  uint64_t hit_count = 0;
  Int64Array edge_from;
  Int64Array edge_to;
  uint64_t edge_count = 0;

  // Takes the vertices in clockwise order. Room in the three arrays is secured before anything is
  // written, so a failure changes none of the counts.
  bool add_triangle(int64_t a, int64_t b, int64_t c) noexcept {
    if (!ensure_capacity(slots, slot_count, slot_count + 1)) return false;
    if (!ensure_capacity(records, record_count, record_count + 1)) return false;
    if (!ensure_capacity(active, active_count, active_count + 1)) return false;
    // This reference may be taken only after the growth calls above, since growing records moves
    // its storage.
    TriangleRecord& rec = records.data[record_count];
    circumcentre(xs[a], ys[a], xs[b], ys[b], xs[c], ys[c], rec.xc, rec.yc, rec.rsqr);
    rec.right = rec.xc + std::sqrt(rec.rsqr);
    rec.slot = slot_count;
    rec.active_pos = active_count;
    rec.state = kActive;
    slots.data[slot_count] = Slot{{a, b, c}, record_count};
    active.data[active_count++] = static_cast<int64_t>(record_count);
    ++slot_count;
    ++record_count;
    return true;
  }

  // Removes in constant time by moving the last active id into the gap and telling that id's
  // record where it now sits. If id is itself the last one, both writes merely repeat its own
  // values.
  void drop_active(uint64_t id) noexcept {
    const uint64_t pos = records.data[id].active_pos;
    const uint64_t last = static_cast<uint64_t>(active.data[--active_count]);
    active.data[pos] = static_cast<int64_t>(last);
    records.data[last].active_pos = pos;
  }

  // Tests the point against every active triangle: those whose circle holds
  // it are collected, those left behind by the sweep are marked complete.
  bool collect_hits(double xp, double yp) noexcept {
    // Points must arrive in ascending x. That is what makes it final to drop a triangle once x
    // exceeds rec.right: no later point can reach its circle. With centre (1,1) and rsqr 2, right
    // is about 2.414, so a point at x = 2.5 completes the triangle, while (2,3) misses the circle
    // yet keeps it active.
    hit_count = 0;
    uint64_t k = 0;
    while (k < active_count) {
      const uint64_t id = static_cast<uint64_t>(active.data[k]);
      TriangleRecord& rec = records.data[id];
      if (inside_circle(xp, yp, rec.xc, rec.yc, rec.rsqr)) {
        if (!ensure_capacity(hit, hit_count, hit_count + 1)) return false;
        // The slot position is stored rather than the id, because remove_hits works through the
        // list by position.
        hit.data[hit_count++] = static_cast<int64_t>(rec.slot);
        rec.state = kRemoved;
        // k stays put after a drop, as another id now occupies active[k] and still has to be
        // tested.
        drop_active(id);
      } else if (xp > rec.right) {
        rec.state = kComplete;
        drop_active(id);
      } else {
        ++k;
      }
    }
    return true;
  }

  // edge_from and edge_to are parallel and share edge_count, which grows only once both have room.
  bool push_edge(int64_t from, int64_t to) noexcept {
    if (!ensure_capacity(edge_from, edge_count, edge_count + 1)) return false;
    if (!ensure_capacity(edge_to, edge_count, edge_count + 1)) return false;
    edge_from.data[edge_count] = from;
    edge_to.data[edge_count] = to;
    ++edge_count;
    return true;
  }

  // Overwrites slot to. The record has to follow, or a later hit on the moved triangle would
  // remove the wrong slot.
  void move_slot(uint64_t from, uint64_t to) noexcept {
    slots.data[to] = slots.data[from];
    records.data[slots.data[to].id].slot = to;
  }

  // Removes the hit triangles in the order of a front-to-back scan in which
  // each removal moves the last triangle into the freed slot, and lists
  // their edges in that order.
  bool remove_hits() noexcept {
    edge_count = 0;
    int64_t* pos = hit.data;
    // Hits were collected in the order of the active list, but the scan needs ascending positions.
    // With six slots and hits 1, 4, 5: slot 5 moves into 1 and is removed there, then slot 4
    // likewise, then slot 3, which is no hit, settles in 1. Slots 0, old 3 and 2 remain, and the
    // edges are listed from triangles 1, 5, 4.
    std::sort(pos, pos + hit_count);
    uint64_t front = 0;
    uint64_t back = hit_count;  // one past the last pending position
    while (front < back) {
      const uint64_t t = static_cast<uint64_t>(pos[front]);
      const Slot s = slots.data[t];
      if (!push_edge(s.v[0], s.v[1]) || !push_edge(s.v[1], s.v[2]) || !push_edge(s.v[2], s.v[0])) return false;
      const uint64_t last = slot_count - 1;
      // The triangle is already at the end of the list, so shrinking the count removes it without
      // a move.
      if (t == last) {
        --slot_count;
        ++front;
        continue;
      }
      // The first condition keeps the hit at front from being taken for a second pending one.
      const bool last_is_hit = back - front > 1 && static_cast<uint64_t>(pos[back - 1]) == last;
      move_slot(last, t);
      --slot_count;
      if (last_is_hit) {
        --back;  // the moved hit now sits at t and is removed next
      } else {
        ++front;
      }
    }
    return true;
  }

  // Edges listed twice in opposite directions are inner edges of the cavity.
  void cancel_shared_edges() noexcept {
    // Triangles share one orientation, so two neighbours run through a common edge in opposite
    // directions. Removing (0,1,2) and (2,1,3) lists 1-2 and 2-1, which cancel; 0-1, 2-0, 1-3 and
    // 3-2 remain as the rim.
    int64_t* from = edge_from.data;
    int64_t* to = edge_to.data;
    for (uint64_t j = 0; j < edge_count; ++j) {
      if (from[j] == -1 && to[j] == -1) continue;
      for (uint64_t k = j + 1; k < edge_count; ++k) {
        if (from[k] == -1 && to[k] == -1) continue;
        if (from[j] == to[k] && to[j] == from[k]) {
          // Vertex positions are not negative, so -1 can mark a cancelled edge. Entries are marked
          // instead of taken out to keep the order of the others, which decides the order of the
          // new triangles.
          from[j] = to[j] = from[k] = to[k] = -1;
          break;
        }
      }
    }
  }

  // Each remaining rim edge keeps its direction and gets p as third vertex, so new triangles have
  // the orientation of those they replace. A point that lies in no active circle adds no triangle.
  bool insert_point(uint64_t p) noexcept {
    if (!collect_hits(xs[p], ys[p]) || !remove_hits()) return false;
    cancel_shared_edges();
    for (uint64_t e = 0; e < edge_count; ++e) {
      if (edge_from.data[e] == -1 && edge_to.data[e] == -1) continue;
      if (!add_triangle(edge_from.data[e], edge_to.data[e], static_cast<int64_t>(p))) return false;
    }
    return true;
  }
};

// Positions in the sorted point order; kNoTriangle here means that the corner was not found.
struct Corners {
  uint64_t sw = kNoTriangle;
  uint64_t nw = kNoTriangle;
  uint64_t se = kNoTriangle;
  uint64_t ne = kNoTriangle;
};

// The last point in sorted order at each corner of the bounding box.
bool find_corners(const double* xs, const double* ys, uint64_t n, Corners& c) noexcept {
  // Needs at least one point. The extremes are copies of coordinates, so the exact comparisons
  // below are reliable. Of several points on one corner the last wins, and a single point serves
  // as all four corners.
  double min_x = xs[0], max_x = xs[0], min_y = ys[0], max_y = ys[0];
  for (uint64_t i = 1; i < n; ++i) {
    if (xs[i] < min_x) min_x = xs[i];
    if (xs[i] > max_x) max_x = xs[i];
    if (ys[i] < min_y) min_y = ys[i];
    if (ys[i] > max_y) max_y = ys[i];
  }
  for (uint64_t i = 0; i < n; ++i) {
    if (xs[i] == min_x && ys[i] == min_y) c.sw = i;
    if (xs[i] == min_x && ys[i] == max_y) c.nw = i;
    if (xs[i] == max_x && ys[i] == min_y) c.se = i;
    if (xs[i] == max_x && ys[i] == max_y) c.ne = i;
  }
  return c.sw != kNoTriangle && c.nw != kNoTriangle && c.se != kNoTriangle && c.ne != kNoTriangle;
}

// Shoelace formula, negative for clockwise triangles: (0,0), (0,1), (1,0) gives -0.5.
double signed_half_area(const double* xs, const double* ys, const Slot& s) noexcept {
  const double xa = xs[s.v[0]], ya = ys[s.v[0]];
  const double xb = xs[s.v[1]], yb = ys[s.v[1]];
  const double xc = xs[s.v[2]], yc = ys[s.v[2]];
  return 0.5 * (xa * yb - xb * ya + xb * yc - xc * yb + xc * ya - xa * yc);
}

// Copies the triangles of non-zero area, in list order, in the caller's indices.
bool emit_triangles(const Sweep& sw, const Int64Array& perm, Int64Array& first, Int64Array& second,
                    Int64Array& third) noexcept {
  // Counts first so that the outputs can be sized exactly. Both passes must apply the same area
  // test, or the second would write a different number of entries than was allotted.
  uint64_t kept = 0;
  for (uint64_t t = 0; t < sw.slot_count; ++t) {
    if (signed_half_area(sw.xs, sw.ys, sw.slots.data[t]) != 0.0) ++kept;
  }
  if (!first.resize(kept) || !second.resize(kept) || !third.resize(kept)) return false;
  uint64_t k = 0;
  for (uint64_t t = 0; t < sw.slot_count; ++t) {
    const Slot& s = sw.slots.data[t];
    if (signed_half_area(sw.xs, sw.ys, s) == 0.0) continue;
    // perm turns a sorted position back into the caller's point index.
    first.data[k] = perm.data[s.v[0]];
    second.data[k] = perm.data[s.v[1]];
    third.data[k] = perm.data[s.v[2]];
    ++k;
  }
  return true;
}

// Reorders x in place, which is why triangulate_points takes its arrays by value.
bool run_triangulation(DoubleArray& x, DoubleArray& y, Int64Array& first, Int64Array& second,
                       Int64Array& third) noexcept {
  const uint64_t n = x.count;
  if (n == 0 || y.count != n) return false;
  Int64Array perm;
  if (!x.sort_permutation(perm)) return false;
  // y must follow the order of x, or the coordinates would no longer pair up.
  DoubleArray ys = y.gather_by_index(perm);
  if (ys.count != n) return false;
  Corners c;
  if (!find_corners(x.data, ys.data, n, c)) return false;

  Sweep sw;
  // Sweep only borrows these arrays; x and ys have to outlive it and stay unresized.
  sw.xs = x.data;
  sw.ys = ys.data;
  const auto v = [](uint64_t i) { return static_cast<int64_t>(i); };
  // The two halves of the bounding box, both clockwise. Their diagonal runs nw to se in one and se
  // to nw in the other, as cancel_shared_edges requires.
  if (!sw.add_triangle(v(c.sw), v(c.nw), v(c.se)) || !sw.add_triangle(v(c.ne), v(c.se), v(c.nw))) return false;
  for (uint64_t p = 0; p < n; ++p) {
    // The corners are already vertices. Duplicates of a corner have other positions and are
    // inserted like ordinary points.
    if (p == c.sw || p == c.nw || p == c.se || p == c.ne) continue;
    if (!sw.insert_point(p)) return false;
  }
  return emit_triangles(sw, perm, first, second, third);
}

// ---- triangle locator ----

struct TriangleBox {
  // Vertex coordinates copied out of the arrays, the distance by which the triangle is widened
  // when assigned to cells, and whether it bypasses the grid.
  double xa, ya, xb, yb, xc, yc;
  double margin;
  bool sliver;
};

// A sliver's orientation test can misjudge points far outside it; well-shaped
// triangles are misjudged only within a tiny fraction of their size, which
// the margin covers.
constexpr double kSliverRatio = 1e-7;
constexpr double kMarginRatio = 1e-6;
constexpr double kMarginAbsolute = 1e-12;

// Twice the area divided by the squared longest edge is the height over that edge relative to its
// length. With a longest edge of 1000 the sliver limit is a twice-area of 0.1, a height of 0.0001.
TriangleBox triangle_box(const DoubleArray& x, const DoubleArray& y, const Int64Array& first,
                         const Int64Array& second, const Int64Array& third, uint64_t t) noexcept {
  TriangleBox b;
  const uint64_t i = static_cast<uint64_t>(first.data[t]);
  const uint64_t j = static_cast<uint64_t>(second.data[t]);
  const uint64_t k = static_cast<uint64_t>(third.data[t]);
  b.xa = x.data[i], b.ya = y.data[i];
  b.xb = x.data[j], b.yb = y.data[j];
  b.xc = x.data[k], b.yc = y.data[k];
  const double l1 = (b.xb - b.xa) * (b.xb - b.xa) + (b.yb - b.ya) * (b.yb - b.ya);
  const double l2 = (b.xc - b.xb) * (b.xc - b.xb) + (b.yc - b.yb) * (b.yc - b.yb);
  const double l3 = (b.xa - b.xc) * (b.xa - b.xc) + (b.ya - b.yc) * (b.ya - b.yc);
  const double lmax2 = std::max(l1, std::max(l2, l3));
  const double twice_area = (b.xb - b.xa) * (b.yc - b.ya) - (b.yb - b.ya) * (b.xc - b.xa);
  const double scale = std::max(std::max(std::fabs(b.xa), std::fabs(b.xb)),
                                std::max(std::max(std::fabs(b.xc), std::fabs(b.ya)),
                                         std::max(std::fabs(b.yb), std::fabs(b.yc))));
  // The comparisons are negated so that NaN also counts as a sliver; such a triangle cannot be
  // placed in the grid.
  b.sliver = !(std::fabs(twice_area) >= kSliverRatio * lmax2) || !(lmax2 > 0.0) || !std::isfinite(lmax2) ||
             !std::isfinite(scale);
  // The second term covers rounding that grows with the coordinates: edge length 1 at coordinates
  // near 1e6 gives 1e-6 + 1e-6.
  b.margin = kMarginRatio * std::sqrt(lmax2) + kMarginAbsolute * scale;
  return b;
}

// Building and querying both go through this clamp, so positions outside the grid agree on a
// border cell. With origin 0, width 2 and 5 cells, 10 lands in cell 4 and -1 in cell 0. The range
// checks come before the cast because converting a negative, huge or NaN value to an unsigned
// integer is undefined.
uint64_t cell_of(double v, double origin, double width, uint64_t cells) noexcept {
  const double t = (v - origin) / width;
  if (!(t >= 0.0)) return 0;
  if (t >= static_cast<double>(cells)) return cells - 1;
  const uint64_t c = static_cast<uint64_t>(t);
  return c < cells ? c : cells - 1;
}

// Two separate tests, because the first value after an infinite start must set both bounds.
void widen(double v, double& lo, double& hi) noexcept {
  if (v < lo) lo = v;
  if (v > hi) hi = v;
}

// The x range of the triangle within the band lo <= y <= hi.
void band_range(const TriangleBox& b, double lo, double hi, double& xl, double& xh) noexcept {
  // The range starts inverted and stays so when the triangle misses the band, which the caller
  // checks. Extremes lie at vertices inside the band or where edges cross its borders. For (0,0),
  // (0,4), (4,0) and the band 1 to 2 no vertex is inside; the crossings at x = 0, 3 and 2 give 0
  // to 3.
  xl = std::numeric_limits<double>::infinity();
  xh = -xl;
  const double px[3] = {b.xa, b.xb, b.xc};
  const double py[3] = {b.ya, b.yb, b.yc};
  for (int e = 0; e < 3; ++e) {
    if (py[e] >= lo && py[e] <= hi) widen(px[e], xl, xh);
    const int f = (e + 1) % 3;
    // A level edge has no single crossing and would divide by zero below; its ends are covered by
    // the vertex test.
    if (py[e] == py[f]) continue;
    const double ymin = std::min(py[e], py[f]);
    const double ymax = std::max(py[e], py[f]);
    for (const double yy : {lo, hi}) {
      if (yy > ymin && yy < ymax) widen(px[e] + (yy - py[e]) * (px[f] - px[e]) / (py[f] - py[e]), xl, xh);
    }
  }
}

// Calls visit(cell) for every cell within the margin of the triangle.
template <class Visit>
void for_each_cell(const TriangleLocator& loc, const TriangleBox& b, Visit&& visit) noexcept {
  const double m = b.margin;
  const double ymin = std::min(b.ya, std::min(b.yb, b.yc)) - m;
  const double ymax = std::max(b.ya, std::max(b.yb, b.yc)) + m;
  const uint64_t r0 = cell_of(ymin, loc.y0, loc.cell_h, loc.rows);
  const uint64_t r1 = cell_of(ymax, loc.y0, loc.cell_h, loc.rows);
  const double inf = std::numeric_limits<double>::infinity();
  for (uint64_t r = r0; r <= r1; ++r) {
    // The first and last rows are open-ended because cell_of clamps everything above and below the
    // grid into them. The other bands are widened by the margin on both sides.
    const double lo = r == 0 ? -inf : loc.y0 + static_cast<double>(r) * loc.cell_h - m;
    const double hi = r + 1 == loc.rows ? inf : loc.y0 + static_cast<double>(r + 1) * loc.cell_h + m;
    double xl = 0.0, xh = 0.0;
    band_range(b, lo, hi, xl, xh);
    if (!(xl <= xh)) continue;
    const uint64_t c0 = cell_of(xl - m, loc.x0, loc.cell_w, loc.cols);
    const uint64_t c1 = cell_of(xh + m, loc.x0, loc.cell_w, loc.cols);
    for (uint64_t c = c0; c <= c1; ++c) visit(r * loc.cols + c);
  }
}

// Aims at about two triangles per cell with cells close to square. For 200 triangles over 400 by
// 100 the target is 100 cells: 20 columns, 5 rows, each cell 20 by 20. Points on a level or
// upright line get a single row or column.
void size_grid(TriangleLocator& loc, const DoubleArray& x, const DoubleArray& y, uint64_t triangles) noexcept {
  double x0 = x.data[0], x1 = x.data[0], y0 = y.data[0], y1 = y.data[0];
  for (uint64_t i = 1; i < x.count; ++i) {
    widen(x.data[i], x0, x1);
    widen(y.data[i], y0, y1);
  }
  const double w = x1 - x0;
  const double h = y1 - y0;
  // Is at least 1, as std::clamp requires a lower bound no greater than the upper one.
  const double target = static_cast<double>(triangles < 4 ? 1 : triangles / 2);
  double cols = 1.0, rows = 1.0;
  if (w > 0.0 && h > 0.0 && std::isfinite(w / h)) {
    cols = std::clamp(std::round(std::sqrt(target * w / h)), 1.0, target);
    rows = std::clamp(std::round(target / cols), 1.0, target);
  } else if (w > 0.0) {
    cols = target;
  } else if (h > 0.0) {
    rows = target;
  }
  loc.x0 = std::isfinite(x0) ? x0 : 0.0;
  loc.y0 = std::isfinite(y0) ? y0 : 0.0;
  loc.cols = static_cast<uint64_t>(cols);
  loc.rows = static_cast<uint64_t>(rows);
  loc.cell_w = w > 0.0 && std::isfinite(w) ? w / cols : 1.0;
  loc.cell_h = h > 0.0 && std::isfinite(h) ? h / rows : 1.0;
}

}  // namespace

// ---- sorts ----

// The library's heap sort on a copy of the first n keys: equal keys land
// where that sort puts them, which the callers' results depend on.
bool sort_index_heap(Int64Array& keys, uint64_t n, Int64Array& perm) noexcept {
  // slice takes an inclusive end, so n = 0 has to leave first: n - 1 would wrap around.
  if (n == 0) return true;
  Int64Array head = keys.slice(0, n - 1);
  Int64Array order;
  if (head.count != n || !head.sort_permutation(order)) return false;
  // perm grows before the keys are written back, so a failure here leaves the keys unsorted but
  // intact. Keys beyond n are not touched.
  if (perm.count < n) {
    Int64Array grown;
    if (!grown.resize(n)) return false;
    perm = std::move(grown);
  }
  std::memcpy(keys.data, head.data, static_cast<size_t>(n) * sizeof(int64_t));
  std::memcpy(perm.data, order.data, static_cast<size_t>(n) * sizeof(int64_t));
  return true;
}

bool sort_pairs_lexicographic(Int64Array& a, Int64Array& b, Int64Array& perm) noexcept {
  const uint64_t n = a.count;
  if (n == 0) return true;
  // A failure before the pairs change leaves them as they were.
  Int64Array sorted_a, p, b_old, stretch;
  if (!sorted_a.assign(a) || !b_old.assign(b) || !stretch.resize(n) || !sorted_a.sort_permutation(p)) return false;
  std::memcpy(a.data, sorted_a.data, static_cast<size_t>(n) * sizeof(int64_t));
  // Sorting a alone gives the first-level order; b and perm are brought into the same order before
  // the runs of equal a are refined.
  for (uint64_t i = 0; i < n; ++i) {
    b.data[i] = b_old.data[p.data[i]];
    perm.data[i] = p.data[i];
  }
  uint64_t start = 0;
  while (start < n) {
    uint64_t end = start + 1;
    while (end < n && a.data[end] == a.data[start]) ++end;
    const uint64_t k = end - start;
    if (k >= 2) {
      // Runs past this point may still fail to get scratch: the pairs are
      // then ordered by a only, which the caller treats as a failure.
      Int64Array run = b.slice(start, end - 1);
      Int64Array local;
      if (run.count != k || !run.sort_permutation(local)) return false;
      for (uint64_t i = 0; i < k; ++i) {
        b.data[start + i] = run.data[i];
        // local counts within the run, so it is translated through perm to the original position.
        // stretch is needed because perm is still being read. For a = {2,1,2}, b = {5,9,3} the
        // outcome is a = {1,2,2}, b = {9,3,5}, perm = {1,2,0}.
        stretch.data[i] = perm.data[start + local.data[i]];
      }
      std::memcpy(perm.data + start, stretch.data, static_cast<size_t>(k) * sizeof(int64_t));
    }
    start = end;
  }
  return true;
}

// ---- geometric tests ----

bool in_circumcircle(double xp, double yp, double x1, double y1, double x2, double y2, double x3, double y3,
                     double& xc, double& yc, double& r) noexcept {
  // Uses the same two helpers as the sweep, so both judge a point alike.
  double rsqr = 0.0;
  circumcentre(x1, y1, x2, y2, x3, y3, xc, yc, rsqr);
  r = std::sqrt(rsqr);
  return inside_circle(xp, yp, xc, yc, rsqr);
}

// For a clockwise triangle the inside is to the right of each edge, and a positive cross product
// means left. With (0,0), (0,1), (1,0) the point (1,1) gives +1 on the second edge and is
// rejected. A counter-clockwise triangle would reject its own interior.
bool point_in_triangle(double px, double py, double x1, double y1, double x2, double y2, double x3,
                       double y3) noexcept {
  const double xs[3] = {x1, x2, x3};
  const double ys[3] = {y1, y2, y3};
  for (int e = 0; e < 3; ++e) {
    const int f = (e + 1) % 3;
    const double xa = xs[e], ya = ys[e], xb = xs[f], yb = ys[f];
    // For a point equal to a vertex the two edges meeting there are skipped, so rounding on them
    // cannot reject it.
    if ((px == xa && py == ya) || (px == xb && py == yb)) continue;
    if ((py - ya) * (xb - xa) - (px - xa) * (yb - ya) > 0.0) return false;
  }
  return true;
}

double interpolate_in_triangle(double px, double py, uint64_t t, const DoubleArray& x, const DoubleArray& y,
                               const DoubleArray& z, const Int64Array& first, const Int64Array& second,
                               const Int64Array& third) noexcept {
  const uint64_t i = static_cast<uint64_t>(first.data[t]);
  const uint64_t j = static_cast<uint64_t>(second.data[t]);
  const uint64_t k = static_cast<uint64_t>(third.data[t]);
  const double x1 = x.data[i], y1 = y.data[i], z1 = z.data[i];
  const double x2 = x.data[j], y2 = y.data[j], z2 = z.data[j];
  const double x3 = x.data[k], y3 = y.data[k], z3 = z.data[k];
  // T is twice the signed area, and the plane is A*x + B*y + T*z + D = 0 solved for z. Heights 1,
  // 3, 2 at (0,0), (0,1), (1,0) give T = -1, A = 1, B = 2, D = 1, hence z = px + 2*py + 1.
  const double T = (y2 - y3) * x1 + (y3 - y1) * x2 + (y1 - y2) * x3;
  if (T != 0.0) {
    const double A = (z2 - z3) * y1 + (z3 - z1) * y2 + (z1 - z2) * y3;
    const double B = (x2 - x3) * z1 + (x3 - x1) * z2 + (x1 - x2) * z3;
    const double D = -(z3 * y2 - y3 * z2) * x1 - (y3 * z1 - z3 * y1) * x2 - (z2 * y1 - y2 * z1) * x3;
    return -(A * px + B * py + D) / T;
  }
  if (x1 == px && y1 == py) return z1;
  if (x2 == px && y2 == py) return z2;
  if (x3 == px && y3 == py) return z3;
  return (z1 + z2 + z3) / 3.0;
}

// ---- sorted insertion ----

bool insert_point_sorted(double x, double y, double z, DoubleArray& xs, DoubleArray& ys, DoubleArray& zs,
                         uint64_t& count) noexcept {
  const uint64_t n = xs.count;
  uint64_t i = 0;
  while (i < n && xs.data[i] < x) ++i;
  // The scan over equal x looks for a duplicate and also moves i past them, so a new point goes
  // behind its equals: x = 2 enters {1,2,2,3} at position 3.
  if (i < n && xs.data[i] == x) {
    for (; i < n && xs.data[i] == x; ++i) {
      if (ys.data[i] == y) return true;
    }
  }
  // Build all three lists first so that a failure leaves them in step.
  DoubleArray nx, ny, nz;
  if (!nx.assign(xs) || !ny.assign(ys) || !nz.assign(zs) || !nx.insert_value(i, x) || !ny.insert_value(i, y) ||
      !nz.insert_value(i, z)) {
    return false;
  }
  xs = std::move(nx);
  ys = std::move(ny);
  zs = std::move(nz);
  ++count;
  return true;
}

// ---- triangulation ----

bool triangulate_points(DoubleArray x, DoubleArray y, Int64Array& first, Int64Array& second,
                        Int64Array& third) noexcept {
  const bool ok = run_triangulation(x, y, first, second, third);
  // A failure can come after some outputs were already sized, so the three are emptied together.
  if (!ok) {
    first.release();
    second.release();
    third.release();
  }
  return ok;
}

// ---- locator ----

bool build_triangle_locator(TriangleLocator& loc, const DoubleArray& x, const DoubleArray& y,
                            const Int64Array& first, const Int64Array& second, const Int64Array& third) noexcept {
  // Zero columns and rows mark a locator without a grid, which locate_first_triangle accepts.
  loc.cell_start.release();
  loc.cell_items.release();
  loc.always.release();
  loc.cols = loc.rows = 0;
  const uint64_t nt = first.count;
  if (nt == 0 || !x.has_data()) return true;
  size_grid(loc, x, y, nt);
  const uint64_t cells = loc.rows * loc.cols;
  // Each count goes one place to the right of its cell and must start from zero. The running sum
  // then turns counts 2, 0, 3 into offsets 0, 2, 2, 5, so cell c owns the items from cell_start[c]
  // up to cell_start[c + 1].
  if (!loc.cell_start.resize(cells + 1)) return false;
  uint64_t slivers = 0;
  for (uint64_t t = 0; t < nt; ++t) {
    const TriangleBox b = triangle_box(x, y, first, second, third, t);
    if (b.sliver) {
      ++slivers;
      continue;
    }
    for_each_cell(loc, b, [&](uint64_t cell) { ++loc.cell_start.data[cell + 1]; });
  }
  for (uint64_t c = 0; c < cells; ++c) loc.cell_start.data[c + 1] += loc.cell_start.data[c];
  const uint64_t items = static_cast<uint64_t>(loc.cell_start.data[cells]);
  Int64Array fill;
  // fill is a separate copy because its offsets advance as write cursors while cell_start must
  // keep the beginnings.
  if (!loc.cell_items.resize(items) || !loc.always.resize(slivers) || !fill.assign(loc.cell_start)) return false;
  uint64_t s = 0;
  // Visits the same cells as the counting pass, which the offsets depend on. Ascending t makes the
  // cell lists and the sliver list ascending, and the query relies on that.
  for (uint64_t t = 0; t < nt; ++t) {
    const TriangleBox b = triangle_box(x, y, first, second, third, t);
    if (b.sliver) {
      loc.always.data[s++] = static_cast<int64_t>(t);
      continue;
    }
    for_each_cell(loc, b, [&](uint64_t cell) { loc.cell_items.data[fill.data[cell]++] = static_cast<int64_t>(t); });
  }
  return true;
}

uint64_t locate_first_triangle(const TriangleLocator& loc, double px, double py, const DoubleArray& x,
                               const DoubleArray& y, const Int64Array& first, const Int64Array& second,
                               const Int64Array& third) noexcept {
  const auto contains = [&](uint64_t t) {
    const uint64_t i = static_cast<uint64_t>(first.data[t]);
    const uint64_t j = static_cast<uint64_t>(second.data[t]);
    const uint64_t k = static_cast<uint64_t>(third.data[t]);
    return point_in_triangle(px, py, x.data[i], y.data[i], x.data[j], y.data[j], x.data[k], y.data[k]);
  };
  // kNoTriangle is the largest value, so with no hit in the cell the test against best below stops
  // nothing.
  uint64_t best = kNoTriangle;
  if (loc.cols != 0 && loc.rows != 0) {
    const uint64_t cell = cell_of(py, loc.y0, loc.cell_h, loc.rows) * loc.cols + cell_of(px, loc.x0, loc.cell_w, loc.cols);
    const uint64_t b = static_cast<uint64_t>(loc.cell_start.data[cell]);
    const uint64_t e = static_cast<uint64_t>(loc.cell_start.data[cell + 1]);
    // The list is ascending, so the first hit is the lowest number in this cell.
    for (uint64_t i = b; i < e; ++i) {
      const uint64_t t = static_cast<uint64_t>(loc.cell_items.data[i]);
      if (contains(t)) {
        best = t;
        break;
      }
    }
  }
  for (uint64_t i = 0; i < loc.always.count; ++i) {
    const uint64_t t = static_cast<uint64_t>(loc.always.data[i]);
    // Only slivers with a lower number can still change the answer. With a hit at 12 and slivers 3
    // and 15, triangle 3 is tested and 15 ends the loop.
    if (t >= best) break;
    if (contains(t)) {
      best = t;
      break;
    }
  }
  return best;
}
