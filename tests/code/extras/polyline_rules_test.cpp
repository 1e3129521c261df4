// The polyline editor's rules without a view: cells, scalars, colours,
// grid text, import filtering, export bytes and the editing steps on a
// stand-in view where one pixel is 0.1 units of the plane z = 0.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "code/extras/polyline_rules.h"
#include "core/text_file.h"
#include "support/test_support.h"

namespace polyline_rules_test {

namespace {

// Builds one matrix row per inner list, in the order given. The calls below pass rows of x, y, z.
// An empty outer list returns the matrix as it was constructed, with nothing appended.
Matrix points_of(const std::vector<std::vector<double>>& rows) {
  Matrix m;
  for (const auto& r : rows) {
    DoubleArray row;
    for (double v : r) row.push_back(v);
    m.append_row(row);
  }
  return m;
}

// Copies the first count elements into a vector, so that a failed EXPECT_EQ prints the contents
// and an array with a count of 0 compares equal to {}.
std::vector<int64_t> ids(const Int64Array& a) { return std::vector<int64_t>(a.data, a.data + a.count); }
std::vector<double> values(const DoubleArray& a) { return std::vector<double>(a.data, a.data + a.count); }

// Pixel (x, y) is the plane point (x / 10, y / 10, 0); a point is near when
// its pixel lies closer than 10 pixels.
class PlaneView : public PolylineViewProbe {
 public:
  // Keeps a reference and not a copy. The matrix must outlive the view, and each edit the rules
  // make is seen by the next near_points call without telling the view.
  explicit PlaneView(const Matrix& p) : points(p) {}
  // Counts the call before deciding, so refused picks are counted too. On refusal local is left
  // unwritten, and callers have to look at the result first.
  bool pick(int x, int y, double local[3]) override {
    ++picks;
    if (x >= 1000) return false;  // nothing to pick there
    local[0] = x / 10.0;
    local[1] = y / 10.0;
    local[2] = 0;
    return true;
  }
  // Converts each point back to pixels (plane value times 10) and measures the distance there. The
  // comparison is strict, so a point exactly at the limit is not near. Rows come back in ascending
  // order, and a point under the cursor is listed even while it is the one being dragged.
  Int64Array near_points(int x, int y) override {
    Int64Array near;
    for (uint64_t i = 0; !points.is_empty() && i < points.rows; ++i) {
      if (std::hypot(points.at(i, 0) * 10 - x, points.at(i, 1) * 10 - y) < kPolylineNearPixels) near.push_back(i);
    }
    return near;
  }
  bool objects_mode() override { return objects; }

