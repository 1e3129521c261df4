/*
 * Checks how quadrupole table columns are named and computed, and how rows are grouped and brought
 * to a common electrode order. Column tests read single values by their label through Fixture,
 * which holds the settings, the table and the derived columns together. Grouping tests build bare
 * tables with quads and compare lists of row numbers. Grouping by id yields such lists, and
 * normalising takes lists of the same type, which it reorders in place, so later checks must read
 * the changed lists.
 */
#include "ert/editing/quadrupole_columns.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace quadrupole_columns_test {

namespace {

WString text(const char16_t* s) { return wstring_from_utf16(s); }
std::u16string str(const WString& s) { return std::u16string(s.view()); }

// Labels shown in capitals, to see that the lookup is used both ways.
WString shouting(const char16_t* english) {
  // Has the form of the label lookup that column_names takes as its last argument: English text
  // in, displayed text out. Passing nullptr instead leaves the English labels in use.
  WString w = wstring_from_utf16(english);
  w.to_upper_ascii();
  return w;
}

// Exactly one of label and key may be given; with both, or with an unknown label, the result is
// empty. When a lookup is passed, the label is matched against its output, so "EL A ID" is found
// and the plain English "El A ID" is not.
TEST(ColumnNames, KeyForLabelLabelForKeyNothingForBoth) {
  EXPECT_EQ(str(column_names(text(u"App Res [Ohm*m]"), WString(), nullptr)), u"appres");
  EXPECT_EQ(str(column_names(WString(), text(u"pos_z"), nullptr)), u"Z");
  EXPECT_EQ(str(column_names(text(u"X"), text(u"pos_z"), nullptr)), u"");
  EXPECT_EQ(str(column_names(text(u"Width Rx [m]"), WString(), nullptr)), u"");
  EXPECT_EQ(str(column_names(text(u"nothing"), WString(), nullptr)), u"");
  EXPECT_EQ(str(column_names(WString(), text(u"calc_stdip_perc"), shouting)), u"CALC STDDEV IP [%]");
  EXPECT_EQ(str(column_names(text(u"EL A ID"), WString(), shouting)), u"eaid");
  EXPECT_EQ(str(column_names(text(u"El A ID"), WString(), shouting)), u"");
}

struct Fixture {
  RunSettings settings;
  QuadrupoleTable q;
  DerivedDataCache derived;

  // Row 0: I 50 mA, V 0.2 V, IP (as voltage) -0.002, sd V 0.004, sd IP 0.0002,
  // calc V 0.25, calc IP -0.0025, calc V weight 500, calc IP weight 1000.
  // Row 1: nothing set but I, electrodes at infinity for B and N.
  Fixture() {
    // Turns the IP to voltage ratio into mV/V, with the sign reversed: -1000 * -0.002 / 0.2 = 10.
    settings.data_ip_scale = 1000;
    QuadrupoleRow r;
    r.id = 4;
    // Electrode indices count from 0, while the El columns show them plus one: A appears as 1 and
    // N as 4. An index of -1, at infinity, thus appears as 0.
    r.a = 0, r.b = 1, r.m = 2, r.n = 3;
    r.k = 12.5;
    r.current = 50;
    r.voltage = 0.2;
    r.ip_voltage = -0.002;
    r.std_voltage = 0.004;
    r.std_ip_voltage = 0.0002;
    r.calc_voltage = 0.25;
    r.calc_ip_voltage = -0.0025;
    r.calc_voltage_weight = 500;
    r.calc_ip_weight = 1000;
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(add_quadrupole(q, r));
    QuadrupoleRow s;
    s.id = 9;
    s.a = 4, s.b = -1, s.m = 5, s.n = -1;
    s.current = 10;
    // -1 marks a voltage or IP value as unset.
    s.voltage = -1;
    s.ip_voltage = -1;
    s.calc_voltage = -1;
    s.calc_ip_voltage = -1;
    EXPECT_TRUE(add_quadrupole(q, s));
    // Only these three derived columns are filled; the others stay empty, which the test for
    // missing columns relies on.
    derived.app_res = make_array<double>({50.0, -1});
    derived.pos_x = make_array<double>({1.5, 2});
    derived.width_tx = make_array<double>({1, 0});
  }

