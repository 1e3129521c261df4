/*
 * Computes and writes the small text file that places an exported image on the map.
 * is_exact_top_view tells whether a camera qualifies, world_file_values turns corner points and
 * pixel size into six numbers, and write_world_file formats them and derives the file name from
 * the image's.
 */
#include "code/view3d/world_file.h"

#include <cmath>

#include "code/view3d/view_export_format.h"
#include "core/number_format.h"
#include "core/path.h"
#include "core/text_file.h"

namespace {

constexpr double kTopViewTolerance = 1.0 / 1000;

struct WorldFileExtension {
  std::u16string_view image;
  std::u16string_view world;
};
constexpr WorldFileExtension kWorldFileExtensions[] = {
    {u"bmp", u"bpw"}, {u"jpg", u"jgw"}, {u"jpeg", u"jgw"}, {u"gif", u"gfw"},
    {u"png", u"pgw"}, {u"tif", u"tfw"}, {u"tiff", u"tfw"},
};

WString append(WString text, const WString& more) { return concat_wstring(std::move(text), more); }

}  // namespace

std::u16string_view world_file_extension(std::u16string_view image_extension) noexcept {
  for (const auto& e : kWorldFileExtensions)
    if (e.image == image_extension) return e.world;
  return {};
}

// The tolerance scales with the main component, so the vectors need not have unit length.
// Direction (0.0005, 0, -1) passes, (0.002, 0, -1) does not.
bool is_exact_top_view(const double view_up[3], const double direction_of_projection[3]) noexcept {
  const double y = view_up[1];
  const double z = direction_of_projection[2];
  const bool up_is_y = y > 0 && std::fabs(view_up[0]) <= y * kTopViewTolerance &&
                       std::fabs(view_up[2]) <= y * kTopViewTolerance;
  const bool looks_down = z < 0 && std::fabs(direction_of_projection[0]) <= -z * kTopViewTolerance &&
                          std::fabs(direction_of_projection[1]) <= -z * kTopViewTolerance;
  return up_is_y && looks_down;
}

bool world_file_values(const double lower_left[2], const double lower_right[2], const double upper_right[2],
                       const double upper_left[2], int width, int height, double values[6]) noexcept {
  // Keeps the divisions below from dividing by zero; values stays untouched on false.
  if (width < 2 || height < 2) return false;
  // For 101 x 51 pixels over x 0 to 200 and y 0 to 100, a and e are both 2, and the six values are
  // 2, 0, 0, -2, 1, 99.
  const double a = (lower_right[0] - lower_left[0]) / (width - 1);
  const double e = (upper_right[1] - lower_right[1]) / (height - 1);
  values[0] = a;
  values[1] = 0;
  values[2] = 0;
  values[3] = -e;
  values[4] = upper_left[0] + a / 2;
  values[5] = upper_left[1] - e / 2;
  return true;
}

WString world_file_text(const double values[6]) noexcept {
  const WString line_end = wstring_from_utf16(u"\r\n");
  WString text;
  for (int k = 0; k < 6; ++k) {
    // The second and third lines are a literal 0, whatever the array holds there.
    WString number = (k == 1 || k == 2) ? wstring_from_utf16(u"0") : format_double(values[k]);
    text = append(append(std::move(text), number), line_end);
  }
  return text;
}

bool write_world_file(const WString& image_path, const double values[6]) noexcept {
  const WString extension = lower_file_extension(image_path);
  const std::u16string_view world = world_file_extension(extension.view());
  if (world.empty()) return false;
  WString path;
  // The extension is replaced in a copy, so the caller's image path stays as it is; a failed copy
  // ends in false.
  if (!path.assign(image_path)) return false;
  change_file_extension(path, wstring_from_utf16(world));
  return write_text_file(world_file_text(values), std::move(path));
}
