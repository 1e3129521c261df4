#pragma once
// The mesh generation of a project inside the desktop program, without the
// toolkit: the shared generator on the project's settings, topography and
// electrodes, the report of what was built, and the warning about
// electrodes on neighbouring grid nodes that one measurement uses
// together (the mesh resolves them with one cell only).
#include <cstdint>

#include "code/ert/ert_project_data.h"
#include "core/matrix.h"
#include "core/wstring.h"

// "Mesh generated!", the inner node counts and their product, and the cell
// sizes when every axis has exactly one.
WString mesh_size_report(const MeshModel& mesh, const RunSettings& settings) noexcept;

// The busy-cell lines from the electrode pairs on neighbouring nodes
// (electrodes_to_mesh_nodes): the pairs some quadrupole uses together, one
// line per flagged electrode (at most ten), the warning and the suggestion
// only above five flagged electrodes. Empty when no pair is busy.
WString busy_cell_report(const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles,
                         const Int64Matrix& pairs) noexcept;

// Builds the project's mesh (build_mesh) and its report with the busy
// cells. false when the generator failed (it has reported why); the report
// and stamps are then untouched. No stamp is taken here.
bool generate_project_mesh(ErtProjectData& project, WString& report) noexcept;

// The rotation that turns the data back after a mesh: for a data rotation
// angle a > 0 (the invalid -1000 never), a wrapped into (-180, 180] and
// negated. false when no rotation is due.
bool rotate_back_angle(const RunSettings& settings, double& angle) noexcept;

// The points that thinning every topography layer to 1 mm apart would
// drop, summed over the layers; decimated gets the thinned layers.
uint64_t topography_duplicates(const SurfaceSet& layers, SurfaceSet& decimated) noexcept;

// New mesh, electrode and quadrupole stamps, in this order.
void stamp_new_mesh(ErtProjectData& project) noexcept;