  const Matrix& points;
  bool objects = false;
  // The search test sets this back to 0 between calls to count how many pixels a search tried.
  int picks = 0;
};

// An open line of n points has n - 1 handles, one for each segment, named by the segment's first
// point: 3 points give {0, 1}. Closing repeats id 0 at the end of both cells, but only from 3
// points on. Counts of 0 and 1 are covered because the count is unsigned and n - 1 would wrap
// around at 0.
TEST(PolylineCells, LineAndHandleIdsForTwoAndThreePointsOpenAndClosed) {
  struct Case {
    uint64_t count;
    bool closed;
    std::vector<int64_t> line, handles;
  } cases[] = {
      {2, true, {0, 1}, {0, 1}},          // two points never close
      {3, true, {0, 1, 2, 0}, {0, 1, 2, 0}},
      {2, false, {0, 1}, {0}},
      {3, false, {0, 1, 2}, {0, 1}},
      {1, false, {0}, {}},
      {0, true, {}, {}},
      {0, false, {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ids(polyline_line_cell(c.count, c.closed)), c.line) << c.count << " closed " << c.closed;
    EXPECT_EQ(ids(polyline_handle_cell(c.count, c.closed)), c.handles) << c.count << " closed " << c.closed;
  }
}

// The plain value is 127, a hovered or preview point gets 0, and a dragged or marked point gets
// 255. A preview adds one entry directly after the selected point: index 1 of 3 points gives four
// scalars with the 0 in position 2. An index of -1 must leave the entries alone, even in dragging
// mode.
TEST(PolylineScalars, ByModeSelectionAndPreview) {
  struct Case {
    const char* what;
    PolylineSelection selection;
    std::vector<double> scalars;
  } cases[] = {
      {"nothing selected", {kPolylineIdle, -1, false}, {127, 127, 127}},
      {"hovered point", {kPolylineIdle, 1, false}, {127, 0, 127}},
      {"preview after point 1", {kPolylineIdle, 1, true}, {127, 127, 0, 127}},
      {"preview on the closing segment", {kPolylineIdle, 2, true}, {127, 127, 127, 0}},
      {"dragged point", {kPolylineDragging, 2, false}, {127, 127, 255}},
      {"marked for deletion", {kPolylineMarkedForDelete, 0, false}, {255, 127, 127}},
      {"dragging without a point", {kPolylineDragging, -1, false}, {127, 127, 127}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(values(polyline_point_scalars(3, c.selection)), c.scalars) << c.what;
  }
  DoubleArray s;
  for (double v : {127.0, 0.0, 255.0}) s.push_back(v);
  // Each handle takes the mean of its segment's two ends, and the last one wraps to the first
  // point: (127 + 0) / 2 = 63.5, (0 + 255) / 2 = 127.5, (255 + 127) / 2 = 191.
  EXPECT_EQ(values(polyline_handle_scalars(s)), (std::vector<double>{63.5, 127.5, 191}));
}

TEST(PolylineDisplay, PreviewPointIsTheMiddleOfTheSelectedSegmentAndHandlesWrap) {
  const Matrix drawn = points_of({{0, 0, 0}, {2, 0, 0}, {2, 4, 0}});
  // Index 2 is the last point, so its segment runs back to point 0: the middle of (2, 4) and (0,
  // 0) is (1, 2). Without the preview flag the same index adds no row.
  const Matrix display = polyline_display_points(drawn, {kPolylineIdle, 2, true});
  ASSERT_EQ(display.rows, 4u);
  EXPECT_EQ(display.at(3, 0), 1);  // middle of point 2 and point 0
  EXPECT_EQ(display.at(3, 1), 2);
  EXPECT_EQ(polyline_display_points(drawn, {kPolylineIdle, 2, false}).rows, 3u);
  // One handle comes back per point, including the one on the closing segment. This function has
  // no closed argument; for an open line the handle cell leaves the last one out.
  const Matrix handles = polyline_handle_points(drawn);
  ASSERT_EQ(handles.rows, 3u);
  EXPECT_EQ(handles.at(0, 0), 1);
  EXPECT_EQ(handles.at(1, 1), 2);
  EXPECT_EQ(handles.at(2, 0), 1);  // wraps to point 0
  EXPECT_EQ(handles.at(2, 1), 2);
}

// The three scalars are the values polyline_point_scalars hands out, so 0 shows the complement,
// 127 the line's own colour and 255 grey. Channels are scaled from 0..255 to 0..1: 51 / 255 = 0.2,
// and its complement is 1 - 0.2 = 0.8.
TEST(PolylineColours, ComplementLineColourAndGrey) {
  const uint64_t rgb[3] = {255, 0, 51};
  PolylineColourPoint p[3];
  polyline_colour_points(rgb, p);
  EXPECT_EQ(p[0].scalar, 0);
  EXPECT_EQ(p[1].scalar, 127);
  EXPECT_EQ(p[2].scalar, 255);
  EXPECT_DOUBLE_EQ(p[0].rgb[0], 0);
  EXPECT_DOUBLE_EQ(p[0].rgb[1], 1);
  EXPECT_DOUBLE_EQ(p[0].rgb[2], 0.8);
  EXPECT_DOUBLE_EQ(p[1].rgb[2], 0.2);
  for (double v : p[2].rgb) EXPECT_DOUBLE_EQ(v, 0.5);
}

// Accepted text is rounded to three decimals, with a comma or a point as the decimal mark. Leading
// blanks pass, while trailing letters, non-finite words and numbers too large for a double are
// refused. The expected -0.0 also matches +0.0, because the two compare equal.
TEST(PolylineGrid, CellTextsAreRoundedOrRefused) {
  struct Case {
    const char* text;
    bool accepted;
    double value;
  } cases[] = {
      {"1.23456", true, 1.235}, {"-0.0004", true, -0.0}, {"12abc", false, 0}, {"  7.5", true, 7.5},
      {"-2,75", true, -2.75},
      {"2.0005", true, 2.001},  {"abc", false, 0},       {"", false, 0},      {"nan", false, 0},
      {"inf", false, 0},        {"-inf", false, 0},      {"1e999", false, 0},
  };
  for (const auto& c : cases) {
    // A start value that no case produces, so the second check shows that refused text leaves the
    // caller's variable untouched.
    double v = -42;
    EXPECT_EQ(polyline_cell_value(wstring_from_narrow(c.text), v), c.accepted) << c.text;
    EXPECT_EQ(v, c.accepted ? c.value : -42) << c.text;
  }
  // All four results fit (first - second - 10) / 4 in whole numbers, with negatives raised to 0:
  // (430 - 20 - 10) / 4 = 100, (12 - 10) / 4 = 0, and 5 - 15 - 10 = -20 gives 0.
  EXPECT_EQ(polyline_grid_column_width(410, 0), 100);
  EXPECT_EQ(polyline_grid_column_width(430, 20), 100);
  EXPECT_EQ(polyline_grid_column_width(12, 0), 0);
  EXPECT_EQ(polyline_grid_column_width(5, 15), 0);
}

TEST(PolylineGrid, DisplayPositionCountsFromTheBottom) {
  int x = -1, y = -1;
  // The row is flipped as height - 1 - y, here 100 - 1 - 0 = 99. Valid rows are therefore 0 to
  // height - 1, which is why y = 100 is refused below and a height of 0 refuses every row.
  EXPECT_TRUE(polyline_display_position(5, 0, 100, x, y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 99);
  EXPECT_FALSE(polyline_display_position(5, 100, 100, x, y));
  EXPECT_FALSE(polyline_display_position(-1, 5, 100, x, y));
  EXPECT_FALSE(polyline_display_position(5, 5, 0, x, y));
}

// One bad value drops the whole row, so the columns stay aligned: row 2 goes for its z, row 3 for
// its y, and rows 1 and 4 remain. The count of 2 also shows that the earlier point (9, 9, 9) is
// replaced and not kept in front.
TEST(PolylineImport, DropsRowsWithMissingOrNonFiniteValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  DoubleArray x, y, z;
  for (double v : {1.0, 2.0, 3.0, 4.0}) x.push_back(v);
  for (double v : {10.0, 20.0, inf, 40.0}) y.push_back(v);
  for (double v : {100.0, nan, 300.0, 400.0}) z.push_back(v);
  Matrix points = points_of({{9, 9, 9}});
  ASSERT_EQ(polyline_points_from_columns(x, y, z, points), PolylineImport::kOk);
  ASSERT_EQ(points.rows, 2u);
  ASSERT_EQ(points.cols, 3u);
  EXPECT_EQ(points.at(0, 0), 1);
  EXPECT_EQ(points.at(1, 0), 4);
  EXPECT_EQ(points.at(1, 2), 400);
}

TEST(PolylineImport, FailuresLeaveThePointsAsTheyWere) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  DoubleArray empty, one, two, nans;
  one.push_back(1);
  two.push_back(1);
  two.push_back(2);
  nans.push_back(nan);
  struct Case {
    // The cases refer to the arrays above instead of copying them, so those must stay alive and
    // unchanged until the loop ends.
    const DoubleArray &x, &y, &z;
    PolylineImport result;
  } cases[] = {
      {empty, empty, empty, PolylineImport::kDataNotFound},
      {one, two, one, PolylineImport::kInvalidFile},
      {nans, one, one, PolylineImport::kDataNotFound},
  };
  for (const auto& c : cases) {
    Matrix points = points_of({{9, 8, 7}});
    EXPECT_EQ(polyline_points_from_columns(c.x, c.y, c.z, points), c.result);
    ASSERT_EQ(points.rows, 1u);
    EXPECT_EQ(points.at(0, 2), 7);
  }
}

TEST(PolylineExport, TextMatchesTheExpectedFileByteForByte) {
  const Matrix points = points_of({{1.5, -2, 0.001}, {1e6, 0.1, -3.25}, {0, 0, 123456.789}});
  testsupport::TempDir dir;
  // Asserted so that a failed write stops here and is not reported as a difference in content. The
  // comparison reads raw bytes, so line endings and the number format both count.
  ASSERT_TRUE(write_text_file(polyline_export_text(points), wstring_from_narrow(dir.file("out.txt").c_str())));
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("out.txt")),
            testsupport::read_file_bytes(testsupport::data_path("extras/polyline_export.txt")));
}

// The target must be one step before or after the dragged point, counted modulo n: for point 4 of
// 5 the next is (4 + 1) % 5 = 0, for point 0 the previous is 4. Other near points are ignored, and
// -1 means that the drop merges nothing.
TEST(PolylineMerge, DropOnARingNeighbourOnly) {
  struct Case {
    std::vector<int64_t> near;
    int64_t selected;
    uint64_t n;
    int64_t target;
  } cases[] = {
      {{2, 3}, 2, 5, 3},   // the dragged point itself is passed over
      {{3, 4}, 2, 5, 3},
      {{0}, 4, 5, 0},      // last onto first, also for an open line
      {{4}, 0, 5, 4},
      {{0, 1}, 3, 5, -1},  // not neighbours
      {{1}, -1, 5, -1},
      {{1}, 0, 2, 1},
      {{}, 2, 5, -1},
  };
  for (const auto& c : cases) {
    Int64Array near;
    for (int64_t v : c.near) near.push_back(v);
    EXPECT_EQ(polyline_merge_target(near, c.selected, c.n), c.target) << c.selected;
  }
}

TEST(PolylineEditing, RightClicksOnEmptySpaceAppendPoints) {
  Matrix points;
  PlaneView view(points);
  PolylineSelection sel;
  // The press only changes the selection; the point is added on release. The results are bit
  // flags, so the release reports both changes in one value.
  EXPECT_EQ(polyline_right_down(points, true, sel, view, 100, 100), kPolylineSelectionChanged);
  EXPECT_EQ(polyline_right_up(points, sel, view, 100, 100), kPolylinePointsChanged | kPolylineSelectionChanged);
  ASSERT_EQ(points.rows, 1u);
  EXPECT_EQ(points.at(0, 0), 10);
  // 200 pixels from the first point, well outside the near distance, so this click appends and
  // does not grab the existing point.
  polyline_right_down(points, true, sel, view, 300, 100);
  polyline_right_up(points, sel, view, 300, 100);
  ASSERT_EQ(points.rows, 2u);
  EXPECT_EQ(points.at(1, 0), 30);
  EXPECT_EQ(sel.mode, kPolylineIdle);
  EXPECT_EQ(sel.index, -1);
}

TEST(PolylineEditing, HoverPreviewsAndRightDownInsertsAtTheSegmentMiddleThenDrags) {
  Matrix points = points_of({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}});
  PlaneView view(points);
  PolylineSelection sel;
  // Over the middle of segment 1 (x = 40, y = 20).
  EXPECT_EQ(polyline_mouse_motion(points, false, sel, view, 400, 200), kPolylineSelectionChanged);
  EXPECT_EQ(sel.index, 1);
  EXPECT_TRUE(sel.insert_preview);
  // Repeating the same motion reports no change, which spares the caller a redraw.
  EXPECT_EQ(polyline_mouse_motion(points, false, sel, view, 400, 200), kPolylineNoChange);
  // Over a point: the point, no preview.
  polyline_mouse_motion(points, false, sel, view, 402, 3);
  EXPECT_EQ(sel.index, 1);
  EXPECT_FALSE(sel.insert_preview);

