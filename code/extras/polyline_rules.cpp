/*
 * Edits a ring or open chain of 3D points in response to mouse and key events, and derives from it
 * the points, cells and scalars to draw. The event functions share one PolylineSelection: motion
 * in idle mode sets the hovered point or the segment to preview, a press switches to dragging or
 * marked, and the release applies the edit and resets the selection. Each returns flags telling
 * what changed. The drawing functions only read the selection, and they must agree on when the
 * preview point exists, because its row and its scalar are inserted separately.
 */
#include "code/extras/polyline_rules.h"

#include <cmath>

#include "code/wxvtkpanel/entry_number.h"
#include "code/wxvtkpanel/transform_values.h"
#include "core/number_format.h"

namespace {

// Must stay above 1: the way from P to Q through M is never shorter than the direct distance, so
// with a factor of 1 the strict comparison in polyline_candidate_test could not hold.
constexpr double kCandidateFactor = 1.3;

double distance3(const double a[3], const double b[3]) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Both rows must exist; callers wrap b with a modulo, so the last point is paired with the first.
void middle_of_rows(const Matrix& m, uint64_t a, uint64_t b, double out[3]) {
  for (uint64_t c = 0; c < 3; ++c) out[c] = (m.at(a, c) + m.at(b, c)) / 2;
}

DoubleArray row_of(const double p[3]) {
  DoubleArray row;
  if (row.resize(3)) {
    for (int c = 0; c < 3; ++c) row.data[c] = p[c];
  }
  return row;
}

// An index of -1, meaning no point, fails the sign test, so callers need no separate check for it.
bool valid_index(int64_t index, uint64_t count) { return index >= 0 && static_cast<uint64_t>(index) < count; }

int64_t first_of(const Int64Array& list) { return list.count > 0 ? list.data[0] : -1; }

void reset_selection(PolylineSelection& selection) {
  selection.index = -1;
  selection.mode = kPolylineIdle;
  selection.insert_preview = false;
}

}  // namespace

// The one condition shared by the display points and the point scalars; changing it in only one of
// them would leave a different number of scalars than points.
bool polyline_preview_shown(const PolylineSelection& selection, uint64_t point_count) noexcept {
  return selection.insert_preview && selection.mode == kPolylineIdle && point_count > 0 &&
         valid_index(selection.index, point_count);
}

Matrix polyline_display_points(const Matrix& drawn, const PolylineSelection& selection) noexcept {
  Matrix out;
  out.assign(drawn);
  const uint64_t n = drawn.is_empty() ? 0 : drawn.rows;
  if (!polyline_preview_shown(selection, n)) return out;
  const uint64_t s = static_cast<uint64_t>(selection.index);
  double middle[3];
  middle_of_rows(drawn, s, (s + 1) % n, middle);
  // With 4 points and s = 3 the middle of points 3 and 0 goes in as row 4, at the end.
  out.insert_row(s + 1, row_of(middle));
  return out;
}

Int64Array polyline_line_cell(uint64_t count, bool closed) noexcept {
  Int64Array ids;
  for (uint64_t i = 0; i < count; ++i) ids.push_back(static_cast<int64_t>(i));
  if (closed && count > 2) ids.push_back(0);
  return ids;
}

// An open line leaves out the last handle, which lies between the last and the first point: 4
// points give handles 0, 1, 2. Writing the bound as i + 1 < count keeps a count of 0 from wrapping
// around.
Int64Array polyline_handle_cell(uint64_t count, bool closed) noexcept {
  if (closed) return polyline_line_cell(count, true);
  Int64Array ids;
  for (uint64_t i = 0; i + 1 < count; ++i) ids.push_back(static_cast<int64_t>(i));
  return ids;
}

Matrix polyline_handle_points(const Matrix& display) noexcept {
  Matrix out;
  if (display.is_empty() || !out.resize(display.rows, 3)) return out;
  const uint64_t n = display.rows;
  for (uint64_t i = 0; i < n; ++i) {
    double middle[3];
    middle_of_rows(display, i, (i + 1) % n, middle);
    for (uint64_t c = 0; c < 3; ++c) out.at(i, c) = middle[c];
  }
  return out;
}

