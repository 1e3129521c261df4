/*
 * Turns a picture's path, extent and pixels into what the scene needs to show it. find_world_file
 * takes the lower-cased extension, tries the matching sidecar names and keeps the first six
 * numbers that pass the checks. normalise_image_extent scales the picture to a longest side of 1
 * and rewrites those six numbers in place as four placement values, which
 * world_placement_transform expands to nine, so the three run in that order. Separately,
 * framed_rgba_size checks a pixel block and gives the buffer size that rebuild_framed_rgba fills.
 */
#include "code/objects/images/image_world_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/file_size.h"
#include "core/number_parse.h"
#include "core/path.h"
#include "core/text_file.h"

namespace {

constexpr std::u16string_view kPng[] = {u"pgw", u"pngw"};
constexpr std::u16string_view kBmp[] = {u"bpw", u"bmpw", u"pgw"};
constexpr std::u16string_view kTif[] = {u"tfw", u"tifw"};
constexpr std::u16string_view kTiff[] = {u"tfw", u"tifw", u"tiffw"};
constexpr std::u16string_view kJpg[] = {u"jgw", u"jpgw"};
constexpr std::u16string_view kJpeg[] = {u"jgw", u"jpgw", u"jpegw"};

// a * b without wrapping; false when it would exceed limit.
bool multiply_within(uint64_t a, uint64_t b, uint64_t limit, uint64_t& out) noexcept {
  // Dividing avoids the overflow that testing a * b would risk. With limit 10 and a = 3, 10 / 3 is
  // 3, so b = 4 is refused; the test on a also prevents a division by zero.
  if (a != 0 && b > limit / a) return false;
  out = a * b;
  return true;
}

uint8_t component_byte(const uint8_t* p, int bytes) noexcept {
  if (bytes == 1) return *p;
  // The copy avoids reading a 16-bit value through a pointer that may not be aligned for it.
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  // 65535 is 255 * 257, so full scale maps to exactly 255; the division truncates, so 256 gives 0.
  return static_cast<uint8_t>(v / 257);
}

}  // namespace

PictureKind picture_kind(std::u16string_view e) noexcept {
  if (e == u"bmp") return PictureKind::kBmp;
  if (e == u"jpg" || e == u"jpeg") return PictureKind::kJpeg;
  if (e == u"png") return PictureKind::kPng;
  if (e == u"tif" || e == u"tiff") return PictureKind::kTiff;
  return PictureKind::kNone;
}

WString lower_picture_extension(const WString& path) noexcept {
  WString extension = file_extension(path);
  extension.lower_ascii();
  return extension;
}

std::span<const std::u16string_view> world_file_extensions_for(std::u16string_view e) noexcept {
  if (e == u"png") return kPng;
  if (e == u"bmp") return kBmp;
  if (e == u"tif") return kTif;
  if (e == u"tiff") return kTiff;
  if (e == u"jpg") return kJpg;
  if (e == u"jpeg") return kJpeg;
  return {};
}

bool read_number_lines(DoubleArray& values, const WString& path) noexcept {
  values.release();
  DoubleArray found;
  bool grown = true;
  const bool opened = for_each_text_line(normalize_path(path), LineEnds::kLf, [&](std::u16string_view line) noexcept {
    double value = 0;
    if (!line.empty() && parse_double(wstring_from_utf16(line), value)) grown = found.push_back(value);
    return grown;
  });
  // values was emptied at the start and is filled only on success, so a failed append never passes
  // for a shorter file.
  if (!opened || !grown) return false;
  values = std::move(found);
  return true;
}

bool is_acceptable_world_file(const DoubleArray& values) noexcept {
  if (values.count != 6) return false;
  for (uint64_t i = 0; i < values.count; ++i) {
    if (!std::isfinite(values.data[i])) return false;
  }
  // An exact comparison: -0.0 passes, the smallest tilt does not. A
  // subnormal pixel size is no size: its picture would shrink to nothing.
  return values.data[1] == 0.0 && values.data[2] == 0.0 && std::isnormal(values.data[0]) &&
         std::isnormal(values.data[3]);
}

void find_world_file(const WString& picture_path, DoubleArray& world_placement) noexcept {
  world_placement.release();
  const WString extension = lower_picture_extension(picture_path);
  for (std::u16string_view candidate : world_file_extensions_for(extension.view())) {
    // Each candidate starts from the picture's own path: a.tif leads to a.tfw, then a.tifw.
    WString path = copy_wstring(picture_path);
    change_file_extension(path, wstring_from_utf16(candidate));
    DoubleArray values;
    const int64_t length = file_length(path);
    // The size is checked before any line is read. Like a file with unacceptable numbers, one that
    // fails here only moves the search on to the next candidate.
    if (length < 0 || length > kWorldFileMaxBytes) continue;
    if (read_number_lines(values, path) && is_acceptable_world_file(values)) {
      world_placement = std::move(values);
      return;
    }
  }
}

