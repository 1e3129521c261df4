/*
 * Edits a table of control points in place and draws it for the editor. No state is kept here: the
 * current point travels as a row number, so a caller must take over the row returned by an insert,
 * delete or sort. Inserting and deleting do not reorder the table; sort_control_points does.
 * Sorting has to come before saving, since read_lut_file refuses a map whose positions descend.
 */
#include "code/widgets/colour_map_editing.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "code/widgets/colour_map_file.h"
#include "core/ascii_text.h"

namespace {

constexpr int64_t kLastPosition = 255;
constexpr int64_t kMiddlePosition = 127;
constexpr uint64_t kMarkerDepth = 9;
constexpr int64_t kMarkerHalfWidth = 5;

// Distinct positions ascending.
std::vector<int64_t> distinct_positions(const Int64Matrix& points) {
  std::vector<int64_t> out;
  for (uint64_t r = 0; r < points.rows; ++r) out.push_back(points.at(r, 0));
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The 0 for a missing position is not reached from insert_control_point, which asks only for
// positions taken from the same table. Among duplicates the lowest row gives the colour.
uint64_t first_row_at(const Int64Matrix& points, int64_t position) {
  for (uint64_t r = 0; r < points.rows; ++r) {
    if (points.at(r, 0) == position) return r;
  }
  return 0;
}

// The triangle widens by one pixel on each side per row, from 1 pixel at the tip to 11 at row 5,
// and keeps that width through row 8. Columns past the left or right edge are skipped, but rows
// are not checked, so the image needs at least kEditorColourRows + kMarkerDepth = 30 rows.
void draw_marker(RgbImage& image, uint64_t x, uint8_t r, uint8_t g, uint8_t b) {
  for (uint64_t j = 0; j < kMarkerDepth; ++j) {
    const int64_t reach = std::min<int64_t>(static_cast<int64_t>(j), kMarkerHalfWidth);
    for (int64_t i = -reach; i <= reach; ++i) {
      const int64_t px = static_cast<int64_t>(x) + i;
      if (px < 0 || px >= static_cast<int64_t>(image.width)) continue;
      image.set(static_cast<uint64_t>(px), kEditorColourRows + j, r, g, b);
    }
  }
}

}  // namespace

uint64_t clamp_picture_x(int64_t x) noexcept {
  // Tested while still signed, so a mouse left of the picture gives 0 and not a huge unsigned
  // column.
  if (x < 1) return 0;
  if (x > static_cast<int64_t>(kEditorPictureWidth) - 2) return kEditorPictureWidth - 1;
  return static_cast<uint64_t>(x);
}

int64_t pick_control_point(const Int64Matrix& points, int64_t position) noexcept {
  int64_t best = -1;
  // Starting one past the reach lets a single strict comparison do both jobs: distance 5 is
  // accepted and 6 is not, and an equally near later row does not replace an earlier one.
  int64_t best_distance = kPickReach + 1;
  for (uint64_t r = 0; r < points.rows; ++r) {
    const int64_t distance = std::llabs(points.at(r, 0) - position);
    if (distance < best_distance) {
      best = static_cast<int64_t>(r);
      best_distance = distance;
    }
  }
  return best;
}

int64_t insert_control_point(Int64Matrix& points, uint64_t k) noexcept {
  // A map of more points would be refused when read back.
  if (k >= points.rows || points.cols < 4 || points.rows >= kColorMapMaxPoints) return -1;
  const int64_t p = points.at(k, 0);
  const std::vector<int64_t> positions = distinct_positions(points);
  bool after = true;
  int64_t target = 0;
  bool have_neighbour = false;
  for (int64_t q : positions) {
    if (q > p) {
      target = q;
      have_neighbour = true;
      break;
    }
  }
  if (!have_neighbour) {
    // A point at 0 is never the neighbour below.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
      if (*it < p && *it > 0) {
        target = *it;
        have_neighbour = true;
        after = false;
        break;
      }
    }
  }
  // The point's own colour stands in when there is no neighbour; averaging it with itself leaves
  // it unchanged.
  int64_t neighbour[3] = {points.at(k, 1), points.at(k, 2), points.at(k, 3)};
  if (have_neighbour) {
    const uint64_t row = first_row_at(points, target);
    for (uint64_t c = 0; c < 3; ++c) neighbour[c] = points.at(row, c + 1);
  } else {
    // Here no other position is usable, so the new point goes towards the farther end: a point at
    // 100 gives (255 + 100) / 2 = 177, one at 200 gives (0 + 200) / 2 = 100.
    after = p <= kMiddlePosition;
    target = after ? kLastPosition : 0;
  }
  Int64Array row;
  if (!row.resize(4)) return -1;
  // The division drops the half, so between 50 and 51 the new point lands on 50 and shares that
  // position.
  row.data[0] = (target + p) / 2;
  for (uint64_t c = 0; c < 3; ++c) row.data[c + 1] = (neighbour[c] + points.at(k, c + 1)) / 2;
  const uint64_t at = after ? k + 1 : (k == 0 ? 0 : k - 1);
  if (!points.insert_row(at, std::move(row))) return -1;
  return static_cast<int64_t>(at);
}

