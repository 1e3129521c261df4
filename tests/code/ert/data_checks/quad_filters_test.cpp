// The skipping rule, the limit filter and the filter log entries.
#include "code/ert/data_checks/quad_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/code/ert/data_checks/data_check_fixture.h"
#include "tests/core/container_test_util.h"

namespace quad_filters_test {

namespace {

using QuadFilters = EnglishLabels;

// A hit needs a strict comparison: a value exactly on a limit is kept in every mode. Comparisons
// with NaN are false, so a NaN value is no hit, not even for the outside mode, which therefore
// can't be written as the negation of inside.
TEST(QuadFilterHit, StrictLimitsAndNaNNeverHit) {
  struct Case {
    int mode;
    double x, min, max;
    bool hit;
  };
  // The Min rows pass a max of 0 below their min of 1: the value 1 stays only if max is ignored,
  // as 1 > 0 would hit. Mode 7 is none of the four filter modes and hits nothing, even with 1e9
  // against limits of 0 and 1.
  const Case cases[] = {
      {kFilterOutside, 0, 0, 100, false},    {kFilterOutside, 100, 0, 100, false},
      {kFilterOutside, 100.5, 0, 100, true}, {kFilterOutside, -0.1, 0, 100, true},
      {kFilterInside, 0.05, -0.1, 0.1, true}, {kFilterInside, 0.1, -0.1, 0.1, false},
      {kFilterInside, -0.1, -0.1, 0.1, false}, {kFilterMin, 1, 1, 0, false},
      {kFilterMin, 0.99, 1, 0, true},         {kFilterMax, 2, 0, 2, false},
      {kFilterMax, 2.01, 0, 2, true},         {7, 1e9, 0, 1, false},
      {kFilterOutside, NAN, 0, 1, false},     {kFilterInside, NAN, -1e300, 1e300, false},
  };
  for (const Case& c : cases) EXPECT_EQ(quad_filter_hit(c.mode, c.x, c.min, c.max), c.hit) << c.mode << " " << c.x;
}

// Two rows share id 2; row 3 was skipped before.
TEST(SkipHitRows, SharedIdsAreSkippedTogetherAndCountedOnce) {
  // hits holds one flag per table row; skips is the whole skip column expected afterwards, with
  // the flag that row 3 had from the start.
  struct Case {
    const char* name;
    std::vector<uint8_t> hits;
    int64_t count;
    std::vector<uint8_t> skips;
  };
  // The count is of ids newly skipped, not of rows. With all four rows hit, ids 1 and 2 give 2,
  // since id 3 was skipped before. A hit on one row of id 2 skips both its rows and counts 1.
  const Case cases[] = {
      {"one of two rows of an id", {0, 1, 0, 0}, 1, {0, 1, 1, 1}},
      {"both rows of an id", {0, 1, 1, 0}, 1, {0, 1, 1, 1}},
      {"a row skipped before", {0, 0, 0, 1}, 0, {0, 0, 0, 1}},
      {"nothing", {0, 0, 0, 0}, 0, {0, 0, 0, 1}},
      {"all", {1, 1, 1, 1}, 2, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    QuadrupoleTable q;
    // The table is rebuilt for each case because skip_hit_rows writes into its skip column. The
    // trailing 1 in the last row is its skip flag.
    fill_rows(q, {{1, 0, 1, 2, 3}, {2, 1, 2, 3, 4}, {2, 1, 2, 4, 5}, {3, 2, 3, 4, 5, 100, 0.01, 0, 0, 1}});
    EXPECT_EQ(skip_hit_rows(q, array_of(c.hits)), c.count) << c.name;
    EXPECT_EQ(skips_of(q), c.skips) << c.name;
  }
}

TEST_F(QuadFilters, LimitFilterReadsTheLabelledColumnAndLogs) {
  // Currents 0 .. 100.5 mA and -0.1 (the column read as "I [mA]").
  struct Case {
    const char* name;
    const char16_t* label;
    bool invert, absolute;
    int mode;
    double min, max;
    int64_t count;
    std::vector<uint8_t> skips;
  };
  // Traced for "inverse then absolute": 0, 100, 100.5, -0.1 and 50 become 1e30, 0.01, about
  // 0.00995, 10 and 0.02, and the three below 5 are hit. Without the absolute value, -0.1 would
  // give -10 and be hit too.
  const Case cases[] = {
      {"outside keeps the limits", u"I [mA]", false, false, kFilterOutside, 0, 100, 2, {0, 0, 1, 1, 0}},
      {"inside keeps the limits", u"I [mA]", false, false, kFilterInside, -0.1, 0.1, 1, {1, 0, 0, 0, 0}},
      {"absolute", u"I [mA]", false, true, kFilterMax, 0, 100, 1, {0, 0, 1, 0, 0}},
      {"inverse of -0.1 is -10", u"I [mA]", true, false, kFilterMin, -5, 0, 1, {0, 0, 0, 1, 0}},
      {"inverse then absolute", u"I [mA]", true, true, kFilterMin, 5, 0, 3, {0, 1, 1, 0, 1}},
      {"another mode skips nothing", u"I [mA]", false, false, 9, 0, 1, 0, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ErtProjectData p;
    fill_project(p, 10, {{1, 0, 1, 2, 3, 0}, {2, 1, 2, 3, 4, 100}, {3, 2, 3, 4, 5, 100.5}, {4, 3, 4, 5, 6, -0.1},
                         {5, 4, 5, 6, 7, 50}});
    // The stamp tells whether the table changed. A limit filter that skips nothing must leave it
    // alone, although it still writes its log entry.
    const uint32_t stamp = p.quadrupole_stamp;
    EXPECT_EQ(filter_quads_by_limits(p, wstring_from_utf16(c.label), c.invert, c.absolute, c.mode, c.min, c.max, true),
              c.count)
        << c.name;
    EXPECT_EQ(skips_of(p.quadrupoles), c.skips) << c.name;
    EXPECT_EQ(p.quadrupole_stamp != stamp, c.count > 0) << c.name;
    EXPECT_FALSE(p.log.is_empty_text()) << c.name;
  }
}

// An inverted 0 becomes 1e30 before the limits act.
TEST_F(QuadFilters, InvertedZeroIsHuge) {
  ErtProjectData p;
  fill_project(p, 10, {{1, 0, 1, 2, 3, 0}, {2, 1, 2, 3, 4, 100}});
  // 1/100 = 0.01 stays below 1e29, so only the zero current is hit. The final false turns logging
  // off, hence the empty log.
  EXPECT_EQ(filter_quads_by_limits(p, wstring_from_utf16(u"I [mA]"), true, false, kFilterMax, 0, 1e29, false), 1);
  EXPECT_EQ(skips_of(p.quadrupoles), (std::vector<uint8_t>{1, 0}));
  EXPECT_TRUE(p.log.is_empty_text());
}

// A label of no column, or a column the data set lacks, would read as one 0
// per row: nothing is skipped, nothing logged.
TEST_F(QuadFilters, AMissingColumnSkipsAndLogsNothing) {
  // The three ways to miss: a known label whose values are -1 in every row, a label with a
  // trailing space, and an Italian label while the language is English.
  const char16_t* labels[] = {u"V [mV]", u"I [mA] ", u"Corrente [mA]"};
  for (const char16_t* label : labels) {
    ErtProjectData p;
    fill_project(p, 10, {{1, 0, 1, 2, 3, 100, -1}, {2, 1, 2, 3, 4, 100, -1}});
    const uint32_t stamp = p.quadrupole_stamp;
    // The limits 1 to 2 are chosen so that a column read as zeros would be hit in both rows and
    // show up as a wrong count.
    EXPECT_EQ(filter_quads_by_limits(p, wstring_from_utf16(label), false, false, kFilterOutside, 1, 2, true), 0);
    EXPECT_EQ(skips_of(p.quadrupoles), (std::vector<uint8_t>{0, 0}));
    EXPECT_TRUE(p.log.is_empty_text());
    EXPECT_EQ(p.quadrupole_stamp, stamp);
  }
}

TEST_F(QuadFilters, SkipOnElectrodesCountsRowsOnceAndAlwaysLogs) {
  struct Case {
    const char* name;
    std::vector<int64_t> list;
    int64_t count;
    std::vector<uint8_t> skips;
  };
  // For electrode 2, rows 0 and 1 use it, and row 2 follows because it shares id 2, so three rows
  // are newly skipped but the count is 2. In the list {0, 1}, row 0 uses both electrodes and still
  // counts once.
  const Case cases[] = {
      {"empty list", {}, 0, {0, 0, 0, 1}},
      {"electrode 2 in every row but a skipped one", {2}, 2, {1, 1, 1, 1}},
      {"one row using two listed electrodes", {0, 1}, 2, {1, 1, 1, 1}},
      {"an electrode of no row", {9}, 0, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    ErtProjectData p;
    fill_project(p, 10, {{1, 0, 1, 2, 3}, {2, 1, 2, 3, 4}, {2, 5, 6, 7, 8}, {3, 2, 3, 4, 5, 100, 0.01, 0, 0, 1}});
    const uint32_t stamp = p.quadrupole_stamp;
    EXPECT_EQ(skip_quads_on_electrodes(p, array_of(c.list)), c.count) << c.name;
    EXPECT_EQ(skips_of(p.quadrupoles), c.skips) << c.name;
    // Unlike the limit filter, this one changes the stamp even when the list is empty or no row
    // matches.
    EXPECT_NE(p.quadrupole_stamp, stamp) << c.name;
    EXPECT_FALSE(p.log.is_empty_text()) << c.name;
  }
}

TEST_F(QuadFilters, LogEntriesAreWrittenAsTheProjectKeepsThem) {
  ErtProjectData p;
  fill_project(p, 4, {});
  p.electrodes.cable_names.data[0] = wstring_from_utf16(u"Cable A");
  log_quad_filter(p, wstring_from_utf16(u"App Res [Ohm*m]"), true, true, kFilterOutside, quad_filter_mode_text(0), 0,
                  1234.5, 12);
  log_quad_filter(p, wstring_from_utf16(u"I [mA]"), false, false, kFilterInside, quad_filter_mode_text(1), -0.01,
                  0.01, 0);
  // Min and Max each act on one limit only; the other gets a distinct value (99, -7), so the
  // stored text also settles how an unused limit is logged.
  log_quad_filter(p, wstring_from_utf16(u"V [mV]"), false, true, kFilterMin, quad_filter_mode_text(2), 2, 99, 3);
  log_quad_filter(p, wstring_from_utf16(u"IP [mV/V]"), true, false, kFilterMax, quad_filter_mode_text(3), -7, 100, 4);
  log_quad_filter(p, wstring_from_utf16(u"K [m]"), false, false, 5, quad_filter_mode_text(5), 1, 2, 5);
  log_quad_rectangle_filter(p, wstring_from_utf16(u"K [m]"), true, true, true, wstring_from_utf16(u"I [mA]"), true,
                            true, false, 1, 2.5, -3, 4, 6);
  log_quad_rectangle_filter(p, wstring_from_utf16(u"K [m]"), true, false, true, wstring_from_utf16(u"I [mA]"), false,
                            false, false, 0, 1, 0, 1, 0);
  // The project has no quadrupoles, so nothing can be skipped here; the call is made for the log
  // entry, which is written regardless.
  skip_quads_on_electrodes(p, int64s({0, 3}));
  // All entries are compared as one text, so the order of the calls above is part of the
  // expectation.
  EXPECT_EQ(log_without_stamps(p.log), expected_text("filter_log.txt"));
}

TEST_F(QuadFilters, ModeTextsFollowTheLanguage) {
  EXPECT_EQ(std::u16string(quad_filter_mode_text(kFilterOutside).view()), u"Outside Limits");
  EXPECT_EQ(std::u16string(quad_filter_mode_text(kFilterMin).view()), u"Min");
  // The number just past the four modes gives an empty text, not an error.
  EXPECT_TRUE(quad_filter_mode_text(4).is_empty_text());
  current_language.store(kLangItalian);
  EXPECT_NE(std::u16string(quad_filter_mode_text(kFilterInside).view()), u"Inside Limits");
}

}  // namespace

}  // namespace quad_filters_test
