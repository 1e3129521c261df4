#include "ert/exchange/gps_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/number_format.h"
#include "core/report.h"
#include "core/text_builder.h"
#include "ert/exchange/geodesy.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A fix farther than this from every one of the last kOutlierPoints valid
// points is taken for a GPS glitch, once the track is longer than that.
constexpr double kOutlierDistance = 1000.0;  // metres
constexpr uint64_t kOutlierPoints = 5;
// The grid step is the smallest electrode spacing over this.
constexpr double kFirstGridSpacing = 1e8;  // metres
constexpr double kGridDivisions = 5;

constexpr int kElectrodes = 4;

// The track: one point per change of fix, plus room for the start extension.
struct Track {
  DoubleArray lat;
  DoubleArray lon;
  DoubleArray s;        // cumulative distance, metres
  DoubleArray easting;
  DoubleArray northing;
  uint64_t points = 0;
  Int64Array point_of;  // track point of every measurement
  // 1 + the first measurement whose fix lies far from every earlier one
  // while the track is too short to tell a glitch; 0: none.
  uint64_t far_fix = 0;
};

bool is_missing(const Track& t, uint64_t k) { return std::isnan(t.lat.data[k]) || std::isnan(t.lon.data[k]); }

double point_distance(const Track& t, uint64_t a, uint64_t b) {
  return great_circle_distance(t.lat.data[a], t.lon.data[a], t.lat.data[b], t.lon.data[b]);
}

// Step 1: every measurement's A moved to the first one's x of A, the other
// electrodes keeping their offsets from A. xs[4 i + e].
bool common_origin(const GrowBuffer<InstrumentRecord>& records, DoubleArray& xs) {
  const uint64_t n = records.used;
  const double x0 = records.storage.data[0].values.electrodes[0].x;
  if (std::isnan(x0)) return false;
  for (uint64_t i = 0; i < n; ++i) {
    const ImportedElectrode* e = records.storage.data[i].values.electrodes;
    const double d = e[0].x;
    xs.data[kElectrodes * i] = x0;
    for (int k = 1; k < kElectrodes; ++k) xs.data[kElectrodes * i + k] = e[k].x - d + x0;
  }
  return true;
}

// Step 2: the median of every y; 0 when it is not a number.
bool lateral_offset(const GrowBuffer<InstrumentRecord>& records, double& h) {
  DoubleArray ys;
  if (!ys.resize(records.used * kElectrodes)) return false;
  for (uint64_t i = 0; i < records.used; ++i) {
    for (int k = 0; k < kElectrodes; ++k) ys.data[kElectrodes * i + k] = records.storage.data[i].values.electrodes[k].y;
  }
  h = DoubleArray::median(std::move(ys));
  if (std::isnan(h)) h = 0;
  return true;
}

// A fix outside the globe is no fix at all (a NaN fails both tests).
bool is_on_globe(double lat, double lon) { return std::fabs(lat) <= 90 && std::fabs(lon) <= 180; }

// While the track is too short to outvote it, a new fix far from every
// earlier valid point cannot be told from a glitch.
bool is_far_from_track(const Track& t, double lat, double lon) {
  if (t.points > kOutlierPoints) return false;
  bool compared = false;
  for (uint64_t k = 0; k < t.points; ++k) {
    if (is_missing(t, k)) continue;
    if (great_circle_distance(t.lat.data[k], t.lon.data[k], lat, lon) < kOutlierDistance) return false;
    compared = true;
  }
  return compared;
}

// A new fix far from each of the last valid points is a glitch.
bool is_outlier(const Track& t, double lat, double lon) {
  if (std::isnan(lat) || t.points <= kOutlierPoints) return false;
  uint64_t tested = 0;
  for (uint64_t k = t.points; k-- > 0;) {
    if (is_missing(t, k)) continue;
    if (great_circle_distance(t.lat.data[k], t.lon.data[k], lat, lon) < kOutlierDistance) return false;
    if (++tested == kOutlierPoints) return true;
  }
  return false;
}

