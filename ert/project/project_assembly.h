#pragma once
// The second stage of the project readers: the collected blocks checked
// against the settings and turned into the data model.
#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "ert/project/project_blocks.h"

// The second stage: checks the blocks against the settings and rebuilds the
// data model from them; completes the node on success. On failure the
// message is printed and the node aborted; the parts changed before the
// failure stay changed.
bool assemble_project(ProgressNode& node, const WString& path, ProjectBlocks& blocks, RunSettings& settings,
                      ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, SurfaceSet& surfaces,
                      MeshModel& mesh) noexcept;
