// Favourite views: the table of stored cameras, its record (one member per
// view under the owner's key) and the camera table's cell texts.
#include <gtest/gtest.h>

#include <cmath>

#include "code/widgets/favourite_views.h"
#include "core/json_members.h"
#include "ert/wide_text.h"

namespace favourite_views_test {

namespace {

using widetext::narrow;
WString w(const char* s) { return widetext::wide(s); }

// Fills out with base, base + 1 and so on, so each slot holds its own number and a value stored in
// the wrong place shows up in a comparison.
void make_view(double base, double out[kViewValueCount]) {
  for (uint64_t i = 0; i < kViewValueCount; ++i) out[i] = base + static_cast<double>(i);
}

// Checks with EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
// so cannot stand in a function that returns one. On a parse failure the test goes on with
// whatever doc then holds.
JsonValue parsed(const char* text) {
  JsonValue doc;
  uint64_t pos = 0;
  EXPECT_TRUE(parse_json_document(doc, w(text), pos));
  return doc;
}

TEST(FavouriteViews, TwoViewsSavedAndReloadedInOrder) {
  FavouriteViews views;
  double a[kViewValueCount], b[kViewValueCount];
  make_view(1, a);
  // The values are 0.5, 1.5, 2.5 and so on, which a double holds exactly, so the reloaded view can
  // be compared without a tolerance.
  make_view(0.5, b);
  ASSERT_TRUE(add_favourite_view(views, w("north"), a));
  ASSERT_TRUE(add_favourite_view(views, w("top"), b));
  JsonValue record;
  ASSERT_TRUE(save_favourite_views(views, w("favpov"), record));
  // Both views go under the same key "favpov", so the count of 2 shows that the second member was
  // added beside the first and did not replace it.
  EXPECT_EQ(record.names.count, 2u);

  FavouriteViews back;
  EXPECT_EQ(load_favourite_views(back, w("favpov"), record), 2u);
  ASSERT_EQ(back.count(), 2u);
  EXPECT_EQ(narrow(back.names.data[0]), "north");
  EXPECT_EQ(narrow(back.names.data[1]), "top");
  double got[kViewValueCount];
  ASSERT_TRUE(get_favourite_view(back, 1, got));
  for (uint64_t i = 0; i < kViewValueCount; ++i) EXPECT_EQ(got[i], b[i]);
  // Reading again appends after the views already held.
  EXPECT_EQ(load_favourite_views(back, w("favpov"), record), 2u);
  EXPECT_EQ(back.count(), 4u);
  EXPECT_EQ(back.views.rows, 4u);
  EXPECT_EQ(narrow(back.names.data[2]), "north");
}

TEST(FavouriteViews, MalformedViewEndsTheReadingOthersAreSkipped) {
  // Traced in order: "a" is taken, the bare 5 is skipped, "other" has the wrong key, "b" is taken,
  // and "eight" has one number too few and stops the reading. "after" is well formed but is not
  // reached, hence two views.
  JsonValue record = parsed(
      "{\"favpov\": {\"name\": \"a\", \"values\": [1,2,3,4,5,6,7,8,9]},"
      " \"favpov\": 5,"
      " \"other\": {\"name\": \"x\", \"values\": [1,2,3,4,5,6,7,8,9]},"
      " \"favpov\": {\"name\": \"b\", \"values\": [1,2,3,4,5,6,7,8,9]},"
      " \"favpov\": {\"name\": \"eight\", \"values\": [1,2,3,4,5,6,7,8]},"
      " \"favpov\": {\"name\": \"after\", \"values\": [1,2,3,4,5,6,7,8,9]}}");
  FavouriteViews views;
  EXPECT_EQ(load_favourite_views(views, w("favpov"), record), 2u);
  ASSERT_EQ(views.count(), 2u);
  EXPECT_EQ(narrow(views.names.data[1]), "b");

  // A missing name stops the reading just as a short value list does, so the valid "c" behind it
  // is not loaded either.
  JsonValue nameless = parsed("{\"favpov\": {\"values\": [1,2,3,4,5,6,7,8,9]}, \"favpov\": {\"name\": \"c\", \"values\": [1,2,3,4,5,6,7,8,9]}}");
  FavouriteViews none;
  EXPECT_EQ(load_favourite_views(none, w("favpov"), nameless), 0u);
}

TEST(FavouriteViews, EmptyNameStoresNothingAndRemovalKeepsRowsAndNamesTogether) {
  FavouriteViews views;
  double v[kViewValueCount];
  make_view(0, v);
  EXPECT_FALSE(add_favourite_view(views, WString(), v));
  EXPECT_EQ(views.count(), 0u);
  JsonValue record;
  // Saving an empty table counts as success and leaves the record without members.
  EXPECT_TRUE(save_favourite_views(views, w("favpov"), record));
  EXPECT_EQ(record.names.count, 0u);

  for (const char* name : {"a", "b", "c"}) {
    // The first value becomes 1, 2 and 3 for "a", "b" and "c", so column 0 tells which view a row
    // belongs to after a removal.
    v[0] += 1;
    ASSERT_TRUE(add_favourite_view(views, w(name), v));
  }
  // With three views the valid indices are 0 to 2, so 3 is the first one refused.
  EXPECT_FALSE(remove_favourite_view(views, 3));
  ASSERT_TRUE(remove_favourite_view(views, 1));
  ASSERT_EQ(views.count(), 2u);
  EXPECT_EQ(views.views.rows, 2u);
  EXPECT_EQ(narrow(views.names.data[1]), "c");
  // After "b" is gone, row 1 must carry the 3 of "c". A 2 here would mean that the name moved up
  // but its row did not.
  EXPECT_EQ(views.views.at(1, 0), 3);
  ASSERT_TRUE(remove_favourite_view(views, 0));
  // Index 0 again, since the first removal moved "c" to the front.
  ASSERT_TRUE(remove_favourite_view(views, 0));
  EXPECT_EQ(views.count(), 0u);
  EXPECT_EQ(views.views.rows, 0u);
}

TEST(FavouriteViews, CameraTableRoundsToFourDecimalsAndRefusesNonNumbers) {
  EXPECT_EQ(narrow(camera_table_text(1.23456789)), "1.2346");
  // The number rounds to zero but keeps its sign in the text.
  EXPECT_EQ(narrow(camera_table_text(-0.00004)), "-0");
  EXPECT_EQ(narrow(camera_table_text(10)), "10");
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{"2.5", true, 2.5}, {" 7m", false, 0}, {"-2,75", true, -2.75}, {"abc", false, 0}, {"", false, 0},
               {"nan", false, 0},  {"inf", false, 0}, {"-infinity", false, 0}, {"1e400", false, 0}};
  for (const auto& c : cases) {
    // The start value -99 is no expected result, so finding it again proves that a refused cell
    // leaves the caller's number untouched. Both "2.5" and "-2,75" are read, so point and comma
    // each serve as the decimal sign, while 1e400 is refused because it exceeds the range of a
    // double.
    double value = -99;
    EXPECT_EQ(parse_camera_table_cell(w(c.text), value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : -99) << c.text;
  }
}

}  // namespace

}  // namespace favourite_views_test
