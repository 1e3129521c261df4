#pragma once
// The solver's one instance of each data-model record. Each is built with
// its defaults during static start-up, before the entry point runs, and
// released at exit; commands work on them one at a time, without locks.
#include "ert/data_set.h"
#include "ert/derived_data.h"
#include "ert/electrode_table.h"
#include "ert/mesh_model.h"
#include "ert/quadrupole_table.h"
#include "ert/run_settings.h"

RunSettings& program_settings() noexcept;
ElectrodeTable& program_electrodes() noexcept;
QuadrupoleTable& program_quadrupoles() noexcept;
MeshModel& program_mesh() noexcept;
SurfaceSet& program_surfaces() noexcept;
SolverWorkRecord& program_solver_work() noexcept;
DerivedDataCache& program_derived_data() noexcept;
