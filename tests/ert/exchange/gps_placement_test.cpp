#include "ert/exchange/gps_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ert/exchange/geodesy.h"
#include "tests/ert/instrument_fixtures.h"

namespace gps_placement_test {

namespace {

struct Fix {
  double lat, lon;
};

// Records with electrodes at x = x0 .. x0 + 3 (A, B, M, N) and y = y.
struct Records {
  GrowBuffer<InstrumentRecord> buffer;

  void add(Fix f, double x0 = 0, double y = 0, double spacing = 1) {
    InstrumentRecord r;
    r.kind = kGpsRecordKind12;
    r.latitude = f.lat;
    r.longitude = f.lon;
    for (int k = 0; k < 4; ++k) r.values.electrodes[k] = ImportedElectrode{x0 + spacing * k, y, 5, 3};
    ASSERT_TRUE(buffer.push(r));
  }
};

struct Placed {
  bool ok = false;
  DoubleArray e, n;
  double east(uint64_t record, int k) const { return e.data[4 * record + k]; }
  double north(uint64_t record, int k) const { return n.data[4 * record + k]; }
};

Placed place(const Records& r) {
  Placed p;
  p.ok = track_positions(r.buffer, p.e, p.n);
  return p;
}

void utm(Fix f, double& e, double& n) {
  WString zone;
  latlon_to_utm(f.lat, f.lon, e, n, zone, wstring_from_narrow("WGS 84"));
}

constexpr double kLat = 45.0;
constexpr double kLon = 7.0;
// Degrees of longitude per metre at latitude 45 (WGS 84, about 78.85 km/degree).
constexpr double kLonPerMetre = 1.0 / 78847.0;
constexpr double kLatPerMetre = 1.0 / 111132.0;

Fix east_of(double metres, double north_metres = 0) {
  return Fix{kLat + north_metres * kLatPerMetre, kLon + metres * kLonPerMetre};
}

TEST(GpsPlacement, OnePointTrackLaysTheArrayAlongTheEasting) {
  Records r;
  for (int i = 0; i < 3; ++i) r.add(Fix{kLat, kLon}, 0);
  const Placed p = place(r);
  ASSERT_TRUE(p.ok);
  double e0 = 0, n0 = 0;
  utm(Fix{kLat, kLon}, e0, n0);
  for (uint64_t i = 0; i < 3; ++i) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(p.east(i, k), e0 + k, 0.1 + 1e-9) << i << " " << k;
      EXPECT_NEAR(p.north(i, k), n0, 0.1 + 1e-9);
      EXPECT_EQ(p.north(i, k), p.north(0, 0));
    }
  }
  EXPECT_NEAR(p.east(0, 3) - p.east(0, 0), 3.0, 1e-6);
}

TEST(GpsPlacement, ZeroLengthSegmentsPlaceAtTheirFirstPoint) {
  // The missing middle fix is interpolated between two equal ones: three
  // track points at one place, every segment of length 0.
  Records r;
  r.add(Fix{kLat, kLon});
  r.add(Fix{0, 0});
  r.add(Fix{kLat, kLon});
  const Placed p = place(r);
  ASSERT_TRUE(p.ok);
  double e0 = 0, n0 = 0;
  utm(Fix{kLat, kLon}, e0, n0);
  for (uint64_t i = 0; i < 12; ++i) {
    ASSERT_TRUE(std::isfinite(p.e.data[i]) && std::isfinite(p.n.data[i])) << i;
    EXPECT_NEAR(p.e.data[i], e0, 0.1 + 1e-9);
    EXPECT_NEAR(p.n.data[i], n0, 0.1 + 1e-9);
  }
}

TEST(GpsPlacement, RepeatedFixesShareTheirTrackPoint) {
  Records r;
  r.add(east_of(0), 0);
  r.add(east_of(0), 1);  // same fix, array one metre further
  r.add(east_of(100), 0);
  const Placed p = place(r);
  ASSERT_TRUE(p.ok);
  // All A electrodes are moved to the first x of A: the second record's
  // array starts where the first one's does.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(p.east(1, k), p.east(0, k));
    EXPECT_EQ(p.north(1, k), p.north(0, k));
  }
  double e0 = 0, n0 = 0, e2 = 0, n2 = 0;
  utm(east_of(0), e0, n0);
  utm(east_of(100), e2, n2);
  EXPECT_NEAR(p.east(0, 0), e0, 0.15);
  EXPECT_NEAR(p.east(2, 0), e2, 0.15);
  EXPECT_NEAR(p.east(2, 3) - p.east(2, 0), 3.0, 0.2);  // along the track
}

