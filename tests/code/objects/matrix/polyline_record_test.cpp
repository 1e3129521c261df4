/*
 * Saves a polyline matrix to a JSON record as three separate number lists, one per coordinate, and
 * loads it back. The tests share one key set, so saving and loading address the same members. They
 * cover a full round trip, lists that don't match in length, and an empty matrix.
 */
#include "code/objects/matrix/polyline_record.h"

#include <gtest/gtest.h>

#include "code/i18n/scene_keys.h"
#include "core/json_members.h"

namespace polyline_record_test {

namespace {

const PolylineKeys kKeys{scene_key_polylinex, scene_key_polyliney, scene_key_polylinez};

Matrix three_points() {
  Matrix m;
  m.resize(3, 3);
  const double rows[3][3] = {{0, 0, 1}, {10, 0, 2}, {5, 8.5, 3}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.at(r, c) = rows[r][c];
  return m;
}

void set_list(JsonValue& record, const char16_t* key, std::initializer_list<double> values) {
  // ASSERT_TRUE returns from this helper only, so after a failure here the calling test still runs
  // on.
  ASSERT_TRUE(set_json_member_number_list(record, wstring_from_utf16(key), make_array<double>(values), false));
}

TEST(PolylineRecord, ColumnsRoundTrip) {
  JsonValue record;
  const Matrix polyline = three_points();
  ASSERT_TRUE(save_polyline_columns(record, kKeys, polyline));
  Matrix loaded;
  load_polyline_columns(record, kKeys, loaded);
  ASSERT_EQ(loaded.rows, 3u);
  ASSERT_EQ(loaded.cols, 3u);
  for (uint64_t r = 0; r < 3; ++r)
    for (uint64_t c = 0; c < 3; ++c) EXPECT_EQ(loaded.at(r, c), polyline.at(r, c));
}

TEST(PolylineRecord, UnequalOrMissingColumnsLoadAnEmptyPolyline) {
  struct Case {
    const char* what;
    bool with_z;
    std::initializer_list<double> y;
  };
  // With three x values, a y list of two or four, or an absent z list, must reject the whole
  // polyline instead of cutting it to the shortest column.
  const Case cases[] = {
      {"short y", true, {1, 2}},
      {"long y", true, {1, 2, 3, 4}},
      {"no z", false, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    JsonValue record;
    set_list(record, scene_key_polylinex, {1, 2, 3});
    set_list(record, scene_key_polyliney, c.y);
    if (c.with_z) set_list(record, scene_key_polylinez, {0, 0, 0});
    // The target starts filled, so has_data() turning false proves that the load cleared it.
    Matrix polyline = three_points();
    load_polyline_columns(record, kKeys, polyline);
    EXPECT_FALSE(polyline.has_data()) << c.what;
  }
}

TEST(PolylineRecord, EmptyPolylineRoundTripsEmpty) {
  JsonValue record;
  ASSERT_TRUE(save_polyline_columns(record, kKeys, Matrix()));
  Matrix polyline = three_points();
  load_polyline_columns(record, kKeys, polyline);
  EXPECT_FALSE(polyline.has_data());
}

}  // namespace

}  // namespace polyline_record_test
