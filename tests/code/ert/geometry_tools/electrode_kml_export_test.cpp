#include "code/ert/geometry_tools/electrode_kml_export.h"

#include <gtest/gtest.h>

#include <string>

#include "ert/exchange/geodesy.h"

namespace electrode_kml_export_test {

TEST(ElectrodeKmlExport, ZoneTextIsCheckedAndRewritten) {
  struct Case {
    const char16_t* text;
    const char16_t* zone;  // null: refused
  };
  const Case cases[] = {
      {u"32t", u"32T"},  {u" 33N\t\r\n", u"33N"}, {u"033n", u"33N"}, {u"1C", u"1C"},    {u"60X", u"60X"},
      {u"38X", u"38X"},  {u"33I", nullptr},       {u"33O", nullptr}, {u"61N", nullptr}, {u"0N", nullptr},
      {u"34X", nullptr}, {u"32X", nullptr},       {u"36x", nullptr}, {u"33B", nullptr}, {u"33Y", nullptr},
      {u"X", nullptr},   {u"", nullptr},          {u"3 2T", nullptr}, {u"-3T", nullptr}, {u"T32", nullptr},
  };
  for (const Case& c : cases) {
    WString zone = wstring_from_narrow("unchanged");
    const bool ok = normalized_utm_zone(wstring_from_utf16(c.text), zone);
    EXPECT_EQ(ok, c.zone != nullptr) << std::string(c.text, c.text + std::u16string_view(c.text).size());
    if (c.zone != nullptr) {
      EXPECT_EQ(std::u16string(zone.view()), c.zone);
    } else {
      EXPECT_EQ(std::u16string(zone.view()), u"unchanged");
    }
  }
}

TEST(ElectrodeKmlExport, PointsAndGroupLinesRoundTripWithinMillimetres) {
  // Group "L1": ids stored 2, 0, 1; group "L2": one electrode; group "L3": none.
  struct Elec {
    int64_t group, id;
    double lat, lon, z;
  };
  const Elec rows[] = {{0, 2, 45.002, 12.3, 10}, {0, 0, 45.0, 12.3, 11}, {1, 4, 45.01, 12.31, 12}, {0, 1, 45.001, 12.3, 13}};
  ElectrodeTable t;
  for (const char* n : {"L1", "L2", "L3"}) t.cable_names.push_back_copy(wstring_from_narrow(n));
  for (const Elec& e : rows) {
    ElectrodeRow row;
    WString zone;
    latlon_to_utm(e.lat, e.lon, row.x, row.y, zone, wstring_from_narrow("WGS 84"));
    row.z = e.z;
    row.cable_index = e.group;
    row.electrode_id = e.id;
    ASSERT_TRUE(add_electrode(t, row));
  }
  ElectrodeKml kml;
  ASSERT_TRUE(electrode_kml_geometry(t, wstring_from_narrow("33T"), wstring_from_narrow("WGS 84"), kml));
  ASSERT_EQ(kml.points.rows, 4u);
  const char16_t* names[] = {u"L1 - 3", u"L1 - 1", u"L2 - 5", u"L1 - 2"};
  for (uint64_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(kml.points.at(i, 0), rows[i].lon, 1e-8) << i;
    EXPECT_NEAR(kml.points.at(i, 1), rows[i].lat, 1e-8) << i;
    EXPECT_EQ(kml.points.at(i, 2), rows[i].z);
    EXPECT_EQ(std::u16string(kml.point_names.data[i].view()), names[i]);
  }
  ASSERT_EQ(kml.lines.count, 3u);
  ASSERT_EQ(kml.line_names.count, 3u);
  EXPECT_EQ(std::u16string(kml.line_names.data[0].view()), u"L1");
  EXPECT_EQ(std::u16string(kml.line_names.data[2].view()), u"L3");
  const Matrix& l1 = kml.lines.data[0];
  ASSERT_EQ(l1.rows, 3u);
  const double by_id_lat[] = {45.0, 45.001, 45.002};
  const double by_id_z[] = {11, 13, 10};
  for (uint64_t r = 0; r < 3; ++r) {
    EXPECT_NEAR(l1.at(r, 1), by_id_lat[r], 1e-8) << r;
    EXPECT_EQ(l1.at(r, 2), by_id_z[r]) << r;
  }
  EXPECT_EQ(kml.lines.data[1].rows, 1u);
  EXPECT_EQ(kml.lines.data[2].rows, 0u);
}

TEST(ElectrodeKmlExport, FailedConversionGivesNothing) {
  ElectrodeTable t;
  t.cable_names.push_back_copy(wstring_from_narrow("A"));
  ElectrodeRow row;
  row.x = 500000;
  row.y = 5000000;
  ASSERT_TRUE(add_electrode(t, row));
  ElectrodeKml kml;
  EXPECT_FALSE(electrode_kml_geometry(t, wstring_from_narrow("33T"), wstring_from_narrow("Nowhere"), kml));
  EXPECT_EQ(kml.points.rows, 0u);
  EXPECT_EQ(kml.point_names.count, 0u);
}

}  // namespace electrode_kml_export_test
