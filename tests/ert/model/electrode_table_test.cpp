/*
 * Exercises ElectrodeTable, which keeps one array per electrode property next to a row count, the
 * cable names and the coordinates of four remote poles. fill() adds electrodes row by row; the
 * tests then change the table and read its columns back. Calls that fail or refuse their input
 * must leave the table as it was, because the columns are indexed together. Reordering also
 * involves a QuadrupoleTable, whose entries are electrode indices and have to follow the
 * electrodes.
 */
#include "ert/model/electrode_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ert/model/quadrupole_table.h"
#include "tests/core/container_test_util.h"

namespace electrode_table_test {

namespace {

WString text(const char16_t* s) { return wstring_from_utf16(s); }

struct Place {
  double x, y, z;
  bool remote = false;
};

// A table of surface electrodes (terrain elevation = z) on cable 0.
void fill(ElectrodeTable& t, const std::vector<Place>& places) {
  // Ids count up from 0, so an id tells the row an electrode was first added at; the reorder test
  // relies on this.
  int64_t id = 0;
  for (const Place& p : places) {
    ElectrodeRow row;
    row.x = p.x;
    row.y = p.y;
    row.z = p.z;
    row.terrain_elevation = p.z;
    row.remote = p.remote ? 1 : 0;
    row.electrode_id = id++;
    ASSERT_TRUE(add_electrode(t, row));
  }
}

// Twelve values are four poles, A, B, M and N, with x, y and z each.
std::vector<double> poles(const ElectrodeTable& t) { return std::vector<double>(t.remote_poles, t.remote_poles + 12); }

void set_names(ElectrodeTable& t, const std::vector<std::u16string>& names) {
  ASSERT_TRUE(t.cable_names.resize(names.size()));
  for (size_t i = 0; i < names.size(); ++i) t.cable_names.data[i] = wstring_from_utf16(names[i]);
}

TEST(ElectrodeTable, NewTableIsEmptyWithUnknownPoles) {
  ElectrodeTable t;
  EXPECT_EQ(t.count, 0u);
  // NaN compares unequal even to itself, so each value is tested with isnan rather than against an
  // expected vector.
  for (double p : poles(t)) EXPECT_TRUE(std::isnan(p));
  EXPECT_FALSE(t.x.has_data());
  EXPECT_FALSE(t.cable_names.has_data());
}

TEST(ElectrodeTable, UpdateRemotePolesFollowsTheSurveyExtent) {
  struct Case {
    const char* name;
    std::vector<Place> electrodes;
    std::vector<double> poles;  // A, B, M, N as x, y, z
  };
  // With local electrodes at x 0 to 10, the poles lie ten extents out: B at 0 - 100 and N at 10 +
  // 100 = 110. Without any horizontal extent the distance is 1e6. Remote electrodes are left out
  // of the extent, and a fifth one is not used as a pole.
  const Case cases[] = {
      {"no electrodes", {}, {0, -1e6, 0, -1e6, 0, 0, 0, 1e6, 0, 1e6, 0, 0}},
      {"two surface electrodes", {{0, 0, 0}, {10, 0, 0}}, {0, -100, 0, -100, 0, 0, 0, 100, 0, 110, 0, 0}},
      {"one vertical line", {{3, 4, 0}, {3, 4, -5}}, {3, 4 - 1e6, 0, 3 - 1e6, 4, 0, 3, 4 + 1e6, 0, 3 + 1e6, 4, 0}},
      {"all remote", {{5, 5, 1, true}}, {0, -1e6, 0, 5, 5, 1, 0, 1e6, 0, 1e6, 0, 0}},
      {"one remote supplies B",
       {{0, 0, 0}, {50, 60, 7, true}, {10, 0, 0}},
       {0, -100, 0, 50, 60, 7, 0, 100, 0, 110, 0, 0}},
      {"five remote: the first four supply B, N, A, M",
       {{0, 0, 0}, {1, 1, 1, true}, {2, 2, 2, true}, {10, 0, 0}, {3, 3, 3, true}, {4, 4, 4, true}, {5, 5, 5, true}},
       {3, 3, 3, 1, 1, 1, 4, 4, 4, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    ElectrodeTable t;
    fill(t, c.electrodes);
    t.update_remote_poles();
    EXPECT_EQ(poles(t), c.poles) << c.name;
  }
}

TEST(ElectrodeTable, PlaceRemoteElectrodeMovesItOneExtentAway) {
  struct Case {
    uint64_t direction;
    double x, y;
  };
  // Local electrodes span x 0..10, y 0..4, mean z 2.
  const Case cases[] = {{0, -10, 2}, {1, 20, 2}, {2, 5, -4}, {3, 5, 8}, {6, 5, -4}};
  // The x extent is 10, so direction 0 gives 0 - 10 = -10 and direction 1 gives 10 + 10 = 20. The
  // y extent is 4, so directions 2 and 3 give -4 and 8. The other coordinate is the middle of the
  // extent, and direction 6 lands where 2 does.
  for (const Case& c : cases) {
    ElectrodeTable t;
    // The remote electrode starts far off at 99, so its old place would show in the results if it
    // counted towards the extent or the mean z.
    fill(t, {{0, 0, 1}, {10, 4, 3}, {99, 99, 99, true}});
    t.place_remote_electrode(2, c.direction);
    EXPECT_EQ(t.x.data[2], c.x) << c.direction;
    EXPECT_EQ(t.y.data[2], c.y) << c.direction;
    EXPECT_EQ(t.z.data[2], 2.0);
    // The terrain moves along with z; a difference between them would make the electrode count as
    // off the surface.
    EXPECT_EQ(t.terrain_elevation.data[2], 2.0);
  }
}

TEST(ElectrodeTable, PlaceRemoteElectrodeIgnoresLocalMissingAndAllRemote) {
  ElectrodeTable t;
  fill(t, {{0, 0, 1}, {10, 4, 3}});
  // Index 0 is a local electrode and index 5 lies past the end; neither call may move anything.
  t.place_remote_electrode(0, 1);
  t.place_remote_electrode(5, 1);
  EXPECT_EQ(values_of(t.x), (std::vector<double>{0, 10}));

  ElectrodeTable all_remote;
  fill(all_remote, {{7, 8, 9, true}});
  // With no local electrode there is no extent to measure from, so the electrode stays where it
  // is.
  all_remote.place_remote_electrode(0, 1);
  EXPECT_EQ(all_remote.x.data[0], 7);
}

TEST(ElectrodeTable, OffSurfaceComparesZWithTerrainExactly) {
  ElectrodeTable t;
  // fill() sets the terrain equal to z, so every electrode starts on the surface and each line
  // below changes one of them.
  fill(t, {{0, 0, 5.0}, {1, 0, 5.0}, {2, 0, 5.0}, {3, 0, 0}});
  t.terrain_elevation.data[1] = 5.0000001;
  // Here z still equals the terrain, so the borehole flag alone decides.
  t.borehole.data[2] = 1;
  // NaN differs from every terrain value, so the exact comparison reports it as off the surface.
  t.z.data[3] = NAN;
  EXPECT_FALSE(electrode_off_surface(t, 0));
  EXPECT_TRUE(electrode_off_surface(t, 1));
  EXPECT_TRUE(electrode_off_surface(t, 2));
  EXPECT_TRUE(electrode_off_surface(t, 3));
  // An index past the end is answered with false.
  EXPECT_FALSE(electrode_off_surface(t, 4));
}

TEST(ElectrodeTable, AddElectrodeLeavesCableNamesAndPolesAlone) {
  ElectrodeTable t;
  set_names(t, {u"A"});
  // The poles are computed first because the NaN values of a new table would never compare equal.
  // Adding an electrode does not refresh them; that takes another call of update_remote_poles.
  t.update_remote_poles();
  const std::vector<double> before = poles(t);
  fill(t, {{1, 2, 3}});
  EXPECT_EQ(t.count, 1u);
  EXPECT_EQ(t.cable_names.count, 1u);
  EXPECT_EQ(poles(t), before);
}

TEST(ElectrodeTable, FailedAddLeavesTableUnchanged) {
  NoInjectedFailures guard;
  ElectrodeTable t;
  fill(t, {{1, 2, 3}, {4, 5, 6}});
  // Each round makes a later allocation fail, until the add succeeds and the loop stops.
  for (int nth = 1; nth <= 24; ++nth) {
    alloc_fail_nth(nth);
    const bool ok = add_electrode(t, ElectrodeRow{});
    // Switched off before the checks, which allocate memory themselves.
    alloc_fail_nth(0);
    if (ok) {
      EXPECT_EQ(t.count, 3u);
      break;
    }
    EXPECT_EQ(t.count, 2u) << nth;
    EXPECT_EQ(values_of(t.x), (std::vector<double>{1, 4})) << nth;
    // A second column is checked because a failure part way through could leave the columns with
    // different lengths.
    EXPECT_EQ(t.roll.count, 2u) << nth;
  }
}

// Readers add electrodes one at a time: the columns must not move to a new
// block for every electrode.
TEST(ElectrodeTable, AddingElectrodesOneByOneMovesTheColumnsRarely) {
  constexpr int kElectrodes = 5000;
  // 1.5^21 is about 4988, just short of 5000, so 22 steps are needed; the rest is headroom.
  constexpr int kMostMoves = 32;  // blocks grow by half: 1.5^22 > 5000
  ElectrodeTable t;
  int x_moves = 0, roll_moves = 0;
  for (int i = 0; i < kElectrodes; ++i) {
    // The old addresses are only compared after the add, never read through, since the block may
    // have been freed.
    const double* x = t.x.data;
    const uint8_t* roll = t.roll.data;
    ElectrodeRow row;
    row.x = i;
    row.roll = static_cast<uint8_t>(i % 2);
    ASSERT_TRUE(add_electrode(t, row));
    x_moves += t.x.data != x ? 1 : 0;
    roll_moves += t.roll.data != roll ? 1 : 0;
  }
  EXPECT_LE(x_moves, kMostMoves);
  EXPECT_LE(roll_moves, kMostMoves);
  ASSERT_EQ(t.count, static_cast<uint64_t>(kElectrodes));
  // Every value is read again at the end, to show that the moves lost nothing.
  for (int i = 0; i < kElectrodes; ++i) {
    ASSERT_EQ(t.x.data[i], i);
    ASSERT_EQ(t.roll.data[i], i % 2);
  }
}

TEST(ElectrodeTable, AppendColumnsNeedsEqualLengths) {
  ElectrodeTable t;
  fill(t, {{1, 2, 3}});
  // Only x and y are filled, so the other columns have length 0; the refusal must come before x is
  // appended.
  ElectrodeColumns c;
  c.x = make_array<double>({7, 8});
  c.y = make_array<double>({7, 8});
  EXPECT_FALSE(append_electrode_columns(t, c));
  EXPECT_EQ(t.count, 1u);
  EXPECT_EQ(values_of(t.x), (std::vector<double>{1}));
}

TEST(ElectrodeTable, SetColumnsReplacesColumnsOfCountLength) {
  ElectrodeTable t;
  fill(t, {{1, 2, 3}, {4, 5, 6}});
  ElectrodeColumns c;
  c.x = make_array<double>({10, 20});
  c.y = make_array<double>({11, 21});
  c.z = make_array<double>({12, 22});
  c.terrain_elevation = make_array<double>({13, 23});
  c.tx = make_array<uint8_t>({0, 1});
  c.rx = make_array<uint8_t>({1, 0});
  c.remote = make_array<uint8_t>({0, 0});
  c.borehole = make_array<uint8_t>({1, 1});
  c.cable_index = make_array<int64_t>({0, 0});
  c.electrode_id = make_array<int64_t>({5, 6});
  c.skip = make_array<uint8_t>({0, 1});
  c.roll = make_array<uint8_t>({1, 0});
  ASSERT_TRUE(set_electrode_table_columns(t, c));
  EXPECT_EQ(values_of(t.x), (std::vector<double>{10, 20}));
  EXPECT_EQ(values_of(t.electrode_id), (std::vector<int64_t>{5, 6}));
  EXPECT_EQ(t.count, 2u);

  // One value for two electrodes is refused, and the table keeps the roll column set before.
  c.roll = make_array<uint8_t>({1});
  EXPECT_FALSE(set_electrode_table_columns(t, c));
  EXPECT_EQ(values_of(t.roll), (std::vector<uint8_t>{1, 0}));
}

TEST(ElectrodeTable, AssignCopiesEverything) {
  ElectrodeTable source;
  fill(source, {{1, 2, 3}, {4, 5, 6, true}});
  set_names(source, {u"A", u"B"});
  source.update_remote_poles();
  ElectrodeTable copy;
  ASSERT_TRUE(assign_electrode_table(copy, source));
  EXPECT_EQ(copy.count, 2u);
  EXPECT_EQ(values_of(copy.y), values_of(source.y));
  EXPECT_EQ(values_of(copy.remote), values_of(source.remote));
  EXPECT_EQ(poles(copy), poles(source));
  ASSERT_EQ(copy.cable_names.count, 2u);
  EXPECT_TRUE(copy.cable_names.data[1].equals(text(u"B")));
  // The copy owns its own block, so changing one table does not change the other.
  EXPECT_NE(copy.x.data, source.x.data);
}

TEST(ElectrodeTable, ReleaseColumnsKeepsPolesAndCount) {
  ElectrodeTable t;
  fill(t, {{1, 2, 3}});
  set_names(t, {u"A"});
  t.update_remote_poles();
  const std::vector<double> before = poles(t);
  t.release_columns();
  // The count no longer matches the arrays after a release, so it must not be used to index them
  // until the columns are filled again.
  EXPECT_EQ(t.count, 1u);
  EXPECT_EQ(poles(t), before);
  EXPECT_FALSE(t.x.has_data());
  EXPECT_FALSE(t.roll.has_data());
  EXPECT_FALSE(t.cable_names.has_data());
}

TEST(ElectrodeTable, NextFreeNamesSkipTakenNumbers) {
  struct Case {
    std::vector<std::u16string> names;
    const char16_t* cable_number;
    const char16_t* remote_name;
  };
  // Spaces and tabs around a cable number are ignored, so " 1" and "2\t" take 1 and 2 and leave 3.
  // Remote names are compared as they stand: "Rem_1 " with its trailing space does not take
  // "Rem_1".
  const Case cases[] = {
      {{}, u"1", u"Rem_1"},
      {{u" 1", u"2\t"}, u"3", u"Rem_1"},
      {{u"a", u"b"}, u"1", u"Rem_1"},
      {{u"1", u"Rem_1"}, u"2", u"Rem_2"},
      {{u"Rem_1 "}, u"1", u"Rem_1"},
  };
  for (const Case& c : cases) {
    ElectrodeTable t;
    set_names(t, c.names);
    EXPECT_TRUE(next_free_cable_number(t).equals(text(c.cable_number)));
    EXPECT_TRUE(next_free_remote_cable_name(t).equals(text(c.remote_name)));
  }
  WStringArray names;
  ASSERT_TRUE(names.resize(2));
  names.data[0] = text(u"Cable_1");
  names.data[1] = text(u"Cable_3");
  // The lowest gap is used, so 1 and 3 being taken gives 2, not 4.
  EXPECT_TRUE(next_free_prefixed_name(text(u"Cable_"), names).equals(text(u"Cable_2")));
}

TEST(ElectrodeTable, ReorderGathersColumnsAndRenumbersQuadrupoles) {
  ElectrodeTable t;
  fill(t, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  QuadrupoleTable q;
  ASSERT_TRUE(add_quadrupole(q, QuadrupoleRow{.id = 1, .a = 0, .b = 1, .m = 2, .n = -1}));
  // New electrode k is old electrode order[k].
  ASSERT_TRUE(reorder_electrodes(make_array<int64_t>({2, 0, 1}), t, q));
  EXPECT_EQ(values_of(t.x), (std::vector<double>{2, 0, 1}));
  EXPECT_EQ(values_of(t.electrode_id), (std::vector<int64_t>{2, 0, 1}));
  // Indices go through the inverse of the order: old 0 is now at 1, old 1 at 2 and old 2 at 0, so
  // 0, 1, 2 become 1, 2, 0. The -1 for infinity is no index and stays.
  EXPECT_EQ(values_of(q.electrodes), (std::vector<int64_t>{1, 2, 0, -1}));
}

TEST(ElectrodeTable, ReorderRefusesWhatIsNoPermutation) {
  // In turn: a repeated index, too few entries, an index past the end, a negative index and too
  // many entries.
  const std::vector<std::vector<int64_t>> orders = {{0, 0, 1}, {0, 1}, {0, 1, 3}, {0, 1, -1}, {0, 1, 2, 3}};
  for (const auto& order : orders) {
    ElectrodeTable t;
    fill(t, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    QuadrupoleTable q;
    ASSERT_TRUE(add_quadrupole(q, QuadrupoleRow{.id = 1, .a = 0, .b = 1, .m = 2, .n = -1}));
    Int64Array o;
    for (int64_t v : order) ASSERT_TRUE(o.push_back(v));
    EXPECT_FALSE(reorder_electrodes(std::move(o), t, q));
    // Both tables must be untouched, because moving only one would leave quadrupoles pointing at
    // the wrong electrodes.
    EXPECT_EQ(values_of(t.x), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(values_of(q.electrodes), (std::vector<int64_t>{0, 1, 2, -1}));
  }
}

}  // namespace

}  // namespace electrode_table_test
