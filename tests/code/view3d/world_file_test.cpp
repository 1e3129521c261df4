// World files beside exported pictures.
#include <gtest/gtest.h>

#include <string>

#include "code/view3d/world_file.h"
#include "ert/wide_text.h"
#include "support/test_support.h"

namespace world_file_test {

namespace {

using widetext::narrow;
WString w8(const std::string& s) { return widetext::wide(s); }

// The lookup knows lower case only, so "PNG" has no world file here. The writer tested below does
// accept map.PNG, so the case is lowered before the lookup.
TEST(WorldFile, ExtensionsByImageKind) {
  struct Case {
    const char16_t* image;
    const char16_t* world;
  } cases[] = {{u"bmp", u"bpw"}, {u"jpg", u"jgw"}, {u"jpeg", u"jgw"}, {u"gif", u"gfw"}, {u"png", u"pgw"},
               {u"tif", u"tfw"}, {u"tiff", u"tfw"}, {u"wrl", u""},   {u"PNG", u""},    {u"", u""}};
  for (const auto& c : cases) EXPECT_EQ(world_file_extension(c.image), std::u16string_view(c.world));
}

// Up must be (0, 1, 0) and the direction (0, 0, -1), each component within 0.001. One component
// off by 0.0011 is enough to fail, and so is a view from below.
TEST(WorldFile, TopViewWithinOneThousandth) {
  struct Case {
    double up[3], direction[3];
    bool top;
  } cases[] = {
      {{0, 1, 0}, {0, 0, -1}, true},
      {{0.0009, 1, -0.0009}, {0.0009, -0.0009, -1}, true},
      {{0.0011, 1, 0}, {0, 0, -1}, false},
      {{0, 1, 0}, {0, 0.0011, -1}, false},
      {{0, -1, 0}, {0, 0, -1}, false},
      {{0, 1, 0}, {0, 0, 1}, false},
      {{0, 0, 1}, {0, 1, 0}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_exact_top_view(c.up, c.direction), c.top);
}

// The corners are taken as pixel centres, so 100 pixels span 99 steps: (199 - 100) / 99 = 1. The
// origin is the upper left corner moved half a pixel inwards, 100.5 and 248.5. A single pixel in
// either direction would leave zero steps to divide by.
TEST(WorldFile, ValuesFromTheCornersAndNoneBelowTwoPixels) {
  const double ll[2] = {100, 200}, lr[2] = {199, 200}, ur[2] = {199, 249}, ul[2] = {100, 249};
  double v[6];
  ASSERT_TRUE(world_file_values(ll, lr, ur, ul, 100, 50, v));
  EXPECT_DOUBLE_EQ(v[0], 1);
  EXPECT_DOUBLE_EQ(v[3], -1);
  EXPECT_DOUBLE_EQ(v[4], 100.5);
  EXPECT_DOUBLE_EQ(v[5], 248.5);
  EXPECT_EQ(narrow(world_file_text(v)), "1\r\n0\r\n0\r\n-1\r\n100.5\r\n248.5\r\n");
  for (auto [w, h] : {std::pair{1, 50}, std::pair{100, 1}, std::pair{0, 0}})
    EXPECT_FALSE(world_file_values(ll, lr, ur, ul, w, h, v)) << w << " x " << h;
}

TEST(WorldFile, WrittenBesideTheImageOnlyForImageKindsWithOne) {
  testsupport::TempDir dir;
  const double v[6] = {0.25, 0, 0, -0.5, 10.125, 20.25};
  ASSERT_TRUE(write_world_file(w8(dir.file("map.PNG")), v));
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("map.pgw")), "0.25\r\n0\r\n0\r\n-0.5\r\n10.125\r\n20.25\r\n");
  EXPECT_FALSE(write_world_file(w8(dir.file("scene.wrl")), v));
  // An empty extension put behind the base name would have made this file.
  EXPECT_FALSE(std::filesystem::exists(dir.file("scene.")));
}

}  // namespace

}  // namespace world_file_test
