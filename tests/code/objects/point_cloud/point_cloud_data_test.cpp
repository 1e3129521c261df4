// The point-cloud edits of the tools: appending imports with their fill
// rules, deleting rows, appending picks, and the table's cells.
#include "code/objects/point_cloud/point_cloud_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace point_cloud_data_test {

namespace {

std::u16string str(const WString& s) { return std::u16string(s.view()); }

std::vector<double> values_of(const PointCloudData& cloud) {
  std::vector<double> v;
  for (uint64_t i = 0; i < cloud.values.count; ++i) v.push_back(cloud.values[i]);
  return v;
}

// A cloud without three colour columns yields an empty list, so a case can expect {} for "no
// colours" without touching the matrix.
std::vector<uint64_t> reds_of(const PointCloudData& cloud) {
  std::vector<uint64_t> v;
  if (cloud.colours.cols == 3) {
    for (uint64_t i = 0; i < cloud.colours.rows; ++i) v.push_back(cloud.colours.at(i, 0));
  }
  return v;
}

// Every column is a different function of k = start + row, so a value found in the wrong column or
// row shows up. With start 1, row 1 has k = 2: y 2.5, V 20 and colour (2, 4, 6).
PointCloudColumns columns(uint64_t n, bool values, bool colours, double start) {
  PointCloudColumns c;
  for (uint64_t i = 0; i < n; ++i) {
    const double k = start + static_cast<double>(i);
    c.x.push_back(k);
    c.y.push_back(k + 0.5);
    c.z.push_back(-k);
    if (values) c.v.push_back(10 * k);
    if (colours) {
      c.r.push_back(k);
      c.g.push_back(2 * k);
      c.b.push_back(3 * k);
    }
  }
  return c;
}

PointCloudData cloud(uint64_t n, bool values, bool colours) {
  PointCloudData made;
  // EXPECT_TRUE is needed here because the ASSERT macros return without a value, which a function
  // returning a cloud can't do.
  EXPECT_TRUE(point_cloud_from_columns(columns(n, values, colours, 1), made));
  return made;
}

// When just one side has values or colours, the other side's rows are filled with zeros so that
// there is still one entry per point. The started flag reports that the import brought values to a
// cloud that had none, an empty cloud included; colours arriving on a plain cloud do not set it.
TEST(PointCloudData, AppendingFillsMissingValuesOrColoursWithZero) {
  struct Case {
    const char* what;
    uint64_t n;
    bool cloud_values, cloud_colours, import_values, import_colours;
    std::vector<double> values;
    std::vector<uint64_t> reds;
    bool started;
  };
  const Case cases[] = {
      {"XYZ onto values", 3, true, false, false, false, {10, 20, 30, 0, 0}, {}, false},
      {"XYZ V onto plain", 3, false, false, true, false, {0, 0, 0, 1000, 1010}, {}, true},
      {"XYZ onto colours", 3, false, true, false, false, {}, {1, 2, 3, 0, 0}, false},
      {"RGB onto plain", 3, false, false, false, true, {}, {0, 0, 0, 100, 101}, false},
      {"V onto values", 3, true, false, true, false, {10, 20, 30, 1000, 1010}, {}, false},
      {"V onto empty cloud", 0, false, false, true, false, {1000, 1010}, {}, true},
      {"plain onto plain", 3, false, false, false, false, {}, {}, false},
  };
  for (const Case& c : cases) {
    PointCloudData data = cloud(c.n, c.cloud_values, c.cloud_colours);
    bool started = false;
    // Imported rows start at k = 100, so their values are 1000 and 1010 and their reds 100 and
    // 101, well apart from the cloud's own 1 to 3.
    ASSERT_TRUE(append_point_cloud_import(data, columns(2, c.import_values, c.import_colours, 100), started)) << c.what;
    EXPECT_EQ(data.point_count(), c.n + 2) << c.what;
    // Row n is the first one after the cloud's own points, so this shows that the import goes at
    // the end.
    EXPECT_EQ(data.points.at(c.n, 0), 100) << c.what;
    EXPECT_EQ(values_of(data), c.values) << c.what;
    EXPECT_EQ(reds_of(data), c.reds) << c.what;
    EXPECT_EQ(started, c.started) << c.what;
  }
}

TEST(PointCloudData, ImportWithUnequalCoordinateColumnsChangesNothing) {
  PointCloudData data = cloud(3, true, false);
  PointCloudColumns bad = columns(2, false, false, 5);
  bad.z.push_back(9);
  // Starting from true shows that a refused import also resets the flag.
  bool started = true;
  EXPECT_FALSE(append_point_cloud_import(data, bad, started));
  EXPECT_EQ(data.point_count(), 3u);
  EXPECT_FALSE(started);
}

// Extra columns of the wrong length do not fail the load; the points are kept and the extras
// dropped. One surplus green entry is enough to lose all the colours.
TEST(PointCloudData, RecordsWithoutOneValueOrColourPerPointDropThem) {
  PointCloudColumns c = columns(3, true, true, 1);
  c.v.push_back(7);
  c.g.push_back(1);
  PointCloudData data;
  ASSERT_TRUE(point_cloud_from_columns(c, data));
  EXPECT_EQ(data.point_count(), 3u);
  EXPECT_FALSE(data.has_values());
  EXPECT_FALSE(data.has_colours());

  PointCloudData odd = cloud(3, true, true);
  // Four values for three points can't be matched up, so normalising empties them, while the
  // colours, which still fit, stay.
  odd.values.push_back(1);
  normalise_point_cloud(odd);
  EXPECT_EQ(odd.values.count, 0u);
  EXPECT_TRUE(odd.has_colours());
}

TEST(PointCloudData, DeletingSelectedRowsRemovesEachOnce) {
  PointCloudData data = cloud(6, true, false);
  Int64Array rows;
  // Row 2 is listed twice, and -1 and 99 lie outside the table, so just rows 2 and 5 go. Values 30
  // and 60 vanish with them, and the former row 3, with x = 4, moves up to row 2.
  for (int64_t r : {2, 2, 5, -1, 99}) rows.push_back(r);
  EXPECT_EQ(delete_point_rows(data, rows), 2u);
  EXPECT_EQ(values_of(data), (std::vector<double>{10, 20, 40, 50}));
  EXPECT_EQ(data.points.at(2, 0), 4);

  PointCloudData coloured = cloud(2, false, true);
  Int64Array all;
  // The rows come in descending order, so the result must not depend on the list being sorted.
  // Once no point is left, the cloud no longer counts as coloured.
  all.push_back(1);
  all.push_back(0);
  EXPECT_EQ(delete_point_rows(coloured, all), 2u);
  EXPECT_EQ(coloured.point_count(), 0u);
  EXPECT_FALSE(coloured.has_colours());
}

// A pick carries coordinates only, so its value or colour is copied from the last row to keep one
// entry per point. Here that is value 20, or colour (2, 4, 6), whose blue is checked as 6.
TEST(PointCloudData, PickedPointRepeatsTheLastValueOrColour) {
  PointCloudData with_values = cloud(2, true, false);
  ASSERT_TRUE(append_picked_point(with_values, 7, 8, 9));
  EXPECT_EQ(values_of(with_values), (std::vector<double>{10, 20, 20}));
  EXPECT_EQ(with_values.points.at(2, 2), 9);

  PointCloudData with_colours = cloud(2, false, true);
  ASSERT_TRUE(append_picked_point(with_colours, 7, 8, 9));
  EXPECT_EQ(reds_of(with_colours), (std::vector<uint64_t>{1, 2, 2}));
  EXPECT_EQ(with_colours.colours.at(2, 2), 6u);

  PointCloudData emptied = cloud(2, true, false);
  Int64Array rows;
  rows.push_back(0);
  rows.push_back(1);
  // With all rows gone there is no last value to repeat, so the next pick leaves a plain cloud of
  // one point.
  delete_point_rows(emptied, rows);
  ASSERT_TRUE(append_picked_point(emptied, 1, 2, 3));
  EXPECT_EQ(emptied.point_count(), 1u);
  EXPECT_FALSE(emptied.has_values());
}

// Three coordinate columns come first, followed by one for values or three for colours. A label or
// cell outside that range gives an empty text, for a negative row too.
TEST(PointCloudData, TableShowsLabelsAndCellsByKind) {
  const PointCloudData values = cloud(2, true, false);
  const PointCloudData colours = cloud(2, false, true);
  const PointCloudData plain = cloud(2, false, false);
  EXPECT_EQ(point_table_column_count(values), 4u);
  EXPECT_EQ(point_table_column_count(colours), 6u);
  EXPECT_EQ(point_table_column_count(plain), 3u);
  EXPECT_EQ(str(point_table_column_label(values, 3)), u"V");
  EXPECT_EQ(str(point_table_column_label(values, 4)), u"");
  EXPECT_EQ(str(point_table_column_label(colours, 5)), u"B");
  EXPECT_EQ(str(point_table_column_label(plain, 3)), u"");
  EXPECT_EQ(str(point_table_cell_text(values, 1, 1)), u"2.5");
  EXPECT_EQ(str(point_table_cell_text(values, 1, 3)), u"20");
  EXPECT_EQ(str(point_table_cell_text(colours, 1, 5)), u"6");
  EXPECT_EQ(str(point_table_cell_text(values, 2, 0)), u"");
  EXPECT_EQ(str(point_table_cell_text(values, -1, 0)), u"");
  EXPECT_EQ(str(point_table_cell_text(values, 0, 4)), u"");
}

// Typed numbers are rounded and held to 0 to 255. 12.5 tells the rounding rule apart: half to even
// would give 12, not 13. Text that is no number is refused, and the cell keeps its red of 1.
TEST(PointCloudData, TypedColoursAreClampedAndRoundedHalfAwayFromZero) {
  struct Case {
    const char16_t* text;
    bool stored;
    uint64_t red;
  };
  const Case cases[] = {{u"300", true, 255}, {u"-3", true, 0},   {u"12.5", true, 13}, {u"254.5", true, 255},
                        {u"0.4", true, 0},   {u"abc", false, 1}, {u"", false, 1}};
  for (const Case& c : cases) {
    PointCloudData data = cloud(1, false, true);
    EXPECT_EQ(set_point_table_cell(data, 0, 3, wstring_from_utf16(c.text)), c.stored);
    EXPECT_EQ(data.colours.at(0, 0), c.red) << str(wstring_from_utf16(c.text)).size();
  }
  EXPECT_EQ(typed_colour(std::nan("")), 0u);
}

// A cloud of two points with values has rows 0 and 1 and columns 0 to 3, so column 4, row 2 and
// row -1 are the first positions past its edges. The return value tells whether the cell was
// stored.
TEST(PointCloudData, TypedCellsOutsideTheTableAreIgnored) {
  PointCloudData data = cloud(2, true, false);
  EXPECT_TRUE(set_point_table_cell(data, 1, 0, wstring_from_utf16(u"-4.5")));
  EXPECT_EQ(data.points.at(1, 0), -4.5);
  EXPECT_TRUE(set_point_table_cell(data, 0, 3, wstring_from_utf16(u"7")));
  EXPECT_EQ(data.values[0], 7);
  EXPECT_FALSE(set_point_table_cell(data, 0, 4, wstring_from_utf16(u"7")));
  EXPECT_FALSE(set_point_table_cell(data, 2, 0, wstring_from_utf16(u"7")));
  EXPECT_FALSE(set_point_table_cell(data, -1, 0, wstring_from_utf16(u"7")));
}

// Unlike typed colours, stored ones drop the fraction and may exceed 255: 300.7 gives 300. Numbers
// too large for 64 bits stop at the maximum, since converting them directly is undefined in C++.
// The limit of 255 is applied when drawing.
TEST(PointCloudData, StoredColoursFromNumbers) {
  EXPECT_EQ(colour_from_number(std::nan("")), 0u);
  EXPECT_EQ(colour_from_number(-0.5), 0u);
  EXPECT_EQ(colour_from_number(300.7), 300u);
  EXPECT_EQ(colour_from_number(1e300), UINT64_MAX);
  EXPECT_EQ(drawn_colour(256), 255);
  EXPECT_EQ(drawn_colour(17), 17);
}

}  // namespace

}  // namespace point_cloud_data_test
