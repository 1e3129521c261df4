/*
 * Chooses a view's writer by scanning a fixed table of extensions, and checks the custom capture
 * size. The match is exact, so a path's extension has to go through lower_file_extension first:
 * "PNG" unchanged finds kNone.
 */
#include "code/view3d/view_export_format.h"

#include "core/path.h"

namespace {

struct WriterByExtension {
  std::u16string_view extension;
  ViewWriter writer;
};
constexpr WriterByExtension kWriters[] = {
    {u"bmp", ViewWriter::kBmp}, {u"jpg", ViewWriter::kJpeg}, {u"jpeg", ViewWriter::kJpeg},
    {u"png", ViewWriter::kPng}, {u"tif", ViewWriter::kTiff}, {u"tiff", ViewWriter::kTiff},
    {u"wrl", ViewWriter::kVrml}, {u"obj", ViewWriter::kObj}, {u"x3d", ViewWriter::kX3d},
    {u"pov", ViewWriter::kPov}, {u"iv", ViewWriter::kIv},   {u"rib", ViewWriter::kRib},
    {u"svg", ViewWriter::kSvg}, {u"eps", ViewWriter::kEps}, {u"ps", ViewWriter::kPs},
    {u"pdf", ViewWriter::kPdf},
};

}  // namespace

WString lower_file_extension(const WString& path) noexcept {
  WString extension = file_extension(path);
  extension.lower_ascii();
  return extension;
}

ViewWriter view_writer_for_extension(std::u16string_view extension) noexcept {
  for (const auto& w : kWriters)
    if (w.extension == extension) return w.writer;
  return ViewWriter::kNone;
}

// A new image writer must be added here as well as to the table, or it counts as a scene or vector
// writer.
bool is_image_writer(ViewWriter writer) noexcept {
  return writer == ViewWriter::kBmp || writer == ViewWriter::kJpeg || writer == ViewWriter::kPng ||
         writer == ViewWriter::kTiff;
}

// The default size 0 x 0 fails, so no custom size applies until both sides are set.
bool capture_size_applies(uint64_t width, uint64_t height) noexcept {
  return width >= 1 && height >= 1 && width <= kMaxCaptureSide && height <= kMaxCaptureSide;
}