// Step 3: a track point for the first measurement and for every change of
// fix; (0, 0), fixes off the globe (not finite among them) and glitches
// become missing points. An infinite fix kept would make every later
// cumulative distance infinite and blame the good records after it; a
// latitude of 200 laid the electrodes thousands of kilometres away.
void build_track(const GrowBuffer<InstrumentRecord>& records, Track& t) {
  double prev_lat = 0, prev_lon = 0;
  for (uint64_t i = 0; i < records.used; ++i) {
    const double lat = records.storage.data[i].latitude;
    const double lon = records.storage.data[i].longitude;
    if (i == 0 || lat != prev_lat || lon != prev_lon) {
      const bool missing = !is_on_globe(lat, lon) || (lat == 0 && lon == 0) || is_outlier(t, lat, lon);
      if (!missing && t.far_fix == 0 && is_far_from_track(t, lat, lon)) t.far_fix = i + 1;
      t.lat.data[t.points] = missing ? kNaN : lat;
      t.lon.data[t.points] = missing ? kNaN : lon;
      ++t.points;
    }
    t.point_of.data[i] = static_cast<int64_t>(t.points - 1);
    prev_lat = lat;
    prev_lon = lon;
  }
}

// Step 4: missing points interpolated over their position in the track.
// false when fewer than two points are valid (or memory runs short).
bool fill_missing(Track& t, bool& no_memory) {
  uint64_t valid = 0;
  for (uint64_t k = 0; k < t.points; ++k) valid += is_missing(t, k) ? 0 : 1;
  if (valid == t.points) return true;
  if (valid < 2) return false;
  const uint64_t missing = t.points - valid;
  DoubleArray queries, known, known_lat, known_lon;
  if (!queries.resize(missing) || !known.resize(valid) || !known_lat.resize(valid) || !known_lon.resize(valid)) {
    no_memory = true;
    return false;
  }
  for (uint64_t k = 0, q = 0, v = 0; k < t.points; ++k) {
    if (is_missing(t, k)) {
      queries.data[q++] = static_cast<double>(k);
    } else {
      known.data[v] = static_cast<double>(k);
      known_lat.data[v] = t.lat.data[k];
      known_lon.data[v++] = t.lon.data[k];
    }
  }
  DoubleArray queries2, known2;
  if (!queries2.assign(queries) || !known2.assign(known)) {
    no_memory = true;
    return false;
  }
  const DoubleArray lat = interpolate_linear(std::move(queries), std::move(known), std::move(known_lat));
  const DoubleArray lon = interpolate_linear(std::move(queries2), std::move(known2), std::move(known_lon));
  if (lat.count != missing || lon.count != missing) {
    no_memory = true;
    return false;
  }
  for (uint64_t k = 0, q = 0; k < t.points; ++k) {
    if (!is_missing(t, k)) continue;
    t.lat.data[k] = lat.data[q];
    t.lon.data[k] = lon.data[q++];
  }
  return true;
}

// Step 5.
void cumulative_distance(Track& t) {
  t.s.data[0] = 0;
  for (uint64_t k = 1; k < t.points; ++k) t.s.data[k] = t.s.data[k - 1] + point_distance(t, k - 1, k);
}

// Step 6: a point before the first fix, mirrored from the farthest point
// within the array's spread, so that an array trailing behind the first fix
// has a segment to lie on.
void extend_start(Track& t, double spread) {
  if (std::isnan(spread)) return;
  uint64_t p0 = 0;
  while (p0 < t.points && is_missing(t, p0)) ++p0;
  if (p0 >= t.points) return;
  bool found = false;
  uint64_t pf = 0;
  double farthest = 0;
  for (uint64_t k = p0 + 1; k < t.points; ++k) {
    if (is_missing(t, k)) continue;
    const double d = point_distance(t, p0, k);
    if (d > farthest) {
      farthest = d;
      pf = k;
      found = true;
    }
    if (d > spread) break;
  }
  if (!found) return;
  const double lat = 2 * t.lat.data[p0] - t.lat.data[pf];
  const double lon = 2 * t.lon.data[p0] - t.lon.data[pf];
  if (std::isnan(lat)) return;
  // The arrays hold one spare slot for this point.
  for (uint64_t k = t.points; k > 0; --k) {
    t.lat.data[k] = t.lat.data[k - 1];
    t.lon.data[k] = t.lon.data[k - 1];
    t.s.data[k] = t.s.data[k - 1];
  }
  t.lat.data[0] = lat;
  t.lon.data[0] = lon;
  t.s.data[0] = -farthest;
  ++t.points;
  for (uint64_t i = 0; i < t.point_of.count; ++i) ++t.point_of.data[i];
}

// Step 7.
void to_utm(Track& t) {
  for (uint64_t k = 0; k < t.points; ++k) {
    double e = kNaN, n = kNaN;
    WString zone;
    latlon_to_utm(t.lat.data[k], t.lon.data[k], e, n, zone, wstring_from_narrow("WGS 84"));
    t.easting.data[k] = e;
    t.northing.data[k] = n;
  }
}

