#pragma once
// The live checks of the mesh settings page, without the toolkit: element
// size homogeneity, the rotation that would shrink the foreground, the
// mesh size with its level, the foreground and background bound texts, the
// pad lists as typed, the state of the surface-elevation check and the
// mesh-kind cycle. Lengths in metres, angles in degrees.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"

struct ElectrodeTable;
struct RunSettings;

// What a status row shows: its icon, its text and its "Correct" button.
enum class StatusIcon : uint8_t { hidden, blank, ok, warning, error };
struct StatusRow {
  StatusIcon icon = StatusIcon::hidden;
  WString text;         // empty: the text is hidden
  bool button = false;  // shown and enabled
};

// Electrodes closer than this to a bound count as inside it, metres.
inline constexpr double kBoundTolerance = 0.001;
// Largest element-size ratio between axes that needs no warning.
inline constexpr double kMaxCellRatio = 8.0;
// The rotation search runs only for foreground axes of at most this many nodes.
inline constexpr uint64_t kRotationSearchMaxNodes = 1000;
// Mesh sizes above these show the warning and the error icon.
inline constexpr uint64_t kMeshSizeWarning = 1000000;
inline constexpr uint64_t kMeshSizeError = 100000000;
// The refresh builds no axis whose foreground alone would pass this many
// nodes: the size row then shows the estimate with the error icon.
inline constexpr uint64_t kRefreshMaxAxisNodes = 2000000;

// "Suggested more homogeneous cell dimensions" is due: some triple of
// element sizes has a ratio above 8 between two axes, or a size is not
// above 0.
bool cells_need_homogeneity_warning(const DoubleArray& dx, const DoubleArray& dy, const DoubleArray& dz) noexcept;
StatusRow homogeneity_row(const RunSettings& settings);

// The angle in [-45, 45] (whole degrees) whose rotation of the non-remote
// electrodes gives the fewest foreground nodes; ties keep the earlier
// angle, and 0 whenever it ties. false when the search does not apply (more
// than one x or y segment, more than kRotationSearchMaxNodes foreground
// nodes, no non-remote electrode): the row is then left as it is.
bool suggest_rotation(const RunSettings& settings, const ElectrodeTable& electrodes, double& angle);
// prefix: "A rotation may optimize the mesh generation [deg]: " in the
// current language.
StatusRow rotation_row(double angle, const WString& prefix);

// The mesh size: padded node counts along x, y, z and their product, with
// the foreground x and y counts (0 when either cannot be built).
struct MeshSize {
  uint64_t foreground_nx = 0;
  uint64_t foreground_ny = 0;
  uint64_t nodes[3] = {0, 0, 0};
  uint64_t total = 0;  // 0: no mesh size can be given
  bool estimated = false;  // the axes were too long to build: counts are foreground estimates
};
MeshSize mesh_size(const RunSettings& settings);
StatusRow mesh_size_row(const MeshSize& size);

// The foreground bounds row: electrodes outside the foreground rectangle,
// too few foreground nodes.
StatusRow foreground_bounds_row(const RunSettings& settings, const ElectrodeTable& electrodes, uint64_t nx,
                                uint64_t ny);

// The background bounds row: remote electrodes beyond the padded region, or
// a padding that could be reduced.
StatusRow background_bounds_row(const RunSettings& settings, const ElectrodeTable& electrodes);

// The pad values of a list as typed: the numbers inside 1..1000000 in the
// order typed, truncated to whole numbers.
inline constexpr double kPadMin = 1;
inline constexpr double kPadMax = 1000000;
Int64Array pads_from_values(const DoubleArray& values);
Int64Array pads_from_text(const WString& text);

// "Update Elevation for Surface-marked electrodes" after a refresh.
enum class ElevationCheck : uint8_t { enable, keep, disable_and_clear };
ElevationCheck surface_elevation_check(bool use_elec_in_topography, const ElectrodeTable& electrodes);

// The mesh kind shown by the illustration and the cycle its click runs:
// flat grid -> flat Z bottom -> following the topography -> flat grid.
enum class MeshKind : uint8_t { flat_grid, flat_bottom, topography };
MeshKind mesh_kind(bool flat_grid, bool flat_z_bottom) noexcept;
void next_mesh_kind(bool& flat_grid, bool& flat_z_bottom) noexcept;

// The foreground "Correct": the rectangle of the non-remote electrodes
// (widened by one edge cell where it has no width) stored into the
// foreground. false, changing nothing, without a non-remote electrode.
bool correct_foreground(RunSettings& settings, const ElectrodeTable& electrodes);

// The status rows of one page refresh, in the order the page runs them.
struct MeshPageStatus {
  StatusRow homogeneity;
  bool rotation_searched = false;  // false: the rotation row stays as it was
  double rotation = 0;
  StatusRow rotation_row;
  MeshSize size;
  StatusRow size_row;
  StatusRow foreground;
  StatusRow background;
};
MeshPageStatus mesh_page_status(const RunSettings& settings, const ElectrodeTable& electrodes,
                                const WString& rotation_prefix);
