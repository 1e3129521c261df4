// Cleaning surfaces: the linear merge and renumbering against the
// straightforward pairwise versions, and the readers' collector against the
// same steps run on all the vertices read.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "code/objects/surfaces/tri_surface.h"
#include "surface_test_support.h"

namespace tri_surface_test {

namespace {

// Pairwise merge: each later unmapped vertex with equal coordinates maps to
// the earlier one; corners follow; then the same renumbering by first use.
void reference_drop(TriSurface& s) {
  // New number of each old vertex, or -1 while no corner has used it. Corners 4 2 4 become 0 1 0,
  // with old vertices 4 and 2 kept in that order.
  std::vector<int64_t> map(s.x.count, -1);
  std::vector<Vertex> kept;
  for (uint64_t r = 0; r < s.triangles.rows; ++r) {
    for (uint64_t k = 0; k < 3; ++k) {
      // A reference, so the corner is rewritten in the table itself and triangles_of below already
      // reads the new numbers.
      int64_t& v = s.triangles.at(r, k);
      if (map[v] < 0) {
        map[v] = static_cast<int64_t>(kept.size());
        kept.push_back({s.x.data[v], s.y.data[v], s.z.data[v]});
      }
      v = map[v];
    }
  }
  TriSurface out = make_surface(kept, triangles_of(s));
  if (s.triangles.is_empty()) out = TriSurface();
  s = std::move(out);
}

// Quadratic on purpose of comparison: every pair is looked at, so the result does not depend on
// hashing or sorting.
void reference_merge(TriSurface& s) {
  const uint64_t n = s.x.count;
  std::vector<int64_t> map(n, -1);
  for (uint64_t i = 0; i < n; ++i) {
    // A vertex already mapped is never a target, so each map entry points straight at the first of
    // its equals and no chain has to be followed.
    if (map[i] >= 0) continue;
    for (uint64_t j = i + 1; j < n; ++j) {
      // Equality on doubles makes 0 and -0 one point, while a vertex with a NaN equals nothing,
      // itself included, and is never merged.
      if (map[j] < 0 && s.x.data[i] == s.x.data[j] && s.y.data[i] == s.y.data[j] && s.z.data[i] == s.z.data[j]) {
        map[j] = static_cast<int64_t>(i);
      }
    }
  }
  bool changed = false;
  for (uint64_t i = 0; i < s.triangles.count; ++i) {
    const int64_t v = s.triangles.data[i];
    if (map[v] >= 0) {
      s.triangles.data[i] = map[v];
      changed = true;
    }
  }
  // When no corner moved, the surface stays as it was, unused vertices included. That is why the
  // tests still run the drop after the merge.
  if (changed) reference_drop(s);
}

// Stricter than equality on zeros, since 0 and -0 differ here, which shows whose coordinates a
// merge kept. Two NaNs of the same sign count as equal.
bool same_bits(const TriSurface& a, const TriSurface& b) {
  if (triangles_of(a) != triangles_of(b) || a.x.count != b.x.count) return false;
  for (uint64_t v = 0; v < a.x.count; ++v) {
    const double pa[3] = {a.x.data[v], a.y.data[v], a.z.data[v]};
    const double pb[3] = {b.x.data[v], b.y.data[v], b.z.data[v]};
    for (int c = 0; c < 3; ++c) {
      if (std::signbit(pa[c]) != std::signbit(pb[c]) || !(pa[c] == pb[c] || (std::isnan(pa[c]) && std::isnan(pb[c])))) {
        return false;
      }
    }
  }
  return true;
}

// Coordinates from a small set (0, -0, 1, 2, NaN) so that repeats are common.
TriSurface random_surface(std::mt19937& rng, int vertices, int triangles) {
  const double values[] = {0.0, -0.0, 1.0, 2.0, std::nan("")};
  std::uniform_int_distribution<int> pick(0, 4), corner(0, vertices - 1);
  std::vector<Vertex> v;
  // The remainder turns pick 4 into 0, so x and y are never NaN and only z can be.
  for (int i = 0; i < vertices; ++i) v.push_back({values[pick(rng) % 4], values[pick(rng) % 4], values[pick(rng)]});
  std::vector<Triangle> t;
  for (int i = 0; i < triangles; ++i) t.push_back({corner(rng), corner(rng), corner(rng)});
  return make_surface(v, t);
}

}  // namespace

TEST(TriSurface, LinearMergeAndDropEqualThePairwiseVersions) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    // The two cycles, 23 and 17, repeat together only after 391 rounds, so no pair of sizes comes
    // twice in 300. Round 0 has one vertex and no triangles.
    const int vertices = 1 + round % 23, triangles = round % 17;
    TriSurface fast = random_surface(rng, vertices, triangles);
    TriSurface slow;
    // The copy has to be taken before the merge changes fast.
    ASSERT_TRUE(slow.assign(fast));
    ASSERT_TRUE(merge_duplicate_vertices(fast));
    reference_merge(slow);
    EXPECT_TRUE(same_bits(fast, slow)) << "round " << round;
    ASSERT_TRUE(drop_unused_vertices(fast));
    reference_drop(slow);
    EXPECT_TRUE(same_bits(fast, slow)) << "round " << round;
    EXPECT_TRUE(is_clean_surface(fast));
  }
}

TEST(TriSurface, CollectorEmitsWhatMergeThenDropLeave) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    const int vertices = 1 + round % 19;
    // At least one triangle, so that exactly one surface can be expected from emit.
    TriSurface all = random_surface(rng, vertices, 1 + round % 13);
    SurfaceCollector collector;
    for (uint64_t v = 0; v < all.x.count; ++v) ASSERT_TRUE(collector.add_vertex(all.x.data[v], all.y.data[v], all.z.data[v]));
    for (const Triangle& t : triangles_of(all)) ASSERT_TRUE(collector.add_triangle(t[0], t[1], t[2]));
    SurfaceArray out;
    ASSERT_TRUE(collector.emit(out));
    ASSERT_EQ(out.count, 1u);
    reference_merge(all);
    reference_drop(all);
    EXPECT_TRUE(same_bits(out.data[0], all)) << "round " << round;
    EXPECT_FALSE(collector.has_triangles());
  }
}

// Index 5 is past the three vertices. Both calls must fail before they write anything, as the
// triangle is compared afterwards.
TEST(TriSurface, BadIndicesAreRefusedAndLeaveTheSurface) {
  TriSurface s = make_surface({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 5}});
  EXPECT_FALSE(merge_duplicate_vertices(s));
  EXPECT_FALSE(drop_unused_vertices(s));
  EXPECT_FALSE(is_clean_surface(s));
  EXPECT_EQ(triangles_of(s), (std::vector<Triangle>{{0, 1, 5}}));
  // No triangle uses the vertex, so dropping succeeds and leaves nothing.
  TriSurface bare = make_surface({{0, 0, 0}}, {});
  ASSERT_TRUE(drop_unused_vertices(bare));
  EXPECT_EQ(bare.x.count, 0u);
}

}  // namespace tri_surface_test