// While the preview is shown every real point stays plain and only the extra entry gets the hover
// scalar. It is pushed right after the selected point, matching the row order of
// polyline_display_points: 3 points with a preview on segment 1 give 127, 127, 0, 127.
DoubleArray polyline_point_scalars(uint64_t point_count, const PolylineSelection& selection) noexcept {
  DoubleArray scalars;
  const bool preview = polyline_preview_shown(selection, point_count);
  const bool held = selection.mode == kPolylineDragging || selection.mode == kPolylineMarkedForDelete;
  for (uint64_t k = 0; k < point_count; ++k) {
    const bool is_selected = selection.index == static_cast<int64_t>(k);
    double value = kPolylineScalarPlain;
    if (held && is_selected) {
      value = kPolylineScalarHeld;
    } else if (selection.mode != kPolylineIdle || selection.index < 0) {
      value = kPolylineScalarPlain;
    } else if (!selection.insert_preview) {
      value = is_selected ? kPolylineScalarHover : kPolylineScalarPlain;
    }
    scalars.push_back(value);
    if (preview && is_selected) scalars.push_back(kPolylineScalarHover);
  }
  return scalars;
}

// A handle beside a hovered point gets (0 + 127) / 2 = 63.5, a colour between the two. With no
// scalars the loop does not run, so the modulo never divides by zero.
DoubleArray polyline_handle_scalars(const DoubleArray& point_scalars) noexcept {
  DoubleArray out;
  const uint64_t n = point_scalars.count;
  for (uint64_t i = 0; i < n; ++i) out.push_back((point_scalars.data[i] + point_scalars.data[(i + 1) % n]) / 2);
  return out;
}

void polyline_colour_points(const uint64_t rgb[3], PolylineColourPoint out[3]) noexcept {
  out[0].scalar = kPolylineScalarHover;
  out[1].scalar = kPolylineScalarPlain;
  out[2].scalar = kPolylineScalarHeld;
  for (int k = 0; k < 3; ++k) {
    const double c = static_cast<double>(rgb[k]) / 255.0;
    out[0].rgb[k] = 1 - c;
    out[1].rgb[k] = c;
    // The sum is 1 for any c, so every channel comes out as 0.5 whatever the line colour.
    out[2].rgb[k] = ((1 - c) + c) / 2;
  }
}

bool polyline_cell_value(const WString& text, double& value) noexcept {
  double v = 0;
  if (!parse_entry_number(copy_wstring(text), v)) return false;
  const double rounded = round_to_thousandth(v);
  // Tested after rounding, so a result that is not finite is refused whether it came from the text
  // or from the rounding; value then keeps its old content.
  if (!std::isfinite(rounded)) return false;
  value = rounded;
  return true;
}

int polyline_grid_column_width(int client_width, int scroll_bar_width) noexcept {
  // Four equal columns, the row labels and x, y, z, share what is left: a client width of 430 with
  // a 20 pixel scroll bar gives 400 / 4 = 100.
  const int w = (client_width - scroll_bar_width - 10) / 4;
  return w > 0 ? w : 0;
}

// Flips the vertical axis: with h = 100, y = 0 becomes 99 and y = 99 becomes 0. The refused x and
// y are those that would give a negative display coordinate.
bool polyline_display_position(int x, int y, int h, int& out_x, int& out_y) noexcept {
  if (h <= 0 || x < 0 || y >= h) return false;
  out_x = x;
  out_y = h - 1 - y;
  return true;
}

PolylineImport polyline_points_from_columns(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z,
                                            Matrix& points) noexcept {
  if (x.count == 0) return PolylineImport::kDataNotFound;
  if (x.count != y.count || x.count != z.count) return PolylineImport::kInvalidFile;
  DoubleArray kept[3];
  for (uint64_t i = 0; i < x.count; ++i) {
    const double v[3] = {x.data[i], y.data[i], z.data[i]};
    // One bad coordinate drops the whole row, which keeps the three kept columns equally long.
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) continue;
    for (int c = 0; c < 3; ++c) kept[c].push_back(v[c]);
  }
  if (kept[0].count == 0) return PolylineImport::kDataNotFound;
  // Built aside and moved over at the end, so a failed append leaves the caller's points
  // untouched.
  Matrix out;
  for (auto& column : kept) {
    if (!out.append_column(std::move(column))) return PolylineImport::kDataNotFound;
  }
  points = std::move(out);
  return PolylineImport::kOk;
}

