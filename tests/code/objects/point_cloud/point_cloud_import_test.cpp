// The layouts a point-cloud import offers and what it makes of the columns.
#include "code/objects/point_cloud/point_cloud_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace point_cloud_import_test {

namespace {

std::vector<std::u16string> names(const DynArray<const PointCloudLayout*>& layouts) {
  std::vector<std::u16string> out;
  for (uint64_t i = 0; i < layouts.count; ++i) out.emplace_back(layouts[i]->name);
  return out;
}

DoubleArray array_of(const std::vector<double>& v) {
  DoubleArray a;
  for (double x : v) a.push_back(x);
  return a;
}

std::vector<double> vec(const DoubleArray& a) { return std::vector<double>(a.data, a.data + a.count); }

// Refusing values removes the V and V=Z layouts, and refusing colours removes the RGB ones; both
// leave XY and XYZ. The lists are compared element by element, so the order of the offer counts as
// well.
TEST(PointCloudImport, OfferedLayoutsFollowTheTwoRestrictions) {
  struct Case {
    bool no_values, no_colours;
    std::vector<std::u16string> offered;
  };
  const Case cases[] = {
      {false, false, {u"XY", u"XY V", u"XY RGB", u"XYZ", u"XYZ V", u"XYZ V=Z", u"XYZ RGB"}},
      {true, false, {u"XY", u"XY RGB", u"XYZ", u"XYZ RGB"}},
      {false, true, {u"XY", u"XY V", u"XYZ", u"XYZ V", u"XYZ V=Z"}},
      {true, true, {u"XY", u"XYZ"}},
  };
  for (const Case& c : cases) EXPECT_EQ(names(offered_point_cloud_layouts(c.no_values, c.no_colours)), c.offered);
}

// The result is the layout's code, not its position in the offer: XYZ RGB is fourth here but gives
// 7. Zero means no match, which covers a layout held back by the restrictions, different letter
// case and an empty text.
TEST(PointCloudImport, TheChosenTextMustEqualAnOfferedName) {
  const auto offered = offered_point_cloud_layouts(true, false);
  EXPECT_EQ(chosen_point_cloud_layout(offered, wstring_from_utf16(u"XYZ RGB")), 7);
  EXPECT_EQ(chosen_point_cloud_layout(offered, wstring_from_utf16(u"XYZ V")), 0);
  EXPECT_EQ(chosen_point_cloud_layout(offered, wstring_from_utf16(u"xyz")), 0);
  EXPECT_EQ(chosen_point_cloud_layout(offered, WString()), 0);
}

// Layouts without a z column get zeros of the same length, and code 6 uses its third column for
// both z and v. Outputs that a layout does not supply stay empty.
TEST(PointCloudImport, ColumnsGoToTheirOutputsWithZAndVDerived) {
  struct Case {
    int code;
    int columns;
    std::vector<double> z, v, r;
  };
  const Case cases[] = {
      {1, 2, {0, 0}, {}, {}}, {2, 3, {0, 0}, {5, 6}, {}}, {3, 5, {0, 0}, {}, {5, 6}},
      {4, 3, {5, 6}, {}, {}}, {6, 3, {5, 6}, {5, 6}, {}}, {7, 6, {5, 6}, {}, {7, 8}},
  };
  for (const Case& c : cases) {
    const PointCloudLayout* layout = point_cloud_layout(c.code);
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->column_count, c.columns);
    DynArray<DoubleArray> values;
    values.resize(static_cast<uint64_t>(c.columns));
    values[0] = array_of({1, 2});
    values[1] = array_of({3, 4});
    // Columns from the third on hold distinct pairs: {5, 6}, then {7, 8}, and so on. Red is
    // therefore {5, 6} for code 3, where it follows y, and {7, 8} for code 7, where it follows z.
    for (int i = 2; i < c.columns; ++i)
      values[static_cast<uint64_t>(i)] = array_of({5.0 + (i - 2) * 2, 6.0 + (i - 2) * 2});
    PointCloudColumns out;
    ASSERT_TRUE(fill_point_cloud_columns(*layout, values, out)) << c.code;
    EXPECT_EQ(vec(out.x), (std::vector<double>{1, 2}));
    EXPECT_EQ(vec(out.z), c.z) << c.code;
    EXPECT_EQ(vec(out.v), c.v) << c.code;
    EXPECT_EQ(vec(out.r), c.r) << c.code;
  }
}

// Rounding comes before the range check, so 255.4 passes as 255 while 255.5 becomes 256 and fails.
// The rounded numbers are written back even on failure. -0.4 rounds to negative zero, which is
// within range, but -0.5 rounds to -1.
TEST(PointCloudImport, ColoursRoundHalfAwayFromZeroAndMustFitABytes) {
  struct Case {
    double red;
    bool ok;
    double rounded;
  };
  const Case cases[] = {
      {255.4, true, 255}, {255.5, false, 256}, {-0.4, true, -0.0}, {-0.5, false, -1}, {12.5, true, 13}};
  for (const Case& c : cases) {
    PointCloudColumns columns;
    columns.r = array_of({c.red});
    columns.g = array_of({0});
    // A NaN colour must neither fail the check nor be replaced, so each case carries one in blue.
    columns.b = array_of({std::nan("")});
    EXPECT_EQ(round_and_check_colours(columns), c.ok) << c.red;
    EXPECT_EQ(columns.r[0], c.rounded) << c.red;
    EXPECT_TRUE(std::isnan(columns.b[0]));
  }
  // Columns without colours have nothing to check and pass.
  PointCloudColumns no_colours;
  no_colours.x = array_of({1});
  EXPECT_TRUE(round_and_check_colours(no_colours));
}

// Surfaces are joined one after another, each with its vertices in stored order: 4 + 3 gives 7
// points. They bring no values, so v stays empty.
TEST(PointCloudImport, SurfaceVerticesJoinInReadingOrder) {
  SurfaceArray surfaces;
  surfaces.resize(2);
  surfaces[0].x = array_of({1, 2, 3, 4});
  surfaces[0].y = array_of({0, 0, 0, 0});
  surfaces[0].z = array_of({0, 0, 0, 0});
  surfaces[1].x = array_of({5, 6, 7});
  surfaces[1].y = array_of({1, 1, 1});
  surfaces[1].z = array_of({2, 2, 2});
  PointCloudColumns out;
  ASSERT_TRUE(surface_vertices_as_columns(surfaces, out));
  EXPECT_EQ(vec(out.x), (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(out.z.count, 7u);
  EXPECT_EQ(out.v.count, 0u);
}

}  // namespace

}  // namespace point_cloud_import_test
