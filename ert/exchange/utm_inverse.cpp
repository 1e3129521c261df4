/*
 * Turns a UTM position back into geographic coordinates with the usual truncated series. The
 * ellipsoid name supplies the radius and squared eccentricity, the zone text the central meridian
 * and hemisphere. The northing becomes a footpoint latitude on the central meridian; the easting,
 * scaled by the curvature radius there, then corrects that latitude and yields the longitude
 * offset.
 */
#include "ert/exchange/utm_inverse.h"

#include <cmath>
#include <utility>

#include "core/number_parse.h"
#include "ert/exchange/geodesy.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kUtmScale = 0.9996;
constexpr double kFalseEasting = 500000.0;
constexpr double kFalseNorthingSouth = 10000000.0;
constexpr char16_t kLastSouthernBand = u'M';
constexpr char16_t kOutsideBands = u'Z';

struct ZoneText {
  uint64_t number = 0;
  char16_t band = 0;
};

// Zone number and upper-cased band letter of a trimmed zone text.
bool read_zone(WString zone, ZoneText& out) {
  const WString blanks = wstring_from_utf16(u" \t\n\r");
  if (!zone.trim_left_set(blanks) || !zone.trim_right_set(blanks)) return false;
  if (zone.length() < 2) return false;
  // Must come before the band is read: a lower-case "m" would compare greater than 'M' and count
  // as northern.
  zone.to_upper_ascii();
  const uint64_t last = zone.length() - 1;
  out.band = zone.data[last];
  // In "32T" last is 2, so characters 0 to 1 form the number.
  return out.band != kOutsideBands && parse_uint64(substring(zone, 0, last - 1), out.number);
}

bool ellipsoid_row(WString name, double& a, double& e2) {
  const ReferenceEllipsoidTable& table = ellipsoid_table();
  // The name must match exactly one row; otherwise a and e2 keep their values.
  const Int64Array rows = table.ellipsoid_names.equal_to_mask(std::move(name)).true_indices();
  if (rows.count != 1) return false;
  const uint64_t row = static_cast<uint64_t>(rows.data[0]);
  a = table.equatorial_radii.data[row];
  e2 = table.eccentricities_squared.data[row];
  return true;
}

}  // namespace

bool utm_to_latlon(double easting, double northing, WString zone, double& latitude, double& longitude,
                   WString ellipsoid) noexcept {
  double a = 0;
  double e2 = 0;
  ZoneText z;
  if (!ellipsoid_row(std::move(ellipsoid), a, e2) || !read_zone(std::move(zone), z)) return false;

  const double x = easting - kFalseEasting;
  // Southern northings carry an offset of 10000000 m: 9000000 becomes -1000000, south of the
  // equator.
  const double y = z.band > kLastSouthernBand ? northing : northing - kFalseNorthingSouth;
  // Zones are 6 degrees wide, counted from 180 west: zone 32 gives 31 * 6 - 180 + 3 = 9.
  const double central_meridian = (static_cast<double>(z.number) - 1) * 6 - 180 + 3;
  const double ep2 = e2 / (1 - e2);
  // The rectifying latitude: meridian arc length over the radius that makes the arc proportional
  // to the angle.
  const double mu = (y / kUtmScale) / (a * (1 - e2 / 4 - 3 * e2 * e2 / 64 - 5 * e2 * e2 * e2 / 256));
  const double root = std::sqrt(1 - e2);
  const double e1 = (1 - root) / (1 + root);
  const double e1_2 = e1 * e1;
  const double e1_3 = e1_2 * e1;
  // The footpoint latitude, where the meridian arc equals y.
  const double phi1 = mu + (3 * e1 / 2 - 27 * e1_3 / 32) * std::sin(2 * mu) +
                      (21 * e1_2 / 16 - 55 * e1_2 * e1_2 / 32) * std::sin(4 * mu) +
                      (151 * e1_3 / 96) * std::sin(6 * mu);
  const double sin1 = std::sin(phi1);
  const double cos1 = std::cos(phi1);
  const double tan1 = std::tan(phi1);
  const double w = 1 - e2 * sin1 * sin1;
  // N1 is the radius of curvature in the prime vertical at phi1, R1 the one in the meridian.
  const double N1 = a / std::sqrt(w);
  const double T1 = tan1 * tan1;
  const double C1 = ep2 * cos1 * cos1;
  const double R1 = a * (1 - e2) / (w * std::sqrt(w));
  const double D = x / (N1 * kUtmScale);
  const double D2 = D * D;
  const double D3 = D2 * D;
  const double D4 = D3 * D;
  const double D5 = D4 * D;
  const double D6 = D5 * D;

  // On the central meridian D is 0, so the latitude is phi1 and the longitude offset vanishes.
  const double lat = phi1 - (N1 * tan1 / R1) *
                                (D2 / 2 - (5 + 3 * T1 + 10 * C1 - 4 * C1 * C1 - 9 * ep2) * D4 / 24 +
                                 (61 + 90 * T1 + 298 * C1 + 45 * T1 * T1 - 252 * ep2 - 3 * C1 * C1) * D6 / 720);
  const double lon = (D - (1 + 2 * T1 + C1) * D3 / 6 +
                      (5 - 2 * C1 + 28 * T1 - 3 * C1 * C1 + 8 * ep2 + 24 * T1 * T1) * D5 / 120) /
                     cos1;
  latitude = lat * 180 / kPi;
  longitude = central_meridian + lon * 180 / kPi;
  return true;
}
