#pragma once
// The solver's one process-wide workspace of survey records. Every command
// of a run works on it; it is never copied or replaced as a whole, and a
// failed command leaves it as far as it got.

struct SolverWorkspace {};

// The workspace, built on first use (at start-up, solver_start_up).
SolverWorkspace& solver_workspace() noexcept;