// A fix at (0, 0) or with a part that is not a finite number is missing:
// it is interpolated from its neighbours by index, and the track goes on
// past it (an infinite fix kept would make every later distance infinite).
TEST(GpsPlacement, MissingFixIsInterpolatedFromItsNeighbours) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const Fix good = east_of(100);
  const Fix cases[] = {{0, 0},           {kInf, good.lon},  {-kInf, good.lon},    {good.lat, kInf},
                       {good.lat, -kInf}, {kInf, -kInf},    {std::nan(""), good.lon}, {good.lat, std::nan("")}};
  for (const Fix& bad : cases) {
    const std::string where = std::to_string(bad.lat) + ", " + std::to_string(bad.lon);
    Records r;
    r.add(east_of(0));
    r.add(bad);
    r.add(east_of(200));
    r.add(east_of(300));
    const Placed p = place(r);
    ASSERT_TRUE(p.ok) << where;
    for (uint64_t i = 0; i < 16; ++i) {
      ASSERT_TRUE(std::isfinite(p.e.data[i]) && std::isfinite(p.n.data[i])) << where << " " << i;
    }
    const double along[] = {0, 100, 200, 300};
    for (uint64_t i = 0; i < 4; ++i) {
      double e = 0, n = 0;
      utm(east_of(along[i]), e, n);
      EXPECT_NEAR(p.east(i, 0), e, 0.5) << where << " record " << i;
      EXPECT_NEAR(p.north(i, 0), n, 0.5) << where << " record " << i;
    }
  }
}

TEST(GpsPlacement, FarFixIsAGlitchUnlessNearOneOfTheLastFiveValidPoints) {
  struct Case {
    const char* name;
    Fix last;
    Fix expected;
  };
  // Points at 0, 10, 20, 30, 2000, 2010 m east; the next fix is tested
  // against 2010, 2000, 30, 20, 10.
  const Case cases[] = {
      {"1500 m from all: replaced along the track", east_of(30, 1500), east_of(2020)},
      {"500 m from the third point back: kept", east_of(30, 500), east_of(30, 500)},
  };
  for (const Case& c : cases) {
    Records r;
    for (double x : {0.0, 10.0, 20.0, 30.0, 2000.0, 2010.0}) r.add(east_of(x));
    r.add(c.last);
    const Placed p = place(r);
    ASSERT_TRUE(p.ok) << c.name;
    double e = 0, n = 0;
    utm(c.expected, e, n);
    EXPECT_NEAR(p.east(6, 0), e, 1.0) << c.name;
    EXPECT_NEAR(p.north(6, 0), n, 1.0) << c.name;
  }
}

TEST(GpsPlacement, ShortTrackIsNotTestedForGlitches) {
  Records r;
  for (double x : {0.0, 10.0, 20.0, 30.0, 40.0}) r.add(east_of(x));
  r.add(east_of(40, 5000));  // sixth point: only five before it
  const Placed p = place(r);
  ASSERT_TRUE(p.ok);
  double e = 0, n = 0;
  utm(east_of(40, 5000), e, n);
  EXPECT_NEAR(p.north(5, 0), n, 0.15);
}

TEST(GpsPlacement, LateralOffsetMovesTheTrackRightOfTheDirectionOfTravel) {
  // West to east: right is south. The offset is the median y.
  Records plain, shifted;
  for (double x : {0.0, 50.0, 100.0, 150.0}) {
    plain.add(east_of(x), 0, 0);
    shifted.add(east_of(x), 0, 2);
  }
  const Placed a = place(plain);
  const Placed b = place(shifted);
  ASSERT_TRUE(a.ok && b.ok);
  for (uint64_t i = 0; i < 16; ++i) {
    EXPECT_NEAR(b.n.data[i] - a.n.data[i], -2.0, 0.21) << i;
    EXPECT_NEAR(b.e.data[i], a.e.data[i], 0.21) << i;
  }
}

TEST(GpsPlacement, PositionsSnapToAFifthOfTheSmallestSpacing) {
  struct Case {
    const char* name;
    double spacing;
    double step;
  };
  const Case cases[] = {{"1 m spacing", 1, 0.2}, {"5 m spacing", 5, 1}, {"equal x", 0, 2e7}};
  for (const Case& c : cases) {
    Records r;
    for (double x : {0.0, 37.0, 81.0}) r.add(east_of(x, 0.3 * x), 0, 0, c.spacing);
    const Placed p = place(r);
    ASSERT_TRUE(p.ok) << c.name;
    const double e0 = std::floor(p.east(0, 0) / c.step + 0.5) * c.step;
    for (uint64_t i = 0; i < 12; ++i) {
      const double units = (p.e.data[i] - e0) / c.step;
      EXPECT_NEAR(units, std::round(units), 1e-6) << c.name << " " << i;
    }
    if (c.spacing == 0) {
      for (uint64_t i = 1; i < 12; ++i) EXPECT_EQ(p.e.data[i], p.e.data[0]) << c.name;
    }
  }
}

