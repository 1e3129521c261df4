#pragma once
// Pictures placed in the scene: the world file beside a picture (six numbers,
// one per line: pixel size along x, two rotation terms, pixel size along y,
// x and y of the upper-left corner), the picture's size in scene units (its
// longest side 1, centred on the origin) and its real-world placement, and
// the RGBA copy with a transparent one-pixel frame that draped pictures use.
// Toolkit-free: the image nodes hand in the reader's extent and pixels.
#include <cstdint>
#include <span>
#include <string_view>

#include "core/dyn_array.h"
#include "core/wstring.h"

// The picture kinds the image nodes read, by lower-cased extension.
enum class PictureKind : uint8_t { kNone, kBmp, kJpeg, kPng, kTiff };
PictureKind picture_kind(std::u16string_view lower_extension) noexcept;

// The picture path's extension with only 'A'..'Z' lower-cased.
WString lower_picture_extension(const WString& path) noexcept;

// World-file extensions tried for a lower-cased picture extension, in order;
// empty for any other kind.
std::span<const std::u16string_view> world_file_extensions_for(std::u16string_view lower_extension) noexcept;

// Every line of a text file that starts with a number, in file order (blank
// and text lines add nothing; a byte-order mark, UTF-16 included, is
// skipped). values is emptied first; false when the file does not open.
bool read_number_lines(DoubleArray& values, const WString& path) noexcept;

// A world file holds six short lines; a larger file is no world file and is
// not read.
inline constexpr int64_t kWorldFileMaxBytes = 64 * 1024;

// Exactly six finite values whose two rotation terms (2nd and 3rd) are
// exactly 0 and whose pixel sizes (1st and 4th) are normal numbers (not 0,
// not subnormal): anything else would place the picture at infinity or
// shrink it to nothing.
bool is_acceptable_world_file(const DoubleArray& values) noexcept;

// The six values of the first acceptable world file beside the picture
// (the picture's extension replaced by each of its world-file extensions in
// turn; files above kWorldFileMaxBytes skipped); empty when there is none.
void find_world_file(const WString& picture_path, DoubleArray& world_placement) noexcept;

// The scene size of a picture of W x H x D pixels.
struct ImageExtent {
  double spacing = 1;             // the same along x, y and z
  double half_extent[3] = {0, 0, 0};
  double origin[3] = {0, 0, 0};   // -half_extent
};

// The spacing 1 / longest side (1 below one pixel), the integer half
// extents times the spacing and the origin that centres the picture; when
// world_placement holds a world file's six values they become its four
// placement values (centre x, centre y, size, size), where the size is the
// larger of the two real extents. A placement that is not finite or has no
// size (a picture without pixels) is dropped: world_placement comes back
// empty and the picture stays unplaced.
ImageExtent normalise_image_extent(int64_t width, int64_t height, int64_t depth, DoubleArray& world_placement) noexcept;

// The node transform (position, rotation, scale) of four placement values:
// (centre x, centre y, 0), (0, 0, 0), (size, size, 1). false for other counts.
bool world_placement_transform(const DoubleArray& world_placement, DoubleArray& transform) noexcept;

// A plain pixel buffer as an image reader delivers it: x fastest, then y,
// then z; components interleaved; each component 1 or 2 bytes (16-bit
// unsigned values in the machine's byte order).
struct PixelBlock {
  const void* pixels = nullptr;
  int64_t width = 0;
  int64_t height = 0;
  int64_t depth = 1;
  int components = 0;
  int component_bytes = 1;
};

// The number of bytes rebuild_framed_rgba writes (4 per pixel), 0 when the
// block has no pixel or cannot be rebuilt (no component, a component wider
// than 2 bytes, a size that overflows).
uint64_t framed_rgba_size(const PixelBlock& block) noexcept;

// Writes the block as RGBA bytes: 255 in every component the picture lacks,
// at most four components taken, 16-bit values divided by 257; then alpha 0
// on the outermost rows and columns of every slice. rgba must hold
// framed_rgba_size bytes; false (nothing written) when that is 0.
bool rebuild_framed_rgba(const PixelBlock& block, uint8_t* rgba) noexcept;