// Step 8: every point moved h metres to the right of the direction of
// travel, the directions taken from the unmoved neighbours.
bool shift_sideways(Track& t, double h) {
  if (h == 0 || t.points <= 2) return true;
  DoubleArray e, n;
  if (!e.resize(t.points) || !n.resize(t.points)) return false;
  for (uint64_t k = 0; k < t.points; ++k) {
    const uint64_t prev = k == 0 ? k : k - 1;
    const uint64_t next = k + 1 == t.points ? k : k + 1;
    PlaneVector normal{t.northing.data[next] - t.northing.data[prev], -(t.easting.data[next] - t.easting.data[prev])};
    const PlaneVector moved = offset_point(PlaneVector{t.easting.data[k], t.northing.data[k]}, normal, h);
    e.data[k] = moved.x;
    n.data[k] = moved.y;
  }
  for (uint64_t k = 0; k < t.points; ++k) {
    t.easting.data[k] = e.data[k];
    t.northing.data[k] = n.data[k];
  }
  return true;
}

// Step 9: the position at distance t along the track, the end segments
// extended outwards. Points repeating the previous one are passed over.
//
// The segment ends at b, the first point whose distance is t or more (the
// last point at most, point 1 at least), and starts at the point before the
// last change of position up to b. With the distances in ascending order, b
// is found by bisection and the start read from a table, so placing every
// electrode costs n log n rather than a walk along the track each; distances
// out of order (a NaN among them) take the walk.
struct Segments {
  Int64Array start;  // start[b]: the segment's first point when it ends at b
  bool ascending = false;
};

bool same_position(const Track& tr, uint64_t a, uint64_t b) {
  return tr.easting.data[a] == tr.easting.data[b] && tr.northing.data[a] == tr.northing.data[b];
}

bool index_segments(const Track& tr, Segments& seg) {
  const uint64_t count = tr.points;
  seg.ascending = false;
  if (count < 2) return true;
  for (uint64_t k = 1; k < count; ++k) {
    if (!(tr.s.data[k] >= tr.s.data[k - 1])) return true;
  }
  if (!seg.start.resize(count)) return false;
  seg.start.data[0] = 0;
  // Point 1 differs from itself only when its position is not a number.
  seg.start.data[1] = same_position(tr, 1, 1) ? 0 : 1;
  for (uint64_t c = 2; c < count; ++c) {
    seg.start.data[c] = same_position(tr, c, c - 1) ? seg.start.data[c - 1] : static_cast<int64_t>(c - 1);
  }
  seg.ascending = true;
  return true;
}

void find_segment(const Track& tr, const Segments& seg, double t, uint64_t& a, uint64_t& b) {
  const uint64_t count = tr.points;
  a = 0;
  b = 1;
  if (seg.ascending) {
    if (std::isnan(t)) return;
    const uint64_t first = static_cast<uint64_t>(std::lower_bound(tr.s.data, tr.s.data + count, t) - tr.s.data);
    if (first == 0) return;
    b = std::min(first, count - 1);
    a = static_cast<uint64_t>(seg.start.data[b]);
    return;
  }
  for (uint64_t j = 0; j < count; ++j) {
    if (tr.s.data[j] >= t) break;
    if (t > tr.s.data[j] && j + 1 < count) {
      const uint64_t c = j + 1;
      if (!same_position(tr, c, b)) a = b;
      b = c;
    }
  }
}

void position_along(const Track& tr, const Segments& seg, double t, double& e, double& n) {
  if (tr.points == 1) {
    // No direction to follow: the array lies along the easting.
    e = tr.easting.data[0] + (t - tr.s.data[0]);
    n = tr.northing.data[0];
    return;
  }
  uint64_t a = 0, b = 1;
  find_segment(tr, seg, t, a, b);
  const double length = tr.s.data[b] - tr.s.data[a];
  if (length == 0) {
    e = tr.easting.data[a];
    n = tr.northing.data[a];
    return;
  }
  const double f = (t - tr.s.data[a]) / length;
  e = tr.easting.data[a] + (tr.easting.data[b] - tr.easting.data[a]) * f;
  n = tr.northing.data[a] + (tr.northing.data[b] - tr.northing.data[a]) * f;
}

