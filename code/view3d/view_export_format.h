#pragma once
// Which writer exports a view, chosen by the file's extension (letter case
// ignored), and the limits of the custom capture size.
#include <cstdint>
#include <string_view>

#include "core/wstring.h"

enum class ViewWriter : uint8_t {
  kNone,
  // Images, written from the view's pixels.
  kBmp,
  kJpeg,
  kPng,
  kTiff,
  // Scenes and vector files, written from the view's render window.
  kVrml,
  kObj,
  kX3d,
  kPov,
  kIv,
  kRib,
  kSvg,
  kEps,
  kPs,
  kPdf,
};

// The path's extension with ASCII capitals made small.
WString lower_file_extension(const WString& path) noexcept;
// The writer of a lower-case extension; kNone for any other (gif included:
// there is no image writer for it).
ViewWriter view_writer_for_extension(std::u16string_view extension) noexcept;
bool is_image_writer(ViewWriter writer) noexcept;

// The custom capture size applies only when both sides are 1 to 10000 pixels.
inline constexpr uint64_t kMaxCaptureSide = 10000;
bool capture_size_applies(uint64_t width, uint64_t height) noexcept;
