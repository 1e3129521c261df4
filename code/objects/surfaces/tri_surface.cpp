/*
 * Brings triangulated surfaces into clean form, either in place on a finished surface or while a
 * reader is still collecting one. Both ways find equal vertices through a hash index of positions
 * and renumber by first use. The in-place functions check the indices first and build their
 * results aside, so that running out of memory leaves the surface as it was. The collector finds
 * each vertex's first equal when the vertex is added, and emit then only follows those links for
 * the pending corners.
 */
#include "code/objects/surfaces/tri_surface.h"

#include <cmath>

#include "core/position_index.h"

namespace {

constexpr int64_t kFree = -1;

uint64_t point_hash(double x, double y, double z) noexcept {
  return real_hash(x) ^ mix_hash(real_hash(y) ^ mix_hash(real_hash(z)));
}

bool has_nan(double x, double y, double z) noexcept { return std::isnan(x) || std::isnan(y) || std::isnan(z); }

// The first vertex (in the order they were added) with exactly the
// coordinates of vertex v, or v itself, which is then added.
template <class Coord>
bool first_equal_vertex(PositionIndex& index, uint64_t v, Coord&& coord, int64_t& first) noexcept {
  const double x = coord(0, v), y = coord(1, v), z = coord(2, v);
  first = static_cast<int64_t>(v);
  if (has_nan(x, y, z)) return true;  // equal to nothing
  const uint64_t hash = point_hash(x, y, z);
  // The hash only narrows the search; the exact comparison decides, so two different points with
  // one hash stay apart.
  const int64_t found =
      index.find(hash, [&](uint64_t p) { return coord(0, p) == x && coord(1, p) == y && coord(2, p) == z; });
  if (found >= 0) {
    first = found;
    return true;
  }
  // Room is made before the add, so that a lack of memory is reported while the index does not yet
  // hold v.
  if (!index.reserve_one([&](uint64_t p) { return point_hash(coord(0, p), coord(1, p), coord(2, p)); })) return false;
  index.add(hash, v);
  return true;
}

bool indices_in_range(const TriSurface& s) noexcept {
  const uint64_t n = s.x.count;
  if (s.y.count != n || s.z.count != n) return false;
  if (s.triangles.is_empty()) return true;
  if (s.triangles.cols != 3) return false;
  for (uint64_t i = 0; i < s.triangles.count; ++i) {
    // The cast turns a negative index into a huge one, so this one comparison refuses both -1 and
    // n.
    if (static_cast<uint64_t>(s.triangles.data[i]) >= n) return false;
  }
  return true;
}

}  // namespace

bool drop_unused_vertices(TriSurface& surface) noexcept {
  if (!indices_in_range(surface)) return false;
  Int64Matrix& t = surface.triangles;
  if (t.is_empty()) {
    surface.x.release();
    surface.y.release();
    surface.z.release();
    t.release();
    return true;
  }
  Int64Array map;
  Int64Matrix renumbered;
  if (!map.resize(surface.x.count) || !renumbered.resize(t.rows, 3)) return false;
  map.fill(kFree);
  uint64_t used = 0;
  for (uint64_t r = 0; r < t.rows; ++r) {
    for (uint64_t k = 0; k < 3; ++k) {
      const uint64_t v = static_cast<uint64_t>(t.at(r, k));
      // Numbers are handed out at first sight: rows (4, 2, 7) and (2, 4, 9) become (0, 1, 2) and
      // (1, 0, 3), and used ends at 4.
      if (map.data[v] == kFree) map.data[v] = static_cast<int64_t>(used++);
      renumbered.at(r, k) = map.data[v];
    }
  }
  DoubleArray nx, ny, nz;
  if (!nx.resize(used) || !ny.resize(used) || !nz.resize(used)) return false;
  for (uint64_t v = 0; v < surface.x.count; ++v) {
    if (map.data[v] == kFree) continue;
    const uint64_t n = static_cast<uint64_t>(map.data[v]);
    nx.data[n] = surface.x.data[v];
    ny.data[n] = surface.y.data[v];
    nz.data[n] = surface.z.data[v];
  }
  // Everything that can fail lies above; from here the new arrays are only moved in.
  surface.x = std::move(nx);
  surface.y = std::move(ny);
  surface.z = std::move(nz);
  t = std::move(renumbered);
  return true;
}

