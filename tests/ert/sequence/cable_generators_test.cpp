#include "ert/sequence/cable_generators.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alloc.h"
#include "ert/model/geometric_factor.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/sequence_test_survey.h"

namespace cable_generators_test {

namespace {

using seqtest::Quad;

// Two parallel cables of 30 electrodes, 1 m apart along x and 5 m apart
// in y: electrodes 0 .. 29 on the first, 30 .. 59 on the second.
constexpr int64_t kSecond = 30;

struct SlotFixture {
  ElectrodeTable electrodes;
  SequenceParameters params;
  Int64Matrix slots;
  QuadrupoleTable out;

  explicit SlotFixture(uint64_t rows) {
    std::vector<seqtest::Spot> spots;
    for (int64_t c = 0; c < 2; ++c) {
      for (int64_t i = 0; i < kSecond; ++i) spots.push_back({static_cast<double>(i), 5.0 * c, c, i});
    }
    seqtest::fill_survey(electrodes, spots);
    EXPECT_TRUE(slots.resize(rows, 4));
    slots.fill(kEmptySlot);
    params.ArrayPar_TXIncr = 1;
  }
  ~SlotFixture() { destroy_sequence_parameters(params); }

  // Column c holds electrode first + r at every row r (up to the cable's end).
  void column(uint64_t c, int64_t first) {
    for (uint64_t r = 0; r < slots.rows && static_cast<int64_t>(r) < kSecond; ++r) {
      slots.at(r, c) = first + static_cast<int64_t>(r);
    }
  }
  void one_cable() {
    for (uint64_t c = 0; c < 4; ++c) column(c, 0);
  }
  void lists(std::initializer_list<uint64_t> a, std::initializer_list<int64_t> n) {
    params.ArrayPar_A = seqtest::list_of<uint64_t>(a);
    params.ArrayPar_N = seqtest::list_of<int64_t>(n);
  }
  std::vector<Quad> run(CableGenerator g) {
    out.clear();
    EXPECT_TRUE(g(slots, params, electrodes, out));
    return seqtest::quads_of(out);
  }
};

std::vector<Quad> with_a(const std::vector<Quad>& rows, int64_t a) {
  std::vector<Quad> out;
  for (const Quad& q : rows) {
    if (q[0] == a) out.push_back(q);
  }
  return out;
}

const CableGenerator kAll[] = {generate_cab_pp, generate_cab_pd, generate_cab_dd,
                               generate_cab_wn, generate_cab_ws, generate_cab_gr};

TEST(CableGenerators, EmptyMatrixOrEmptyACableGivesNothingButReceiverOnlyGradientRows) {
  SlotFixture none(0);
  none.lists({1}, {0, 1});
  for (CableGenerator g : kAll) EXPECT_TRUE(none.run(g).empty());

  SlotFixture s(6);
  s.lists({1}, {0, 1});
  s.column(1, 0), s.column(2, 0), s.column(3, 0);  // column 0 left empty
  for (CableGenerator g : {generate_cab_pp, generate_cab_pd, generate_cab_dd, generate_cab_wn, generate_cab_ws}) {
    EXPECT_TRUE(s.run(g).empty());
  }
  s.params.ArrayPar_TXIncr = 2;  // receivers step by the TX increment, once
  EXPECT_EQ(s.run(generate_cab_gr), (std::vector<Quad>{{-1, -1, 0, 1}, {-1, -1, 2, 3}, {-1, -1, 4, 5}}));
}

// Worked layouts on one cable (all four columns alike) and across two.
TEST(CableGenerators, PlacementOfEveryMember) {
  struct Case {
    const char* what;
    CableGenerator g;
    bool two_cables;  // A, B on the first cable; M, N on the second
    std::vector<uint64_t> a;
    std::vector<int64_t> n;
    uint64_t rows;
    std::vector<Quad> expected;
  };
  const int64_t o = kSecond;
  const Case cases[] = {
      {"pole-pole, one cable: n = 0 gives nothing", generate_cab_pp, false, {1}, {0, 1, 2}, 6,
       {{0, -1, 1, -1}, {0, -1, 2, -1}, {1, -1, 2, -1}, {1, -1, 3, -1}, {2, -1, 3, -1}, {2, -1, 4, -1},
        {3, -1, 4, -1}, {3, -1, 5, -1}, {4, -1, 5, -1}}},
      {"pole-pole, two cables: n = 0 faces A", generate_cab_pp, true, {1}, {0}, 4,
       {{0, -1, o, -1}, {1, -1, o + 1, -1}, {2, -1, o + 2, -1}, {3, -1, o + 3, -1}}},
      {"pole-dipole, one cable, n < 0 behind A", generate_cab_pd, false, {1}, {-1}, 8,
       {{2, -1, 0, 1}, {3, -1, 1, 2}, {4, -1, 2, 3}, {5, -1, 3, 4}, {6, -1, 4, 5}, {7, -1, 5, 6}}},
      {"pole-dipole, two cables", generate_cab_pd, true, {2}, {0, 1}, 5,
       {{0, -1, o, o + 2}, {0, -1, o + 2, o + 4}, {1, -1, o + 1, o + 3}, {2, -1, o + 2, o + 4}}},
      {"dipole-dipole, one cable", generate_cab_dd, false, {1}, {1, 2}, 6,
       {{0, 1, 2, 3}, {0, 1, 3, 4}, {1, 2, 3, 4}, {1, 2, 4, 5}, {2, 3, 4, 5}}},
      {"dipole-dipole, one cable, n < 0", generate_cab_dd, false, {1}, {-1}, 6,
       {{2, 3, 0, 1}, {3, 4, 1, 2}, {4, 5, 2, 3}}},
      {"Wenner: one row per position and spacing", generate_cab_wn, false, {1, 2}, {1, 2, 3}, 7,
       {{0, 3, 1, 2}, {0, 6, 2, 4}, {1, 4, 2, 3}, {2, 5, 3, 4}, {3, 6, 4, 5}}},
      {"Wenner-Schlumberger: n = 0 puts M on A", generate_cab_ws, false, {1}, {0, 1}, 6,
       {{0, 3, 1, 2}, {1, 4, 2, 3}, {2, 5, 3, 4}}},
      {"gradient, one pair", generate_cab_gr, false, {1}, {3}, 6, {{0, 5, 1, 2}, {0, 5, 2, 3}, {0, 5, 3, 4}}},
      {"gradient ignores the sign of n", generate_cab_gr, false, {1}, {-3}, 6,
       {{0, 5, 1, 2}, {0, 5, 2, 3}, {0, 5, 3, 4}}},
  };
  for (const Case& c : cases) {
    SlotFixture s(c.rows);
    if (c.two_cables) {
      s.column(0, 0), s.column(1, 0), s.column(2, o), s.column(3, o);
    } else {
      s.one_cable();
    }
    for (uint64_t a : c.a) ASSERT_TRUE(s.params.ArrayPar_A.push_back(a));
    for (int64_t n : c.n) ASSERT_TRUE(s.params.ArrayPar_N.push_back(n));
    EXPECT_EQ(s.run(c.g), c.expected) << c.what;
  }
}

TEST(CableGenerators, DipoleDipoleAcrossTwoCablesUsesTheFirstSpacingAndStepsOfOne) {
  SlotFixture s(6);
  s.lists({2, 1}, {1});
  s.column(0, 0);
  s.column(1, kSecond), s.column(2, kSecond), s.column(3, kSecond);
  const int64_t o = kSecond;
  // B faces A; M one position (not one spacing) past B, N one spacing on.
  EXPECT_EQ(s.run(generate_cab_dd), (std::vector<Quad>{{0, o, o + 1, o + 3}, {1, o + 1, o + 2, o + 4},
                                                       {2, o + 2, o + 3, o + 5}}));
}

TEST(CableGenerators, GradientChannelExtension) {
  struct Case {
    uint64_t a;
    int64_t n;
    uint64_t channels, rows;
    int64_t h;
    std::vector<Quad> expected;
  };
  const Case cases[] = {
      {1, 3, 0, 10, 0, {{0, 5, 1, 2}, {0, 5, 2, 3}, {0, 5, 3, 4}}},
      // Two dipoles before A (the last spanning A), one after B (spanning B).
      {1, 3, 6, 10, 2, {{2, 7, 0, 1}, {2, 7, 1, 3}, {2, 7, 3, 4}, {2, 7, 4, 5}, {2, 7, 5, 6}, {2, 7, 6, 8}}},
      // One dipole fits the gap for a = 2, so four channels give five dipoles.
      {2, 2, 4, 15, 0, {{0, 8, 2, 4}, {0, 8, 4, 6}, {0, 8, 6, 10}, {0, 8, 10, 12}, {0, 8, 12, 14}}},
      // No room on either side: the gap alone.
      {1, 3, 9, 6, 0, {{0, 5, 1, 2}, {0, 5, 2, 3}, {0, 5, 3, 4}}},
      // Any channel count: the extension stops when neither side has room.
      {1, 1, UINT64_MAX, 6, 1, {{1, 4, 0, 2}, {1, 4, 2, 3}, {1, 4, 3, 5}}},
      // A channel count of 1 asks for no extension.
      {1, 2, 1, 10, 3, {{3, 7, 4, 5}, {3, 7, 5, 6}}},
  };
  for (const Case& c : cases) {
    SlotFixture s(c.rows);
    s.one_cable();
    s.lists({c.a}, {c.n});
    s.params.channel_count = c.channels;
    EXPECT_EQ(with_a(s.run(generate_cab_gr), c.h), c.expected) << "a " << c.a << " n " << c.n << " ch " << c.channels;
  }
}

TEST(CableGenerators, TwoCablesEmptyAtPositionZeroCountAsOne) {
  SlotFixture s(5);
  s.lists({1}, {0});
  s.column(0, 0), s.column(2, kSecond);
  EXPECT_EQ(s.run(generate_cab_pp).size(), 5u);  // n = 0 across two cables
  s.slots.at(0, 0) = s.slots.at(0, 2) = kEmptySlot;
  EXPECT_TRUE(s.run(generate_cab_pp).empty());  // now taken as one cable: n = 0 skipped
}

TEST(CableGenerators, RowsCarryKUnnumberedIdsAndZeroValues) {
  SlotFixture s(6);
  s.one_cable();
  s.lists({1}, {1});
  ASSERT_EQ(s.run(generate_cab_dd).size(), 3u);
  for (uint64_t i = 0; i < s.out.count; ++i) {
    const int64_t a = s.out.electrodes.at(i, 0);
    EXPECT_EQ(s.out.quadrupole_id.data[i], kUnwrittenQuadrupoleId);
    EXPECT_EQ(s.out.skip.data[i], 0);
    EXPECT_EQ(s.out.voltage.data[i], 0.0);
    EXPECT_DOUBLE_EQ(s.out.geometric_factors.data[i], geometric_factor(s.electrodes, a, a + 1, a + 2, a + 3));
  }
  // Dipole-dipole with a = n = 1 on a surface line, A B M N in line: K = -6 pi a.
  EXPECT_NEAR(s.out.geometric_factors.data[0], -6 * 3.14159265358979 * 1.0, 1e-9);
}

TEST(CableGenerators, HugeSpacingsAndFactorsPlaceNothing) {
  SlotFixture s(6);
  s.one_cable();
  s.lists({UINT64_MAX, 1}, {INT64_MAX, INT64_MIN});
  s.params.ArrayPar_TXIncr = UINT64_MAX;
  s.params.channel_count = UINT64_MAX;
  for (CableGenerator g : {generate_cab_pp, generate_cab_pd, generate_cab_dd, generate_cab_ws, generate_cab_gr}) {
    EXPECT_TRUE(s.run(g).empty());
  }
  // Wenner takes no factor: only the spacing of 1 at the one A position.
  EXPECT_EQ(s.run(generate_cab_wn), (std::vector<Quad>{{0, 3, 1, 2}}));
}

TEST(CableGenerators, MemoryShortageReportsAndLeavesTheTableAsItWas) {
  SlotFixture s(8);
  s.one_cable();
  s.lists({1}, {1});
  ASSERT_TRUE(generate_cab_wn(s.slots, s.params, s.electrodes, s.out));
  const std::vector<Quad> before = seqtest::quads_of(s.out);
  ErrorCapture capture;
  alloc_fail_next(1);
  EXPECT_FALSE(generate_cab_dd(s.slots, s.params, s.electrodes, s.out));
  alloc_fail_next(0);
  EXPECT_EQ(seqtest::quads_of(s.out), before);
  EXPECT_NE(capture.text().find("ERR: Error: Memory"), std::string::npos);
}

}  // namespace

}  // namespace cable_generators_test
