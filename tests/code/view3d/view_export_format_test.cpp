// The view export's writer by extension and the capture size.
#include <gtest/gtest.h>

#include <string>

#include "code/view3d/view_export_format.h"
#include "ert/wide_text.h"

namespace view_export_format_test {

namespace {

// Converts the narrow paths of the table to the wide text the extension function takes, while
// failures can still print the narrow form.
WString w8(const std::string& s) { return widetext::wide(s); }

// Each path first goes through lower_file_extension and the lookup sees only its result, so
// "a.JPeG" tests both together. In "dir.png/file" the dot belongs to the folder, so the file has
// no extension and must get kNone.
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
  EXPECT_TRUE(is_image_writer(ViewWriter::kTiff));
  EXPECT_FALSE(is_image_writer(ViewWriter::kSvg));
  EXPECT_FALSE(is_image_writer(ViewWriter::kNone));
}

// Both limits are inclusive: 10000 x 10000 applies and 1000 x 10001 does not. One side out of
// range, zero included, rejects the pair even when the other side is valid.
TEST(ViewExportFormat, CustomCaptureSizeBetweenOneAndTenThousand) {
  struct Case {
    uint64_t w, h;
    bool applies;
  } cases[] = {{2000, 1000, true}, {1, 1, true},       {10000, 10000, true}, {20000, 1000, false},
               {1000, 10001, false}, {0, 1000, false}, {1000, 0, false},     {0, 0, false}};
  for (const auto& c : cases) EXPECT_EQ(capture_size_applies(c.w, c.h), c.applies) << c.w << " x " << c.h;
}

}  // namespace

}  // namespace view_export_format_test
