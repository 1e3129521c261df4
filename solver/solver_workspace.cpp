/*
 * Binds the five program records into one static struct of references.
 */
#include "solver/solver_workspace.h"

SolverWorkspace& solver_workspace() noexcept {
  static SolverWorkspace workspace{program_settings(), program_electrodes(), program_quadrupoles(),
                                   program_surfaces(), program_mesh()};
  return workspace;
}
