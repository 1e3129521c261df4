/*
 * Turns latitude and longitude into UTM coordinates and measures distances on the globe and in the
 * plane. A projection checks its input, looks up the ellipsoid by name, folds the angles into
 * range, and then runs one shared series for the transverse Mercator projection. The zone comes
 * either from the position itself or from the caller. The ellipsoid table is the only shared
 * state; it is built once, and the lookups only read it. The distance and plane-vector functions
 * need neither the table nor a zone.
 */
#include "ert/exchange/geodesy.h"

#include <cmath>

#include "core/number_format.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegree = kPi / 180.0;
constexpr double kEarthRadius = 6371000.0;  // mean radius of the haversine sphere
constexpr double kUtmScale = 0.9996;
constexpr double kFalseEasting = 500000.0;
constexpr double kFalseNorthingSouth = 10000000.0;
// Angles beyond this are nonsense; they are reduced at once instead of by
// repeated turns, which would never end for them.
constexpr double kLargeAngle = 1e9;

struct Ellipsoid {
  const char* name;
  double a;
  double e2;
};

// Published values; e2 is the rounded published figure, not derived from a
// flattening.
constexpr Ellipsoid kEllipsoids[] = {
    {"WGS 84", 6378137.0, 0.00669438},
    {"WGS 72", 6378135.0, 0.006694318},
    {"WGS 66", 6378145.0, 0.006694542},
    {"WGS 60", 6378165.0, 0.006693422},
    {"European Datum 1950", 6378388.0, 0.006723},
    {"Airy", 6377563.396, 0.00667054},
    {"Australian National", 6378160.0, 0.006694542},
    {"Bessel 1841", 6377397.155, 0.006674372},
    {"Clarke 1866", 6378206.4, 0.006768658},
    {"Clarke 1880", 6378249.145, 0.006803511},
    {"Everest", 6377276.3452, 0.006637847},
    {"Fischer 1960 (Mercury)", 6378166.0, 0.006693422},
    {"Fischer 1968", 6378150.0, 0.006693422},
    {"GRS 1967", 6378160.0, 0.006694605},
    {"GRS 1980", 6378137.0, 0.00669438},
    {"Helmert 1906", 6378200.0, 0.006693422},
    {"Hough", 6378270.0, 0.00672267},
    {"International", 6378388.0, 0.00672267},
    {"Krassovsky", 6378245.0, 0.006693422},
    {"Modified Airy", 6377340.189, 0.00667054},
    {"Modified Everest", 6377304.0, 0.006637847},
    {"Modified Fischer 1960", 6378155.0, 0.006693422},
    {"South American 1969", 6378160.0, 0.006694542},
};

// Into [-180, 180) by whole turns.
double fold_angle(double angle) {
  // The remainder lies within one turn of zero, so the loops below then run at most once. The
  // upper bound is excluded: 190 becomes -170 and 180 becomes -180.
  if (std::fabs(angle) > kLargeAngle) angle = std::fmod(angle, 360.0);
  while (angle < -180) angle += 360;
  while (angle >= 180) angle -= 360;
  return angle;
}

// Norway and Svalbard use widened zones.
int utm_zone_number(double latitude, double longitude) {
  // Six-degree zones counted from -180: longitude 8.5 gives floor(188.5 / 6) + 1 = 32. The
  // longitude must already be folded, as 180 itself would give zone 61.
  int zone = static_cast<int>(std::floor((longitude + 180) / 6)) + 1;
  // Zone 32 takes over longitudes 3 to 6, which the formula gives to zone 31.
  if (latitude >= 56 && latitude < 64 && longitude >= 3 && longitude < 12) zone = 32;
  // Zones 32, 34 and 36 do not occur in these latitudes. From longitude 42 on, and west of 0, the
  // regular number stands.
  if (latitude >= 72 && latitude <= 84) {
    if (longitude >= 0 && longitude < 9) {
      zone = 31;
    } else if (longitude >= 9 && longitude < 21) {
      zone = 33;
    } else if (longitude >= 21 && longitude < 33) {
      zone = 35;
    } else if (longitude >= 33 && longitude < 42) {
      zone = 37;
    }
  }
  return zone;
}

}  // namespace

