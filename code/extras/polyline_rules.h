#pragma once
// The rules of the polyline editor without the toolkit: what it draws for a
// list of points (display points with the insert preview, line and handle
// cells, point and handle scalars, colour table points), how the grid and
// the file import and export turn text into points and back, and what the
// right button and the Delete key do to the points in the 3D view.
//
// Points are a Matrix of one row per point with the columns x, y, z in the
// node's local coordinates. The view is reached only through
// PolylineViewProbe, so the editing rules run on any stand-in view.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

// Modes of the editor.
inline constexpr int kPolylineIdle = 0;
inline constexpr int kPolylineDragging = 1;        // right button held on a point
inline constexpr int kPolylineMarkedForDelete = 2; // Delete held on a point

// Point scalars: mapped through the colour table of polyline_colour_points.
inline constexpr double kPolylineScalarHover = 0;     // hovered point, insert preview
inline constexpr double kPolylineScalarPlain = 127;   // ordinary points and lines
inline constexpr double kPolylineScalarHeld = 255;    // dragged or marked for deletion

// Pixels: a point is near a display position closer than this.
inline constexpr double kPolylineNearPixels = 10;
// Insertion search radius in pixels: objects picking is slow, planes are not.
inline constexpr int kPolylineCandidateRadiusObjects = 3;
inline constexpr int kPolylineCandidateRadiusPlane = 10;

struct PolylineSelection {
  int mode = kPolylineIdle;
  int64_t index = -1;  // a point, or in insert preview a segment; -1 none
  bool insert_preview = false;
};

// The preview point exists only in the idle mode over a segment of the line.
bool polyline_preview_shown(const PolylineSelection& selection, uint64_t point_count) noexcept;

// The points as drawn: every point (already carried to world coordinates by
// the caller) and, when the preview is shown, the middle of the selected
// point and the next one (wrapping) inserted after the selected point.
Matrix polyline_display_points(const Matrix& drawn, const PolylineSelection& selection) noexcept;

// Point ids of the main line: 0 .. count - 1 and 0 again when closed with
// more than two points (two points never make a closing segment).
Int64Array polyline_line_cell(uint64_t count, bool closed) noexcept;
// Point ids of the handle cell over count handles.
Int64Array polyline_handle_cell(uint64_t count, bool closed) noexcept;
// Handle i is the middle of display points i and (i + 1) mod count.
Matrix polyline_handle_points(const Matrix& display) noexcept;

// One scalar per display point (point_count points plus the preview point
// when it is shown).
DoubleArray polyline_point_scalars(uint64_t point_count, const PolylineSelection& selection) noexcept;
// Handle scalar i: the mean of point scalars i and (i + 1) mod count.
DoubleArray polyline_handle_scalars(const DoubleArray& point_scalars) noexcept;

// The colour table: scalar 0 the complementary colour, 127 the line colour,
// 255 the mean of the two (mid grey). Channels 0..255 are divided by 255.
struct PolylineColourPoint {
  double scalar;
  double rgb[3];
};
void polyline_colour_points(const uint64_t rgb[3], PolylineColourPoint out[3]) noexcept;

// A grid cell's text as a coordinate: the number the text starts with,
// rounded to 3 decimals; false for text that holds no finite number.
bool polyline_cell_value(const WString& text, double& value) noexcept;

// The width of the row-label column and of each value column when the grid
// fills client_width (minus the vertical scroll bar when shown); 0 means
// leave the widths alone.
int polyline_grid_column_width(int client_width, int scroll_bar_width) noexcept;

// A display position (VTK's bottom-up pixels) from a toolkit mouse position
// in a window of client height h; false when there is none.
bool polyline_display_position(int x, int y, int h, int& out_x, int& out_y) noexcept;

enum class PolylineImport { kOk, kDataNotFound, kInvalidFile };
// Points from imported X, Y, Z columns: rows holding a value that is not
// finite (a cell that did not parse) are dropped. points is written only on
// kOk.
PolylineImport polyline_points_from_columns(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z,
                                            Matrix& points) noexcept;

// The export file's text: one line per point, x, y, z as format_double
// texts separated by one tab, lines separated by CR LF.
WString polyline_export_text(const Matrix& points) noexcept;

// The first point among the near points that is the ring neighbour of the
// selected point (index difference 1 or n - 1, also for an open line) and
// not the selected point itself; -1 when none.
int64_t polyline_merge_target(const Int64Array& near_points, int64_t selected, uint64_t point_count) noexcept;

// A segment is an insertion candidate when a pick Q near the cursor pick P
// satisfies 1.3 |Q - P| > |Q - M| + |P - M|, M the segment's middle.
bool polyline_candidate_test(const double p[3], const double q[3], const double middle[3]) noexcept;

// The 3D view as the editing rules see it. Display positions are VTK's
// bottom-up pixels.
class PolylineViewProbe {
 public:
  virtual ~PolylineViewProbe() = default;
  // The local point (node coordinates, rounded to 3 decimals) under the
  // position; false when nothing is picked.
  virtual bool pick(int x, int y, double local[3]) = 0;
  // Indices, in point order, of the points drawn within kPolylineNearPixels.
  virtual Int64Array near_points(int x, int y) = 0;
  // The picker picks objects (no hover, small insertion radius).
  virtual bool objects_mode() = 0;
};

// What an editing step changed.
inline constexpr unsigned kPolylineNoChange = 0;
inline constexpr unsigned kPolylinePointsChanged = 1;
inline constexpr unsigned kPolylineSelectionChanged = 2;

// The first segment where a right click would insert a point; -1 for none.
// Segments s = 0 .. S - 1 (S = n closed, n - 1 open) join points s and
// (s + 1) mod n.
int64_t polyline_first_candidate_segment(const Matrix& points, bool closed, PolylineViewProbe& view, int x,
                                         int y) noexcept;

// The editing steps of the view's events at display position (x, y). Each
// needs a pick at the position and does nothing without one.
unsigned polyline_mouse_motion(Matrix& points, bool closed, PolylineSelection& selection, PolylineViewProbe& view,
                               int x, int y) noexcept;
unsigned polyline_right_down(Matrix& points, bool closed, PolylineSelection& selection, PolylineViewProbe& view,
                             int x, int y) noexcept;
unsigned polyline_right_up(Matrix& points, PolylineSelection& selection, PolylineViewProbe& view, int x,
                           int y) noexcept;
unsigned polyline_delete_down(PolylineSelection& selection, PolylineViewProbe& view, int x, int y) noexcept;
unsigned polyline_delete_up(Matrix& points, PolylineSelection& selection, PolylineViewProbe& view, int x,
                            int y) noexcept;
