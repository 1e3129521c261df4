#pragma once
// World files beside exported top views: six lines (pixel width, 0, 0, the
// negated pixel height, x and y of the centre of the upper-left pixel), each
// ended by CR LF, numbers in the program's standard number text. The file's
// extension follows the image's (png -> pgw and so on).
#include <cstdint>
#include <string_view>

#include "core/wstring.h"

// The world-file extension of a lower-case image extension; empty when the
// image kind has none.
std::u16string_view world_file_extension(std::u16string_view image_extension) noexcept;

// True for a camera that looks straight down (-Z) with +Y up, each within one
// thousandth: the only views whose pixels map to map coordinates.
bool is_exact_top_view(const double view_up[3], const double direction_of_projection[3]) noexcept;

// The six values from the world points (x, y) of the view's four corners and
// its size in pixels. False below 2 x 2 pixels, where a pixel has no size.
bool world_file_values(const double lower_left[2], const double lower_right[2], const double upper_right[2],
                       const double upper_left[2], int width, int height, double values[6]) noexcept;

// The file's text: the six values, the second and third as "0".
WString world_file_text(const double values[6]) noexcept;

// Writes the world file beside image_path (its extension replaced). False
// when the image's extension has no world file or the file cannot be written.
bool write_world_file(const WString& image_path, const double values[6]) noexcept;
