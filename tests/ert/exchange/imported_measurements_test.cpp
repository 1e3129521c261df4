/*
 * Feeds hand-made measurements into an import state and checks the electrode and quadrupole tables
 * that finishing the import produces. Each case binds a state to empty tables, stages measurements
 * one by one, and finishes before it looks at the tables, since staged rows reach them at that
 * step. The checks cover how electrodes are matched and numbered, how voltage, chargeability and
 * deviations are converted, and which measurements are dropped. The last cases make single
 * allocations fail to prove that a half-added measurement leaves nothing behind.
 */
#include "ert/exchange/imported_measurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/alloc.h"
#include "ert/model/geometric_factor.h"
#include "tests/ert/error_capture.h"

namespace imported_measurements_test {

namespace {

// Tables, settings and a state bound to them.
struct Import {
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  ImportReadState state;
  // Filled by finish with one instrument number per electrode row, -1 where the measurement gave
  // none.
  Int64Array numbers;

  // Finishing is given just the state and the numbers, so the state refers to this object's own
  // tables. A copied or moved Import would still write into the tables of the first one.
  Import() { begin_imported_measurements(state, settings, electrodes, quadrupoles); }
  bool finish() { return finish_imported_measurements(state, numbers); }
  // The table holds signed row numbers. A negative one becomes a huge unsigned value here, so a
  // check against the electrode count catches it as well.
  uint64_t row(uint64_t q, int k) const { return static_cast<uint64_t>(quadrupoles.electrodes.at(q, k)); }
};

// Needs at least four electrodes in e, in the order A, B, M, N, because the loop indexes them
// without a check. Voltage is in mV and current in mA.
MeasurementValues values_at(std::vector<ImportedElectrode> e, double v = 100, double i = 50, double m = 0) {
  MeasurementValues out;
  for (int k = 0; k < 4; ++k) out.electrodes[k] = e[k];
  out.voltage_mv = v;
  out.current_ma = i;
  out.chargeability = m;
  return out;
}

// Puts A, B, M, N at x0 to x0 + 3, one apart, with number -1. Two lines therefore share electrodes
// when their starts differ by less than 4: line(0) and line(1) share x 1, 2 and 3.
MeasurementValues line(double x0, double v = 100, double i = 50, double m = 0) {
  return values_at({{x0, 0, 0, -1}, {x0 + 1, 0, 0, -1}, {x0 + 2, 0, 0, -1}, {x0 + 3, 0, 0, -1}}, v, i, m);
}

TEST(ImportedMeasurements, SharedElectrodesAreStoredOnceInOrderOfFirstAppearance) {
  Import im;
  ASSERT_TRUE(add_measurement(im.state, line(0), 0, 0));
  ASSERT_TRUE(add_measurement(im.state, line(1), 0, 0));  // shares three electrodes
  ASSERT_TRUE(im.finish());
  ASSERT_EQ(im.electrodes.count, 5u);
  ASSERT_EQ(im.quadrupoles.count, 2u);
  for (uint64_t r = 0; r < 5; ++r) {
    EXPECT_EQ(im.electrodes.x.data[r], static_cast<double>(r));
    EXPECT_EQ(im.electrodes.electrode_id.data[r], static_cast<int64_t>(r));
    EXPECT_EQ(im.electrodes.cable_index.data[r], 0);
    EXPECT_EQ(im.electrodes.tx.data[r], 1);
    EXPECT_EQ(im.electrodes.rx.data[r], 1);
    EXPECT_EQ(im.numbers.data[r], -1);
  }
  // The second line stands at x 1 to 4. Its first three electrodes find rows 1 to 3 again and x 4
  // is appended as row 4.
  const int64_t second[4] = {1, 2, 3, 4};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(im.quadrupoles.electrodes.at(1, k), second[k]);
  for (uint64_t q = 0; q < 2; ++q) {
    EXPECT_EQ(im.quadrupoles.quadrupole_id.data[q], kImportedQuadrupoleId);
    EXPECT_EQ(im.quadrupoles.calc_voltage.data[q], -1);
    EXPECT_EQ(im.quadrupoles.calc_ip_voltage.data[q], -1);
    // Exact equality holds because the expected value comes from the same function applied to the
    // same stored rows.
    EXPECT_EQ(im.quadrupoles.geometric_factors.data[q],
              geometric_factor(im.electrodes, im.row(q, 0), im.row(q, 1), im.row(q, 2), im.row(q, 3)));
  }
}

TEST(ImportedMeasurements, SamePositionWithAnotherNumberIsAnotherElectrode) {
  Import im;
  MeasurementValues a = line(0);
  // The instrument number is part of an electrode's identity, along with its position.
  a.electrodes[0].number = 7;
  MeasurementValues b = line(0);
  b.electrodes[0].number = 8;
  ASSERT_TRUE(add_measurement(im.state, a, 0, 0));
  ASSERT_TRUE(add_measurement(im.state, b, 0, 0));
  ASSERT_TRUE(im.finish());
  // B, M and N are shared, and x 0 is stored twice, once for number 7 and once for number 8: 3 + 2
  // = 5.
  EXPECT_EQ(im.electrodes.count, 5u);
  EXPECT_NE(im.row(0, 0), im.row(1, 0));
  EXPECT_EQ(im.electrodes.x.data[im.row(1, 0)], 0.0);
}

TEST(ImportedMeasurements, RemoteElectrodesAreToldApartByTheirOrderInTheMeasurement) {
  Import im;
  const double far = kRemoteX1;
  ASSERT_TRUE(add_measurement(im.state, values_at({{0, 5, 0, -1}, {far, 5, 0, -1}, {1, 0, 0, -1}, {2, 0, 0, -1}}), 0, 0));
  ASSERT_TRUE(
      add_measurement(im.state, values_at({{3, 0, 0, -1}, {far, 9, 0, -1}, {4, 0, 0, -1}, {far, 9, 0, -1}}), 0, 0));
  ASSERT_TRUE(im.finish());
  ASSERT_EQ(im.quadrupoles.count, 2u);
  EXPECT_EQ(im.row(0, 1), im.row(1, 1));  // B of both: the first remote row
  // The y of 5 in the input is gone. A remote row holds its order within the measurement instead,
  // 0 for the first remote electrode and 1 for the second, which lets two measurements share the
  // same remote row.
  EXPECT_EQ(im.electrodes.y.data[im.row(0, 1)], 0.0);
  EXPECT_EQ(im.electrodes.remote.data[im.row(0, 1)], 1);
  EXPECT_NE(im.row(1, 3), im.row(1, 1));
  EXPECT_EQ(im.electrodes.y.data[im.row(1, 3)], 1.0);
  EXPECT_EQ(im.electrodes.remote.data[im.row(1, 3)], 1);
  EXPECT_EQ(im.electrodes.remote.data[im.row(0, 0)], 0);
}

TEST(ImportedMeasurements, OnlyTheThreeSentinelsMarkAnElectrodeAtInfinity) {
  struct Case {
    double x;
    bool remote;
  };
  // The single-precision 99999.99f widens to 99999.9921875, which differs from the double
  // 99999.99. The comparison is exact, so the double counts as an ordinary position.
  const Case cases[] = {{9999999.0, true}, {999999.0, true}, {static_cast<double>(99999.99f), true},
                        {99999.99, false}, {99999.0, false}, {-9999999.0, false}};
  for (const Case& c : cases) EXPECT_EQ(is_remote_electrode_x(c.x), c.remote) << c.x;
}

TEST(ImportedMeasurements, DerivedValuesFollowVoltageChargeabilityAndDeviations) {
  // Deviations are percentages. In the plain case 200 mV is 0.2 V and 5 percent of it is 0.01 V.
  // With chargeability 12, 5 percent is 0.6, so the IP deviation is -0.2 * 0.6 / 1000. The voltage
  // deviation uses the magnitude, so -500 mV at 10 percent gives +0.05. A chargeability of -1
  // yields no IP voltage, yet its deviation is still worked out from the magnitude 1.
  struct Case {
    const char* name;
    double v, m, dev_v, dev_m;
    double voltage, std_v, ip, std_ip;
  };
  // scale 1000: IP = -(Vv m) / 1000.
  const Case cases[] = {
      {"plain", 200, 0, 5, 7, 0.2, 0.01, 0, 0},
      {"no voltage", 0, 12, 5, 5, 0, 0, 0, 0},
      {"voltage -1 V is unset", -1000, 12, 0, 5, -1, 0, 0, 0},
      {"negative voltage", -500, 0, 10, 0, -0.5, 0.05, 0, 0},
      {"chargeability", 200, 12, 0, 5, 0.2, 0, -0.2 * 12 / 1000, -0.2 * 0.6 / 1000},
      {"chargeability -1 is unset", 200, -1, 0, 5, 0.2, 0, 0, -0.2 * 0.05 / 1000},
      {"no chargeability deviation", 200, 12, 0, 0, 0.2, 0, -0.2 * 12 / 1000, 0},
  };
  for (const Case& c : cases) {
    Import im;
    ASSERT_TRUE(add_measurement(im.state, line(0, c.v, 40, c.m), c.dev_v, c.dev_m));
    ASSERT_TRUE(im.finish());
    ASSERT_EQ(im.quadrupoles.count, 1u) << c.name;
    EXPECT_DOUBLE_EQ(im.quadrupoles.voltage.data[0], c.voltage) << c.name;
    // Current stays in mA, while voltage is converted to V.
    EXPECT_EQ(im.quadrupoles.current.data[0], 40.0) << c.name;
    EXPECT_DOUBLE_EQ(im.quadrupoles.std_voltage.data[0], c.std_v) << c.name;
    EXPECT_DOUBLE_EQ(im.quadrupoles.ip_voltage.data[0], c.ip) << c.name;
    EXPECT_DOUBLE_EQ(im.quadrupoles.std_ip_voltage.data[0], c.std_ip) << c.name;
  }
}

TEST(ImportedMeasurements, SingleDeviationGoesToVoltageOnlyWithoutChargeabilityAndFurtherValues) {
  // These are the three further values of a measurement. One that is not zero is enough to send
  // the single deviation to the chargeability.
  const double none[3] = {0, 0, 0};
  const double some[3] = {0, 1, 0};
  struct Case {
    double m;
    const double* q;
    double std_v, std_ip;
  };
  const Case cases[] = {
      {0, none, 0.05 * 0.2, 0},
      {12, none, 0, -(0.2 * 0.6) / 1000},
      {0, some, 0, 0},  // the deviation went to the (zero) chargeability
  };
  for (const Case& c : cases) {
    Import im;
    // With a deviation of 5 and 200 mV, the first case gives 0.05 * 0.2 = 0.01 V. In the second,
    // chargeability 12 takes the deviation and the voltage keeps 0.
    ASSERT_TRUE(add_measurement_with_deviation(im.state, line(0, 200, 40, c.m), c.q, 5));
    ASSERT_TRUE(im.finish());
    EXPECT_DOUBLE_EQ(im.quadrupoles.std_voltage.data[0], c.std_v);
    EXPECT_DOUBLE_EQ(im.quadrupoles.std_ip_voltage.data[0], c.std_ip);
  }
}

TEST(ImportedMeasurements, CoincidentElectrodesGiveOneElectrodeAndNoQuadrupole) {
  Import im;
  ASSERT_TRUE(add_measurement(im.state, values_at({{1, 1, 0, -1}, {1, 1, 0, -1}, {1, 1, 0, -1}, {1, 1, 0, -1}}), 0, 0));
  ASSERT_TRUE(im.finish());
  EXPECT_EQ(im.electrodes.count, 1u);
  EXPECT_EQ(im.quadrupoles.count, 0u);
}

// A measurement with a value that is not a finite number, or whose derived
// values (R, K R, IP in mV/V, the deviations) are not, is left out whole:
// none of its electrodes is staged, and the warning names file and record.
TEST(ImportedMeasurements, NonFiniteMeasurementIsLeftOutWithItsElectrodes) {
  const double nan = std::nan("");
  const double inf = INFINITY;
  struct Case {
    const char* name;
    MeasurementValues values;
    double dev_v, dev_m;
  };
  // The last four cases have finite inputs and overflow only when values are derived: 100 divided
  // by the smallest subnormal double, for example, is already infinite.
  const Case cases[] = {
      {"x of A nan", values_at({{nan, 0, 0, -1}, {nan, 0, 0, -1}, {11, 0, 0, -1}, {12, 0, 0, -1}}), 0, 0},
      {"z of N inf", values_at({{10, 0, 0, -1}, {11, 0, 0, -1}, {12, 0, 0, -1}, {13, 0, inf, -1}}), 0, 0},
      {"V inf", line(10, inf), 0, 0},
      {"I nan", line(10, 100, nan), 0, 0},
      {"chargeability -inf", line(10, 100, 50, -inf), 0, 0},
      {"unused deviation nan", line(10, 0), nan, 0},
      {"deviation of m nan", line(10, 100, 50, 5), 0, nan},
      {"R past range: I subnormal", line(10, 100, 4.9e-324), 0, 0},
      {"K R past range", line(10, 1e308, 1), 0, 0},
      {"IP past range", line(10, 1e308, 50, 1e10), 0, 0},
      {"StdDev_V past range", line(10, 1e308, 50), 1e308, 0},
  };
  const WString path = wstring_from_narrow("/d/f.bin");
  for (const Case& c : cases) {
    ErrorCapture capture;
    Import im;
    // The state keeps a pointer to the path, so the string has to outlive the import.
    im.state.path = &path;
    MeasurementValues first = line(0), spoilt = c.values, last = line(20);
    // The warning quotes these record numbers, so they are set by hand here.
    first.record = 1, spoilt.record = 2, last.record = 3;
    ASSERT_TRUE(add_measurement(im.state, first, 0, 0)) << c.name;
    // Leaving a measurement out still returns true: the caller goes on reading, unlike after an
    // allocation failure.
    EXPECT_TRUE(add_measurement(im.state, spoilt, c.dev_v, c.dev_m)) << c.name;
    ASSERT_TRUE(add_measurement(im.state, last, 0, 0)) << c.name;
    ASSERT_TRUE(im.finish()) << c.name;
    EXPECT_EQ(im.electrodes.count, 8u) << c.name;
    ASSERT_EQ(im.quadrupoles.count, 2u) << c.name;
    // The third measurement closes up to quadrupole 1, with its A at x 20.
    EXPECT_EQ(im.electrodes.x.data[im.row(1, 0)], 20) << c.name;
    const std::string text = capture.text();
    EXPECT_NE(text.find("Warning: Skipped record 2 during import because a value is not a finite number: /d/f.bin\r\n"),
              std::string::npos)
        << c.name << ": " << text;
  }
}

TEST(ImportedMeasurements, NegativeZeroIsTheSamePositionAsZero) {
  Import im;
  ASSERT_TRUE(add_measurement(im.state, line(0), 0, 0));
  // -0.0 and 0.0 compare equal but differ in their bits, so a lookup that hashed or compared raw
  // bits would store the electrode twice.
  ASSERT_TRUE(add_measurement(im.state, values_at({{-0.0, -0.0, 0, -1}, {5, 0, 0, -1}, {6, 0, 0, -1}, {7, 0, 0, -1}}), 0, 0));
  ASSERT_TRUE(im.finish());
  EXPECT_EQ(im.electrodes.count, 7u);
  EXPECT_EQ(im.row(1, 0), 0u);
}

TEST(ImportedMeasurements, ManyElectrodesAreFoundAgainAfterTheIndexGrows) {
  Import im;
  for (int pass = 0; pass < 2; ++pass) {
    // Starts 4 apart share no electrode, so the first pass stores 500 * 4 = 2000 rows. The second
    // pass must find them all again and add none.
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(add_measurement(im.state, line(4.0 * i), 0, 0));
  }
  ASSERT_TRUE(im.finish());
  EXPECT_EQ(im.electrodes.count, 2000u);
  ASSERT_EQ(im.quadrupoles.count, 1000u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(im.row(999, k), im.row(499, k));
}

TEST(ImportedMeasurements, DdmmPositionsUnpackToDegrees) {
  struct Case {
    double packed, degrees;
  };
  // The last two digits before the point are whole minutes: 4530.5 is 45 degrees and 30.5 minutes,
  // 45 + 30.5 / 60 = 45.5083. The sign covers degrees and minutes together.
  const Case cases[] = {{4530.5, 45.508333333333333}, {-4530.5, -45.508333333333333}, {0, 0}, {1200, 12}};
  for (const Case& c : cases) EXPECT_NEAR(unpack_ddmm(c.packed), c.degrees, 1e-12) << c.packed;
  EXPECT_TRUE(std::isnan(unpack_ddmm(std::nan(""))));
}

TEST(ImportedMeasurements, GpsRecordsAreBufferedWithTheirPositionUnpacked) {
  Import im;
  InstrumentRecord r;
  r.values = line(0);
  r.kind = kGpsRecordKind12;
  r.latitude = 4530.5;
  r.longitude = -730;
  add_or_buffer_measurement(im.state, r);
  // The same record with an ordinary kind goes straight to the staged measurements, so the buffer
  // still holds one entry.
  r.kind = 3;
  add_or_buffer_measurement(im.state, r);
  ASSERT_EQ(im.state.gps_records.used, 1u);
  EXPECT_NEAR(im.state.gps_records.storage.data[0].latitude, 45.508333333333333, 1e-12);
  EXPECT_NEAR(im.state.gps_records.storage.data[0].longitude, -7.5, 1e-12);
  ASSERT_TRUE(im.finish());
  // Finishing does not place the buffered GPS record. Just the ordinary one becomes a quadrupole.
  EXPECT_EQ(im.quadrupoles.count, 1u);
}

// Every allocation of a measurement fails in turn; the tables must stay
// consistent whichever it is, and the measurement must leave no electrode.
void check_failures_while_adding(int staged_measurements, double shared_start, uint64_t electrodes_before) {
  bool some_failed = false;
  // A measurement may need fewer than eight allocations, so for larger k the add can succeed. Both
  // outcomes are checked below.
  for (int k = 1; k <= 8; ++k) {
    ErrorCapture errors;
    Import im;
    for (int i = 0; i < staged_measurements; ++i) ASSERT_TRUE(add_measurement(im.state, line(4.0 * i), 0, 0));
    // With 63 lines the electrodes are x 0 to 251. A line at 250 shares two of them and adds 252
    // and 253, which gives the 254 rows asked for.
    if (staged_measurements > 0) {
      ASSERT_TRUE(add_measurement(im.state, line(shared_start), 0, 0));
    }
    ASSERT_EQ(im.state.electrode_rows.used, electrodes_before);
    alloc_fail_nth(k);
    const bool added = add_measurement(im.state, line(100000), 0, 0);
    // Switched off before the next add, so that a count not yet used up cannot fail a later
    // allocation.
    alloc_fail_nth(0);
    ASSERT_TRUE(add_measurement(im.state, line(200000), 0, 0)) << "reading goes on";
    ASSERT_TRUE(im.finish());
    const uint64_t n = im.electrodes.count;
    EXPECT_EQ(im.electrodes.x.count, n);
    EXPECT_EQ(im.electrodes.roll.count, n);
    EXPECT_EQ(im.numbers.count, n);
    for (uint64_t q = 0; q < im.quadrupoles.count; ++q) {
      for (int r = 0; r < 4; ++r) EXPECT_LT(im.row(q, r), n) << "failure " << k;
    }
    if (!added) {
      some_failed = true;
      EXPECT_NE(errors.text().find("Error: Memory"), std::string::npos);
      EXPECT_EQ(n, electrodes_before + 4) << "the failed measurement's electrodes are rolled back";
      // The last four rows start at x 200000, so no electrode of the failed measurement at 100000
      // remains between.
      EXPECT_EQ(im.electrodes.x.data[n - 4], 200000.0);
    } else {
      EXPECT_EQ(n, electrodes_before + 8);
    }
  }
  // Guards against a loop in which no allocation failed, which would prove nothing about rolling
  // back.
  EXPECT_TRUE(some_failed);
}

TEST(ImportedMeasurements, AllocationFailureInAFirstMeasurementStagesNothing) {
  check_failures_while_adding(0, 0, 0);
}

TEST(ImportedMeasurements, AllocationFailureMidMeasurementRollsBackItsNewElectrodes) {
  // 254 staged electrodes: the buffers of 256 grow at the third new one.
  check_failures_while_adding(63, 250, 254);
}

}  // namespace

}  // namespace imported_measurements_test