  // The last hover left point 1 selected without a preview, so the press has to find the segment
  // from its own position. The new point goes in at row index + 1 = 2 and is selected for dragging
  // at once.
  EXPECT_EQ(polyline_right_down(points, false, sel, view, 400, 200), kPolylinePointsChanged | kPolylineSelectionChanged);
  ASSERT_EQ(points.rows, 4u);
  EXPECT_EQ(points.at(2, 0), 40);
  EXPECT_EQ(points.at(2, 1), 20);
  EXPECT_EQ(sel.index, 2);
  EXPECT_EQ(sel.mode, kPolylineDragging);
  // Only the points flag is set: the same point stays selected while it moves.
  EXPECT_EQ(polyline_mouse_motion(points, false, sel, view, 500, 250), kPolylinePointsChanged);
  EXPECT_EQ(points.at(2, 0), 50);
  EXPECT_EQ(points.at(2, 1), 25);
  // The release applies its own position too, so x ends at 52 and not at the 50 of the last
  // motion. No neighbour is near, so nothing merges.
  polyline_right_up(points, sel, view, 520, 250);
  EXPECT_EQ(points.at(2, 0), 52);
  EXPECT_EQ(points.rows, 4u);
}

TEST(PolylineEditing, DropOntoTheNextPointMergesTheTwo) {
  Matrix points = points_of({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}});
  PlaneView view(points);
  PolylineSelection sel;
  polyline_right_down(points, true, sel, view, 200, 0);  // point 2
  ASSERT_EQ(sel.index, 2);
  // The neighbour's row is removed and the dragged point takes its place, leaving x = 0, 10, 30,
  // 40.
  polyline_right_up(points, sel, view, 300, 0);          // onto point 3
  ASSERT_EQ(points.rows, 4u);
  EXPECT_EQ(points.at(2, 0), 30);
  EXPECT_EQ(points.at(3, 0), 40);
  // Last onto first in an open line.
  polyline_right_down(points, false, sel, view, 400, 0);
  ASSERT_EQ(sel.index, 3);
  // Row 0 is removed and the dragged point, moved to x = 0, stays last. The order is now 10, 30,
  // 0, so a merge across the ends shifts every index down by one.
  polyline_right_up(points, sel, view, 0, 0);
  ASSERT_EQ(points.rows, 3u);
  EXPECT_EQ(points.at(0, 0), 10);
  EXPECT_EQ(points.at(2, 0), 0);
}