// Step 10: a fifth of the smallest distinct electrode spacing of any record.
double grid_step(const DoubleArray& xs, uint64_t n) {
  double smallest = kFirstGridSpacing;
  for (uint64_t i = 0; i < n; ++i) {
    const double* x = xs.data + kElectrodes * i;
    for (int a = 0; a < kElectrodes; ++a) {
      for (int b = a + 1; b < kElectrodes; ++b) {
        if (x[a] == x[b]) continue;
        const double d = std::fabs(x[a] - x[b]);
        if (d < smallest) smallest = d;
      }
    }
  }
  return smallest / kGridDivisions;
}

// Step 11: the grid runs through the first A, rounding halves up. A step
// that underflowed to 0 leaves the positions as they are.
void snap_to_grid(DoubleArray& v, double g) {
  if (!(g > 0)) return;
  const double origin = round_half_up(v.data[0] / g) * g;
  for (uint64_t k = 0; k < v.count; ++k) v.data[k] = round_half_up((v.data[k] - origin) / g) * g + origin;
}

bool size_track(Track& t, uint64_t n) {
  // One point per measurement at most, plus the start extension.
  return t.lat.resize(n + 1) && t.lon.resize(n + 1) && t.s.resize(n + 1) && t.easting.resize(n + 1) &&
         t.northing.resize(n + 1) && t.point_of.resize(n);
}

void warn_far_fix(const ImportReadState& state, uint64_t record) {
  TextBuilder text;
  text.add(u"Warning: The GPS fix of record ");
  text.add(format_double(static_cast<double>(record)).view());
  text.add(u" lies ");
  text.add(format_double(kOutlierDistance).view());
  text.add(u" m or more from every fix before it, check the electrode positions imported from: ");
  if (state.path != nullptr) text.add(state.path->view());
  report_message(text.finish());
}

}  // namespace

bool track_positions(const GrowBuffer<InstrumentRecord>& records, DoubleArray& easting, DoubleArray& northing,
                     uint64_t* far_fix) noexcept {
  easting.release();
  northing.release();
  if (far_fix != nullptr) *far_fix = 0;
  const uint64_t n = records.used;
  if (n == 0) return true;
  DoubleArray xs;
  Track track;
  double h = 0;
  if (!xs.resize(n * kElectrodes) || !size_track(track, n) || !lateral_offset(records, h)) {
    report_memory_error();
    return false;
  }
  if (!common_origin(records, xs)) return false;
  build_track(records, track);
  if (far_fix != nullptr) *far_fix = track.far_fix;
  bool no_memory = false;
  if (!fill_missing(track, no_memory)) {
    if (no_memory) report_memory_error();
    return false;
  }
  cumulative_distance(track);
  extend_start(track, xs.max_value() - xs.min_value());
  to_utm(track);
  DoubleArray e, nn;
  Segments segments;
  if (!shift_sideways(track, h) || !index_segments(track, segments) || !e.resize(n * kElectrodes) ||
      !nn.resize(n * kElectrodes)) {
    report_memory_error();
    return false;
  }
  for (uint64_t i = 0; i < n; ++i) {
    const double s = track.s.data[track.point_of.data[i]];
    for (int k = 0; k < kElectrodes; ++k) {
      const uint64_t at = kElectrodes * i + k;
      position_along(track, segments, s + xs.data[at], e.data[at], nn.data[at]);
    }
  }
  const double g = grid_step(xs, n);
  snap_to_grid(e, g);
  snap_to_grid(nn, g);
  easting = std::move(e);
  northing = std::move(nn);
  return true;
}

bool place_measurements_on_track(ImportReadState& state) noexcept {
  GrowBuffer<InstrumentRecord>& records = state.gps_records;
  DoubleArray easting, northing;
  uint64_t far_fix = 0;
  const bool ok = track_positions(records, easting, northing, &far_fix);
  if (ok && far_fix != 0) warn_far_fix(state, records.storage.data[far_fix - 1].values.record);
  for (uint64_t i = 0; ok && i < records.used; ++i) {
    const InstrumentRecord& r = records.storage.data[i];
    MeasurementValues values = r.values;
    for (int k = 0; k < kElectrodes; ++k) {
      values.electrodes[k] = ImportedElectrode{easting.data[kElectrodes * i + k], northing.data[kElectrodes * i + k], 0, -1};
    }
    if (state.decimal_degrees) {
      add_measurement(state, values, r.deviation1, r.deviation2);
    } else {
      add_measurement_with_deviation(state, values, r.q, r.deviation1);
    }
  }
  records.release();
  return ok;
}
