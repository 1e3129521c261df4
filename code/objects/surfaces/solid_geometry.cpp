/*
 * Answers two questions: whether a point lies inside a triangulated surface, and what the convex
 * hull of a point set is. The inside test shoots random rays and takes the parity of the
 * crossings, either by trying the triangles one after another or through a tree of boxes, built
 * beforehand, that skips those the line cannot meet. The hull starts from extreme points, drops
 * near duplicates through a hash of coordinate buckets, and grows a closed set of faces point by
 * point. Marks on directed edges show where removed faces border the ones that stay.
 */
#include "code/objects/surfaces/solid_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/random_normal.h"

namespace {

constexpr double kRayTolerance = 1e-7;
constexpr double kVisibleTolerance = 1e-15;
constexpr double kDuplicateTolerance = 1e-15;
constexpr uint64_t kLeafTriangles = 4;
// Also bounds the stack of cross_line, which is sized from it.
constexpr int kMaxTreeDepth = 48;
constexpr int kRayComponentSteps = 2001;  // components -1.000 .. 1.000 in steps of 0.001

Point3 operator-(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 cross(const Point3& a, const Point3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Point3 vertex(const TriSurface& s, int64_t v) {
  const uint64_t i = static_cast<uint64_t>(v);
  return {s.x.data[i], s.y.data[i], s.z.data[i]};
}

void triangle_corners(const TriSurface& s, uint64_t row, Point3 out[3]) {
  for (uint64_t k = 0; k < 3; ++k) out[k] = vertex(s, s.triangles.at(row, k));
}

// The remainder lies in 0 .. 2000, so a draw of 1500 gives 0.5.
double ray_component() { return static_cast<double>(random_integer() % kRayComponentSteps - 1000) / 1000.0; }

}  // namespace

// Solves origin + t * direction = corner 0 + u * e1 + v * e2. For the triangle (0,0,0), (1,0,0),
// (0,1,0), origin (0.2, 0.2, -1) and direction (0, 0, 1), a is -1, u and v are 0.2 and t is 1, so
// the hit is (0.2, 0.2, 0).
bool intersect_ray_triangle(const Point3& origin, const Point3& direction, const Point3 triangle[3], Point3& hit,
                            uint8_t& doubtful) noexcept {
  doubtful = 0;
  const Point3 e1 = triangle[1] - triangle[0];
  const Point3 e2 = triangle[2] - triangle[0];
  const Point3 h = cross(direction, e2);
  const double a = dot(e1, h);
  // a is the determinant of the system and is near 0 when the ray runs along the plane; leaving
  // here keeps 1 / a finite. It is not normalised, so it also scales with the edges and the
  // direction.
  if (a > -kRayTolerance && a < kRayTolerance) return false;
  const double f = 1.0 / a;
  const Point3 s = origin - triangle[0];
  const double u = f * dot(s, h);
  if (u < 0.0 || u > 1.0) return false;
  const Point3 q = cross(s, e1);
  const double v = f * dot(direction, q);
  // Together with the test on u this keeps the point within the three edges. The edges themselves
  // count as part of the triangle.
  if (v < 0.0 || u + v > 1.0) return false;
  const double t = f * dot(e2, q);
  if (t > kRayTolerance) {
    hit = {origin.x + t * direction.x, origin.y + t * direction.y, origin.z + t * direction.z};
    return true;
  }
  // The line meets the triangle, but at or behind the origin, however far back. A NaN t also ends
  // here, since the comparison above is then false.
  doubtful = 1;
  return false;
}

Point3 random_ray_direction() noexcept {
  for (;;) {
    const Point3 d{ray_component(), ray_component(), ray_component()};
    if (d.x != 0.0 || d.y != 0.0 || d.z != 0.0) return d;
  }
}

bool point_inside_surface(double px, double py, double pz, const TriSurface& surface) noexcept {
  const Point3 origin{px, py, pz};
  // An empty surface has no rows, so the first direction finds no crossing and the answer is
  // false.
  const uint64_t rows = surface.triangles.is_empty() ? 0 : surface.triangles.rows;
  int abandoned = 0;
  for (;;) {
    const Point3 direction = random_ray_direction();
    uint64_t crossings = 0;
    bool abandon = false;
    for (uint64_t r = 0; r < rows && !abandon; ++r) {
      Point3 corners[3], hit;
      uint8_t doubtful = 0;
      triangle_corners(surface, r, corners);
      if (intersect_ray_triangle(origin, direction, corners, hit, doubtful)) ++crossings;
      // Once kMaxAbandonedDirections directions are given up, abandon stays false, so the tenth
      // direction runs over all rows and the loop ends.
      abandon = doubtful != 0 && abandoned < kMaxAbandonedDirections;
    }
    if (!abandon) return (crossings & 1u) != 0;
    ++abandoned;
  }
}

// ---- SurfaceRayIndex ----

bool SurfaceRayIndex::build(const TriSurface& surface) noexcept {
  const uint64_t rows = surface.triangles.is_empty() ? 0 : surface.triangles.rows;
  // Reset before any check can fail: after a failed build there are no nodes, cross_line finds
  // nothing and inside answers false.
  node_count_ = 0;
  for (uint64_t i = 0; i < surface.triangles.count; ++i) {
    // The cast turns a negative index into a huge one, so one comparison refuses both ends of the
    // range.
    if (static_cast<uint64_t>(surface.triangles.data[i]) >= surface.x.count) return false;
  }
  if (surface.y.count != surface.x.count || surface.z.count != surface.x.count) return false;
  if (rows == 0) {
    corners_.release();
    order_.release();
    boxes_.release();
    nodes_.release();
    return true;
  }
  // A split leaves at least two triangles on either side, so there are at most rows leaves and
  // rows - 1 inner nodes, and 2 * rows is enough. build_node relies on this and does not check the
  // space.
  if (!corners_.resize(3 * rows) || !order_.resize(rows) || !boxes_.resize(rows) || !nodes_.resize(2 * rows)) {
    return false;
  }
  for (uint64_t r = 0; r < rows; ++r) {
    Point3* c = corners_.data + 3 * r;
    triangle_corners(surface, r, c);
    Box& b = boxes_.data[r];
    double extent = 0.0, scale = 0.0;
    for (int a = 0; a < 3; ++a) {
      const double v0 = a == 0 ? c[0].x : a == 1 ? c[0].y : c[0].z;
      const double v1 = a == 0 ? c[1].x : a == 1 ? c[1].y : c[1].z;
      const double v2 = a == 0 ? c[2].x : a == 1 ? c[2].y : c[2].z;
      b.lo[a] = std::min({v0, v1, v2});
      b.hi[a] = std::max({v0, v1, v2});
      extent = std::max(extent, b.hi[a] - b.lo[a]);
      scale = std::max({scale, std::fabs(b.lo[a]), std::fabs(b.hi[a])});
    }
    // Wide enough that a crossing the exact test accepts, rounding included,
    // is never outside the box.
    const double pad = 1e-6 * extent + 1e-9 * scale + 1e-300;
    // A triangle 2 wide with coordinates up to 10 is padded by 2e-6 + 1e-8 on each side. A flat
    // one still gets a box with some thickness.
    for (int a = 0; a < 3; ++a) {
      b.lo[a] -= pad;
      b.hi[a] += pad;
    }
    order_.data[r] = static_cast<int64_t>(r);
  }
  return build_node(0, rows, 0) >= 0;
}

// Builds the subtree over order_[first, first + count), reordering that range in place, and
// returns its node number. Numbers are handed out before the recursion, so the root is node 0,
// where cross_line starts. count must be at least 1, as the first box seeds the node's box.
int64_t SurfaceRayIndex::build_node(uint64_t first, uint64_t count, int depth) noexcept {
  const int64_t id = static_cast<int64_t>(node_count_++);
  Node node;
  node.box = boxes_.data[order_.data[first]];
  for (uint64_t i = first + 1; i < first + count; ++i) {
    const Box& b = boxes_.data[order_.data[i]];
    for (int a = 0; a < 3; ++a) {
      node.box.lo[a] = std::min(node.box.lo[a], b.lo[a]);
      node.box.hi[a] = std::max(node.box.hi[a], b.hi[a]);
    }
  }
  // At the depth limit a leaf takes whatever is left, which may be more than kLeafTriangles.
  if (count <= kLeafTriangles || depth >= kMaxTreeDepth) {
    node.first = first;
    node.count = count;
    nodes_.data[id] = node;
    return id;
  }
  // Splitting along the longest side of the box tends to give compact children that a line misses
  // more often.
  int axis = 0;
  for (int a = 1; a < 3; ++a) {
    if (node.box.hi[a] - node.box.lo[a] > node.box.hi[axis] - node.box.lo[axis]) axis = a;
  }
  const Box* boxes = boxes_.data;
  // NaN corners sort last, so the ordering stays strict.
  auto centre = [boxes, axis](int64_t r) {
    // This is twice the centre, which sorts the same way.
    const double c = boxes[r].lo[axis] + boxes[r].hi[axis];
    return std::isnan(c) ? std::numeric_limits<double>::infinity() : c;
  };
  // The split is by count and not by position, so triangles with equal centres are still divided:
  // 10 become 5 and 5, and each 5 becomes 2 and 3, which are leaves.
  const uint64_t half = count / 2;
  std::nth_element(order_.data + first, order_.data + first + half, order_.data + first + count,
                   [&centre](int64_t a, int64_t b) { return centre(a) < centre(b); });
  // Stored with left and right still -1; the children's numbers are filled in once both subtrees
  // exist. A negative left is what marks a leaf in cross_line.
  nodes_.data[id] = node;
  const int64_t left = build_node(first, half, depth + 1);
  const int64_t right = build_node(first + half, count - half, depth + 1);
  nodes_.data[id].left = left;
  nodes_.data[id].right = right;
  return id;
}

namespace {

// The infinite line meets the box.
bool line_meets_box(const double o[3], const double d[3], const double lo[3], const double hi[3]) {
  // The range of t starts unbounded on both sides instead of at 0, because triangles behind the
  // origin have to be found too: they make a direction doubtful.
  double t0 = -std::numeric_limits<double>::infinity();
  double t1 = std::numeric_limits<double>::infinity();
  for (int a = 0; a < 3; ++a) {
    // With no movement along this axis the line is either between the two planes for all t or for
    // none, and dividing could give 0 / 0.
    if (d[a] == 0.0) {
      if (o[a] < lo[a] || o[a] > hi[a]) return false;
      continue;
    }
    double ta = (lo[a] - o[a]) / d[a];
    double tb = (hi[a] - o[a]) / d[a];
    // A negative component reaches hi first. With o = 0, d = -2, lo = 4 and hi = 6 the values -2
    // and -3 are swapped to the range -3 .. -2.
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

void SurfaceRayIndex::cross_line(const Point3& origin, const Point3& direction, bool stop_at_doubt, uint64_t& hits,
                                 bool& doubtful) const noexcept {
  hits = 0;
  doubtful = false;
  if (node_count_ == 0) return;
  const double o[3] = {origin.x, origin.y, origin.z};
  const double d[3] = {direction.x, direction.y, direction.z};
  // A step pops one node and pushes at most two, so the stack grows by at most one per level. With
  // depth at most kMaxTreeDepth the array cannot overflow.
  int64_t stack[2 * kMaxTreeDepth + 4];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& n = nodes_.data[stack[--top]];
    if (!line_meets_box(o, d, n.box.lo, n.box.hi)) continue;
    if (n.left < 0) {
      for (uint64_t i = n.first; i < n.first + n.count; ++i) {
        Point3 hit;
        uint8_t doubt = 0;
        // order_ holds triangle rows while corners_ stays in row order, hence the lookup through
        // order_.
        if (intersect_ray_triangle(origin, direction, corners_.data + 3 * order_.data[i], hit, doubt)) ++hits;
        if (doubt != 0) {
          doubtful = true;
          // hits is incomplete at this point; inside discards it and draws a new direction.
          if (stop_at_doubt) return;
        }
      }
      continue;
    }
    stack[top++] = n.left;
    stack[top++] = n.right;
  }
}

bool SurfaceRayIndex::inside(double px, double py, double pz) const noexcept {
  const Point3 origin{px, py, pz};
  int abandoned = 0;
  for (;;) {
    const Point3 direction = random_ray_direction();
    // Same limit as in point_inside_surface. Random numbers are drawn per direction and not per
    // triangle, so the order in which the tree visits triangles does not shift the sequence.
    const bool may_abandon = abandoned < kMaxAbandonedDirections;
    uint64_t hits = 0;
    bool doubtful = false;
    cross_line(origin, direction, may_abandon, hits, doubtful);
    if (!(doubtful && may_abandon)) return (hits & 1u) != 0;
    ++abandoned;
  }
}

// ---- convex hull ----

bool collect_extreme_indices(const DoubleArray& a, const DoubleArray& b, Int64Array& out) noexcept {
  const uint64_t n = std::min(a.count, b.count);
  if (n == 0) return true;
  // All four start at point 0 and move only on a strict improvement, so the earliest point wins a
  // full tie.
  uint64_t low_low = 0, low_high = 0, high_low = 0, high_high = 0;
  for (uint64_t i = 1; i < n; ++i) {
    const double ai = a.data[i], bi = b.data[i];
    if (ai < a.data[low_low] || (ai == a.data[low_low] && bi < b.data[low_low])) low_low = i;
    if (ai < a.data[low_high] || (ai == a.data[low_high] && bi > b.data[low_high])) low_high = i;
    if (ai > a.data[high_low] || (ai == a.data[high_low] && bi < b.data[high_low])) high_low = i;
    if (ai > a.data[high_high] || (ai == a.data[high_high] && bi > b.data[high_high])) high_high = i;
  }
  // For the pairs (0, 1), (0, 3), (2, 2) this appends 0, 1 and 2. When all a are equal the low and
  // high ends can name the same index twice; the caller removes such repeats.
  bool ok = out.push_back(static_cast<int64_t>(low_low));
  if (low_high != low_low) ok = out.push_back(static_cast<int64_t>(low_high)) && ok;
  ok = out.push_back(static_cast<int64_t>(high_low)) && ok;
  if (high_high != high_low) ok = out.push_back(static_cast<int64_t>(high_high)) && ok;
  return ok;
}

namespace {

// A set of directed edges (a, b), each with a mark that can be cleared;
// entries stay once made, so the set only grows with the edges ever marked.
class EdgeMarks {
 public:
  bool set(uint64_t a, uint64_t b, bool mark) noexcept {
    // Clearing a mark never needs an entry. This return also keeps slot() away from a table that
    // has not been allocated yet.
    if (!mark && used_ == 0) return true;
    // The table stays at most half full, so slot() always meets a free entry and its probing ends.
    // The first 1024 slots are doubled before a 513th key goes in.
    if (2 * (used_ + 1) > keys_.count && !grow()) return false;
    // Packs both ends into one key, so (1, 2) and (2, 1) differ. build_hull_faces keeps indices
    // below 2^32 - 1, so no key equals kNone.
    const uint64_t key = (a << 32) | b;
    uint64_t s = slot(key);
    if (keys_.data[s] == kNone) {
      if (!mark) return true;
      keys_.data[s] = static_cast<int64_t>(key);
      ++used_;
    }
    marks_.data[s] = mark ? 1 : 0;
    return true;
  }
  bool marked(uint64_t a, uint64_t b) const noexcept {
    if (used_ == 0) return false;
    const uint64_t s = slot((a << 32) | b);
    return keys_.data[s] != kNone && marks_.data[s] != 0;
  }

 private:
  static constexpr int64_t kNone = -1;
  uint64_t slot(uint64_t key) const noexcept {
    // The mask works because the size is a power of two: 1024, then doubled.
    const uint64_t mask = keys_.count - 1;
    uint64_t h = key * 0x9e3779b97f4a7c15ULL;
    h ^= h >> 29;
    uint64_t s = h & mask;
    while (keys_.data[s] != kNone && static_cast<uint64_t>(keys_.data[s]) != key) s = (s + 1) & mask;
    return s;
  }
  bool grow() noexcept {
    Int64Array old_keys = std::move(keys_);
    ByteArray old_marks = std::move(marks_);
    const uint64_t size = old_keys.count == 0 ? 1024 : 2 * old_keys.count;
    // On failure the old arrays are moved back, so the set is still as it was.
    if (!keys_.resize(size) || !marks_.resize(size)) {
      keys_ = std::move(old_keys);
      marks_ = std::move(old_marks);
      return false;
    }
    keys_.fill(kNone);
    marks_.fill(0);
    for (uint64_t i = 0; i < old_keys.count; ++i) {
      if (old_keys.data[i] == kNone) continue;
      // Slots depend on the table size, so the keys are placed anew; cleared entries are carried
      // along with their marks.
      const uint64_t s = slot(static_cast<uint64_t>(old_keys.data[i]));
      keys_.data[s] = old_keys.data[i];
      marks_.data[s] = old_marks.data[i];
    }
    return true;
  }

  Int64Array keys_;
  ByteArray marks_;
  uint64_t used_ = 0;
};

// normal is the plain cross product of two edges, not scaled to length 1, so the visibility test
// grows with the area of the face.
struct HullFace {
  uint32_t a, b, c;
  Point3 normal;
};

// faces_ is the current hull and fresh_ collects the next one while a point is added. The
// coordinate arrays are held by reference and must outlive the builder unchanged.
class HullBuilder {
 public:
  HullBuilder(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z) : x_(x), y_(y), z_(z) {}

  Point3 point(uint64_t i) const { return {x_.data[i], y_.data[i], z_.data[i]}; }

  // Appends face (a, b, c) to the new faces and clears the marks of its
  // own three directed edges.
  bool add_face(uint32_t a, uint32_t b, uint32_t c) noexcept {
    const Point3 pa = point(a);
    const HullFace f{a, b, c, cross(point(b) - pa, point(c) - pa)};
    // Clearing matters because an edge between two removed faces stays marked. If a later face
    // uses that edge again, the old mark must not make it look removed.
    return fresh_.push_back(f) && marks_.set(a, b, false) && marks_.set(b, c, false) && marks_.set(c, a, false);
  }

  // The first triangle is entered with both windings, a closed surface without thickness in which
  // each edge already has its reverse. A point off its plane then sees just one of the two.
  bool start() noexcept {
    if (!add_face(0, 1, 2) || !add_face(0, 2, 1)) return false;
    faces_ = std::move(fresh_);
    return true;
  }

  bool add_point(uint32_t p) noexcept {
    const Point3 pp = point(p);
    ByteArray visible;
    if (!visible.resize(faces_.count)) return false;
    bool any = false;
    for (uint64_t f = 0; f < faces_.count; ++f) {
      const HullFace& face = faces_.data[f];
      visible.data[f] = dot(face.normal, pp - point(face.a)) > kVisibleTolerance ? 1 : 0;
      any = any || visible.data[f] != 0;
    }
    // A point that sees no face is inside the hull or on it within the tolerance, and changes
    // nothing.
    if (!any) return true;
    for (uint64_t f = 0; f < faces_.count; ++f) {
      if (visible.data[f] == 0) continue;
      const HullFace& face = faces_.data[f];
      if (!marks_.set(face.a, face.b, true) || !marks_.set(face.b, face.c, true) || !marks_.set(face.c, face.a, true)) {
        return false;
      }
    }
    PlainRecordArray<HullFace> stayed;
    for (uint64_t f = 0; f < faces_.count; ++f) {
      if (visible.data[f] != 0) continue;
      const HullFace face = faces_.data[f];
      if (!stayed.push_back(face)) return false;
      const uint32_t edges[3][2] = {{face.a, face.b}, {face.b, face.c}, {face.c, face.a}};
      for (const auto& e : edges) {
        // The reverse of a kept edge is marked when the face across it was removed, so this edge
        // is on the horizon. With 0 = (0,0,0), 1 = (1,0,0), 2 = (0,1,0) and p = 3 at (0,0,1), face
        // (0, 1, 2) goes, (0, 2, 1) stays, and the faces (2, 0, 3), (1, 2, 3) and (0, 1, 3) close
        // a tetrahedron.
        if (marks_.marked(e[1], e[0]) && !add_face(e[1], e[0], p)) return false;
      }
    }
    if (!fresh_.append_array(stayed)) return false;
    faces_ = std::move(fresh_);
    return true;
  }

  bool write_faces(Int64Array& out) const noexcept {
    if (!out.resize(3 * faces_.count)) return false;
    for (uint64_t f = 0; f < faces_.count; ++f) {
      out.data[3 * f] = faces_.data[f].a;
      out.data[3 * f + 1] = faces_.data[f].b;
      out.data[3 * f + 2] = faces_.data[f].c;
    }
    return true;
  }

 private:
  const DoubleArray& x_;
  const DoubleArray& y_;
  const DoubleArray& z_;
  PlainRecordArray<HullFace> faces_;
  PlainRecordArray<HullFace> fresh_;
  EdgeMarks marks_;
};

}  // namespace

bool build_hull_faces(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z, Int64Array& out) noexcept {
  const uint64_t m = x.count;
  if (m < 3 || y.count != m || z.count != m || m > UINT32_MAX) return false;
  HullBuilder builder(x, y, z);
  if (!builder.start()) return false;
  // The second pass picks up points that lay in the plane of the first triangle while the hull was
  // flat. (1, 1, 0) does not see the triangle (0,0,0), (1,0,0), (0,1,0), but once (0, 0, 1) is
  // added it sees the slanted face.
  for (int pass = 0; pass < 2; ++pass) {
    for (uint64_t p = 3; p < m; ++p) {
      if (!builder.add_point(static_cast<uint32_t>(p))) return false;
    }
  }
  return builder.write_faces(out);
}

namespace {

// The bucket of one coordinate: below 16 in size, buckets 4e-15 wide (two
// values within 1e-15 fall in the same or neighbouring buckets); from 16 on
// distinct doubles lie further apart than 1e-15, so the value itself.
struct CoordinateKey {
  bool exact;
  int64_t key;
};

CoordinateKey coordinate_key(double v) {
  // 2.5e14 is 1 / 4e-15. The product stays below 4e15, which fits easily in an int64_t. No near
  // pair straddles 16, as the largest double below it is about 1.8e-15 away.
  if (std::fabs(v) < 16.0) return {false, static_cast<int64_t>(std::floor(v * 2.5e14))};
  const double w = v + 0.0;
  int64_t bits;
  std::memcpy(&bits, &w, sizeof bits);
  return {true, bits};
}

uint64_t key_hash(const CoordinateKey k[3]) {
  uint64_t h = 0x12345;
  for (int a = 0; a < 3; ++a) {
    // The exact flag is mixed in to set the two kinds of key apart. A clash is harmless, since
    // bucket_slot compares the keys themselves.
    h ^= static_cast<uint64_t>(k[a].key) + (k[a].exact ? 0x51ed27ULL : 0) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  }
  h *= 0xff51afd7ed558ccdULL;
  return h ^ (h >> 31);
}

bool same_keys(const CoordinateKey a[3], const CoordinateKey b[3]) {
  for (int i = 0; i < 3; ++i) {
    if (a[i].exact != b[i].exact || a[i].key != b[i].key) return false;
  }
  return true;
}

bool near_duplicate(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z, uint64_t i, uint64_t j) {
  return std::fabs(x.data[i] - x.data[j]) < kDuplicateTolerance && std::fabs(y.data[i] - y.data[j]) < kDuplicateTolerance &&
         std::fabs(z.data[i] - z.data[j]) < kDuplicateTolerance;
}

// keep[i] = 0 for every point within 1e-15 (each coordinate) of an earlier
// point of the list, kept or not.
bool mark_near_duplicates(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z, ByteArray& keep) noexcept {
  const uint64_t n = x.count;
  // A power of two for the mask and at least 2 * n, so free slots remain and probing ends: 10
  // points get 32 slots.
  uint64_t size = 16;
  while (size < 2 * n) size *= 2;
  Int64Array heads, next;
  if (!keep.resize(n) || !heads.resize(size) || !next.resize(n)) return false;
  heads.fill(-1);
  const uint64_t mask = size - 1;
  auto keys_of = [&](uint64_t i, CoordinateKey k[3]) {
    k[0] = coordinate_key(x.data[i]);
    k[1] = coordinate_key(y.data[i]);
    k[2] = coordinate_key(z.data[i]);
  };
  // The slot of the bucket with keys k (a chain head, or a free slot).
  auto bucket_slot = [&](const CoordinateKey k[3]) {
    uint64_t s = key_hash(k) & mask;
    while (heads.data[s] >= 0) {
      CoordinateKey held[3];
      // Only point indices are stored; the keys of a bucket are worked out again from its head,
      // and the whole chain shares them.
      keys_of(static_cast<uint64_t>(heads.data[s]), held);
      if (same_keys(held, k)) break;
      s = (s + 1) & mask;
    }
    return s;
  };
  for (uint64_t i = 0; i < n; ++i) {
    CoordinateKey own[3];
    keys_of(i, own);
    bool duplicate = false;
    for (int dx = -1; dx <= 1 && !duplicate; ++dx) {
      for (int dy = -1; dy <= 1 && !duplicate; ++dy) {
        for (int dz = -1; dz <= 1 && !duplicate; ++dz) {
          const int d[3] = {dx, dy, dz};
          CoordinateKey k[3];
          bool valid = true;
          for (int a = 0; a < 3; ++a) {
            k[a] = own[a];
            // An exact key has no neighbours to search: the next double is already further away
            // than the tolerance.
            if (d[a] != 0 && own[a].exact) valid = false;
            k[a].key += d[a];
          }
          if (!valid) continue;
          for (int64_t j = heads.data[bucket_slot(k)]; j >= 0 && !duplicate; j = next.data[j]) {
            duplicate = near_duplicate(x, y, z, i, static_cast<uint64_t>(j));
          }
        }
      }
    }
    keep.data[i] = duplicate ? 0 : 1;
    // Dropped points are entered as well. Of the values 0, 0.8e-15 and 1.6e-15 the third goes too,
    // because it is near the second, although not near the first.
    const uint64_t s = bucket_slot(own);
    next.data[i] = heads.data[s];
    heads.data[s] = static_cast<int64_t>(i);
  }
  return true;
}

}  // namespace

bool convex_hull_surface(DoubleArray x, DoubleArray y, DoubleArray z, TriSurface& hull) noexcept {
  const uint64_t n = x.count;
  if (y.count != n || z.count != n || n == 0) return false;
  Int64Array candidates;
  const DoubleArray* axes[3] = {&x, &y, &z};
  const int pairs[6][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
  for (const auto& p : pairs) {
    if (!collect_extreme_indices(*axes[p[0]], *axes[p[1]], candidates)) return false;
  }
  Int64Array distinct = Int64Array::unique_values(std::move(candidates));
  if (distinct.count < 3) return false;
  // The candidates first, then every input point.
  DoubleArray rx, ry, rz;
  const uint64_t total = distinct.count + n;
  if (!rx.resize(total) || !ry.resize(total) || !rz.resize(total)) return false;
  for (uint64_t i = 0; i < total; ++i) {
    // With 5 distinct candidates, i = 7 reads input point 2. The candidates thus occur twice, and
    // their second copies are dropped as near duplicates.
    const uint64_t from = i < distinct.count ? static_cast<uint64_t>(distinct.data[i]) : i - distinct.count;
    rx.data[i] = x.data[from];
    ry.data[i] = y.data[from];
    rz.data[i] = z.data[from];
  }
  // The copies in rx, ry and rz are all that is used from here on, so the input memory is given
  // back before the larger steps.
  x.release();
  y.release();
  z.release();
  ByteArray keep;
  if (!mark_near_duplicates(rx, ry, rz, keep)) return false;
  // Closes the gaps in place. m never passes i, so no point is overwritten before it is read, and
  // the order with candidates first is kept.
  uint64_t m = 0;
  for (uint64_t i = 0; i < total; ++i) {
    if (keep.data[i] == 0) continue;
    rx.data[m] = rx.data[i];
    ry.data[m] = ry.data[i];
    rz.data[m] = rz.data[i];
    ++m;
  }
  rx.keep_first(m);
  ry.keep_first(m);
  rz.keep_first(m);
  Int64Array faces;
  // The face indices refer to the compacted arrays, so those arrays become the vertices of the
  // surface. Fewer than three points left also fails here.
  if (!build_hull_faces(rx, ry, rz, faces)) return false;
  TriSurface out;
  const uint64_t rows = faces.count / 3;
  if (!out.triangles.resize(rows, 3)) return false;
  for (uint64_t f = 0; f < rows; ++f) {
    for (uint64_t k = 0; k < 3; ++k) out.triangles.at(f, k) = faces.data[3 * f + k];
  }
  out.x = std::move(rx);
  out.y = std::move(ry);
  out.z = std::move(rz);
  // Points that ended up in no face are still in the vertex arrays and are removed here.
  if (!drop_unused_vertices(out)) return false;
  hull = std::move(out);
  return true;
}