ImageExtent normalise_image_extent(int64_t width, int64_t height, int64_t depth, DoubleArray& world_placement) noexcept {
  ImageExtent out;
  // The clamped width keeps the maximum at 0 or more. A 400 x 200 x 1 picture has longest 400 and
  // spacing 0.0025.
  const int64_t longest = std::max({width > 0 ? width : 0, height, depth});
  double s = longest >= 1 ? 1.0 / static_cast<double>(longest) : 1.0;
  if (s == 0) s = 1;
  out.spacing = s;
  // Whole-number halves: 400 x 200 x 1 gives 200, 100, 0, so half extents 0.5, 0.25, 0. A single
  // slice therefore lies at z = 0.
  const int64_t halves[3] = {width / 2, height / 2, depth / 2};
  for (int i = 0; i < 3; ++i) {
    out.half_extent[i] = static_cast<double>(halves[i]) * s;
    out.origin[i] = -out.half_extent[i];
  }
  if (world_placement.count >= 6) {
    const double a = world_placement.data[0], e = world_placement.data[3];
    const double c = world_placement.data[4], f = world_placement.data[5];
    const double w = static_cast<double>(width), h = static_cast<double>(height);
    const double real_width = std::fabs(a) * w, real_height = std::fabs(e) * h;
    const double size = std::max(real_width, real_height);
    DoubleArray placement;
    if (placement.resize(4)) {
      // With pixel sizes 2 and -2, corner (1000, 5000) and 400 x 200 pixels, the real extents are
      // 800 and 400. The centre becomes (1400, 4800) and the size 800. The signs of the pixel
      // sizes are dropped, so y always runs down from the corner.
      placement.data[0] = std::fabs(real_width * 0.5) + c;
      placement.data[1] = (f - real_height) + real_height * 0.5;
      placement.data[2] = size;
      placement.data[3] = size;
    }
    // The count comes first, so data is not read after a failed resize. Finite inputs can still
    // overflow: a pixel size of 1e308 times 400 is infinite.
    const bool placeable = placement.count == 4 && size > 0 && std::isfinite(placement.data[0]) &&
                           std::isfinite(placement.data[1]) && std::isfinite(size);
    if (placeable) {
      world_placement = std::move(placement);
    } else {
      world_placement.release();
    }
  } else {
    world_placement.release();
  }
  return out;
}

bool world_placement_transform(const DoubleArray& world_placement, DoubleArray& transform) noexcept {
  if (world_placement.count != 4 || !transform.resize(9)) return false;
  // The z scale stays 1 because the placement is flat.
  const double values[9] = {world_placement.data[0], world_placement.data[1], 0, 0, 0, 0,
                            world_placement.data[2], world_placement.data[3], 1};
  std::copy(values, values + 9, transform.data);
  return true;
}

uint64_t framed_rgba_size(const PixelBlock& b) noexcept {
  if (b.pixels == nullptr || b.width <= 0 || b.height <= 0 || b.depth <= 0 || b.components <= 0) return 0;
  if (b.component_bytes != 1 && b.component_bytes != 2) return 0;
  // The input must be addressable as well as the output.
  const uint64_t limit = UINT64_MAX / 16;
  uint64_t pixels = 0, all = 0, input = 0;
  // The checks run in sequence, each product feeding the next. For 4 x 3 x 1 pixels of three
  // one-byte components, pixels is 12, input 36 and the result 48.
  if (!multiply_within(static_cast<uint64_t>(b.width), static_cast<uint64_t>(b.height), limit, pixels) ||
      !multiply_within(pixels, static_cast<uint64_t>(b.depth), limit, pixels) ||
      !multiply_within(pixels, static_cast<uint64_t>(b.components) * static_cast<uint64_t>(b.component_bytes), limit,
                       input) ||
      !multiply_within(pixels, 4, limit, all) || input > SIZE_MAX || all > SIZE_MAX) {
    return 0;
  }
  return all;
}

namespace {

template <int Bytes>
void rebuild_rows(const PixelBlock& b, uint8_t* out) noexcept {
  const auto* in = static_cast<const uint8_t*>(b.pixels);
  // Components past the fourth are stepped over by stride. A pixel (10, 20, 30) becomes (10, 20,
  // 30, 255) before framing.
  const int taken = std::min(b.components, 4);
  const uint64_t stride = static_cast<uint64_t>(b.components) * Bytes;
  for (int64_t z = 0; z < b.depth; ++z) {
    for (int64_t y = 0; y < b.height; ++y) {
      for (int64_t x = 0; x < b.width; ++x, in += stride, out += 4) {
        out[0] = out[1] = out[2] = out[3] = 255;
        for (int c = 0; c < taken; ++c) out[c] = component_byte(in + c * Bytes, Bytes);
      }
      // The transparent frame: first and last column, first and last row.
      uint8_t* row = out - b.width * 4;
      row[3] = 0;
      row[(b.width - 1) * 4 + 3] = 0;
      if (y == 0 || y == b.height - 1) {
        for (int64_t x = 0; x < b.width; ++x) row[x * 4 + 3] = 0;
      }
    }
  }
}

}  // namespace

bool rebuild_framed_rgba(const PixelBlock& b, uint8_t* rgba) noexcept {
  // A non-zero size also proves that component_bytes is 1 or 2, which the choice below relies on.
  if (rgba == nullptr || framed_rgba_size(b) == 0) return false;
  if (b.component_bytes == 1) {
    rebuild_rows<1>(b, rgba);
  } else {
    rebuild_rows<2>(b, rgba);
  }
  return true;
}
