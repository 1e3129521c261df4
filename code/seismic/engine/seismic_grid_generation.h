#pragma once
// Seismic grid generation: a project's mesh settings, topography and layer
// surfaces, sources and receivers turned into its SeismicGrid, a structured
// hexahedral grid whose node columns follow the surfaces, with the starting
// vs, vp and density per cell and the foreground flag per node. A finished
// grid counts its vertical index from the top (node level 0 highest).
//
// The build works in coordinates relative to an origin taken from the first
// source (else the first receiver, else the foreground minimum) and shifts
// the result back. Runs on the main thread; no lock is taken.
#include "code/seismic/engine/seismic_grid.h"
#include "code/seismic/engine/seismic_grid_axes.h"
#include "code/seismic/engine/seismic_points.h"
#include "code/seismic/engine/seismic_settings.h"
#include "ert/model/mesh_model.h"  // SurfaceSet

struct ProgressNode;

// On success the project's grid is replaced, foreground_z_max and
// foreground_z_min follow the topography when it moved them (both logged),
// and the z and elevation columns of the point sets take the values the
// build gave them. false, with the node aborted after the failing step's
// error line, leaves settings, points and grid as they were.
bool generate_seismic_mesh(ProgressNode& progress, SeismicSettings& settings, SeismicPointSet& sources,
                           SeismicPointSet& receivers, const SurfaceSet& surfaces, SeismicGrid& grid) noexcept;

// The build on working copies relative to the origin (bounds, surfaces and
// points already shifted): fills the empty grid, may change the bounds' z
// maximum list and z minimum and the z and elevation columns of the points.
bool build_seismic_grid(ProgressNode& progress, const SeismicSettings& settings, const SurfaceSet& surfaces,
                        SeismicPointSet& receivers, SeismicPointSet& sources, SeismicGrid& grid,
                        GridBounds& bounds) noexcept;
