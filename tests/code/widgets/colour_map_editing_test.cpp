// The colour-map editor's rules: picking, inserting, deleting and sorting
// control points, its picture and the names a map may be saved under.
#include <gtest/gtest.h>

#include <string>

#include "code/widgets/colour_map_editing.h"
#include "code/widgets/colour_map_file.h"
#include "code/widgets/colour_map_points.h"
#include "ert/wide_text.h"
#include "support/test_support.h"

namespace colour_map_editing_test {

namespace {

WString w8(const std::string& s) { return widetext::wide(s); }

std::string row_text(const Int64Matrix& m, uint64_t r) {
  return std::to_string(m.at(r, 0)) + ":" + std::to_string(m.at(r, 1)) + "," + std::to_string(m.at(r, 2)) + "," +
         std::to_string(m.at(r, 3));
}

std::string positions(const Int64Matrix& m) {
  std::string out;
  for (uint64_t r = 0; r < m.rows; ++r) out += std::to_string(m.at(r, 0)) + " ";
  return out;
}

TEST(ColourMapEditor, PickClampsAndReachesFivePositions) {
  EXPECT_EQ(clamp_picture_x(-20), 0u);
  EXPECT_EQ(clamp_picture_x(0), 0u);
  EXPECT_EQ(clamp_picture_x(1), 1u);
  EXPECT_EQ(clamp_picture_x(510), 510u);
  EXPECT_EQ(clamp_picture_x(511), 511u);
  EXPECT_EQ(clamp_picture_x(900), 511u);

  const Int64Matrix points = map_of({{0, 0, 0, 0}, {5, 1, 1, 1}, {20, 2, 2, 2}, {24, 3, 3, 3}, {255, 9, 9, 9}});
  struct Case {
    int64_t position;
    int64_t row;
  } cases[] = {
      {0, 0}, {3, 1}, {2, 0},
      {10, 1}, {11, -1}, {22, 2},  // equally near 20 and 24: the first row
      {100, -1}, {250, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(pick_control_point(points, c.position), c.row) << c.position;
}

TEST(ColourMapEditor, InsertGoesHalfWayToTheNeighbour) {
  struct Case {
    Int64Matrix points;
    uint64_t current;
    int64_t new_row;
    std::string inserted;
  };
  Case cases[] = {
      // The built-in map with the point at 255 current.
      {default_color_map(), 5, 4, "229:255,127,0"},
      // Point 0 is never the neighbour below: the end 0 in k's own colour.
      {map_of({{0, 0, 0, 0}, {255, 200, 100, 50}}), 1, 0, "127:200,100,50"},
      {map_of({{0, 0, 0, 0}, {255, 201, 101, 51}}), 0, 1, "127:100,50,25"},
      // No neighbour and a point in the lower half: towards 255.
      {map_of({{0, 10, 10, 10}, {40, 20, 20, 20}, {40, 30, 30, 30}}), 1, 2, "147:20,20,20"},
  };
  for (Case& c : cases) {
    const uint64_t rows = c.points.rows;
    const int64_t row = insert_control_point(c.points, c.current);
    ASSERT_EQ(row, c.new_row) << c.inserted;
    ASSERT_EQ(c.points.rows, rows + 1);
    EXPECT_EQ(row_text(c.points, static_cast<uint64_t>(row)), c.inserted);
  }
  Int64Matrix points = default_color_map();
  EXPECT_EQ(insert_control_point(points, 6), -1);
  EXPECT_EQ(points.rows, 6u);
}

TEST(ColourMapEditor, InsertStopsAtThePointBoundAFileCanHold) {
  // Inserting beside point 0 of a map at 0 and 1 adds another point at 0
  // each time, so only the bound ends it.
  Int64Matrix points = map_of({{0, 0, 0, 0}, {1, 9, 9, 9}});
  while (points.rows < kColorMapMaxPoints) ASSERT_GE(insert_control_point(points, 0), 0);
  EXPECT_EQ(insert_control_point(points, 0), -1);
  EXPECT_EQ(points.rows, kColorMapMaxPoints);
}

TEST(ColourMapEditor, SortKeepsTheCurrentPoint) {
  // The built-in map after Insert on its last point: 229 sits at row 4.
  Int64Matrix points = default_color_map();
  const int64_t row = insert_control_point(points, 5);
  const uint64_t current = sort_control_points(points, static_cast<uint64_t>(row));
  EXPECT_EQ(positions(points), "0 50 101 153 204 229 255 ");
  EXPECT_EQ(current, 5u);
  EXPECT_EQ(row_text(points, current), "229:255,127,0");

  // Dragged past its neighbour: rows reorder, the dragged point stays current.
  Int64Matrix dragged = map_of({{0, 0, 0, 0}, {200, 1, 1, 1}, {100, 2, 2, 2}, {100, 3, 3, 3}, {255, 4, 4, 4}});
  const uint64_t now = sort_control_points(dragged, 1);
  EXPECT_EQ(positions(dragged), "0 100 100 200 255 ");
  EXPECT_EQ(row_text(dragged, 1), "100:2,2,2");  // equal positions keep their order
  EXPECT_EQ(now, 3u);
  EXPECT_EQ(sort_control_points(dragged, 2), 2u);  // already in order: nothing moves
}

TEST(ColourMapEditor, DeleteKeepsTwoPoints) {
  Int64Matrix points = map_of({{0, 0, 0, 0}, {128, 1, 1, 1}, {255, 2, 2, 2}});
  EXPECT_EQ(delete_control_point(points, 0), 0u);
  EXPECT_EQ(positions(points), "128 255 ");
  EXPECT_EQ(delete_control_point(points, 1), 1u);  // two left: nothing removed
  EXPECT_EQ(points.rows, 2u);
  points = map_of({{0, 0, 0, 0}, {128, 1, 1, 1}, {255, 2, 2, 2}});
  EXPECT_EQ(delete_control_point(points, 2), 1u);
}

TEST(ColourMapEditor, PictureShowsMarkersAndTheCurrentPoint) {
  const Int64Matrix points = map_of({{0, 0, 0, 0}, {100, 100, 100, 100}, {255, 255, 255, 255}});
  const RgbImage image = editor_picture(points, 1);
  ASSERT_EQ(image.width, 512u);
  ASSERT_EQ(image.height, 50u);
  auto rgb = [&](uint64_t x, uint64_t y) {
    const uint8_t* p = image.at(x, y);
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
  };
  EXPECT_EQ(rgb(100, 10), "50,50,50");           // column 100 shows entry round(100 * 255 / 511)
  EXPECT_EQ(rgb(300, 30), "255,255,255");        // white below the colours
  EXPECT_EQ(rgb(0, 21), "0,0,0");                // the apex of point 0's marker
  EXPECT_EQ(rgb(5, 29), "0,0,0");                // its widest row reaches 5 columns out
  EXPECT_EQ(rgb(7, 29), "255,255,255");
  EXPECT_EQ(rgb(200, 21), "0,200,0");            // the current point's markers are green
  EXPECT_EQ(rgb(201, 25), "0,200,0");
  EXPECT_EQ(rgb(200, 0), "155,155,155");         // and its columns inverse (entry 100)
  EXPECT_EQ(rgb(201, 20), "155,155,155");
  EXPECT_EQ(rgb(511, 21), "0,0,0");
}

TEST(ColourMapEditor, SaveAsNames) {
  const WStringArray taken = [] {
    WStringArray t;
    t.push_back_copy(w8("default"));
    t.push_back_copy(w8("terrain"));
    return t;
  }();
  struct Case {
    const char* name;
    MapNameCheck check;
  } cases[] = {
      {"default", MapNameCheck::kInvalidName}, {"DeFaulT", MapNameCheck::kInvalidName},
      {"", MapNameCheck::kInvalidName},        {"my map", MapNameCheck::kInvalidCharacter},
      {"my-map", MapNameCheck::kInvalidCharacter}, {"r\xE9seau", MapNameCheck::kInvalidCharacter},
      {"Terrain", MapNameCheck::kTaken},       {"ocean_2", MapNameCheck::kValid},
      {"A_b_9", MapNameCheck::kValid},
  };
  for (const Case& c : cases) EXPECT_EQ(check_map_name(w8(c.name), taken), c.check) << c.name;
}

TEST(ColourMapEditor, TakenNamesAreTheMapFilesLowerCased) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("Ocean.lut"), "x");
  testsupport::write_file_bytes(dir.file("other.txt"), "x");
  const WStringArray names = taken_map_names(w8(dir.path().string() + "/"));
  ASSERT_EQ(names.count, 2u);
  EXPECT_EQ(widetext::narrow(names.data[0]), "default");
  EXPECT_EQ(widetext::narrow(names.data[1]), "ocean");
  EXPECT_EQ(taken_map_names(w8("/no/such/folder/")).count, 1u);
}

}  // namespace

}  // namespace colour_map_editing_test