TEST(GpsPlacement, ArrayBehindTheFirstFixLiesOnTheExtendedTrack) {
  // Electrodes 0..30 m behind A, driving east: the array trails to the west.
  Records r;
  for (double x : {0.0, 20.0, 40.0, 60.0}) r.add(east_of(x), 0, 0, -10);
  const Placed p = place(r);
  ASSERT_TRUE(p.ok);
  double e = 0, n = 0;
  utm(east_of(-30), e, n);
  // Grid step 2 m: within a step's half diagonal.
  EXPECT_NEAR(p.east(0, 3), e, 1.5);
  EXPECT_NEAR(p.north(0, 3), n, 1.5);
}

TEST(GpsPlacement, PlacementFailures) {
  Records nan_a;
  nan_a.add(east_of(0), std::nan(""));
  Records few_valid;
  few_valid.add(east_of(0));
  few_valid.add(Fix{0, 0});
  Records none_valid;
  none_valid.add(Fix{0, 0});
  for (const Records* r : {&nan_a, &few_valid, &none_valid}) {
    const Placed p = place(*r);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.e.count, 0u);
  }
}

TEST(GpsPlacement, PlacedMeasurementsEnterTheTablesWithZeroElevation) {
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  ImportReadState state;
  begin_imported_measurements(state, settings, electrodes, quadrupoles);
  state.decimal_degrees = true;
  InstrumentRecord rec;
  rec.kind = kGpsRecordKind14;
  rec.values.voltage_mv = 100;
  rec.values.chargeability = 10;
  rec.deviation2 = 5;
  for (double x : {0.0, 30.0}) {
    rec.latitude = east_of(x).lat;
    rec.longitude = east_of(x).lon;
    for (int k = 0; k < 4; ++k) rec.values.electrodes[k] = ImportedElectrode{double(k), 0, 7, 11};
    add_or_buffer_measurement(state, rec);
  }
  ASSERT_TRUE(place_measurements_on_track(state));
  EXPECT_EQ(state.gps_records.used, 0u);
  Int64Array numbers;
  ASSERT_TRUE(finish_imported_measurements(state, numbers));
  ASSERT_EQ(quadrupoles.count, 2u);
  for (uint64_t r = 0; r < electrodes.count; ++r) {
    EXPECT_EQ(electrodes.z.data[r], 0.0);
    EXPECT_GT(electrodes.x.data[r], 300000.0);
    EXPECT_EQ(numbers.data[r], -1);
  }
  // Both deviations kept (decimal-degree formats): sd of IP from the second.
  EXPECT_DOUBLE_EQ(quadrupoles.std_ip_voltage.data[0], -(0.1 * 0.5) / 1000);
}

TEST(GpsPlacement, BinFileWithGpsRecordsIsPlacedAfterTheRead) {
  fixture::Measurement m = fixture::line_measurement(0);
  m.kind = 12;
  std::string bytes = fixture::Bytes().u32(0x80000002).u8(3).zeros(1024).b;
  for (double x : {0.0, 25.0, 50.0}) {
    const Fix f = east_of(x);
    // ddmm.mmmm
    m.lat = std::trunc(f.lat) * 100 + (f.lat - std::trunc(f.lat)) * 60;
    m.lon = std::trunc(f.lon) * 100 + (f.lon - std::trunc(f.lon)) * 60;
    bytes += fixture::bin_record(m, 2) + std::string(16, '\0');
  }
  bytes += fixture::bin_record(fixture::line_measurement(0), 2) + std::string(16, '\0');  // not placed
  testsupport::TempDir dir;
  fixture::Read r;
  fixture::read_file(r, dir, "g.bin", bytes);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.quadrupoles.count, 4u);
  // The plain record comes first; the placed ones follow in their order.
  EXPECT_EQ(r.x(0, 0), 0.0);
  double e = 0, n = 0;
  utm(east_of(25), e, n);
  EXPECT_NEAR(r.x(2, 0), e, 1.0);  // f32 positions: about a metre
  EXPECT_NEAR(r.y(2, 0), n, 1.0);
}

TEST(GpsPlacement, FailedPlacementFailsTheReadWithoutText) {
  fixture::Measurement m = fixture::line_measurement(0);
  m.kind = 14;
  testsupport::TempDir dir;
  fixture::Read r;
  fixture::read_file(r, dir, "g.binx",
                     fixture::binx_header(2) + fixture::binx_record(fixture::line_measurement(5), 4) +
                         fixture::binx_record(m, 4));  // one fix, at (0, 0)
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error_text(), "");
  EXPECT_EQ(r.quadrupoles.count, 1u);  // the plain record stays
}

}  // namespace

}  // namespace gps_placement_test
