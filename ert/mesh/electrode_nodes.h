#pragma once
// Electrodes on the nodes of a finished mesh: the inner node nearest to
// each electrode, and which electrodes sit on neighbouring nodes (a pair of
// electrodes one cell apart that a measurement uses together is measured
// with the coarse resolution of one cell).
#include "core/dyn_array.h"
#include "core/matrix.h"

struct ElectrodeTable;
struct MeshModel;
struct ProgressNode;

// nearest[e] = the linear index of the inner node (the outermost node layer
// on every side is never a candidate) nearest to electrode e by squared
// distance, -1 when the mesh has no inner node; among equally near nodes
// the first in x, then y, then z order. Nodes may have been moved onto
// electrodes: every node is measured (through a tree over the nodes, so the
// cost grows with electrodes + nodes, not their product). false after
// "Error: Memory", and false without a message when the run or the node is
// aborted (tested while the node tree is built and between electrodes).
bool electrodes_to_mesh_nodes(ProgressNode& node, const ElectrodeTable& electrodes, const MeshModel& mesh,
                              Int64Array& nearest) noexcept;

// The same, and: pairs, one row (smaller electrode, larger electrode) for
// every two electrodes whose nearest nodes are distinct and at most one
// index step apart along each axis, added once from each of the two (so
// every pair stands twice), rows in electrode order; neighbour_counts[e],
// how many of the up to 26 nodes around e's node hold an electrode. false
// after "Error: Memory" or an abort, also between electrodes of the pairs
// (outputs then unspecified).
bool electrodes_to_mesh_nodes(ProgressNode& node, const ElectrodeTable& electrodes, const MeshModel& mesh,
                              Int64Array& nearest, Int64Array& neighbour_counts, Int64Matrix& pairs) noexcept;
