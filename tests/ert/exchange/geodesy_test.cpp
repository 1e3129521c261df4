/*
 * Checks the conversion of latitude and longitude to UTM, the ellipsoid table it draws on, great
 * circle distances and the small plane vector helpers. The projection tests go through utm(),
 * which gathers the three outputs of latlon_to_utm in one struct and selects the ellipsoid by
 * name. Expected values come from known points, symmetry about the equator and the limits of zones
 * and bands. The last test makes allocations fail while a row is added to the ellipsoid table.
 */
#include "ert/exchange/geodesy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/core/container_test_util.h"

namespace geodesy_test {

namespace {

constexpr double kPi = 3.141592653589793;

WString text(const char* s) { return wstring_from_narrow(s); }
std::u16string str(const WString& s) { return std::u16string(s.view()); }

// The -1 values and the empty zone are markers: latlon_to_utm is called for its output arguments,
// so a call that rejects its input is recognised by finding them unchanged.
struct Utm {
  double easting = -1, northing = -1;
  WString zone;
};

Utm utm(double lat, double lon, const char* ellipsoid = "WGS 84") {
  Utm u;
  latlon_to_utm(lat, lon, u.easting, u.northing, u.zone, text(ellipsoid));
  return u;
}

// Radii and squared eccentricities are compared exactly, because they are stored constants and not
// computed results. The indices also pin the row order.
TEST(Geodesy, ReferenceTableHoldsTheTwentyThreeEllipsoidsInOrder) {
  const ReferenceEllipsoidTable& t = ellipsoid_table();
  ASSERT_EQ(t.ellipsoid_names.count, 23u);
  ASSERT_EQ(t.equatorial_radii.count, 23u);
  ASSERT_EQ(t.eccentricities_squared.count, 23u);
  struct Row {
    uint64_t i;
    const char16_t* name;
    double a, e2;
  };
  const Row rows[] = {
      {0, u"WGS 84", 6378137.0, 0.00669438},
      {4, u"European Datum 1950", 6378388.0, 0.006723},
      {10, u"Everest", 6377276.3452, 0.006637847},
      {11, u"Fischer 1960 (Mercury)", 6378166.0, 0.006693422},
      {19, u"Modified Airy", 6377340.189, 0.00667054},
      {22, u"South American 1969", 6378160.0, 0.006694542},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(str(t.ellipsoid_names.data[r.i]), r.name);
    EXPECT_EQ(t.equatorial_radii.data[r.i], r.a) << r.i;
    EXPECT_EQ(t.eccentricities_squared.data[r.i], r.e2) << r.i;
  }
}

// Bands are 8 degrees high and include their southern edge: 8 gives P and -8 gives M. X is the
// exception, running from 72 up to and including 84. Anything beyond -80 or 84 gives Z, and so
// does NaN, which fails every ordered comparison.
TEST(Geodesy, BandLetterLimits) {
  struct Case {
    double latitude;
    const char16_t* band;
  };
  const Case cases[] = {
      {84, u"X"},      {84.0001, u"Z"}, {72, u"X"}, {71.9999, u"W"}, {64, u"W"},    {0, u"N"},
      {-0.0001, u"M"}, {-8, u"M"},      {8, u"P"},  {-72, u"D"},     {-80, u"C"},   {-80.0001, u"Z"},
      {45, u"T"},      {-33.9, u"H"},   {60, u"V"}, {90, u"Z"},      {-90, u"Z"},
      {std::numeric_limits<double>::quiet_NaN(), u"Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(str(utm_band_letter(c.latitude)), c.band) << c.latitude;
}

// Longitude 9 is the central meridian of zone 32 (32 * 6 - 183), so the offset from the meridian
// is zero and the easting can be compared exactly.
TEST(Geodesy, ZoneCentreHasFalseEasting) {
  const Utm u = utm(45, 9);
  EXPECT_EQ(str(u.zone), u"32T");
  EXPECT_EQ(u.easting, 500000.0);
  // 0.9996 times the meridian arc to 45 degrees (4984944.378 m on WGS 84).
  EXPECT_NEAR(u.northing, 0.9996 * 4984944.378, 0.01);
}

TEST(Geodesy, TransverseMercatorMatchesPublishedExample) {
  // Clarke 1866, 40.5 N 73.5 W: x = 127106.5 m from the central meridian
  // 75 W, y = 4484124.4 m.
  const Utm u = utm(40.5, -73.5, "Clarke 1866");
  EXPECT_EQ(str(u.zone), u"18T");
  EXPECT_NEAR(u.easting, 500000 + 127106.5, 0.5);
  EXPECT_NEAR(u.northing, 4484124.4, 0.5);
}

TEST(Geodesy, SouthernHemisphereCarriesFalseNorthing) {
  const Utm u = utm(-33.9, 18.4);
  EXPECT_EQ(str(u.zone), u"34H");
  // Mirror image of the same point in the north, about the equator.
  const Utm north = utm(33.9, 18.4);
  EXPECT_NEAR(u.northing, 10000000.0 - north.northing, 1e-6);
  EXPECT_NEAR(u.easting, north.easting, 1e-6);
  // The central meridian of zone 34 is 21 E. The point lies 2.6 degrees west of it, about 240 km
  // at this latitude, so the easting is near 260000.
  EXPECT_GT(u.easting, 250000);
  EXPECT_LT(u.easting, 270000);
}

// Longitude 180 and 540 both fold to -180, hence zone 1. At 60 N zone 32 reaches west to 3 E, so 5
// E is in 32 while 2.9 E stays in 31. In band X zones 32, 34 and 36 are not used. Latitude 100 is
// folded before the zone is chosen: 10 E would otherwise be zone 32, but at 80 N it is 33.
TEST(Geodesy, ZoneNumbersWrapAndWiden) {
  struct Case {
    double lat, lon;
    const char16_t* zone;
  };
  const Case cases[] = {
      {10, 180, u"1P"},  {10, 540, u"1P"},  {10, -180, u"1P"},  {10, 179.9, u"60P"}, {60, 5, u"32V"},
      {60, 2.9, u"31V"}, {78, 8, u"31X"},   {78, 10, u"33X"},   {78, 25, u"35X"},    {78, 40, u"37X"},
      {100, 10, u"33X"},  // folded to 80
      {-95, 10, u"32Z"},  // folded to -85
  };
  for (const Case& c : cases) EXPECT_EQ(str(utm(c.lat, c.lon).zone), c.zone) << c.lat << " " << c.lon;
}

// Ellipsoid names are matched with their case, so "wgs 84" is unknown. An infinite longitude has
// no zone, whereas a huge finite one can still be folded and yields some zone text.
TEST(Geodesy, UnknownEllipsoidOrPositionLeavesOutputsUntouched) {
  const Utm lower = utm(45, 9, "wgs 84");
  EXPECT_EQ(lower.easting, -1);
  EXPECT_EQ(lower.northing, -1);
  EXPECT_TRUE(lower.zone.is_empty_text());
  const Utm infinite = utm(45, std::numeric_limits<double>::infinity());
  EXPECT_EQ(infinite.easting, -1);
  EXPECT_TRUE(infinite.zone.is_empty_text());
  const Utm huge = utm(45, 1e300);
  EXPECT_FALSE(huge.zone.is_empty_text());
}

// The sphere has a radius of 6371000 m, so one degree along a meridian is about 111195 m. Opposite
// points are the upper limit, half the circumference.
TEST(Geodesy, GreatCircleDistanceIsHaversine) {
  EXPECT_NEAR(great_circle_distance(10, 20, 11, 20), 6371000 * kPi / 180, 1e-6);
  EXPECT_EQ(great_circle_distance(10, 20, 10, 20), 0);
  EXPECT_NEAR(great_circle_distance(0, 0, 0, 180), 6371000 * kPi, 1e-6);
}

// Both functions normalise the vector passed in as well as using the result. The direction (0, -2)
// becomes (0, -1), and 5 steps from (10, 10) end at (10, 5). A zero vector stays zero, so the
// offset point is the start point.
TEST(Geodesy, PlaneVectorsNormaliseOnlyPositiveLengths) {
  PlaneVector v{3, 4};
  const PlaneVector r = normalize_plane_vector(v);
  EXPECT_DOUBLE_EQ(v.x, 0.6);
  EXPECT_DOUBLE_EQ(r.y, 0.8);
  PlaneVector zero{0, 0};
  normalize_plane_vector(zero);
  EXPECT_EQ(zero.x, 0);
  PlaneVector d{0, -2};
  const PlaneVector p = offset_point({10, 10}, d, 5);
  EXPECT_EQ(d.y, -1);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 5);
  PlaneVector none{0, 0};
  const PlaneVector same = offset_point({1, 2}, none, 5);
  EXPECT_EQ(same.x, 1);
  EXPECT_EQ(same.y, 2);
}

// The three columns are parallel, so a row that fails halfway must leave none of them longer. The
// first row is added before the failure is armed; the second then gives 2 entries in all columns
// or leaves 1 in all.
TEST(Geodesy, FailedAddEllipsoidKeepsColumnsEquallyLong) {
  NoInjectedFailures guard;
  for (int nth = 1; nth <= 10; ++nth) {
    ReferenceEllipsoidTable t;
    ASSERT_TRUE(add_ellipsoid(t, 1, 0.1, text("one")));
    alloc_fail_nth(nth);
    const bool ok = add_ellipsoid(t, 2, 0.2, text("two"));
    alloc_fail_nth(0);
    const uint64_t n = ok ? 2 : 1;
    EXPECT_EQ(t.equatorial_radii.count, n) << nth;
    EXPECT_EQ(t.eccentricities_squared.count, n) << nth;
    EXPECT_EQ(t.ellipsoid_names.count, n) << nth;
  }
  ReferenceEllipsoidTable t;
  ASSERT_TRUE(add_ellipsoid(t, 1, 0.1, WString()));
  EXPECT_TRUE(t.ellipsoid_names.data[0].is_empty_text());
}

}  // namespace

}  // namespace geodesy_test
