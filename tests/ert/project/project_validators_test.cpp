/*
 * Feeds short texts to the project validators and checks the return value, the parsed output and
 * the exact error text. Most tests put an ErrorCapture in scope first, call the validators, then
 * compare what it gathered with strings built by err(). Where one capture serves several refused
 * calls, the expected messages are joined in call order, so moving a call means moving its message
 * too. The last test also touches the progress root, which outlives the test and has to be reset.
 */
#include "ert/project/project_validators.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/progress_node.h"
#include "tests/core/container_test_util.h"
#include "tests/ert/error_capture.h"

namespace project_validators_test {

namespace {

WString w(const char16_t* s) { return wstring_from_utf16(s); }

const WString kKey = wstring_from_utf16(u"the_key");

// The key is spelled out here, so this literal must stay equal to kKey. Messages passed in end
// with a blank, because the key follows directly.
std::string err(const std::string& message) { return "ERR: " + message + "the_key\r\n"; }

TEST(ProjectValidators, ScalarRulesAcceptAndRefuseWithTheirMessages) {
  struct Case {
    const char16_t* text;
    // The integer validators share this signature, which lets one table drive them all.
    bool (*validate)(const WString&, const WString&, int64_t&);
    bool accepted;
    // Compared only for accepted rows; the 0 in refused rows is filler.
    int64_t stored;
    std::string message;
  };
  // Leading blanks and trailing letters are tolerated (" 12abc" gives 12) and a fraction is cut
  // off (2.7 gives 2). Text without a leading number gets the "No numeric value" message, not the
  // range message.
  const Case cases[] = {
      {u"0", parse_positive_int, false, 0, "Error: Only positive values allowed for "},
      {u" 12abc", parse_positive_int, true, 12, ""},
      {u"2.7", parse_positive_int, true, 2, ""},
      {u"0", parse_nonnegative_int, true, 0, ""},
      {u"-3", parse_nonnegative_int, false, 0, "Error: Only positive or null values allowed for "},
      {u"-1", parse_column_index, true, -1, ""},
      {u"4", parse_column_index, true, 4, ""},
      {u"0", parse_column_index, false, 0, "Error: Only positive (or -1 if not used) values allowed for "},
      {u"-2", parse_column_index, false, 0, "Error: Only positive (or -1 if not used) values allowed for "},
      {u"", parse_positive_int, false, 0, "Error: No numeric value specified for "},
      {u"abc", parse_column_index, false, 0, "Error: No numeric value specified for "},
  };
  for (const Case& c : cases) {
    // A new capture per row keeps one row's message out of the next comparison.
    ErrorCapture capture;
    // No row expects 99, so an accepted call that fails to write its output is noticed.
    int64_t out = 99;
    EXPECT_EQ(c.validate(kKey, w(c.text), out), c.accepted) << std::u16string(c.text).size();
    if (c.accepted) {
      EXPECT_EQ(out, c.stored);
      EXPECT_EQ(capture.text(), "");
    } else {
      EXPECT_EQ(capture.text(), err(c.message));
    }
  }
}

TEST(ProjectValidators, FlagsRealsAndRelaxationFactor) {
  ErrorCapture capture;
  bool flag = true;
  // Each expected flag is the opposite of the value before it, so a call that leaves the flag
  // untouched fails.
  EXPECT_TRUE(parse_yes_no(kKey, w(u"2"), flag));
  EXPECT_FALSE(flag);
  EXPECT_TRUE(parse_yes_no(kKey, w(u"1"), flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(parse_plus_minus_one(kKey, w(u"-1"), flag));
  EXPECT_FALSE(flag);
  EXPECT_EQ(capture.text(), "");
  EXPECT_FALSE(parse_yes_no(kKey, w(u"0"), flag));
  EXPECT_FALSE(parse_plus_minus_one(kKey, w(u"2"), flag));
  double v = 0;
  EXPECT_FALSE(parse_relaxation_factor(kKey, w(u"0"), v));
  EXPECT_FALSE(parse_relaxation_factor(kKey, w(u"2"), v));
  EXPECT_FALSE(parse_positive_real(kKey, w(u"0"), v));
  EXPECT_EQ(capture.text(), err("Error: Only 1 and 2 values allowed for ") +
                                err("Error: Only 1 and -1 values allowed for ") +
                                err("Error: Only >0 and <2 values allowed for ") +
                                err("Error: Only >0 and <2 values allowed for ") +
                                err("Error: Only positive values allowed for "));
  EXPECT_TRUE(parse_relaxation_factor(kKey, w(u"1.5"), v));
  EXPECT_EQ(v, 1.5);
  // Covers a leading blank and an exponent: -4.25 times 10 is -42.5, which a double holds exactly,
  // so plain equality works.
  EXPECT_TRUE(parse_real(kKey, w(u" -4.25e1"), v));
  EXPECT_EQ(v, -42.5);
}

TEST(ProjectValidators, ListsSplitAtAnythingButTheNumberAlphabet) {
  ErrorCapture capture;
  for (const char16_t* text : {u"100 0 25", u"100\t0\t25", u"100;0;25"}) {
    DoubleArray v;
    EXPECT_TRUE(parse_nonnegative_real_list(kKey, w(text), v));
    EXPECT_EQ(values_of(v), (std::vector<double>{100, 0, 25}));
  }
  // A comma does not split the text: "100,0,25" is accepted without an error but yields just its
  // leading 100.
  DoubleArray commas;
  EXPECT_TRUE(parse_real_list(kKey, w(u"100,0,25"), commas));
  EXPECT_EQ(values_of(commas), (std::vector<double>{100}));
  // Empty text is a valid list of no values here, while parse_bounds_list refuses it below because
  // it needs 5 or 6 values.
  DoubleArray empty;
  EXPECT_TRUE(parse_real_list(kKey, w(u""), empty));
  EXPECT_EQ(empty.count, 0u);
  EXPECT_EQ(capture.text(), "");

  DoubleArray v;
  EXPECT_FALSE(parse_nonnegative_real_list(kKey, w(u"1 -5"), v));
  EXPECT_FALSE(parse_bounds_list(kKey, w(u""), v));
  // The T is reported as a missing number, not passed over like a blank.
  EXPECT_FALSE(parse_real_list(kKey, w(u"1 T 3"), v));
  Int64Array n;
  EXPECT_FALSE(parse_positive_list(kKey, w(u"1 0"), n));
  EXPECT_FALSE(parse_nonnegative_list(kKey, w(u"1 -1"), n));
  EXPECT_EQ(capture.text(), err("Error: Only positive or null values allowed for ") +
                                err("Error: Required 5 or 6 values for ") +
                                err("Error: No numeric value specified for ") +
                                err("Error: Only positive values allowed for ") +
                                err("Error: Only positive or null values allowed for "));
  EXPECT_TRUE(parse_bounds_list(kKey, w(u"0 10 0 10 5"), v));
  EXPECT_EQ(v.count, 5u);
}

TEST(ProjectValidators, BoundaryConditionsGetASixthFreeSurface) {
  ErrorCapture capture;
  Int64Array out;
  // Five codes are completed with a trailing 2, so 0 1 2 1 0 becomes 0 1 2 1 0 2; six codes are
  // kept as given.
  EXPECT_TRUE(parse_boundary_conditions(kKey, w(u"0 1 2 1 0"), out));
  EXPECT_EQ(values_of(out), (std::vector<int64_t>{0, 1, 2, 1, 0, 2}));
  EXPECT_TRUE(parse_boundary_conditions(kKey, w(u"1 1 1 1 1 1"), out));
  EXPECT_EQ(values_of(out), (std::vector<int64_t>(6, 1)));
  EXPECT_FALSE(parse_boundary_conditions(kKey, w(u"0 1 3 1 0"), out));
  EXPECT_FALSE(parse_boundary_conditions(kKey, w(u"0 1 2 1"), out));
  EXPECT_EQ(capture.text(),
            err("Error: Only 0, 1 and 2 values allowed for ") + err("Error: Required 5 or 6 values for "));
}

TEST(ProjectValidators, NameListSplitsAtBlanks) {
  WStringArray names;
  // Leading, trailing and doubled blanks produce no empty names. The later call with empty text
  // also succeeds and must clear the three names held from this one.
  EXPECT_TRUE(parse_name_list(kKey, w(u" rock\tsoil  water "), names));
  ASSERT_EQ(names.count, 3u);
  EXPECT_TRUE(names.data[2].view() == u"water");
  EXPECT_TRUE(parse_name_list(kKey, w(u""), names));
  EXPECT_EQ(names.count, 0u);
}

TEST(ProjectValidators, AnomalyRowsForBoxesAndBoreholes) {
  ErrorCapture capture;
  Matrix box, borehole;
  // Seven numbers make a box row, stored with a 0 in front and therefore eight values long. ASSERT
  // stops the test on failure, since get_row(0) needs a row.
  ASSERT_TRUE(parse_anomaly(kKey, w(u"0 10 0 10 0 5 100"), box, &borehole));
  EXPECT_EQ(values_of(box.get_row(0)), (std::vector<double>{0, 0, 10, 0, 10, 0, 5, 100}));
  EXPECT_TRUE(borehole.is_empty());
  // Eight numbers go to the borehole matrix unchanged, and the box row left by the previous call
  // must be gone.
  ASSERT_TRUE(parse_anomaly(kKey, w(u"3 3 4 4 -10 0 50 0.5"), box, &borehole));
  EXPECT_TRUE(box.is_empty());
  EXPECT_EQ(values_of(borehole.get_row(0)), (std::vector<double>{3, 3, 4, 4, -10, 0, 50, 0.5}));
  EXPECT_EQ(capture.text(), "");

  EXPECT_FALSE(parse_anomaly(kKey, w(u"10 0 0 10 0 5 100"), box, &borehole));
  EXPECT_FALSE(parse_anomaly(kKey, w(u"0 1 0 1 -10 0 50 0.5"), box, &borehole));
  // The same text was accepted above; with no borehole matrix to fill, eight numbers are refused
  // and the message asks for 7 only.
  EXPECT_FALSE(parse_anomaly(kKey, w(u"3 3 4 4 -10 0 50 0.5"), box, nullptr));
  EXPECT_FALSE(parse_anomaly(kKey, w(u"3 3 4 4 -10 0 50 -1"), box, &borehole));
  EXPECT_FALSE(parse_anomaly(kKey, w(u"0 1 0 1 0 1 -5"), box, nullptr));
  EXPECT_FALSE(parse_anomaly(kKey, w(u"0 1 0 1 0 1"), box, &borehole));
  EXPECT_EQ(capture.text(), err("Error: Bad limits for ") + err("Error: Only 1D borehole allowed for ") +
                                err("Error: Required 7 values for ") +
                                err("Error: Only positive radius allowed for ") +
                                err("Error: Only positive or null values allowed for ") +
                                err("Error: Required 7 or 8 values for "));
}

TEST(ProjectValidators, ColumnIndexAndMeshAxisChecks) {
  ErrorCapture capture;
  // With a count of 3 the valid indices are 0 to 2, so 3 itself is already outside.
  EXPECT_TRUE(check_column_index(2, kKey, 3));
  EXPECT_FALSE(check_column_index(3, kKey, 3));
  EXPECT_FALSE(check_column_index(-1, kKey, 3));  // unsigned: never inside
  const DoubleArray sizes = doubles({0.5});
  const DoubleArray depth = doubles({10});
  EXPECT_TRUE(check_mesh_axis_setting(sizes, doubles({5, 10}), depth, u"x"));
  EXPECT_FALSE(check_mesh_axis_setting(sizes, doubles({5, 5}), depth, u"y"));
  EXPECT_FALSE(check_mesh_axis_setting(DoubleArray(), doubles({5}), depth, u"z"));
  // The mesh messages carry the axis name from the last argument instead of the key, so err()
  // cannot build them.
  EXPECT_EQ(capture.text(), err("Error: Bad column index for ") + err("Error: Bad column index for ") +
                                "ERR: Error: Bad mesh setting for axe y\r\nERR: Error: Bad mesh setting for axe z\r\n");
}

TEST(ProjectValidators, DecimalSeparatorWarnsOncePerFlag) {
  ErrorCapture capture;
  bool pending = true;
  warn_decimal_separator(w(u"1.5 2"), pending);
  EXPECT_TRUE(pending);
  // The first text with a comma reports and clears the caller's flag; the second finds it cleared
  // and stays silent.
  warn_decimal_separator(w(u"1,5"), pending);
  warn_decimal_separator(w(u"2,5"), pending);
  EXPECT_FALSE(pending);
  EXPECT_EQ(capture.text(),
            "ERR: Warning: Check international settings!\r\nThe decimal separator needs to be the char '.'\r\n");
}

TEST(ProjectValidators, CompleteVoltageResistanceCurrent) {
  struct Case {
    double v, r, i;
    double ev, er, ei;
  };
  const Case cases[] = {
      {0, 0, 5, 0, 0, 5},            // nothing to complete
      {0.5, -1, 250, 0.5, 2, 250},   // R from V and I
      {-1, 4, 0, 4, 4, 1000},        // I defaults to 1000 mA
      {3, 0, -1, 3, 3, 1000},        // R from V alone
      {0, 10, 100, 1, 10, 100},      // V from R and I
      {2, 4, 0, 2, 4, 500},          // I from V and R
      {2, 99, 100, 2, 20, 100},      // all given: R recomputed
  };
  for (const Case& c : cases) {
    // Work on copies, because the function writes its results back through its arguments.
    double v = c.v, r = c.r, i = c.i;
    complete_v_res_i(v, r, i);
    EXPECT_DOUBLE_EQ(v, c.ev);
    EXPECT_DOUBLE_EQ(r, c.er);
    EXPECT_DOUBLE_EQ(i, c.ei);
  }
}

TEST(ProjectValidators, AbortedRunRefusesSilently) {
  ErrorCapture capture;
  // The abort state sits on the shared progress root. It is reset right after the call, before any
  // check, because a root left aborted would make later parses refuse good input such as this "5".
  abort_progress(progress_root());
  int64_t v = 0;
  const bool accepted = parse_positive_int(kKey, w(u"5"), v);
  reset_progress(progress_root());
  EXPECT_FALSE(accepted);
  EXPECT_EQ(capture.text(), "");
}

}  // namespace

}  // namespace project_validators_test
