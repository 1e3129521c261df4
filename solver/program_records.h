#pragma once
// The solver's one instance of each data-model record. Each is built with
// its defaults during static start-up, before the entry point runs, and
// released at exit; commands work on them one at a time, without locks.
// Only the solver's command layer reaches them: the library takes the
// records it works on as parameters.
#include "ert/model/derived_data.h"
#include "ert/model/electrode_table.h"
#include "ert/model/inversion_work_arrays.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "ert/model/solver_work_record.h"

RunSettings& program_settings() noexcept;
ElectrodeTable& program_electrodes() noexcept;
QuadrupoleTable& program_quadrupoles() noexcept;
MeshModel& program_mesh() noexcept;
SurfaceSet& program_surfaces() noexcept;
SolverWorkRecord& program_solver_work() noexcept;
DerivedDataCache& program_derived_data() noexcept;
InversionWorkArrays& program_inversion_work() noexcept;
