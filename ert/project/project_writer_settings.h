#pragma once
// The settings sections of the project file writer.
#include "ert/model/run_settings.h"
#include "ert/project/project_line_writer.h"
#include "ert/project/project_write_state.h"

// The seven settings sections, mesh settings to saving and plotting.
bool write_settings_sections(ProjectWrite& w) noexcept;

// The 21 mesh-settings key lines, dim_grid_x to adapt_grid_to_electrodes
// (also written by the sequence file writer).
bool write_mesh_setting_keys(ProjectLineWriter& out, const RunSettings& s) noexcept;
