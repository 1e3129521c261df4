#pragma once
// The developer's grid-fitting test without the toolkit: a structured grid
// of nodes laid over a cloud of electrodes and relaxed step by step (the
// nodes are pulled onto the electrodes, kept near a target spacing,
// untangled, refined or coarsened by whole rows and columns, and the outer
// ring kept on a rectangle around everything) until it settles with every
// electrode next to a node.
//
// Grids are nr x nc matrices of node x and y; the row index grows along the
// grid's v direction and the column index along its u direction. The test
// pane runs one step per timer tick and draws the result.
#include <cstdint>

#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/settings/setting.h"
#include "core/dyn_array.h"
#include "core/matrix.h"

// The electrode file the test starts from (x, y, z per line); none: the
// test does not start.
inline constexpr ProgramSetting<WString> setting_test_point_file{u"TestPointFile", u"point cloud mesh test"};

inline constexpr int kMeshTestStartNodes = 20;        // rows and columns of the first grid
inline constexpr uint64_t kMeshTestHistory = 40;      // motion values kept
inline constexpr uint64_t kMeshTestRecent = 10;       // newest values of the stall ratio
inline constexpr int kMeshTestMinimumNodes = 3;       // no automatic removal below

// The values of the test that live for the whole run (kept in the session
// memory of the program's services): they outlive a dialog and are shared by
// every pane.
struct MeshTestValues {
  double node_spacing = 0;    // target spacing s
  uint64_t step_count = 0;    // steps since the grid last changed shape
  DoubleArray motion_history; // newest first, at most kMeshTestHistory values
};
inline constexpr SessionKey<MeshTestValues> kMeshTestValues{"mesh test values"};

struct MeshTestGrid {
  Matrix points;  // electrodes: n x 2 (x, y)
  Matrix grid_x, grid_y;  // nr x nc
  Matrix prev_x, prev_y;  // positions one step earlier
  int64_t selected_row = 2;
  int64_t selected_col = 2;
};

// The pane's start from a table read from the point file: exactly three
// columns (x, y, z) give the electrodes (z dropped), the spacing and the
// 20 x 20 grid over their bounding box at rest. false (grid left empty,
// spacing 0) for any other table.
bool mesh_test_start(MeshTestGrid& grid, MeshTestValues& values, const Matrix& table) noexcept;

// Half the smallest non-zero distance between two electrodes; 0 when there
// is none.
double mesh_test_node_spacing(const Matrix& points) noexcept;

enum class MeshStep {
  kSkipped,       // no step: spacing 0, or fewer than 3 rows or columns
  kMoved,         // the nodes moved, the shape stayed
  kShapeChanged,  // a row or a column was split or removed
  kDone,          // settled with every electrode close: stop stepping
};
MeshStep run_point_cloud_mesh_test(MeshTestGrid& grid, MeshTestValues& values) noexcept;

// Splits of the grid matrices: a new column after c at 0.67 c + 0.33 (c+1),
// then c moved to 0.67 c + 0.33 (c-1) (values before the split); requires
// 1 <= c <= nc - 2 (false, unchanged, otherwise). Rows the same.
bool split_grid_column(Matrix& gx, Matrix& gy, uint64_t c) noexcept;
bool split_grid_row(Matrix& gx, Matrix& gy, uint64_t r) noexcept;

// The keyboard's edits.
enum class MeshTestKey {
  kLeft, kRight, kUp, kDown,  // move the selection
  kRemoveColumn,  // C
  kRemoveRow,     // R
  kInsertColumn,  // V: midpoints after the selected column
  kInsertRow,     // T: midpoints after the selected row
  kOther,
};
// The selection always stays inside the grid, so the edits never address a
// row or column outside it. Manual edits put every node at rest and leave
// the step count and the motion history alone.
void mesh_test_key(MeshTestGrid& grid, MeshTestKey key) noexcept;

// Drawing: the scale from the electrodes only, the same for both axes,
// stretched to 800 pixels across and 500 up.
struct MeshTestView {
  double x0 = 0, y0 = 0, extent = 1;
};
inline constexpr int kMeshTestDrawWidth = 800;
inline constexpr int kMeshTestDrawHeight = 500;
MeshTestView mesh_test_view(const Matrix& points) noexcept;
void mesh_test_pixel(const MeshTestView& view, double x, double y, int& px, int& py) noexcept;