uint64_t delete_control_point(Int64Matrix& points, uint64_t k) noexcept {
  // Two points are the least that is_valid_map accepts, so a delete never leaves fewer.
  if (points.rows <= 2 || k >= points.rows) return k;
  if (!points.remove_row(k)) return k;
  return k == 0 ? 0 : k - 1;
}

uint64_t sort_control_points(Int64Matrix& points, uint64_t current) noexcept {
  bool sorted = true;
  for (uint64_t r = 1; r < points.rows; ++r) {
    if (points.at(r, 0) < points.at(r - 1, 0)) sorted = false;
  }
  if (points.rows < 2 || sorted) return current;
  std::vector<uint64_t> order(points.rows);
  for (uint64_t r = 0; r < points.rows; ++r) order[r] = r;
  // After the sort order[new row] is the old row. Positions 50, 0, 255 give 1, 0, 2, so a current
  // row of 0 becomes 1.
  std::stable_sort(order.begin(), order.end(),
                   [&](uint64_t a, uint64_t b) { return points.at(a, 0) < points.at(b, 0); });
  Int64Array index;
  if (!index.resize(order.size())) return current;
  uint64_t new_current = current;
  for (uint64_t r = 0; r < order.size(); ++r) {
    index.data[r] = static_cast<int64_t>(order[r]);
    if (order[r] == current) new_current = r;
  }
  Int64Matrix reordered = points.gather_rows(std::move(index));
  // A result with another row count is dropped, so points and current row still match each other.
  if (reordered.rows != points.rows) return current;
  points = std::move(reordered);
  return new_current;
}

RgbImage editor_picture(const Int64Matrix& points, uint64_t current) noexcept {
  RgbImage image = color_map_picture(points, kEditorPictureWidth, kEditorPictureHeight);
  if (image.pixels.empty()) return image;
  // The map was painted over the full height; the rows below the colours are blanked for the
  // markers.
  for (uint64_t y = kEditorColourRows; y < kEditorPictureHeight; ++y) {
    for (uint64_t x = 0; x < kEditorPictureWidth; ++x) image.set(x, y, 255, 255, 255);
  }
  for (uint64_t r = 0; r < points.rows; ++r) {
    // The picture has two columns per position: 255 owns columns 510 and 511. Each column gets its
    // own triangle, so a marker is one pixel wider than a single one.
    const auto x = static_cast<uint64_t>(points.at(r, 0)) * 2;
    draw_marker(image, x, 0, 0, 0);
    draw_marker(image, x + 1, 0, 0, 0);
  }
  if (current >= points.rows) return image;
  const auto x = static_cast<uint64_t>(points.at(current, 0)) * 2;
  // Drawn after the black markers so that it stays on top where neighbours overlap.
  draw_marker(image, x, 0, 200, 0);
  draw_marker(image, x + 1, 0, 200, 0);
  for (uint64_t column = x; column <= x + 1 && column < kEditorPictureWidth; ++column) {
    const uint8_t* top = image.at(column, 0);
    // Row 0 is enough, because the colour rows are alike down a column. The inverse is computed
    // before the loop below overwrites that pixel; blue (0, 0, 255) becomes yellow (255, 255, 0).
    const uint8_t inverse[3] = {static_cast<uint8_t>(255 - top[0]), static_cast<uint8_t>(255 - top[1]),
                                static_cast<uint8_t>(255 - top[2])};
    for (uint64_t y = 0; y < kEditorColourRows; ++y) image.set(column, y, inverse[0], inverse[1], inverse[2]);
  }
  return image;
}

// The tests run in order and the first that fails is reported. An empty name passes the character
// loop and is caught by the test after it.
MapNameCheck check_map_name(const WString& name, const WStringArray& taken_names) noexcept {
  for (char16_t c : name.view()) {
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const bool digit = c >= u'0' && c <= u'9';
    if (!letter && !digit && c != u'_') return MapNameCheck::kInvalidCharacter;
  }
  // An empty name would write ".lut", a map no chooser offers.
  if (name.is_empty_text() || same_text_ignoring_case(name.view(), kDefaultColorMapName))
    return MapNameCheck::kInvalidName;
  for (uint64_t i = 0; i < taken_names.count; ++i) {
    if (same_text_ignoring_case(name.view(), taken_names.data[i].view())) return MapNameCheck::kTaken;
  }
  return MapNameCheck::kValid;
}

WStringArray taken_map_names(const WString& folder) noexcept {
  WStringArray names;
  WStringArray files;
  names.push_back_copy(wstring_from_utf16(kDefaultColorMapName));
  // When the folder cannot be listed, only the built-in name counts as taken.
  if (!lut_file_names(folder, files)) return names;
  for (uint64_t i = 0; i < files.count; ++i) {
    files.data[i].lower_ascii();
    names.push_back_copy(std::move(files.data[i]));
  }
  return names;
}