bool merge_duplicate_vertices(TriSurface& surface) noexcept {
  if (!indices_in_range(surface)) return false;
  const uint64_t n = surface.x.count;
  PositionIndex index;
  Int64Array target;
  if (!target.resize(n)) return false;
  auto coord = [&surface](int axis, uint64_t v) {
    return axis == 0 ? surface.x.data[v] : axis == 1 ? surface.y.data[v] : surface.z.data[v];
  };
  for (uint64_t v = 0; v < n; ++v) {
    if (!first_equal_vertex(index, v, coord, target.data[v])) return false;
  }
  Int64Matrix merged;
  if (!merged.assign(surface.triangles)) return false;
  bool changed = false;
  for (uint64_t i = 0; i < merged.count; ++i) {
    const int64_t to = target.data[static_cast<uint64_t>(merged.data[i])];
    changed = changed || to != merged.data[i];
    merged.data[i] = to;
  }
  // With no corner moved the surface is left alone, including vertices that no triangle uses.
  if (!changed) return true;
  // The old rows are held back because dropping vertices can still run out of memory; they are
  // then put back.
  Int64Matrix old = std::move(surface.triangles);
  surface.triangles = std::move(merged);
  if (drop_unused_vertices(surface)) return true;
  surface.triangles = std::move(old);
  return false;
}

bool is_clean_surface(const TriSurface& surface) noexcept {
  if (!indices_in_range(surface)) return false;
  const uint64_t n = surface.x.count;
  if (surface.triangles.is_empty()) return n == 0;
  // Numbered by first use: each corner is at most one past the largest seen.
  int64_t next = 0;
  for (uint64_t r = 0; r < surface.triangles.rows; ++r) {
    for (uint64_t k = 0; k < 3; ++k) {
      const int64_t v = surface.triangles.at(r, k);
      // Corners 0, 1, 2, 2, 1, 3 pass, while 0, 2 fails at the 2 because next is still 1.
      if (v > next) return false;
      if (v == next) ++next;
    }
  }
  // next is now the number of vertices used, so a smaller value than n means that some vertex has
  // no triangle.
  return static_cast<uint64_t>(next) == n;
}

// ---- SurfaceCollector ----

bool SurfaceCollector::add_vertex(double x, double y, double z) noexcept {
  const uint64_t v = x_.used;
  // A push may succeed for x and fail for z; setting all three counts back keeps the coordinates
  // of a vertex at one position.
  if (!x_.push(x) || !y_.push(y) || !z_.push(z)) {
    x_.used = y_.used = z_.used = v;
    return false;
  }
  auto coord = [this](int axis, uint64_t p) {
    return axis == 0 ? x_.storage.data[p] : axis == 1 ? y_.storage.data[p] : z_.storage.data[p];
  };
  int64_t first = 0;
  if (!first_equal_vertex(index_, v, coord, first) || !first_equal_.push(first)) {
    x_.used = y_.used = z_.used = v;
    return false;
  }
  return true;
}

bool SurfaceCollector::add_triangle(int64_t a, int64_t b, int64_t c) noexcept {
  const uint64_t before = corners_.used;
  if (corners_.push(a) && corners_.push(b) && corners_.push(c)) return true;
  // Drops a half-written triple, as emit reads the corners in groups of three.
  corners_.used = before;
  return false;
}

bool SurfaceCollector::emit(SurfaceArray& surfaces) noexcept {
  const uint64_t rows = corners_.used / 3;
  if (rows == 0) return true;
  const uint64_t n = x_.used;
  // Vertices added since the last emit get their entries here; -1 matches no emit, since emits_ is
  // at least 1 when compared.
  if (emit_of_.count < n) {
    const uint64_t more = n - emit_of_.count;
    if (!emit_of_.push_n(-1, more) || !number_.push_n(-1, more)) return false;
  }
  // A new number makes all marks of earlier emits stale at once, so nothing has to be cleared
  // between solids.
  ++emits_;
  TriSurface s;
  GrowBuffer<int64_t> kept;  // vertices in order of first use
  if (!s.triangles.resize(rows, 3)) return false;
  for (uint64_t r = 0; r < rows; ++r) {
    for (uint64_t k = 0; k < 3; ++k) {
      // Each corner is led to the first vertex with its coordinates: if vertex 3 repeats vertex 1,
      // a corner 3 is numbered and stored as 1.
      const uint64_t v = static_cast<uint64_t>(first_equal_.storage.data[corners_.storage.data[3 * r + k]]);
      if (emit_of_.data[v] != emits_) {
        emit_of_.data[v] = emits_;
        number_.data[v] = static_cast<int64_t>(kept.used);
        if (!kept.push(static_cast<int64_t>(v))) return false;
      }
      s.triangles.at(r, k) = number_.data[v];
    }
  }
  if (!s.x.resize(kept.used) || !s.y.resize(kept.used) || !s.z.resize(kept.used)) return false;
  for (uint64_t i = 0; i < kept.used; ++i) {
    const uint64_t v = static_cast<uint64_t>(kept.storage.data[i]);
    s.x.data[i] = x_.storage.data[v];
    s.y.data[i] = y_.storage.data[v];
    s.z.data[i] = z_.storage.data[v];
  }
  if (!surfaces.push_back_copy(std::move(s))) return false;
  // Reached only after the append, so a failed emit keeps its triangles pending.
  corners_.used = 0;
  return true;
}
