#pragma once
// Mesh generation of a project: the grid is built in a frame whose origin is
// the first electrode that is not remote (else the foreground minima), so
// that large eastings and northings keep their precision, and the finished
// mesh is moved back into project coordinates.
struct ProgressNode;
struct RunSettings;
struct SurfaceSet;
struct ElectrodeTable;
struct MeshModel;

// Replaces mesh by the grid and starting model generated from the settings,
// surfaces and electrodes. When the surfaces moved the z foreground,
// foreground_z_max and foreground_z_min are rewritten (with "Updating ..."
// LOG lines; their set flags untouched); changed electrode elevations
// replace the z and terrain columns. false: progress aborted, after an error
// line, and none of the four records changed.
bool build_mesh(ProgressNode& progress, RunSettings& settings, const SurfaceSet& surfaces, ElectrodeTable& electrodes,
                MeshModel& mesh) noexcept;
