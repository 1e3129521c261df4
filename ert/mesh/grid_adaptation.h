#pragma once
// The complete hexahedral grid and starting model of mesh generation: axes,
// surface stack, node placement, foreground flags, electrodes settled on the
// ground surface and grid nodes moved onto the electrodes, background layers
// and anomaly boxes, and the final renumbering that puts the top of the grid
// first along z. Every coordinate is in the frame of mesh generation.
#include <cstdint>

#include "core/dyn_array.h"

struct ProgressNode;
struct RunSettings;
struct SurfaceSet;
struct ElectrodeTable;
struct MeshModel;
struct MeshRegion;

// Builds mesh from the settings, surfaces, electrodes and region. true: mesh
// holds the grid with z indices counted from the top (cell layer 0 highest,
// node layer 1 the top of the z axis), its active flags (node_type, 1 inside
// the foreground box) and its starting conductivity, chargeability and
// sensitivity; electrodes hold their new elevations when
// update_z_surface_electrodes is on; region holds the foreground top and
// bottom as the surface stack left them. false: mesh unusable, progress
// aborted, after an error line where the failing step has one.
bool build_grid_adapted_to_electrodes(ProgressNode& progress, const RunSettings& settings, const SurfaceSet& surfaces,
                                      ElectrodeTable& electrodes, MeshModel& mesh, MeshRegion& region) noexcept;

// Index of the node of the mesh, among a, b, c in [lo, hi] (inclusive,
// stored node indices), nearest to (x, y, z) by squared distance; the first
// in a, b, c order on ties. Every node column of the mesh must share one x
// and one y (true until nodes are moved onto electrodes).
uint64_t nearest_grid_node(const MeshModel& mesh, const uint64_t lo[3], const uint64_t hi[3], double x, double y,
                           double z) noexcept;

// Electrodes that share their node (nearest[e]; negative: no node) with an
// electrode at another position get 0 in alone, the others 1; true when
// there is at least one such electrode. order is work room of the
// electrode count. Two electrodes on one node cannot both be honoured by
// the grid: measurements between them come out as zero or noise.
bool mark_shared_nodes(const ElectrodeTable& t, const Int64Array& nearest, ByteArray& alone, Int64Array& order) noexcept;

// Prints "Cable: <cable name>, Electrode: <id + 1>" as a message line.
void print_electrode_line(const ElectrodeTable& t, uint64_t e) noexcept;