WString polyline_export_text(const Matrix& points) noexcept { return format_matrix(points); }

int64_t polyline_merge_target(const Int64Array& near_points, int64_t selected, uint64_t point_count) noexcept {
  if (!valid_index(selected, point_count)) return -1;
  const int64_t n = static_cast<int64_t>(point_count);
  for (uint64_t i = 0; i < near_points.count; ++i) {
    const int64_t k = near_points.data[i];
    if (k == selected || !valid_index(k, point_count)) continue;
    // The remainder in C++ takes the sign of the dividend, hence the added n. With n = 5, selected
    // 4 and k = 0: -4 % 5 = -4, plus 5 is 1, so the first point counts as the neighbour of the
    // last.
    const int64_t d = ((k - selected) % n + n) % n;
    if (d == 1 || d == n - 1) return k;
  }
  return -1;
}

// M must lie inside an ellipse with P and Q as foci. With P and Q 10 apart, the two distances to M
// must add up to less than 13, which allows about 4.15 sideways at the centre. When Q equals P the
// left side is 0 and the test fails.
bool polyline_candidate_test(const double p[3], const double q[3], const double middle[3]) noexcept {
  return kCandidateFactor * distance3(q, p) > distance3(q, middle) + distance3(p, middle);
}

// Segments are tried in order and the first that passes wins, not the nearest. Only the middle is
// tested, so a segment is found around its middle rather than along its whole length. The cost is
// one pick per offset and segment: up to 28 offsets for radius 3 and 316 for radius 10.
int64_t polyline_first_candidate_segment(const Matrix& points, bool closed, PolylineViewProbe& view, int x,
                                         int y) noexcept {
  const uint64_t n = points.is_empty() ? 0 : points.rows;
  if (n < 2) return -1;
  double p[3];
  if (!view.pick(x, y, p)) return -1;
  const uint64_t segments = closed ? n : n - 1;
  const int r = view.objects_mode() ? kPolylineCandidateRadiusObjects : kPolylineCandidateRadiusPlane;
  for (uint64_t s = 0; s < segments; ++s) {
    double middle[3];
    middle_of_rows(points, s, (s + 1) % n, middle);
    for (int dx = -r; dx <= r; ++dx) {
      for (int dy = -r; dy <= r; ++dy) {
        // Keeps the offsets to a disc and skips the centre, which is the cursor position already
        // picked as P.
        if ((dx == 0 && dy == 0) || dx * dx + dy * dy > r * r) continue;
        if (x + dx < 0 || y + dy < 0) continue;
        double q[3];
        if (view.pick(x + dx, y + dy, q) && polyline_candidate_test(p, q, middle)) return static_cast<int64_t>(s);
      }
    }
  }
  return -1;
}

// Dragging moves the selected point to the pick, also in objects mode; hovering works only in idle
// mode outside it. A near point takes precedence over a segment, so the slower search runs only
// when no point is near.
unsigned polyline_mouse_motion(Matrix& points, bool closed, PolylineSelection& selection, PolylineViewProbe& view,
                               int x, int y) noexcept {
  double p[3];
  if (!view.pick(x, y, p)) return kPolylineNoChange;
  const uint64_t n = points.is_empty() ? 0 : points.rows;
  if (selection.mode == kPolylineDragging) {
    if (!valid_index(selection.index, n)) return kPolylineNoChange;
    const uint64_t r = static_cast<uint64_t>(selection.index);
    if (points.at(r, 0) == p[0] && points.at(r, 1) == p[1] && points.at(r, 2) == p[2]) return kPolylineNoChange;
    for (uint64_t c = 0; c < 3; ++c) points.at(r, c) = p[c];
    return kPolylinePointsChanged;
  }
  if (selection.mode != kPolylineIdle || view.objects_mode()) return kPolylineNoChange;
  int64_t index = first_of(view.near_points(x, y));
  bool preview = false;
  if (index < 0) {
    index = polyline_first_candidate_segment(points, closed, view, x, y);
    preview = index >= 0;
  }
  // Both values are compared because index 2 can mean point 2 or the segment after it, which are
  // drawn differently.
  if (index == selection.index && preview == selection.insert_preview) return kPolylineNoChange;
  selection.index = index;
  selection.insert_preview = preview;
  return kPolylineSelectionChanged;
}