bool add_ellipsoid(ReferenceEllipsoidTable& table, double a, double e2, WString name) noexcept {
  // All three columns grow together or not at all.
  DoubleArray radii;
  DoubleArray eccentricities;
  WStringArray names;
  // The work is done on copies, and the chain stops at the first failure, so the table is not
  // touched until every column has its new row.
  if (!radii.assign(table.equatorial_radii) || !radii.push_back(a) ||
      !eccentricities.assign(table.eccentricities_squared) || !eccentricities.push_back(e2) ||
      !names.assign(table.ellipsoid_names) || !names.append(std::move(name))) {
    return false;
  }
  table.equatorial_radii = std::move(radii);
  table.eccentricities_squared = std::move(eccentricities);
  table.ellipsoid_names = std::move(names);
  return true;
}

bool reference_ellipsoids(ReferenceEllipsoidTable& table) noexcept {
  table.ellipsoid_names.release();
  table.equatorial_radii.release();
  table.eccentricities_squared.release();
  bool ok = true;
  // The call stands left of the && so that the remaining rows are still tried after one has
  // failed, while ok keeps the failure.
  for (const Ellipsoid& e : kEllipsoids) ok = add_ellipsoid(table, e.a, e.e2, wstring_from_narrow(e.name)) && ok;
  return ok;
}

const ReferenceEllipsoidTable& ellipsoid_table() noexcept {
  // Local statics are initialised once, in this order, on the first call. An initialiser in
  // another source file may therefore call this early and still get a filled table.
  static ReferenceEllipsoidTable table;
  static const bool filled = reference_ellipsoids(table);
  (void)filled;
  return table;
}

namespace {
// Its initialiser makes the call that builds the table at start-up instead of at the first
// conversion.
const bool kEllipsoidsBuilt = (ellipsoid_table(), true);
}  // namespace

WString utm_band_letter(double latitude) noexcept {
  if (latitude >= 72 && latitude <= 84) return wstring_from_narrow("X");
  // 8-degree bands, each including its lower bound; I and O are not used.
  static constexpr char kBands[] = "CDEFGHJKLMNPQRSTUVW";
  // Latitude 47.5 is met at band 15, whose lower bound is -80 + 8 * 15 = 40, and gets the letter
  // T.
  for (int band = 18; band >= 0; --band) {
    const double lower = -80.0 + 8.0 * band;
    if (latitude >= lower && latitude < lower + 8) return wstring_from_char(kBands[band]);
  }
  return wstring_from_narrow("Z");
}

namespace {

// The projection of a folded position into zone zone_number; southern adds
// the false northing of the southern hemisphere.
void project_to_utm(double lat, double lon, int zone_number, bool southern, double a, double e2, double& easting,
                    double& northing) noexcept {
  // The middle of the six-degree zone: zone 32 gives 31 * 6 - 180 + 3 = 9 degrees east.
  const double central_meridian = (zone_number - 1) * 6 - 180 + 3;
  const double phi = lat * kPi / 180;
  const double lambda = lon * kPi / 180;
  const double lambda0 = central_meridian * kPi / 180;
  // A position on the far side of the globe from the zone's meridian is
  // brought within half a turn of it.
  double dlambda = lambda - lambda0;
  // With longitude 179 in zone 1, whose meridian is -177, the difference of 356 degrees becomes
  // -4.
  if (dlambda > kPi) dlambda -= 2 * kPi;
  if (dlambda < -kPi) dlambda += 2 * kPi;
  const double e4 = e2 * e2;
  const double e6 = e4 * e2;
  const double ep2 = e2 / (1 - e2);
  const double sin_phi = std::sin(phi);
  const double cos_phi = std::cos(phi);
  const double tan_phi = std::tan(phi);
  // Radius of curvature across the meridian at this latitude.
  const double N = a / std::sqrt(1 - e2 * sin_phi * sin_phi);
  const double T = tan_phi * tan_phi;
  const double C = ep2 * cos_phi * cos_phi;
  const double A = cos_phi * dlambda;
  // Length of the meridian arc from the equator to phi, negative in the south, as a series cut off
  // after the e6 terms.
  const double M = a * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi -
                        (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi) +
                        (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi) - (35 * e6 / 3072) * std::sin(6 * phi));
  const double A2 = A * A;
  const double A3 = A2 * A;
  const double A4 = A3 * A;
  const double A5 = A4 * A;
  const double A6 = A5 * A;

