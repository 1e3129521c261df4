/*
 * Checks the conversion from UTM back to latitude and longitude in three ways: against positions
 * known from the projection's definition, on input it must refuse, and as a round trip through
 * latlon_to_utm. The zone text carries both the zone number and the band letter, and the letter
 * decides the hemisphere, so much of the testing turns on how that text is read.
 */
#include "ert/exchange/utm_inverse.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ert/exchange/geodesy.h"

namespace utm_inverse_test {

namespace {

WString text(const char* s) { return wstring_from_narrow(s); }

TEST(UtmToLatlon, EquatorOnTheCentralMeridianInBothHemispheres) {
  struct Case {
    const char* zone;
    double northing;
  };
  // Zone 32 has its central meridian at 6 * 32 - 183 = 9 degrees, where the easting is 500000. The
  // equator has northing 0 for a northern band and 10000000 for a southern one.
  for (const Case& c : {Case{"32T", 0.0}, Case{"32C", 10000000.0}, Case{" 32c\t", 10000000.0}}) {
    double lat = 99, lon = 99;
    ASSERT_TRUE(utm_to_latlon(500000, c.northing, text(c.zone), lat, lon, text("WGS 84"))) << c.zone;
    EXPECT_NEAR(lat, 0.0, 1e-12) << c.zone;
    EXPECT_NEAR(lon, 9.0, 1e-12) << c.zone;
  }
}

// If "h" were taken for a northern band, a northing of 6200000 would land near 56 degrees north.
// Both calls must run the same arithmetic, hence the exact comparison.
TEST(UtmToLatlon, LowerCaseSouthernBandStaysSouthern) {
  double lat_upper = 0, lon_upper = 0, lat_lower = 0, lon_lower = 0;
  ASSERT_TRUE(utm_to_latlon(300000, 6200000, text("33H"), lat_upper, lon_upper, text("WGS 84")));
  ASSERT_TRUE(utm_to_latlon(300000, 6200000, text("33h"), lat_lower, lon_lower, text("WGS 84")));
  EXPECT_LT(lat_upper, 0);
  EXPECT_EQ(lat_lower, lat_upper);
  EXPECT_EQ(lon_lower, lon_upper);
}

TEST(UtmToLatlon, RefusedInputsLeaveTheOutputsUntouched) {
  struct Case {
    const char* zone;
    const char* ellipsoid;
  };
  // Missing or unreadable zone numbers, band letter Z, an unknown ellipsoid and an empty zone.
  // Ellipsoid names are case-sensitive, unlike band letters.
  const Case cases[] = {{"N", "WGS 84"},   {" N ", "WGS 84"}, {"33Z", "WGS 84"}, {"33z", "WGS 84"},
                        {"xxN", "WGS 84"}, {"33N", "wgs 84"}, {"33N", "Nowhere"}, {"", "WGS 84"}};
  for (const Case& c : cases) {
    double lat = 123, lon = 456;
    EXPECT_FALSE(utm_to_latlon(500000, 0, text(c.zone), lat, lon, text(c.ellipsoid))) << c.zone << c.ellipsoid;
    EXPECT_EQ(lat, 123);
    EXPECT_EQ(lon, 456);
  }
  double lat = 0, lon = 0;
  // Surrounding blanks are accepted, so " N " above is refused for its missing number.
  EXPECT_TRUE(utm_to_latlon(500000, 0, text(" 33N "), lat, lon, text("WGS 84")));
}

TEST(UtmToLatlon, InvertsLatlonToUtmWithinMillimetres) {
  const char* ellipsoids[] = {"WGS 84", "International", "Bessel 1841"};
  // Both hemispheres and both sides of Greenwich. At latitude -0.5 the northing lies just under
  // 10000000, where a mix-up of hemispheres would show.
  const double positions[][2] = {{45.46, 9.19},   {-33.87, 151.21}, {-22.9, -43.2}, {60.17, 24.94},
                                 {1.29, 103.85},  {-0.5, 33.1},     {37.77, -122.42}, {-54.8, -68.3},
                                 {10.0, 2.5},     {-10.0, 178.9}};
  for (const char* name : ellipsoids) {
    for (const auto& p : positions) {
      double easting = 0, northing = 0;
      WString zone;
      latlon_to_utm(p[0], p[1], easting, northing, zone, text(name));
      ASSERT_GT(zone.length(), 1u);
      double lat = 0, lon = 0;
      ASSERT_TRUE(utm_to_latlon(easting, northing, std::move(zone), lat, lon, text(name)));
      // Metres on the ground: one degree of latitude is about 111 km.
      const double north_error = (lat - p[0]) * 111000.0;
      // Degrees of longitude shrink with the cosine of the latitude: at 60.17 one degree is about
      // 55 km, not 111 km.
      const double east_error = (lon - p[1]) * 111000.0 * std::cos(p[0] * 3.141592653589793 / 180);
      EXPECT_LT(std::fabs(north_error), 0.005) << name << " " << p[0] << " " << p[1];
      EXPECT_LT(std::fabs(east_error), 0.005) << name << " " << p[0] << " " << p[1];
    }
  }
}

}  // namespace

}  // namespace utm_inverse_test
