#include "solver/solver_workspace.h"

SolverWorkspace& solver_workspace() noexcept {
  static SolverWorkspace workspace;
  return workspace;
}
