#pragma once
// Reading a run's "Output.data" back into the project: the result is read
// into a fresh dataset, checked against the project, and only then copied,
// so an unreadable or mismatched result leaves the project as it was.
#include <cstdint>

#include "code/ert/ert_dataset.h"
#include "core/wstring.h"

// The reader that read a result: 1 tabular survey, 2 keyword project file,
// 3 comma-separated survey; 0 none.
int read_run_result(const WString& path, ErtDataset& read) noexcept;

// The project's parts a result lands in (borrowed).
struct RunResultTarget {
  ElectrodeTable& electrodes;
  QuadrupoleTable& quadrupoles;
  MeshModel& mesh;
  SolverWorkRecord& model_block;
  ExtraColumns& model_extras;
};

enum class RunResultOutcome { applied, unreadable, mesh_mismatch, quadrupole_mismatch };

// What an applied result changed.
struct RunResultChanges {
  bool electrodes = false;
  bool mesh = false;
  bool model_records = false;
};

// Copies a result read by reader into the project: for sensitivity and
// inversion runs the mesh (refused when the project's mesh has other node
// counts; the electrodes read back come along when the project has no mesh);
// the current and the four calculated quadrupole columns (the calculated
// standard deviations 0 after a forward model); the model block and model
// extras only when the reader fills them (the keyword reader does not). A
// result with another quadrupole count is refused. Refused results change
// nothing. read is consumed.
RunResultOutcome apply_run_result(const RunResultTarget& target, ErtDataset& read, int reader, uint64_t mode,
                                  RunResultChanges& changes) noexcept;
