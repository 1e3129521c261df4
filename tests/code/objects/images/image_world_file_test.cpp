// World files beside pictures, the picture's scene size and placement, and
// the framed RGBA copy of draped pictures.
#include "code/objects/images/image_world_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace image_world_file_test {

namespace {

// The tests follow a placement array through its three forms: six numbers read from a world file,
// four after normalising (centre x and y, then the size twice), and nine for the node's transform.
// A refusal at the reading or normalising step leaves the array empty, and the transform step then
// returns false. The remaining tests cover the RGBA copy, where one call gives the buffer size and
// a second fills the buffer, making the outermost pixels transparent.
WString w8(const std::string& s) { return wstring_from_narrow(s.c_str()); }

// World file order: pixel width, two rotation terms, pixel height, then the x and y of the upper
// left. The height is negative because rows run downwards while y grows upwards.
const std::string kGood = "0.5\n0\n0\n-0.5\n1000\n2000\n";

std::vector<double> values_of(const DoubleArray& a) { return std::vector<double>(a.data, a.data + a.count); }

// Only the world files are written, never the picture, so the search must work from the picture's
// path alone. The result of the search is not returned; an empty vector stands for nothing found
// or everything refused.
std::vector<double> world_file_for(const std::string& picture, const std::vector<std::pair<std::string, std::string>>& files) {
  testsupport::TempDir dir;
  for (const auto& [name, text] : files) testsupport::write_file_bytes(dir.file(name), text);
  DoubleArray placement;
  find_world_file(w8(dir.file(picture)), placement);
  return values_of(placement);
}

TEST(WorldFile, ChosenByTheLowerCasedExtensionFirstAcceptableWins) {
  // Differs from kGood in each non-zero value, so the result shows which of two files was read.
  const std::string other = "2\n0\n0\n-2\n5\n6\n";
  struct Case {
    const char* what;
    const char* picture;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<double> want;
  };
  const std::vector<double> good = {0.5, 0, 0, -0.5, 1000, 2000};
  const std::vector<double> second = {2, 0, 0, -2, 5, 6};
  // A file needs exactly six number lines. "3rd party" counts as a seventh because it starts with
  // a digit, while "note" is skipped. Rotation terms are compared with zero exactly: -0.0 passes,
  // 1e-12 does not. In the rejected bpw it is the 0.5 on the third line that rules the file out,
  // and the search then goes on to the pgw.
  const Case cases[] = {
      {"upper-case JPG looks for jgw", "photo.JPG", {{"photo.jgw", kGood}}, good},
      {"the name keeps its case", "Photo.JPG", {{"photo.jgw", kGood}}, {}},
      {"jpeg tries jpegw third", "map.jpeg", {{"map.jpegw", kGood}}, good},
      {"bmp with only a pgw", "scan.bmp", {{"scan.pgw", kGood}}, good},
      {"bmp: bpw wins over pgw", "scan.bmp", {{"scan.bpw", other}, {"scan.pgw", kGood}}, second},
      {"a rejected first file lets the next win", "scan.bmp", {{"scan.bpw", "1\n0\n0.5\n-1\n0\n0\n"}, {"scan.pgw", kGood}}, good},
      {"tif tries tfw", "a.tif", {{"a.tfw", kGood}}, good},
      {"tiff tries tiffw", "a.tiff", {{"a.tiffw", kGood}}, good},
      {"png tries pngw", "a.png", {{"a.pngw", kGood}}, good},
      {"gif has none", "a.gif", {{"a.gfw", kGood}, {"a.pgw", kGood}}, {}},
      {"seven values", "a.png", {{"a.pgw", kGood + "7\n"}}, {}},
      {"a text line starting with a digit counts", "a.png", {{"a.pgw", kGood + "3rd party\n"}}, {}},
      {"blank and text lines are ignored", "a.png", {{"a.pgw", "\n0.5\nnote\n0\n\n0\r\n-0.5\r\n1000\r\n2000"}}, good},
      {"rotation terms 0.0 and -0.0", "a.png", {{"a.pgw", "0.5\n0.0\n-0.0\n-0.5\n1000\n2000\n"}}, good},
      {"rotation term 1e-12", "a.png", {{"a.pgw", "0.5\n1e-12\n0\n-0.5\n1000\n2000\n"}}, {}},
      {"the smallest normal pixel size", "a.png", {{"a.pgw", "2.2250738585072014e-308\n0\n0\n-0.5\n1\n2\n"}},
       {2.2250738585072014e-308, 0, 0, -0.5, 1, 2}},
      {"five values", "a.png", {{"a.pgw", "0.5\n0\n0\n-0.5\n1000\n"}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(world_file_for(c.picture, c.files), c.want) << c.what;
}

TEST(WorldFile, ValuesThatCannotPlaceAPictureAreRefused) {
  struct Case {
    const char* what;
    std::string text;
  };
  // Pixel sizes must be non-zero normal doubles, so -0 and the subnormals 1e-320 and -4.9e-324
  // fail. 1e309 exceeds the double range. The last text holds six good values, but its padding
  // takes it past the byte limit.
  const Case cases[] = {
      {"all zero", "0\n0\n0\n0\n0\n0\n"},
      {"no pixel width", "0\n0\n0\n-0.5\n1000\n2000\n"},
      {"no pixel height", "0.5\n0\n0\n-0\n1000\n2000\n"},
      {"subnormal pixel width", "1e-320\n0\n0\n-0.5\n1000\n2000\n"},
      {"subnormal pixel height", "0.5\n0\n0\n-4.9e-324\n1000\n2000\n"},
      {"inf", "inf\n0\n0\n-0.5\n1000\n2000\n"},
      {"nan", "0.5\n0\n0\n-0.5\nnan\n2000\n"},
      {"beyond a double", "0.5\n0\n0\n-0.5\n1e309\n2000\n"},
      {"larger than a world file", kGood + std::string(static_cast<size_t>(kWorldFileMaxBytes), '\n')},
  };
  for (const Case& c : cases) EXPECT_EQ(world_file_for("a.png", {{"a.pgw", c.text}}), std::vector<double>{}) << c.what;
}

TEST(ImageExtent, APlacementBeyondDoublesLeavesThePictureUnplaced) {
  struct Case {
    const char* what;
    std::vector<double> six;
    int64_t width, height;
  };
  // The largest double is about 1.8e308. In the second row 1e306 * 400 = 4e308 overflows at once.
  // In the third the extent, 1e302 * 1000000 = 1e308, still fits, and only adding it to the corner
  // at 1.7e308 goes too far.
  const Case cases[] = {
      {"1e308 everywhere", {1e308, 0, 0, -1e308, 1e308, 1e308}, 400, 200},
      {"pixel size times pixels", {1e306, 0, 0, -1, 0, 0}, 400, 200},
      {"corner plus extent", {1e302, 0, 0, -1, 1.7e308, 0}, 1000000, 10},
      {"a picture without pixels", {0.5, 0, 0, -0.5, 1000, 2000}, 0, 0},
  };
  for (const Case& c : cases) {
    DoubleArray placement;
    for (double v : c.six) ASSERT_TRUE(placement.push_back(v));
    const ImageExtent e = normalise_image_extent(c.width, c.height, 1, placement);
    EXPECT_TRUE(placement.is_empty()) << c.what;
    // Even with the placement dropped, the picture still needs a usable scale in the scene.
    EXPECT_TRUE(std::isfinite(e.spacing)) << c.what;
    DoubleArray transform;
    EXPECT_FALSE(world_placement_transform(placement, transform)) << c.what;
  }
}

TEST(WorldFile, ByteOrderMarksAreSkippedUtf16Included) {
  std::string utf16 = "\xFF\xFE";
  // Following each ASCII character with a zero byte makes little-endian UTF-16, matching the FF FE
  // mark.
  for (char ch : kGood) {
    utf16.push_back(ch);
    utf16.push_back('\0');
  }
  const std::vector<double> good = {0.5, 0, 0, -0.5, 1000, 2000};
  EXPECT_EQ(world_file_for("a.png", {{"a.pgw", utf16}}), good);
  EXPECT_EQ(world_file_for("a.png", {{"a.pgw", "\xEF\xBB\xBF" + kGood}}), good);
}

TEST(ReadNumberLines, MissingFileIsFalseAndEmpty) {
  testsupport::TempDir dir;
  DoubleArray values;
  // Starts with a value in the array, so the test also proves that a failed read clears old
  // contents. An empty file differs from a missing one only in the return value.
  ASSERT_TRUE(values.push_back(1));
  EXPECT_FALSE(read_number_lines(values, w8(dir.file("none.pgw"))));
  EXPECT_EQ(values.count, 0u);
  testsupport::write_file_bytes(dir.file("empty.pgw"), "");
  EXPECT_TRUE(read_number_lines(values, w8(dir.file("empty.pgw"))));
  EXPECT_EQ(values.count, 0u);
}

TEST(ImageExtent, LongestSideIsOneAndThePictureCentred) {
  struct Case {
    int64_t w, h, d;
    double spacing, hx, hy, hz;
  };
  // Spacing is 1 / longest side, and half extents count whole pixels: for 5 x 3, 5 / 2 gives 2 and
  // 2 * 0.2 = 0.4, not 0.5. Zero and negative sizes fall back to spacing 1, which avoids a
  // division by zero.
  const Case cases[] = {
      {400, 200, 1, 1.0 / 400, 0.5, 0.25, 0},
      {5, 3, 1, 0.2, 0.4, 0.2, 0},
      {0, 0, 0, 1, 0, 0, 0},    // an unreadable picture: unit scale, no size
      {-1, -1, 1, 1, 0, 0, 0},  // an empty reader extent
  };
  for (const Case& c : cases) {
    DoubleArray none;
    const ImageExtent e = normalise_image_extent(c.w, c.h, c.d, none);
    EXPECT_DOUBLE_EQ(e.spacing, c.spacing) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(e.half_extent[0], c.hx) << c.w;
    EXPECT_DOUBLE_EQ(e.half_extent[1], c.hy) << c.w;
    EXPECT_DOUBLE_EQ(e.half_extent[2], c.hz) << c.w;
    EXPECT_DOUBLE_EQ(e.origin[0], -c.hx);
    EXPECT_DOUBLE_EQ(e.origin[1], -c.hy);
    EXPECT_EQ(none.count, 0u);
  }
  // The last pixel centre of the 400 x 200 picture.
  DoubleArray none;
  const ImageExtent e = normalise_image_extent(400, 200, 1, none);
  // -0.5 + 399 / 400 = 0.4975, one spacing short of the half extent, because the first pixel sits
  // on the origin itself.
  EXPECT_NEAR(e.origin[0] + 399 * e.spacing, 0.4975, 1e-12);
  EXPECT_NEAR(e.origin[1] + 199 * e.spacing, 0.2475, 1e-12);
}

TEST(ImageExtent, WorldFileGivesCentreAndTheLargerSize) {
  DoubleArray placement;
  for (double v : {0.5, 0.0, 0.0, -0.5, 1000.0, 2000.0}) ASSERT_TRUE(placement.push_back(v));
  normalise_image_extent(400, 200, 1, placement);
  // The picture covers 400 * 0.5 = 200 by 200 * 0.5 = 100 units, so its centre is 1000 + 100 =
  // 1100 and 2000 - 50 = 1950. The larger size is stored twice: the normalised picture already has
  // its longest side at 1, so an even scale of 200 keeps its proportions.
  EXPECT_EQ(values_of(placement), (std::vector<double>{1100, 1950, 200, 200}));
  DoubleArray transform;
  ASSERT_TRUE(world_placement_transform(placement, transform));
  EXPECT_EQ(values_of(transform), (std::vector<double>{1100, 1950, 0, 0, 0, 0, 200, 200, 1}));
  DoubleArray six;
  for (double v : {1.0, 0.0, 0.0, -1.0, 0.0, 0.0}) ASSERT_TRUE(six.push_back(v));
  // Six raw world file values are refused, so normalising has to come before the transform.
  EXPECT_FALSE(world_placement_transform(six, transform));
}

// Three by three is the smallest square with a pixel inside the frame, so the centre shows the
// conversion and the corner shows the frame.
struct RgbaCase {
  const char* what;
  int components;
  int bytes;
  std::vector<uint8_t> input;  // one 3 x 3 picture
  std::vector<uint8_t> centre;
  std::vector<uint8_t> corner;  // pixel (0, 0), its alpha 0
};

// The row length is fixed at 3 pixels of 4 bytes; pixel (1, 1) starts at (3 + 1) * 4 = 16.
std::vector<uint8_t> pixel(const std::vector<uint8_t>& rgba, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * 3 + x) * 4;
  return {rgba.begin() + at, rgba.begin() + at + 4};
}

std::vector<uint8_t> repeat(std::vector<uint8_t> one, int n) {
  std::vector<uint8_t> out;
  for (int i = 0; i < n; ++i) out.insert(out.end(), one.begin(), one.end());
  return out;
}

// Keeps the machine's own byte order, as 16-bit pixels lie in memory.
std::vector<uint8_t> as_bytes(std::vector<uint16_t> values) {
  std::vector<uint8_t> out(values.size() * 2);
  std::memcpy(out.data(), values.data(), out.size());
  return out;
}

TEST(FramedRgba, ComponentsBecomeRgbaWithATransparentFrame) {
  // Missing colour channels are filled with 255, not with a copy of the grey. With two components
  // the second lands in green and alpha stays 255. The frame loses only its alpha; its colours are
  // kept.
  const RgbaCase cases[] = {
      {"grey", 1, 1, repeat({90}, 9), {90, 255, 255, 255}, {90, 255, 255, 0}},
      {"grey and alpha", 2, 1, repeat({90, 128}, 9), {90, 128, 255, 255}, {90, 128, 255, 0}},
      {"rgb", 3, 1, repeat({10, 20, 30}, 9), {10, 20, 30, 255}, {10, 20, 30, 0}},
      {"rgba", 4, 1, repeat({10, 20, 30, 40}, 9), {10, 20, 30, 40}, {10, 20, 30, 0}},
      {"five components: the first four", 5, 1, repeat({10, 20, 30, 40, 50}, 9), {10, 20, 30, 40}, {10, 20, 30, 0}},
      {"16-bit rgb", 3, 2, as_bytes(std::vector<uint16_t>(27, 0)), {0, 0, 0, 255}, {0, 0, 0, 0}},
  };
  for (const RgbaCase& c : cases) {
    PixelBlock block{c.input.data(), 3, 3, 1, c.components, c.bytes};
    ASSERT_EQ(framed_rgba_size(block), 36u) << c.what;
    // Prefilled with 7, so a byte the rebuild fails to write shows up in the comparisons.
    std::vector<uint8_t> out(36, 7);
    ASSERT_TRUE(rebuild_framed_rgba(block, out.data())) << c.what;
    EXPECT_EQ(pixel(out, 1, 1), c.centre) << c.what;
    EXPECT_EQ(pixel(out, 0, 0), c.corner) << c.what;
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel(out, x, y)[3], x == 1 && y == 1 ? c.centre[3] : 0) << c.what;
    }
  }
}

TEST(FramedRgba, SixteenBitValuesAreScaledNotCopiedAsBytes) {
  std::vector<uint16_t> values(27);
  for (size_t i = 0; i < values.size(); i += 3) {
    values[i] = 65535;
    // 65535 / 255 = 257, so 257 * 128 must come out as exactly 128.
    values[i + 1] = 257 * 128;
    // 256 / 257 is just under 1 and is expected as 0, so the scaling rounds down; taking the high
    // byte would give 1.
    values[i + 2] = 256;  // low byte 0, high byte 1
  }
  const std::vector<uint8_t> bytes = as_bytes(values);
  PixelBlock block{bytes.data(), 3, 3, 1, 3, 2};
  std::vector<uint8_t> out(framed_rgba_size(block));
  ASSERT_TRUE(rebuild_framed_rgba(block, out.data()));
  EXPECT_EQ(pixel(out, 1, 1), (std::vector<uint8_t>{255, 128, 0, 255}));
}

TEST(FramedRgba, PicturesWithoutPixelsOrWithWideComponentsAreNotRebuilt) {
  uint8_t one[16] = {};
  // In turn: no width, no height, no depth, no components, components of 4 bytes, no data, and
  // dimensions whose product overflows 64 bits.
  const PixelBlock blocks[] = {
      {one, 0, 3, 1, 3, 1},  {one, 3, 0, 1, 3, 1},          {one, 1, 1, 0, 3, 1},
      {one, 1, 1, 1, 0, 1},  {one, 1, 1, 1, 1, 4},          {nullptr, 1, 1, 1, 3, 1},
      {one, INT64_MAX, INT64_MAX, 1, 3, 1},
  };
  for (const PixelBlock& b : blocks) {
    EXPECT_EQ(framed_rgba_size(b), 0u);
    // Known contents show that a refused block leaves the first output byte untouched.
    uint8_t out[4] = {1, 2, 3, 4};
    EXPECT_FALSE(rebuild_framed_rgba(b, out));
    EXPECT_EQ(out[0], 1);
  }
  // One pixel is all frame.
  PixelBlock single{one, 1, 1, 1, 1, 1};
  uint8_t out[4];
  ASSERT_TRUE(rebuild_framed_rgba(single, out));
  EXPECT_EQ(out[3], 0);
}

}  // namespace

}  // namespace image_world_file_test
