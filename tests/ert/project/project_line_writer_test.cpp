/*
 * Writes cells, key lines and a date through ProjectLineWriter into a temporary file, then
 * compares the bytes on disk. Each test keeps the TextFile in an inner block, so that its life
 * ends before the bytes are read back.
 */
#include "ert/project/project_line_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/number_format.h"
#include "support/test_support.h"

namespace project_line_writer_test {

namespace {

// Takes each character to one byte, which is enough because the text of a number is plain ASCII.
std::string narrow(const WString& s) { return std::string(s.view().begin(), s.view().end()); }

// Every real cell must read exactly as the standard real text, whichever
// way the writer builds it.
TEST(ProjectLineWriter, RealCellsEqualTheStandardRealText) {
  // The fixed values sit at the edges: both zeros, numbers on either side of one millionth, sums
  // that are not exact in binary, very large and very small numbers, and a quiet NaN.
  std::vector<double> values = {0.0,     -0.0,      1.0,       -1.0,        0.5,       1e-7,      -1e-7,
                                1e-6,    -1e-6,     0.000123,  2.0006,      333.3,     0.1235,    -27.19,
                                0.1 + 0.2, 1.0 / 3, 999999999.999999, 1e9,   -1e9,      123456789.5, 1e20,
                                1e-20,   std::numeric_limits<double>::quiet_NaN(), 4503599627370497.0};
  // The fixed seed makes a failing run repeatable.
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int64_t> millionths(-2000000000, 2000000000);
  std::uniform_real_distribution<double> any(-1e4, 1e4);
  for (int i = 0; i < 2000; ++i) {
    // One draw gives two decimal values: m = 1234567 yields 1.234567 with six decimals, and its
    // remainder 34567 yields 34.567 with three.
    const int64_t m = millionths(random);
    values.push_back(static_cast<double>(m) / 1e6);
    values.push_back(static_cast<double>(m % 100000) / 1000.0);
    values.push_back(round_to_significant_digits(any(random), 4));
    values.push_back(any(random));
  }
  testsupport::TempDir dir;
  const std::string path = dir.file("cells.txt");
  {
    TextFile file;
    ASSERT_TRUE(file.open_write(wstring_from_narrow(path.c_str())));
    ProjectLineWriter out(file);
    for (double v : values) {
      out.real(v);
      ASSERT_TRUE(out.end_line());
    }
  }
  std::string expected;
  for (double v : values) expected += narrow(format_double(v)) + "\r\n";
  EXPECT_EQ(testsupport::read_file_bytes(path), expected);
}

TEST(ProjectLineWriter, KeyLinesAndNarrowedTexts) {
  testsupport::TempDir dir;
  const std::string path = dir.file("keys.txt");
  {
    TextFile file;
    ASSERT_TRUE(file.open_write(wstring_from_narrow(path.c_str())));
    ProjectLineWriter out(file);
    Int64Array pads;
    pads.push_back(1);
    // The list is written as unsigned 64-bit numbers, so -1 appears as 18446744073709551615.
    pads.push_back(-1);
    WStringArray names;
    names.push_back(wstring_from_utf16(u"A\u00e9"));
    // The first name fits in single bytes and its last letter becomes E9. The letter 0416 here
    // does not fit and comes out as a zero byte, not as its low byte 16.
    names.push_back(wstring_from_utf16(u"\u0416b"));
    ASSERT_TRUE(out.key_integer(u"c", -1));
    ASSERT_TRUE(out.key_yes_no(u"y", false));
    ASSERT_TRUE(out.key_unsigned_list(u"p", pads));
    ASSERT_TRUE(out.key_reals(u"e", DoubleArray()));
    ASSERT_TRUE(out.key_texts(u"n", names));
    out.key_start_without_blank(u"s");
    out.unsigned_value(10);
    ASSERT_TRUE(out.end_line());
  }
  // The expected text is joined in pieces because a zero byte inside a literal would end the
  // string early.
  EXPECT_EQ(testsupport::read_file_bytes(path),
            std::string("#c= -1\r\n#y= 2\r\n#p= 1\t18446744073709551615\r\n#e= \r\n#n= A\xe9\t") + '\0' +
                "b\r\n#s=10\r\n");
}

}  // namespace

TEST(ProjectLineWriter, LocalDateIsTodayPaddedWithATrailingBlank) {
  testsupport::TempDir dir;
  const std::string path = dir.file("date.txt");
  std::tm before{}, after{};
  {
    TextFile file;
    ASSERT_TRUE(file.open_write(wstring_from_narrow(path.c_str())));
    ProjectLineWriter out(file);
    const std::time_t t0 = std::time(nullptr);
    localtime_r(&t0, &before);
    out.local_date();
    ASSERT_TRUE(out.end_line());
    const std::time_t t1 = std::time(nullptr);
    localtime_r(&t1, &after);
  }
  char expected[2][32];
  for (int k = 0; k < 2; ++k) {
    const std::tm& d = k == 0 ? before : after;
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 print as 2026/03.
    std::snprintf(expected[k], sizeof expected[k], "%04d/%02d/%02d \r\n", d.tm_year + 1900, d.tm_mon + 1, d.tm_mday);
  }
  const std::string bytes = testsupport::read_file_bytes(path);
  EXPECT_TRUE(bytes == expected[0] || bytes == expected[1]) << bytes;  // midnight may pass in between
}

}  // namespace project_line_writer_test
