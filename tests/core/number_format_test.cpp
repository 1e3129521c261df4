/*
 * Checks how numbers, lists and matrices become wide text. A spec carries flags, width and
 * precision as in printf, a type carries the conversion letters, and a print that fails gives an
 * empty text with count 0. List elements are joined by tabs and matrix rows by CR LF, with nothing
 * after the last one. The remaining tests cover decimal rounding and putting a character in front
 * of a string.
 */
#include "core/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace number_format_test {

namespace {

WString W(std::u16string_view s) { return wstring_from_utf16(s); }

TEST(FormatDouble, StandardTexts) {
  struct Case {
    double v;
    std::u16string text;
  };
  // An exponent never appears in these texts: 1e15 is written out, and 1e-20 becomes 0. NaN gives
  // 0 as well, and a third stops after fifteen digits.
  const Case cases[] = {
      {0.1, u"0.1"},
      {123.456, u"123.456"},
      {100, u"100"},
      {1.0 / 3, u"0.333333333333333"},
      {0.00001, u"0.00001"},
      {0.00000015, u"0.00000015"},
      {-0.000003, u"-0.000003"},
      {1e15, u"1000000000000000"},
      {1e-20, u"0"},
      {std::nan(""), u"0"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_double(c.v).view(), c.text);
}

TEST(FormatNumber, SpecAndTypeBuildTheConversion) {
  EXPECT_EQ(format_number(42.5, u"3.1", u"f").view(), u"42.5");
  EXPECT_EQ(format_number(5.0, u"3.1", u"f").view(), u"5.0");
  // The width is a minimum, so 1 does not cut the four characters of 42.5.
  EXPECT_EQ(format_number(42.5, u"1.1", u"lf").view(), u"42.5");
  // Eight significant digits give the nine characters 3.1415927, and width 12 puts three blanks
  // before them.
  EXPECT_EQ(format_number(3.14159265358979, W(u"12.8"), W(u"g")).view(), u"   3.1415927");
  EXPECT_EQ(format_number(2.5, W(u"15"), W(u"f")).view(), u"       2.500000");
  // A print that fails gives the empty text.
  const WString failed = format_number(1.0, u"2000", u"f");
  EXPECT_EQ(failed.count, 0u);
  // An integer conversion is refused for a double.
  EXPECT_EQ(format_number(1.0, u"", u"I64u").count, 0u);
}

TEST(FormatValue, WidthsAndPadding) {
  EXPECT_EQ(format_value(7, u"02", u"I64u").view(), u"07");
  EXPECT_EQ(format_value(7, W(u"04"), W(u"I64u")).view(), u"0007");
  EXPECT_EQ(format_value(7, u"4", u"I64u").view(), u"   7");
  // The same 64 bits print as 2^64 - 1 or as -1; the type decides.
  EXPECT_EQ(format_value(-1, u"", u"I64u").view(), u"18446744073709551615");
  EXPECT_EQ(format_value(-1, u"", u"I64d").view(), u"-1");
  // Text passes through unchanged: neither the width 04 nor the unknown type zz has an effect or
  // makes it fail.
  EXPECT_EQ(format_text_value(W(u"abc"), W(u"04"), W(u"zz")).view(), u"abc");
}

Int64Array ints(std::initializer_list<int64_t> v) { return make_array<int64_t>(v); }

TEST(FormatLists, TabJoinedElements) {
  const Int64Array v = ints({3, 10, 7});
  EXPECT_EQ(format_integer_list(v, W(u"DEF"), W(u"DEF")).view(), u"3\t10\t7");
  EXPECT_EQ(format_integer_list(v, W(u"04"), W(u"DEF")).view(), u"0003\t0010\t0007");
  // "DEF" as spec forces the plain unsigned conversion whatever the type.
  EXPECT_EQ(format_integer_list(v, W(u"DEF"), W(u"x")).view(), u"3\t10\t7");
  // The marker is case-sensitive: "def" is a bad spec, so every element prints empty.
  EXPECT_EQ(format_integer_list(v, W(u"def"), W(u"DEF")).view(), u"\t\t");
  EXPECT_EQ(format_integer_list(Int64Array(), W(u"DEF"), W(u"DEF")).count, 0u);

  WStringArray texts;
  // Element 1 stays empty and still gets its place, which gives the two tabs in a row.
  ASSERT_TRUE(texts.resize(3));
  texts.data[0] = W(u"a");
  texts.data[2] = W(u"c");
  EXPECT_EQ(join_text_list(texts, W(u""), W(u"")).view(), u"a\t\tc");
  EXPECT_EQ(join_text_list(WStringArray(), W(u""), W(u"")).count, 0u);

  EXPECT_EQ(format_vector(make_array<double>({1.5})).view(), u"1.5");
  EXPECT_EQ(format_vector(make_array<double>({1.5, -2, 1e-20})).view(), u"1.5\t-2\t0");
  EXPECT_EQ(format_vector(DoubleArray()).count, 0u);
}

TEST(FormatMatrix, RowsByCrLfWithoutFinalLineEnd) {
  Matrix m;
  ASSERT_TRUE(m.resize(2, 2));
  m.at(0, 0) = 1;
  m.at(0, 1) = 2;
  m.at(1, 0) = 3.5;
  m.at(1, 1) = 4;
  EXPECT_EQ(format_matrix(m).view(), u"1\t2\r\n3.5\t4");
  Matrix column;
  ASSERT_TRUE(column.resize(3, 1));
  column.fill(0.25);
  EXPECT_EQ(format_matrix(column).view(), u"0.25\r\n0.25\r\n0.25");
  EXPECT_EQ(format_matrix(Matrix()).count, 0u);
}

TEST(RoundDecimal, HalvesGoUp) {
  // 0.0625 is exact in binary, so this is a true tie at the third decimal. Halves go toward plus
  // infinity: 62.5 thousandths become 63, but -62.5 become -62.
  EXPECT_DOUBLE_EQ(round_decimal(0.0625), 0.063);
  EXPECT_DOUBLE_EQ(round_decimal(-0.0625), -0.062);
  EXPECT_DOUBLE_EQ(round_decimal(3.14159), 3.142);
  EXPECT_DOUBLE_EQ(round_decimal(2), 2);
}

TEST(RoundDecimal, ToTwoDecimalsHalvesGoUp) {
  struct Case {
    double x;
    int n;
    double expected;
  };
  // With two decimals -0.125 is -12.5 hundredths and goes up to -12. A count of -1 returns 0.5 as
  // it is, where rounding to tens would give 0.
  const Case cases[] = {{9.5, 2, 9.5},       {1.005001, 2, 1.01}, {-0.125, 2, -0.12}, {33.3333, 2, 33.33},
                        {2.0 / 3.0, 0, 1.0}, {0.5, 16, 0.5},      {0.5, -1, 0.5}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(round_decimals(c.x, c.n), c.expected) << c.x << " " << c.n;
}

TEST(Texts, CharFollowedByString) {
  EXPECT_EQ(wstring_from_char_and_string(u'#', W(u"abc")).view(), u"#abc");
  const WString one = wstring_from_char_and_string(u'x', WString());
  EXPECT_EQ(one.view(), u"x");
  // The count includes the closing NUL, the view does not.
  EXPECT_EQ(one.count, 2u);
}

}  // namespace

}  // namespace number_format_test
