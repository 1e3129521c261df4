#pragma once
// The solver's one process-wide workspace of survey records. Every command
// of a run works on it; it is never copied or replaced as a whole, and a
// failed command leaves it as far as it got. The members are the data
// model's program records, so the bodies of the shared library and the
// commands see the same tables.
#include "solver/program_records.h"

struct SolverWorkspace {
  RunSettings& settings;          // every project-file key at its default until loaded
  ElectrodeTable& electrodes;
  QuadrupoleTable& quadrupoles;
  SurfaceSet& surfaces;           // topography and layer surfaces
  MeshModel& mesh;                // grid and per-cell model arrays
};

// The workspace, built on first use (at start-up, solver_start_up).
SolverWorkspace& solver_workspace() noexcept;
