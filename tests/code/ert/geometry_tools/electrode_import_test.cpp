#include "code/ert/geometry_tools/electrode_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ert/exchange/geodesy.h"
#include "ert/exchange/utm_inverse.h"
#include "tests/code/ert/electrode_edit_fixture.h"

namespace electrode_import_test {

namespace {

using M = ElectrodeImportMethod;

struct Elec {
  const char* group;
  int64_t id;
  double x, y, z;
};

// A table of the given electrodes; groups named in order of appearance.
void fill(ElectrodeTable& t, const std::vector<Elec>& rows, std::vector<std::string> extra_groups = {}) {
  t.clear();
  std::vector<std::string> names;
  for (const Elec& e : rows) {
    int64_t g = -1;
    for (size_t k = 0; k < names.size(); ++k) {
      if (names[k] == e.group) g = static_cast<int64_t>(k);
    }
    if (g < 0) {
      names.push_back(e.group);
      g = static_cast<int64_t>(names.size() - 1);
    }
    ElectrodeRow row;
    row.x = e.x;
    row.y = e.y;
    row.z = e.z;
    row.terrain_elevation = e.z - 5;
    row.cable_index = g;
    row.electrode_id = e.id;
    ASSERT_TRUE(add_electrode(t, row));
  }
  for (const std::string& n : extra_groups) names.push_back(n);
  for (const std::string& n : names) t.cable_names.push_back_copy(wstring_from_narrow(n.c_str()));
}

std::vector<Elec> project_rows() {
  return {{"A", 0, 0, 0, 0}, {"A", 1, 2, 0, 0}, {"A", 2, 4, 0, 0}, {"A", 3, 6, 0, 0},
          {"B", 0, 1, 10, 0}, {"B", 1, 3, 10, 0}, {"B", 2, 5, 10, 0}};
}

std::string describe(const ElectrodeTable& t) {
  std::string s;
  for (uint64_t i = 0; i < t.count; ++i) {
    const WString name = electrode_group_name(t, i);
    s += std::string(name.view().begin(), name.view().end()) + ":" + std::to_string(t.electrode_id.data[i]) + "@" +
         std::to_string(std::lround(t.x.data[i])) + " ";
  }
  return s;
}

}  // namespace

TEST(ElectrodeImport, MethodsOfferedFollowMatchesAndCounts) {
  std::vector<Elec> with_extra = project_rows();
  with_extra.push_back({"A", 4, 8, 0, 0});
  struct Case {
    const char* name;
    std::vector<Elec> file;
    std::vector<M> offered;
  };
  const Case cases[] = {
      {"every electrode matched, same count", project_rows(), {M::kAppend, M::kModify, M::kUpdate, M::kReplace}},
      {"one extra electrode", with_extra, {M::kAppend, M::kModify, M::kReplace}},
      {"other groups, same count",
       {{"C", 0, 0, 0, 0}, {"C", 1, 0, 0, 0}, {"C", 2, 0, 0, 0}, {"C", 3, 0, 0, 0}, {"D", 0, 0, 0, 0},
        {"D", 1, 0, 0, 0}, {"D", 2, 0, 0, 0}},
       {M::kAppend, M::kUpdate, M::kReplace}},
      {"other groups, other count", {{"C", 0, 0, 0, 0}}, {M::kAppend, M::kReplace}},
      {"same groups, one id missing", {{"A", 0, 0, 0, 0}, {"A", 1, 0, 0, 0}}, {M::kAppend, M::kReplace}},
  };
  ElectrodeTable project;
  fill(project, project_rows());
  for (const Case& c : cases) {
    ElectrodeTable file;
    fill(file, c.file);
    const ElectrodeImportMethods got = offered_import_methods(project, file);
    ASSERT_EQ(got.count, c.offered.size()) << c.name;
    for (size_t k = 0; k < c.offered.size(); ++k) EXPECT_EQ(got.data[k], c.offered[k]) << c.name;
  }
}

TEST(ElectrodeImport, MatchIsTheFirstFileElectrodeOfSameGroupAndId) {
  ElectrodeTable project, file;
  fill(project, {{"A", 0, 0, 0, 0}, {"B", 0, 0, 0, 0}, {"A", 1, 0, 0, 0}});
  fill(file, {{"B", 0, 1, 0, 0}, {"A", 1, 2, 0, 0}, {"B", 0, 3, 0, 0}});
  const Int64Array m = match_electrodes(project, file);
  ASSERT_EQ(m.count, 3u);
  EXPECT_EQ(m.data[0], -1);
  EXPECT_EQ(m.data[1], 0);
  EXPECT_EQ(m.data[2], 1);
}

TEST(ElectrodeImport, EachMethodGivesItsTable) {
  struct Case {
    const char* name;
    M method;
    std::vector<Elec> file;
    std::vector<std::string> project_extra_groups;
    std::string expected;
    bool measurements_kept;
  };
  const Case cases[] = {
      {"append numbers known groups past their largest id and adds new groups",
       M::kAppend,
       {{"B", 0, 20, 0, 0}, {"C", 0, 30, 0, 0}, {"B", 5, 21, 0, 0}},
       {},
       "A:0@0 A:1@2 A:2@4 A:3@6 B:0@1 B:1@3 B:2@5 B:3@20 C:0@30 B:8@21 ",
       true},
      {"append into a group without electrodes starts from 0",
       M::kAppend,
       {{"E", 0, 40, 0, 0}, {"E", 1, 41, 0, 0}},
       {"E"},
       "A:0@0 A:1@2 A:2@4 A:3@6 B:0@1 B:1@3 B:2@5 E:0@40 E:1@41 ",
       true},
      {"modify moves matched electrodes only",
       M::kModify,
       {{"B", 2, 50, 0, 0}, {"A", 0, 60, 0, 0}},
       {},
       "A:0@60 A:1@2 A:2@4 A:3@6 B:0@1 B:1@3 B:2@50 ",
       true},
      {"update takes positions in file order",
       M::kUpdate,
       {{"X", 9, 70, 0, 0}, {"X", 8, 71, 0, 0}, {"X", 7, 72, 0, 0}, {"X", 6, 73, 0, 0}, {"X", 5, 74, 0, 0},
        {"X", 4, 75, 0, 0}, {"X", 3, 76, 0, 0}},
       {},
       "A:0@70 A:1@71 A:2@72 A:3@73 B:0@74 B:1@75 B:2@76 ",
       true},
      {"replace copies the file and clears measurements",
       M::kReplace,
       {{"Q", 3, 80, 0, 0}},
       {},
       "Q:3@80 ",
       false},
  };
  for (const Case& c : cases) {
    ErtProjectData p;
    fill(p.electrodes, project_rows(), c.project_extra_groups);
    fill_fixture_quadrupoles(p.quadrupoles);
    const uint64_t measurements = p.quadrupoles.count;
    ElectrodeTable file;
    fill(file, c.file);
    ASSERT_TRUE(apply_electrode_import(c.method, p.electrodes, p.quadrupoles, file)) << c.name;
    EXPECT_EQ(describe(p.electrodes), c.expected) << c.name;
    EXPECT_EQ(p.quadrupoles.count, c.measurements_kept ? measurements : 0u) << c.name;
    const uint64_t n = p.electrodes.count;
    EXPECT_TRUE(visit_electrode_columns([n](const auto& col) { return col.count == n; }, p.electrodes)) << c.name;
  }
}

TEST(ElectrodeImport, RefusedImportLeavesProjectUnchanged) {
  struct Case {
    const char* name;
    M method;
    void (*spoil)(ElectrodeTable&);
  };
  const Case cases[] = {
      {"append with a short column", M::kAppend, [](ElectrodeTable& t) { t.roll.keep_first(t.count - 1); }},
      {"append with a group index past the names", M::kAppend, [](ElectrodeTable& t) { t.cable_index.data[0] = 7; }},
      {"update with another count", M::kUpdate, [](ElectrodeTable& t) {
         ElectrodeRow row;
         add_electrode(t, row);
       }},
      {"replace with a short column", M::kReplace, [](ElectrodeTable& t) { t.x.keep_first(1); }},
  };
  for (const Case& c : cases) {
    ErtProjectData p;
    fill(p.electrodes, project_rows());
    fill_fixture_quadrupoles(p.quadrupoles);
    const std::string before = describe(p.electrodes);
    ElectrodeTable file;
    fill(file, {{"NEW", 0, 1, 1, 1}, {"A", 0, 2, 2, 2}, {"B", 0, 3, 3, 3}, {"A", 1, 0, 0, 0}, {"A", 2, 0, 0, 0},
                {"A", 3, 0, 0, 0}, {"B", 1, 0, 0, 0}});
    c.spoil(file);
    EXPECT_FALSE(apply_electrode_import(c.method, p.electrodes, p.quadrupoles, file)) << c.name;
    EXPECT_EQ(describe(p.electrodes), before) << c.name;
    EXPECT_EQ(p.electrodes.cable_names.count, 2u) << c.name;
    EXPECT_EQ(p.quadrupoles.count, 5u) << c.name;
  }
}

TEST(ElectrodeImport, TerrainFollowsZExceptForBoreholeElectrodes) {
  ElectrodeTable t;
  fill(t, {{"A", 0, 0, 0, 10}, {"A", 1, 0, 0, 20}});
  t.borehole.data[1] = 1;
  terrain_follows_z(t);
  EXPECT_EQ(t.terrain_elevation.data[0], 10);
  EXPECT_EQ(t.terrain_elevation.data[1], 15);
}

TEST(ElectrodeImport, KmlPointsBecomeOneGroupInTheZoneOfTheFirstPoint) {
  // The second and third points lie across the border of zones 32 and 33.
  KmlPoints k;
  const double lon[] = {11.98, 11.995, 12.01};
  const double lat[] = {45.0, 45.001, 45.002};
  const double alt[] = {100, 0, 120.5};
  for (int i = 0; i < 3; ++i) {
    k.longitude.push_back(lon[i]);
    k.latitude.push_back(lat[i]);
    k.altitude.push_back(alt[i]);
  }
  ElectrodeTable t;
  ASSERT_TRUE(kml_electrode_table(k, wstring_from_narrow("WGS 84"), t));
  ASSERT_EQ(t.count, 3u);
  ASSERT_EQ(t.cable_names.count, 1u);
  EXPECT_EQ(std::u16string(t.cable_names.data[0].view()), u"Elec");
  double e0 = 0, n0 = 0;
  WString zone;
  latlon_to_utm(lat[0], lon[0], e0, n0, zone, wstring_from_narrow("WGS 84"));
  EXPECT_EQ(std::u16string(zone.view()), u"32T");
  EXPECT_EQ(t.x.data[0], e0);
  EXPECT_EQ(t.y.data[0], n0);
  for (uint64_t i = 0; i < 3; ++i) {
    double back_lat = 0, back_lon = 0;
    ASSERT_TRUE(utm_to_latlon(t.x.data[i], t.y.data[i], wstring_from_narrow("32T"), back_lat, back_lon,
                              wstring_from_narrow("WGS 84")));
    // A millimetre is about 1e-8 degrees here.
    EXPECT_NEAR(back_lat, lat[i], 1e-8) << i;
    EXPECT_NEAR(back_lon, lon[i], 1e-8) << i;
    EXPECT_EQ(t.z.data[i], alt[i]);
    EXPECT_EQ(t.terrain_elevation.data[i], alt[i]);
    EXPECT_EQ(t.electrode_id.data[i], static_cast<int64_t>(i));
    EXPECT_EQ(t.cable_index.data[i], 0);
    EXPECT_EQ(t.tx.data[i], 1);
    EXPECT_EQ(t.rx.data[i], 1);
    EXPECT_EQ(t.borehole.data[i], 0);
  }
  // Neighbours stay neighbours: about 1.2 km apart, not a zone width.
  EXPECT_LT(std::fabs(t.x.data[2] - t.x.data[1]), 1300.0);
  EXPECT_GT(t.x.data[2], t.x.data[1]);
}

TEST(ElectrodeImport, KmlConversionRefusesUnknownEllipsoidAndNoPoints) {
  KmlPoints k;
  ElectrodeTable t;
  EXPECT_FALSE(kml_electrode_table(k, wstring_from_narrow("WGS 84"), t));
  k.longitude.push_back(12);
  k.latitude.push_back(45);
  k.altitude.push_back(0);
  EXPECT_FALSE(kml_electrode_table(k, wstring_from_narrow("Nowhere 1900"), t));
  EXPECT_EQ(t.count, 0u);
  // A number beyond the double range reads as infinite: no zone, no table.
  for (double bad : {INFINITY, -INFINITY, NAN}) {
    k.longitude.data[0] = bad;
    EXPECT_FALSE(kml_electrode_table(k, wstring_from_narrow("WGS 84"), t)) << bad;
    k.longitude.data[0] = 12;
    k.latitude.data[0] = bad;
    EXPECT_FALSE(kml_electrode_table(k, wstring_from_narrow("WGS 84"), t)) << bad;
    k.latitude.data[0] = 45;
  }
  EXPECT_EQ(t.count, 0u);
}

}  // namespace electrode_import_test