TEST(PolylineEditing, DeleteHeldMarksAndReleaseRemovesThePointUnderTheCursor) {
  Matrix points = points_of({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
  PlaneView view(points);
  PolylineSelection sel;
  EXPECT_EQ(polyline_delete_down(sel, view, 100, 0), kPolylineSelectionChanged);
  EXPECT_EQ(sel.mode, kPolylineMarkedForDelete);
  EXPECT_EQ(sel.index, 1);
  // Released over another point: that one goes.
  EXPECT_EQ(polyline_delete_up(points, sel, view, 200, 0), kPolylinePointsChanged | kPolylineSelectionChanged);
  ASSERT_EQ(points.rows, 2u);
  EXPECT_EQ(points.at(1, 0), 10);
  EXPECT_EQ(sel.mode, kPolylineIdle);
  // Not held: a release does nothing.
  EXPECT_EQ(polyline_delete_up(points, sel, view, 0, 0), kPolylineNoChange);
  // Held over empty space: nothing marked.
  polyline_delete_down(sel, view, 600, 600);
  EXPECT_EQ(sel.mode, kPolylineIdle);
  EXPECT_EQ(sel.index, -1);
}

TEST(PolylineEditing, WithoutAPickNothingHappens) {
  Matrix points = points_of({{0, 0, 0}, {10, 0, 0}});
  PlaneView view(points);
  PolylineSelection sel;
  // From x = 1000 on the view refuses to pick. Each handler must then give up before it touches
  // the points or the selection.
  EXPECT_EQ(polyline_right_down(points, false, sel, view, 1200, 0), kPolylineNoChange);
  EXPECT_EQ(polyline_right_up(points, sel, view, 1200, 0), kPolylineNoChange);
  EXPECT_EQ(polyline_mouse_motion(points, false, sel, view, 1200, 0), kPolylineNoChange);
  EXPECT_EQ(polyline_delete_down(sel, view, 1200, 0), kPolylineNoChange);
  EXPECT_EQ(points.rows, 2u);
}

TEST(PolylineEditing, ObjectsModeHoversNothingAndSearchesThreePixels) {
  Matrix points = points_of({{0, 0, 0}, {40, 0, 0}});
  PlaneView view(points);
  view.objects = true;
  PolylineSelection sel;
  // This pixel is the middle of the only segment and would give a preview in the normal mode. The
  // single pick counted below shows that no search around the cursor was started.
  EXPECT_EQ(polyline_mouse_motion(points, false, sel, view, 200, 0), kPolylineNoChange);
  EXPECT_EQ(view.picks, 1);
  view.picks = 0;
  EXPECT_EQ(polyline_first_candidate_segment(points, false, view, 200, 0), 0);
  view.picks = 0;
  // Far from the segment: every offset of the 3-pixel disc is tried.
  EXPECT_EQ(polyline_first_candidate_segment(points, false, view, 200, 300), -1);
  // One pick for the cursor and one for each other whole-pixel offset within radius 3: 29 grid
  // points satisfy x * x + y * y <= 9, less the centre gives 28. With radius 10 there are 317,
  // which gives the 316 below.
  EXPECT_EQ(view.picks, 1 + 28);
  view.objects = false;
  view.picks = 0;
  EXPECT_EQ(polyline_first_candidate_segment(points, false, view, 200, 300), -1);
  EXPECT_EQ(view.picks, 1 + 316);
  // Offsets with a negative coordinate are skipped.
  view.picks = 0;
  EXPECT_EQ(polyline_first_candidate_segment(points, false, view, 0, 300), -1);
  EXPECT_LT(view.picks, 1 + 316);
}

}  // namespace

}  // namespace polyline_rules_test