  double value(const char16_t* label, uint64_t i) {
    double out = 0;
    quadrupole_column_value(text(label), settings, q, derived, i, out, nullptr);
    return out;
  }
};

// Percent columns divide a deviation by its own value: 0.08 / 4 gives 2 % for V/I, and 2 mV of 250
// mV gives 0.8 % for calculated V. The calculated deviation of V/I is 1 / t = 1 / 25 = 0.04 ohm,
// again 0.8 % of 5 ohm.
TEST(QuadrupoleColumnValue, FormulasOfTheMeasuredAndCalculatedColumns) {
  Fixture f;
  struct Case {
    const char16_t* label;
    double expected;
  };
  // R = 0.2 / 50 * 1000 = 4 ohm; Rs = 0.004 / 50 * 1000 = 0.08; Rc = 5.
  // IP = 1000 * 0.002 / 0.2 = 10 mV/V; sd IP = 1000 * 0.0002 / 0.2 = 1 mV/V.
  // Calc sd V = 1 / 500 V = 2 mV; t = 50 * 500 / 1000 = 25; calc IP = 10 mV/V.
  // Calc sd IP: o = 1000 * 1000 / 0.25 = 4e6 -> 1 / o = 2.5e-7.
  const Case cases[] = {
      {u"V/I [Ohm]", 4},
      {u"App Res [Ohm*m]", 50},
      {u"IP [mV/V]", 10},
      {u"K [m]", 12.5},
      {u"V [mV]", 200},
      {u"I [mA]", 50},
      {u"StdDev V [mV]", 4},
      {u"StdDev V/I [Ohm]", 0.08},
      {u"StdDev V/I [%]", 2},
      {u"StdDev IP [mV/V]", 1},
      {u"StdDev IP [%]", 10},
      {u"Calc V [mV]", 250},
      {u"Calc V/I [Ohm]", 5},
      {u"Calc IP [mV/V]", 10},
      {u"Calc StdDev V [mV]", 2},
      {u"Calc StdDev V [%]", 0.8},
      {u"Calc StdDev V/I [Ohm]", 0.04},
      {u"Calc StdDev V/I [%]", 0.8},
      {u"Calc StdDev IP [mV/V]", 2.5e-7},
      {u"Calc StdDev IP [%]", 100 * 2.5e-7 / 10},
      {u"ID", 4},
      {u"El A ID", 1},
      {u"El N ID", 4},
      {u"X", 1.5},
      {u"Width Tx [m]", 1},
  };
  for (const Case& c : cases) {
    // The tolerance is absolute up to 1 and relative above it, so 250 may differ by 2.5e-7. The
    // message narrows the label unit by unit, which works because the labels are plain ASCII.
    EXPECT_NEAR(f.value(c.label, 0), c.expected, 1e-9 * std::max(1.0, std::fabs(c.expected)))
        << std::string(c.label, c.label + std::u16string(c.label).size());
  }
}

TEST(QuadrupoleColumnValue, UnsetValuesMissingColumnsAndUnknownLabels) {
  Fixture f;
  EXPECT_EQ(f.value(u"V/I [Ohm]", 1), -1);             // V is -1
  // With V unset there is no value to relate the deviation to, so the percent column is NaN while
  // the ohm column below gives 0.
  EXPECT_TRUE(std::isnan(f.value(u"StdDev V/I [%]", 1)));
  EXPECT_EQ(f.value(u"StdDev V/I [Ohm]", 1), 0);
  EXPECT_EQ(f.value(u"Calc StdDev V [mV]", 1), 0);
  EXPECT_EQ(f.value(u"El B ID", 1), 0);  // the electrode at infinity
  EXPECT_EQ(f.value(u"ID", 1), 9);
  EXPECT_TRUE(std::isnan(f.value(u"Y", 0)));  // derived column not computed
  EXPECT_TRUE(std::isnan(f.value(u"no such column", 0)));
  // IP stays undefined while every IP value is -1; one real value defines it.
  f.q.ip_voltage.data[0] = -1;
  EXPECT_TRUE(std::isnan(f.value(u"IP [mV/V]", 0)));
  EXPECT_TRUE(std::isnan(f.value(u"IP [mV/V]", 1)));
  f.q.ip_voltage.data[0] = -0.002;
  EXPECT_EQ(f.value(u"IP [mV/V]", 1), 0);
}

using Quad = std::array<int64_t, 5>;  // id, a, b, m, n

// Adds rows with ids and electrodes only. It returns void so that ASSERT_TRUE can be used, and a
// failure leaves only this helper.
void quads(QuadrupoleTable& q, const std::vector<Quad>& rows) {
  for (const Quad& r : rows) {
    QuadrupoleRow row;
    row.id = r[0];
    row.a = r[1], row.b = r[2], row.m = r[3], row.n = r[4];
    ASSERT_TRUE(add_quadrupole(q, row));
  }
}

std::vector<std::vector<int64_t>> lists(const Int64ArrayArray& a) {
  std::vector<std::vector<int64_t>> out;
  for (uint64_t k = 0; k < a.count; ++k) out.emplace_back(a.data[k].data, a.data[k].data + a.data[k].count);
  return out;
}

// Groups come out in rising id order: 2, 4, 5, 7. Id 5 loses its skipped row 0 and so counts as
// single. Id 4 has potential pairs (3, 4) and (3, 7), so it is listed in all but in neither of the
// other two. Id 7 repeats (2, 3) on both rows and is multi.
TEST(GroupQuadrupolesById, SkippedRowsLeftOutAndMixedPotentialPairsNotMulti) {
  QuadrupoleTable q;
  quads(q, {{5, 0, 1, 2, 3}, {5, 1, 2, 3, 4}, {2, 0, 1, 2, 3}, {4, 0, 1, 3, 4}, {4, 5, 6, 3, 7}, {7, 0, 1, 2, 3},
            {7, 5, 6, 2, 3}});
  q.skip.data[0] = 1;
  Int64ArrayArray all, single, multi;
  ASSERT_TRUE(group_quadrupoles_by_id(q, all, single, multi));
  EXPECT_EQ(lists(all), (std::vector<std::vector<int64_t>>{{2}, {3, 4}, {1}, {5, 6}}));
  EXPECT_EQ(lists(single), (std::vector<std::vector<int64_t>>{{2}, {1}}));
  EXPECT_EQ(lists(multi), (std::vector<std::vector<int64_t>>{{5, 6}}));
}

TEST(NormaliseQuadrupoleGroups, DirectAndReciprocalSingleRowsShareKeys) {
  QuadrupoleTable q;
  quads(q, {{1, 7, 6, 2, 1}, {2, 1, 2, 6, 7}, {3, 3, 4, 0, 1}});
  Int64ArrayArray groups;
  // One group per row, in table order, so that the sorting done by the call can be seen in groups
  // afterwards.
  for (int64_t r = 0; r < 3; ++r) {
    Int64Array g;
    ASSERT_TRUE(g.push_back(r));
    ASSERT_TRUE(groups.append(std::move(g)));
  }
  NormalisedGroups out;
  // With false, the lower of the two pairs becomes the key, whichever role it has. Row 0 is (7, 6
  // | 2, 1): both pairs are turned round, giving key (1, 2), other pair (6, 7) and 2 reversals.
  // Row 1 has its current pair (1, 2) as key, so it is marked exchanged.
  ASSERT_TRUE(normalise_quadrupole_groups(q, false, groups, out));
  // Sorted by key: (0, 1) of row 2 first, then the two (1, 2) rows.
  EXPECT_EQ(std::vector<int64_t>(out.key_first.data, out.key_first.data + 3), (std::vector<int64_t>{0, 1, 1}));
  EXPECT_EQ(std::vector<int64_t>(out.key_second.data, out.key_second.data + 3), (std::vector<int64_t>{1, 2, 2}));
  EXPECT_EQ(lists(groups)[0], std::vector<int64_t>{2});
  EXPECT_EQ(lists(out.other_first), (std::vector<std::vector<int64_t>>{{3}, {6}, {6}}));
  EXPECT_EQ(lists(out.other_second), (std::vector<std::vector<int64_t>>{{4}, {7}, {7}}));
  // Reversals and exchanged are indexed by table row, whereas the keys and other lists follow the
  // sorted groups. The 2 here belongs to row 0, whose group is no longer first.
  EXPECT_EQ(std::vector<int64_t>(out.reversals.data, out.reversals.data + 3), (std::vector<int64_t>{2, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(out.exchanged.data, out.exchanged.data + 3), (std::vector<uint8_t>{0, 1, 0}));
}

TEST(NormaliseQuadrupoleGroups, MultiRowGroupsSortCurrentPairsAndCountReversals) {
  QuadrupoleTable q;
  quads(q, {{1, 9, 3, 5, 4}, {1, 8, 2, 5, 4}, {2, 0, 1, 6, 7}, {2, 2, 1, 6, 7}});
  Int64ArrayArray groups;
  groups.append(make_array<int64_t>({0, 1}));
  groups.append(make_array<int64_t>({2, 3}));
  NormalisedGroups out;
  // With true, each group keeps its shared potential pair as key, here (4, 5) and (6, 7).
  ASSERT_TRUE(normalise_quadrupole_groups(q, true, groups, out));
  EXPECT_EQ(std::vector<int64_t>(out.key_first.data, out.key_first.data + 2), (std::vector<int64_t>{4, 6}));
  // Group 1: smallest B (2) below smallest A (8): sorted by B, one reversal more
  // on each row; its potential pair (5, 4) adds one as well.
  EXPECT_EQ(lists(out.other_first), (std::vector<std::vector<int64_t>>{{2, 3}, {0, 2}}));
  EXPECT_EQ(lists(out.other_second), (std::vector<std::vector<int64_t>>{{8, 9}, {1, 1}}));
  EXPECT_EQ(lists(groups), (std::vector<std::vector<int64_t>>{{1, 0}, {2, 3}}));
  // Reversal of the current pair is decided per group, not per row. Row 3 has A = 2 above B = 1
  // but counts 0, because the smallest A of its group, 0, is below the smallest B, 1.
  EXPECT_EQ(std::vector<int64_t>(out.reversals.data, out.reversals.data + 4), (std::vector<int64_t>{2, 2, 0, 0}));
}

// The reciprocal is limited to a magnitude of 1e30 and keeps the sign, with zero taken as
// positive, so no infinity appears. The logarithm has no such limit: 0 gives an infinity and a
// negative value gives NaN.
TEST(ValueArrays, GuardedReciprocalAndLog10) {
  DoubleArray v = make_array<double>({0, -0.5, 4, -1e-40});
  reciprocal_guarded(v);
  EXPECT_DOUBLE_EQ(v.data[0], 1e30);
  EXPECT_DOUBLE_EQ(v.data[1], -2);
  EXPECT_DOUBLE_EQ(v.data[2], 0.25);
  EXPECT_DOUBLE_EQ(v.data[3], -1e30);
  DoubleArray w = make_array<double>({100, 0, -1});
  log10_in_place(w);
  EXPECT_DOUBLE_EQ(w.data[0], 2);
  EXPECT_TRUE(std::isinf(w.data[1]));
  EXPECT_TRUE(std::isnan(w.data[2]));
}

}  // namespace

}  // namespace quadrupole_columns_test
