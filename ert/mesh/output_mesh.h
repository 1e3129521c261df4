#pragma once
// The part of a mesh model that a writer of nodes and elements puts into its
// output: extract_output_mesh decides which grid nodes stay (the outer ring
// is normally dropped; optionally inactive nodes and nodes outside the plot
// bounds too), numbers the kept nodes again from 0 in grid order (k
// outermost, then j, then i) and gathers, for every element whose eight
// corners all stay, its renumbered corners and its values.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/progress_node.h"
#include "ert/model/mesh_model.h"
#include "ert/model/run_settings.h"

// Node types of the output.
inline constexpr int64_t kOutputNodeActive = 1;     // inner node, active flag set
inline constexpr int64_t kOutputNodeInactive = 2;   // inner node, active flag 0
inline constexpr int64_t kOutputNodeOuterRing = 3;  // index 0 or last on an axis

struct OutputMeshFlags {
  bool foreground_only = false;      // drop inactive nodes and empty outer planes
  bool drop_outer_ring = true;
  bool crop_to_plot_bounds = false;  // plot_bounds of 6 values (box) or 5 (depth below ground)
  bool keep_outer_ring = false;      // the ring stays only with drop_outer_ring false and this true
};

// The flags of the project file's node and model blocks: every inner node.
inline constexpr OutputMeshFlags kProjectFileMeshFlags{false, true, false, false};

struct OutputMesh {
  // Cells along x, y, z of the kept nodes when they fill a box (kept count =
  // distinct i × distinct j × distinct k), else 0, 0, 0. No kept node at all
  // gives -1, -1, -1: callers look at the node count first.
  int64_t grid_size[3] = {0, 0, 0};
  DoubleArray node_x, node_y, node_z;  // outer-ring nodes at 0, 0, 0
  Int64Array node_type;                // kOutputNode...
  Int64Array corners[8];               // per corner, the new node number of each kept element
  DoubleArray conductivity;            // per kept element
  DoubleArray chargeability;           // only when the mesh has chargeabilities
  DoubleArray sensitivity;             // only when the mesh has sensitivities
  DoubleArray metal_factor;            // model_element_values, when not empty
  Matrix entities;                     // one column per entity column of the mesh

  uint64_t node_count() const noexcept { return node_x.count; }
  uint64_t element_count() const noexcept { return corners[0].count; }
};

// Fills out (filled in place, nothing touched when the mesh has no nodes).
// A working array that cannot be allocated: "Error: Memory", the node
// aborted, false. A corner output that cannot be sized: false, no message.
// Any other output that cannot be sized stays empty and the result is true.
bool extract_output_mesh(ProgressNode& progress, const RunSettings& settings, const MeshModel& mesh,
                         const OutputMeshFlags& flags, OutputMesh& out) noexcept;