// Grabs a near point, or else inserts the middle of a candidate segment and grabs that, so one
// press and drag both adds and places a point. Finding neither leaves the mode idle, which is what
// makes polyline_right_up append a point.
unsigned polyline_right_down(Matrix& points, bool closed, PolylineSelection& selection, PolylineViewProbe& view,
                             int x, int y) noexcept {
  double p[3];
  if (!view.pick(x, y, p)) return kPolylineNoChange;
  unsigned change = kPolylineSelectionChanged;
  const int64_t near = first_of(view.near_points(x, y));
  if (near >= 0) {
    selection.index = near;
    selection.mode = kPolylineDragging;
  } else if (const int64_t s = polyline_first_candidate_segment(points, closed, view, x, y); s >= 0) {
    // A segment was found, so there are at least two points and the modulo is well defined.
    const uint64_t n = points.rows;
    double middle[3];
    middle_of_rows(points, static_cast<uint64_t>(s), (static_cast<uint64_t>(s) + 1) % n, middle);
    if (points.insert_row(static_cast<uint64_t>(s) + 1, row_of(middle))) {
      change |= kPolylinePointsChanged;
      // The new point sits one row after the start of its segment, and the drag must hold that
      // row.
      selection.index = s + 1;
      selection.mode = kPolylineDragging;
    } else {
      selection.index = -1;
      selection.mode = kPolylineIdle;
    }
  } else {
    selection.index = -1;
    selection.mode = kPolylineIdle;
  }
  selection.insert_preview = false;
  return change;
}

unsigned polyline_right_up(Matrix& points, PolylineSelection& selection, PolylineViewProbe& view, int x,
                           int y) noexcept {
  double p[3];
  if (!view.pick(x, y, p)) return kPolylineNoChange;
  unsigned change = kPolylineSelectionChanged;
  const uint64_t n = points.is_empty() ? 0 : points.rows;
  if (selection.mode == kPolylineDragging && valid_index(selection.index, n)) {
    const uint64_t r = static_cast<uint64_t>(selection.index);
    for (uint64_t c = 0; c < 3; ++c) points.at(r, c) = p[c];
    // Dropped onto its neighbour: the two points become one.
    const int64_t target = polyline_merge_target(view.near_points(x, y), selection.index, n);
    // The dropped point stays and its neighbour goes. Removal can shift the selected index, so the
    // selection must not be used again before the reset below.
    if (target >= 0) points.remove_row(static_cast<uint64_t>(target));
    change |= kPolylinePointsChanged;
  } else if (selection.mode == kPolylineIdle) {
    if (points.append_row(row_of(p))) change |= kPolylinePointsChanged;
  }
  reset_selection(selection);
  return change;
}

// Only marks the point; the removal waits for polyline_delete_up, which acts in the marked mode
// alone.
unsigned polyline_delete_down(PolylineSelection& selection, PolylineViewProbe& view, int x, int y) noexcept {
  double p[3];
  if (!view.pick(x, y, p)) return kPolylineNoChange;
  const int64_t near = first_of(view.near_points(x, y));
  selection.index = near;
  selection.mode = near >= 0 ? kPolylineMarkedForDelete : kPolylineIdle;
  selection.insert_preview = false;
  return kPolylineSelectionChanged;
}

unsigned polyline_delete_up(Matrix& points, PolylineSelection& selection, PolylineViewProbe& view, int x,
                            int y) noexcept {
  if (selection.mode != kPolylineMarkedForDelete) return kPolylineNoChange;
  double p[3];
  if (!view.pick(x, y, p)) return kPolylineNoChange;
  unsigned change = kPolylineSelectionChanged;
  // The point is looked up again at the release position, so releasing away from every point
  // removes nothing and just clears the mark.
  const int64_t near = first_of(view.near_points(x, y));
  const uint64_t n = points.is_empty() ? 0 : points.rows;
  if (valid_index(near, n) && points.remove_row(static_cast<uint64_t>(near))) change |= kPolylinePointsChanged;
  reset_selection(selection);
  return change;
}