  // The series runs in powers of A, the scaled distance from the central meridian, so its accuracy
  // falls as a position lies farther outside its zone.
  easting = kUtmScale * N * (A + (1 - T + C) * A3 / 6 + (5 - 18 * T + T * T + 72 * C - 58 * ep2) * A5 / 120) +
            kFalseEasting;
  northing = kUtmScale * (M + N * tan_phi *
                                  (A2 / 2 + (5 - T + 9 * C + 4 * C * C) * A4 / 24 +
                                   (61 - 58 * T + T * T + 600 * C - 330 * ep2) * A6 / 720));
  if (southern) northing += kFalseNorthingSouth;
}

// The row of the one ellipsoid named name; false unless exactly one is.
bool ellipsoid_row(WString name, double& a, double& e2) noexcept {
  const ReferenceEllipsoidTable& table = ellipsoid_table();
  const ByteArray match = table.ellipsoid_names.equal_to_mask(std::move(name));
  const Int64Array rows = match.true_indices();
  // The count is checked before the first row is read; on failure a and e2 keep the caller's
  // values.
  if (rows.count != 1) return false;
  const uint64_t row = static_cast<uint64_t>(rows.data[0]);
  a = table.equatorial_radii.data[row];
  e2 = table.eccentricities_squared.data[row];
  return true;
}

void fold_position(double& lat, double& lon) noexcept {
  lon = fold_angle(lon);
  lat = fold_angle(lat);
  if (lat > 90) lat = 180 - lat;
  if (lat < -90) lat = -180 - lat;
}

}  // namespace

void latlon_to_utm(double latitude, double longitude, double& easting, double& northing, WString& zone,
                   WString name) noexcept {
  double a = 0, e2 = 0;
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || !ellipsoid_row(std::move(name), a, e2)) return;
  double lat = latitude, lon = longitude;
  fold_position(lat, lon);
  const int zone_number = utm_zone_number(lat, lon);
  // Latitude 47.5, longitude 8.5 gives "32T". A latitude outside the lettered bands is still
  // projected, with Z as its letter.
  zone = concat_wstring(format_value(int64_t{zone_number}, u"", u"I64d"), utm_band_letter(lat));
  // The sign of the folded latitude chooses the hemisphere; the equator counts as north.
  project_to_utm(lat, lon, zone_number, lat < 0, a, e2, easting, northing);
}

// Folds and numbers just as latlon_to_utm does, so both agree on the zone. The 0 for a bad
// position is refused by latlon_to_utm_in_zone.
int utm_zone_of(double latitude, double longitude) noexcept {
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) return 0;
  double lat = latitude, lon = longitude;
  fold_position(lat, lon);
  return utm_zone_number(lat, lon);
}

bool latlon_to_utm_in_zone(double latitude, double longitude, int zone_number, bool southern, double& easting,
                           double& northing, WString name) noexcept {
  double a = 0, e2 = 0;
  if (zone_number < 1 || zone_number > 60 || !std::isfinite(latitude) || !std::isfinite(longitude) ||
      !ellipsoid_row(std::move(name), a, e2)) {
    return false;
  }
  double lat = latitude, lon = longitude;
  fold_position(lat, lon);
  project_to_utm(lat, lon, zone_number, southern, a, e2, easting, northing);
  return true;
}

double great_circle_distance(double latitude1, double longitude1, double latitude2, double longitude2) noexcept {
  const double phi1 = latitude1 * kDegree;
  const double phi2 = latitude2 * kDegree;
  const double half_dphi = (phi2 - phi1) / 2;
  const double half_dlambda = (longitude2 - longitude1) * kDegree / 2;
  // The squared sines make folding unnecessary: longitudes 179 and -179 give a half difference of
  // -179 degrees, which counts the same as 1 degree.
  const double h = std::sin(half_dphi) * std::sin(half_dphi) +
                   std::cos(phi1) * std::cos(phi2) * std::sin(half_dlambda) * std::sin(half_dlambda);
  return 2 * std::atan2(std::sqrt(h), std::sqrt(1 - h)) * kEarthRadius;
}

PlaneVector normalize_plane_vector(PlaneVector& vector) noexcept {
  const double length = std::sqrt(vector.x * vector.x + vector.y * vector.y);
  // Guards the division; a NaN length also fails the test and leaves the vector as it is.
  if (length > 0) {
    vector.x /= length;
    vector.y /= length;
  }
  return vector;
}

PlaneVector offset_point(const PlaneVector& origin, PlaneVector& direction, double distance) noexcept {
  // Changes the caller's direction too. From (0, 0) along (3, 4), distance 10 gives (6, 8); a zero
  // direction gives the origin back.
  normalize_plane_vector(direction);
  return {origin.x + distance * direction.x, origin.y + distance * direction.y};
}
