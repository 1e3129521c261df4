#pragma once
// The seismic project file ("#VELM3D"): tag lines "#key= value" that set
// the settings, and blocks of table rows between "#<name>_start" and
// "#<name>_end" (sources, receivers, seismograms, arrivaltime, topo, layer,
// mesh_node, model). Keys are matched without blanks and letter case; a
// value ends at the first '!'. Column settings are 1-based in the file.
#include "code/seismic/engine/seismic_project.h"
#include "core/progress_node.h"
#include "core/wstring.h"

// Reads the file at path into the parts (normally those of a fresh
// SeismicProject). Settings are overwritten key by key; every part with a
// table in the file is emptied and refilled, the others are left, except
// that the three mesh node sizes become 0 without a mesh node or a model
// table. The listed seismograms are loaded from the project file's folder.
// false after logging the reason and aborting progress ("Loading project: "
// and "Warning: Skipped Unknown Tag " lines are logged as messages); false
// without a message when progress is aborted.
bool load_seismic_project(ProgressNode& progress, const WString& path, SeismicSettings& settings,
                          SeismicPointSet& sources, SeismicPointSet& receivers, SeismogramList& seismograms,
                          ArrivalTimeTable& arrival_times, SurfaceSet& surfaces, SeismicGrid& grid) noexcept;
