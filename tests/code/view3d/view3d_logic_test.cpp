// The 3D view's toolkit-free rules: where a left press starts which motion,
// the zoom factors, pick snapping and plane picks, world files and the
// export writer by extension, the picker labels and the matrix viewer's
// levels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "code/i18n/message_catalog.h"
#include "code/view3d/camera_zones.h"
#include "code/view3d/image_viewer_values.h"
#include "code/view3d/pick_append.h"
#include "code/view3d/pick_geometry.h"
#include "code/view3d/view_export_format.h"
#include "code/view3d/view_settings.h"
#include "code/view3d/world_file.h"
#include "core/change_stamp.h"
#include "support/test_support.h"

#include "ert/wide_text.h"
#include "generated/i18n/catalog/pointer_picker_and_planes.h"

namespace view3d_logic_test {

namespace {

using widetext::narrow;
WString w8(const std::string& s) { return widetext::wide(s); }

// Positions are fractions of the view. Right of x = 0.9 a press dollies at any height; elsewhere
// the distance r from the centre (0.5, 0.5) decides: pan close to it, then rotate, then spin. For
// example (0.2, 0.5) has r = 0.3 and rotates, while (0.9, 0.98) has r of about 0.62 and spins.
TEST(CameraZones, PressPositionChoosesTheMotion) {
  struct Case {
    double nx, ny;
    CameraZone zone;
  } cases[] = {
      {0.95, 0.5, CameraZone::kDolly},  {0.95, 0.0, CameraZone::kDolly},   {0.95, 1.0, CameraZone::kDolly},
      {0.5, 0.5, CameraZone::kPan},     {0.2, 0.5, CameraZone::kRotate},  {0.02, 0.02, CameraZone::kSpin},
      {0.9, 0.98, CameraZone::kSpin},   {0.5, 0.95, CameraZone::kSpin},
      // Borders, compared strictly: x = 0.9 is no dolly (r = 0.4 spins
      // there), r = 0.38 exactly rotates.
      {0.9, 0.5, CameraZone::kSpin},
      {0.5, 0.5 - kSpinRadius, CameraZone::kRotate},
      {0.5 + 0.051, 0.5, CameraZone::kRotate},
      {0.5 - 0.049, 0.5, CameraZone::kPan},
      {0.5, 0.5 - 0.381, CameraZone::kSpin},
  };
  for (const auto& c : cases) EXPECT_EQ(camera_zone_at(c.nx, c.ny), c.zone) << c.nx << ", " << c.ny;
}

// The points alternate between the inner and the outer radius, two doubles each, so point k has
// its x at 2 * k and its y one further.
TEST(CameraZones, RingsCloseAndStayOutOfTheDollyStrip) {
  double xy[2 * kRingPoints];
  ring_points(0.39, 1.0, xy);
  EXPECT_DOUBLE_EQ(xy[0], 0.89);  // inner point at angle 0
  EXPECT_DOUBLE_EQ(xy[1], 0.5);
  // Uncapped, the outer point at angle 0 would be at 0.5 + 1.0 = 1.5, far inside the dolly strip
  // and outside the view.
  EXPECT_DOUBLE_EQ(xy[2], 0.9);  // outer point capped
  for (int k = 0; k < kRingPoints; ++k) EXPECT_LE(xy[2 * k], kDollyStripStart);
  // Quarter turn: point 2 * 25 is straight up on the inner radius.
  EXPECT_NEAR(xy[4 * 25], 0.5, 1e-12);
  // Point 50 is the inner one at the 25th angle, a quarter turn: 0.5 + 0.39 = 0.89 in y.
  EXPECT_NEAR(xy[4 * 25 + 1], 0.89, 1e-12);
}

// The wheel's 1.21 is 1.1 squared, and the other direction gives the reciprocal, so a turn forth
// and back restores the distance. The drag value fits 1.1 to the power 10 * 15 / 150 = 1, and no
// movement gives the factor 1.
TEST(CameraZones, WheelAndDragFactors) {
  EXPECT_NEAR(wheel_dolly_factor(10, 1, true), 1.21, 1e-12);
  EXPECT_NEAR(wheel_dolly_factor(10, 1, false), 1 / 1.21, 1e-12);
  EXPECT_NEAR(drag_dolly_factor(10, 15, 150), 1.1, 1e-12);
  EXPECT_DOUBLE_EQ(drag_dolly_factor(10, 0, 150), 1);
}

// Two checks guard the list: the stamp must be newer than the last one the tracker knows, and the
// point must differ from the last one taken.
TEST(PickAppend, APickIsAppendedOnceAndTheSamePointNeverTwice) {
  AppendTracker tracker;
  const uint32_t before = tracker.stamp - 1;  // a pick made before append started
  const double p[3] = {1, 2, 3};
  const double q[3] = {4, 5, 6};
  EXPECT_FALSE(take_new_pick(tracker, p, before));
  uint32_t now = 0;
  // A stamp taken after the tracker was made stands for a pick made while appending is on.
  take_change_stamp(now);
  EXPECT_TRUE(take_new_pick(tracker, p, now));
  EXPECT_FALSE(take_new_pick(tracker, p, now));  // the same pick again
  take_change_stamp(now);
  // The stamp is new, so this refusal can only come from the comparison of the coordinates.
  EXPECT_FALSE(take_new_pick(tracker, p, now));  // a new pick on the same point
  take_change_stamp(now);
  EXPECT_TRUE(take_new_pick(tracker, q, now));
}

// 1.25 / 0.5 = 2.5 rounds to 3 and gives 1.5; -5 / 2 = -2.5 rounds to -3 and gives -6. A step of 0
// turns snapping off and must not be divided by.
TEST(PickGeometry, SnapRoundsHalvesAwayFromZero) {
  struct Case {
    double v, step, expected;
  } cases[] = {
      {1.24, 0.5, 1.0}, {1.25, 0.5, 1.5}, {-1.25, 0.5, -1.5}, {-0.2, 0.5, 0.0}, {0.75, 0.5, 1.0},
      {3.3, 0, 3.3},    {7.4, 2, 8},      {-5, 2, -6},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(snap_to_step(c.v, c.step), c.expected) << c.v << " / " << c.step;
}

// In a window of 400 x 300 the last pixel is (399, 299), so 400 and 300 are already outside.
// Position (0, 0) is refused although both edges through it are allowed.
TEST(PickGeometry, DisplayPositionsInsideTheWindowExceptTheCorner) {
  struct Case {
    int x, y;
    bool ok;
  } cases[] = {{10, 10, true}, {0, 5, true}, {5, 0, true}, {0, 0, false}, {-1, 5, false},
               {5, -1, false}, {400, 5, false}, {5, 300, false}, {399, 299, true}};
  for (const auto& c : cases) EXPECT_EQ(display_position_pickable(c.x, c.y, 400, 300), c.ok) << c.x << ", " << c.y;
  EXPECT_FALSE(display_position_pickable(1, 1, 0, 0));
}

// Looks straight down from z = 50 at (5, 5, 0). The near points of the tests at z = 49 are at
// depth 1, exactly on the near clipping distance, so that limit must be inclusive.
PickCamera top_camera(bool parallel) {
  PickCamera c;
  c.position[0] = 5, c.position[1] = 5, c.position[2] = 50;
  c.focal_point[0] = 5, c.focal_point[1] = 5, c.focal_point[2] = 0;
  c.parallel = parallel;
  c.near_distance = 1;
  c.far_distance = 1000;
  return c;
}

// In perspective the ray drops 1 unit from the camera to the near point and 50 to the plane, so
// the offset (0.1, 0.06) grows to (5, 3). In parallel, 7.3 / 0.5 = 14.6 rounds to 15 and gives
// 7.5.
TEST(PickGeometry, PlanePicksFromAboveSnapAndLieOnThePlane) {
  struct Case {
    bool parallel;
    double near_point[3];
    double expected_x, expected_y;
  } cases[] = {
      // Perspective: the ray from (5, 5, 50) through (5.1, 5.06, 49) meets
      // z = 0 at (10, 8), snapped to 10, 8.
      {false, {5.1, 5.06, 49}, 10, 8},
      // (5.0245, 5.0105, 49) reaches (6.225, 5.525): snapped to 6, 5.5.
      {false, {5.0245, 5.0105, 49}, 6, 5.5},
      // Parallel: straight down from the near point.
      {true, {7.3, 2.6, 49}, 7.5, 2.5},
  };
  for (const auto& c : cases) {
    double out[3] = {-1, -1, -1};
    ASSERT_TRUE(pick_on_plane(top_camera(c.parallel), c.near_point, kPickPlaneXY, 0, 0.5, out));
    EXPECT_NEAR(out[0], c.expected_x, 1e-9);
    EXPECT_NEAR(out[1], c.expected_y, 1e-9);
    // Compared exactly: the coordinate across the plane must be the level itself, free of rounding
    // from the ray.
    EXPECT_EQ(out[2], 0.0);
  }
}

// Each case breaks one condition of a plane pick. The value 42 in out shows whether a failed pick
// wrote to it, which it must not.
TEST(PickGeometry, PlanePickFailures) {
  // A camera looking horizontally: its rays never meet z = 0.
  PickCamera side;
  // The camera stands at y = -50 and looks along +y at the constant height z = 3, parallel to the
  // plane z = 0.
  side.position[0] = 0, side.position[1] = -50, side.position[2] = 3;
  side.focal_point[0] = 0, side.focal_point[1] = 0, side.focal_point[2] = 3;
  side.parallel = true;
  side.near_distance = 1;
  side.far_distance = 1000;
  const double side_near[3] = {0.5, -49, 3};
  double out[3] = {42, 42, 42};
  EXPECT_FALSE(pick_on_plane(side, side_near, kPickPlaneXY, 0, 0, out));
  // The same camera hits the ZX plane y = 10 in front of it.
  ASSERT_TRUE(pick_on_plane(side, side_near, kPickPlaneZX, 10, 0, out));
  // A parallel ray keeps the x and z of the near point; only y moves on to the level of the plane.
  EXPECT_DOUBLE_EQ(out[0], 0.5);
  EXPECT_DOUBLE_EQ(out[1], 10);
  EXPECT_DOUBLE_EQ(out[2], 3);
  // The successful pick has overwritten the marker values, so they are set again for the failures
  // that follow.
  out[0] = out[1] = out[2] = 42;
  // The plane y = -60 lies behind the camera.
  EXPECT_FALSE(pick_on_plane(side, side_near, kPickPlaneZX, -60, 0, out));
  // The pressed point outside the clipping range.
  PickCamera far = top_camera(false);
  // The pressed point is at depth 50 - 49 = 1, now in front of the near distance of 2.
  far.near_distance = 2;
  const double near_point[3] = {5.1, 5.06, 49};
  EXPECT_FALSE(pick_on_plane(far, near_point, kPickPlaneXY, 0, 0, out));
  far = top_camera(false);
  // The same depth of 1 is now beyond the far distance.
  far.far_distance = 0.5;
  EXPECT_FALSE(pick_on_plane(far, near_point, kPickPlaneXY, 0, 0, out));
  // Off the view cone: the angle from the axis is above the view angle.
  PickCamera narrow_cone = top_camera(false);
  // The offset (0.1, 0.06) at depth 1 is about 6.7 degrees off the axis, well above 1 degree.
  narrow_cone.view_angle = 1;
  EXPECT_FALSE(pick_on_plane(narrow_cone, near_point, kPickPlaneXY, 0, 0, out));
  // A camera on its focal point has no axis; an unknown mode picks nothing.
  PickCamera degenerate = top_camera(false);
  // Position and focal point coincide, so the axis has length zero and cannot be normalised.
  degenerate.focal_point[2] = 50;
  EXPECT_FALSE(pick_on_plane(degenerate, near_point, kPickPlaneXY, 0, 0, out));
  // Picking objects is a valid picker mode, but it names no plane and must fail here just like -1.
  EXPECT_FALSE(pick_on_plane(top_camera(false), near_point, kPickObjects, 0, 0, out));
  EXPECT_FALSE(pick_on_plane(top_camera(false), near_point, -1, 0, 0, out));
  EXPECT_EQ(out[0], 42.0);
  EXPECT_EQ(out[1], 42.0);
  EXPECT_EQ(out[2], 42.0);
}

TEST(PickGeometry, PointOnTheViewAxisPicksDespiteRounding) {
  // A ray along the axis: the cosine may round past 1.
  PickCamera c = top_camera(false);
  c.position[0] = c.focal_point[0] = 0.1;
  c.position[1] = c.focal_point[1] = 0.7;
  // With a view angle of 0 just the axis itself passes. A cosine a little above 1 would turn acos
  // into NaN and lose the pick, so it has to be limited first.
  c.view_angle = 0;
  const double near_point[3] = {0.1, 0.7, 49};
  double out[3];
  ASSERT_TRUE(pick_on_plane(c, near_point, kPickPlaneXY, 0.3, 0, out));
  EXPECT_DOUBLE_EQ(out[0], 0.1);
  EXPECT_DOUBLE_EQ(out[1], 0.7);
}

// The lookup expects lower case, so PNG finds nothing; callers lower the extension first. An empty
// result means that the kind has no world file.
TEST(WorldFile, ExtensionsByImageKind) {
  struct Case {
    const char16_t* image;
    const char16_t* world;
  } cases[] = {{u"bmp", u"bpw"}, {u"jpg", u"jgw"}, {u"jpeg", u"jgw"}, {u"gif", u"gfw"}, {u"png", u"pgw"},
               {u"tif", u"tfw"}, {u"tiff", u"tfw"}, {u"wrl", u""},   {u"PNG", u""},    {u"", u""}};
  for (const auto& c : cases) EXPECT_EQ(world_file_extension(c.image), std::u16string_view(c.world));
}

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

// The pixel size is the corner distance over one pixel less than the image: (199 - 100) / 99 = 1
// across and (249 - 200) / 49 = 1 down, negative because rows run downwards. The origin lies half
// a pixel inside the upper left corner: 100.5 and 248.5. A side of one pixel would divide by zero.
TEST(WorldFile, ValuesFromTheCornersAndNoneBelowTwoPixels) {
  const double ll[2] = {100, 200}, lr[2] = {199, 200}, ur[2] = {199, 249}, ul[2] = {100, 249};
  double v[6];
  ASSERT_TRUE(world_file_values(ll, lr, ur, ul, 100, 50, v));
  EXPECT_DOUBLE_EQ(v[0], 1);
  EXPECT_DOUBLE_EQ(v[3], -1);
  EXPECT_DOUBLE_EQ(v[4], 100.5);
  EXPECT_DOUBLE_EQ(v[5], 248.5);
  // One value per line, with CR LF after the last one too.
  EXPECT_EQ(narrow(world_file_text(v)), "1\r\n0\r\n0\r\n-1\r\n100.5\r\n248.5\r\n");
  for (auto [w, h] : {std::pair{1, 50}, std::pair{100, 1}, std::pair{0, 0}})
    EXPECT_FALSE(world_file_values(ll, lr, ur, ul, w, h, v)) << w << " x " << h;
}

// The extension is matched without regard to case and replaced, so map.PNG gets map.pgw. For a
// kind without a world file nothing is written, not even a file with an empty extension.
TEST(WorldFile, WrittenBesideTheImageOnlyForImageKindsWithOne) {
  testsupport::TempDir dir;
  const double v[6] = {0.25, 0, 0, -0.5, 10.125, 20.25};
  ASSERT_TRUE(write_world_file(w8(dir.file("map.PNG")), v));
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("map.pgw")), "0.25\r\n0\r\n0\r\n-0.5\r\n10.125\r\n20.25\r\n");
  EXPECT_FALSE(write_world_file(w8(dir.file("scene.wrl")), v));
  EXPECT_FALSE(std::filesystem::exists(dir.file("scene.")));
}

// The extension is lowered before the lookup, and a dot in a folder name does not count, so
// dir.png/file has none. A gif has a world-file extension but no writer here.
TEST(ViewExportFormat, WriterByExtensionIgnoringCase) {
  struct Case {
    const char* path;
    ViewWriter writer;
  } cases[] = {
      {"a.png", ViewWriter::kPng},   {"a.PNG", ViewWriter::kPng},  {"a.bmp", ViewWriter::kBmp},
      {"a.jpg", ViewWriter::kJpeg},  {"a.JPeG", ViewWriter::kJpeg}, {"a.tif", ViewWriter::kTiff},
      {"a.tiff", ViewWriter::kTiff}, {"a.wrl", ViewWriter::kVrml}, {"a.obj", ViewWriter::kObj},
      {"a.x3d", ViewWriter::kX3d},   {"a.pov", ViewWriter::kPov},  {"a.iv", ViewWriter::kIv},
      {"a.rib", ViewWriter::kRib},   {"a.svg", ViewWriter::kSvg},  {"a.eps", ViewWriter::kEps},
      {"a.ps", ViewWriter::kPs},     {"a.pdf", ViewWriter::kPdf},  {"a.gif", ViewWriter::kNone},
      {"a.txt", ViewWriter::kNone},  {"noext", ViewWriter::kNone}, {"dir.png/file", ViewWriter::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(view_writer_for_extension(lower_file_extension(w8(c.path)).view()), c.writer) << c.path;
  // Vector formats and the missing writer do not count as images.
  EXPECT_TRUE(is_image_writer(ViewWriter::kTiff));
  EXPECT_FALSE(is_image_writer(ViewWriter::kSvg));
  EXPECT_FALSE(is_image_writer(ViewWriter::kNone));
}

// Both limits are inclusive and both sides must keep them: 10000 x 10000 applies, while 1000 x
// 10001 and a side of 0 do not.
TEST(ViewExportFormat, CustomCaptureSizeBetweenOneAndTenThousand) {
  struct Case {
    uint64_t w, h;
    bool applies;
  } cases[] = {{2000, 1000, true}, {1, 1, true},       {10000, 10000, true}, {20000, 1000, false},
               {1000, 10001, false}, {0, 1000, false}, {1000, 0, false},     {0, 0, false}};
  for (const auto& c : cases) EXPECT_EQ(capture_size_applies(c.w, c.h), c.applies) << c.w << " x " << c.h;
}

// Labels are matched exactly, including case, against the current language; an unknown label gives
// -1, which picker_values_apply then refuses.
TEST(ViewSettings, PickerLabelsAndTheValuesThatApply) {
  current_language = 0;
  EXPECT_EQ(picker_mode_from_label(u"XY Plane"), 0);
  EXPECT_EQ(picker_mode_from_label(u"Objects"), 3);
  EXPECT_EQ(picker_mode_from_label(u"objects"), -1);
  EXPECT_EQ(picker_mode_from_label(u""), -1);
  // The language is global. After the switch the English label is no longer known, and it is set
  // back to 0 below so that later checks and tests see English again.
  current_language = 1;
  EXPECT_EQ(picker_mode_from_label(tr(msg_zx_plane)), 2);
  EXPECT_EQ(picker_mode_from_label(u"ZX Plane"), -1);
  current_language = 0;
  // Modes run from 0 to 3 and the step must be zero or more. NaN has to be refused as well,
  // although a plain test for a negative step would let it through.
  struct Case {
    int mode;
    double step;
    bool applies;
  } cases[] = {{0, 0, true},   {3, 0.5, true}, {4, 0.5, false}, {-1, 0.5, false},
               {2, -0.1, false}, {1, std::numeric_limits<double>::quiet_NaN(), false}};
  for (const auto& c : cases) EXPECT_EQ(picker_values_apply(c.mode, c.step), c.applies) << c.mode << " " << c.step;
  EXPECT_EQ(ViewSettings().pick_step, 0.1);
}

// Values are scaled so that the largest becomes 255: with a largest of 4, the 1 becomes 255 / 4 =
// 63.75.
TEST(ImageViewerValues, ScaledToTheLargestAndZerosWithoutAScale) {
  Matrix m;
  ASSERT_TRUE(m.resize(2, 2));
  m.data[0] = 1, m.data[1] = 2, m.data[2] = 0, m.data[3] = 4;
  DoubleArray v;
  ASSERT_TRUE(image_viewer_values(m, v));
  ASSERT_EQ(v.count, 4u);
  EXPECT_DOUBLE_EQ(v.data[0], 63.75);
  EXPECT_DOUBLE_EQ(v.data[3], 255);
  // With a largest value of 0 or infinity there is no usable scale; the call still succeeds and
  // fills in zeros instead of NaN.
  for (double largest : {0.0, std::numeric_limits<double>::infinity()}) {
    m.data[0] = m.data[1] = m.data[2] = 0;
    m.data[3] = largest;
    ASSERT_TRUE(image_viewer_values(m, v));
    for (uint64_t k = 0; k < v.count; ++k) EXPECT_EQ(v.data[k], 0.0) << largest;
  }
}

// Without axis values the readout is the index itself. With them the index is limited to the ends:
// 99 reads the last value, 30, and -1 the first, 10.
TEST(ImageViewerValues, AxisReadoutLimitedToTheValuesOrTheIndex) {
  DoubleArray none;
  EXPECT_EQ(axis_readout(none, 7), 7.0);
  DoubleArray axis;
  ASSERT_TRUE(axis.resize(3));
  axis.data[0] = 10, axis.data[1] = 20, axis.data[2] = 30;
  struct Case {
    int64_t index;
    double value;
  } cases[] = {{0, 10}, {2, 30}, {3, 30}, {99, 30}, {-1, 10}};
  for (const auto& c : cases) EXPECT_EQ(axis_readout(axis, c.index), c.value) << c.index;
  // Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
  EXPECT_EQ(pixel_index(2.5), 3);
  EXPECT_EQ(pixel_index(-2.5), -3);
  EXPECT_EQ(pixel_index(2.49), 2);
}

}  // namespace

}  // namespace view3d_logic_test
