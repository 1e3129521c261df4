#pragma once
// ErtDataset: one ERT project's data as a plain transfer record, without
// change stamps. Loaders fill one and hand it to a new project root (which
// copies it), tools use one as a working copy or as the target of a read
// whose result is installed only when the read succeeds. It owns every part
// by value and refers to no node or window.
//
// The part copies are deep (the target never shares storage with the
// source; an empty source empties the target). A copy that runs out of
// memory reports "Error: Memory" and leaves that part empty, so no table
// ends with columns of different lengths; the other parts are still copied.
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/inversion_work_arrays.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "ert/model/solver_work_record.h"

// The three arrays that the table and comma-separated project readers fill
// and the project writer takes: the solver's inversion work arrays, which
// the desktop carries and copies without looking into them.
using ExtraColumns = InversionWorkArrays;

struct ErtDataset {
  WString source_path;
  RunSettings settings;  // every key at its default
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  SurfaceSet topography;              // the topography layer table
  MeshModel mesh;
  SolverWorkRecord sequence;          // carried and copied, never looked into
  ExtraColumns extra_columns;         // carried and copied, never looked into

  ErtDataset() noexcept = default;
  ErtDataset(const ErtDataset&) = delete;
  ErtDataset& operator=(const ErtDataset&) = delete;
};

// One part each; false after "Error: Memory" (target part then empty: the
// settings back at their defaults).
bool assign_dataset_part(RunSettings& target, const RunSettings& source) noexcept;
bool assign_dataset_part(ElectrodeTable& target, const ElectrodeTable& source) noexcept;
bool assign_dataset_part(QuadrupoleTable& target, const QuadrupoleTable& source) noexcept;
bool assign_dataset_part(SurfaceSet& target, const SurfaceSet& source) noexcept;
bool assign_dataset_part(MeshModel& target, const MeshModel& source) noexcept;
bool assign_dataset_part(SolverWorkRecord& target, const SolverWorkRecord& source) noexcept;
bool assign_dataset_part(ExtraColumns& target, const ExtraColumns& source) noexcept;
// Moves every array of source into target; source is left empty.
void take_extra_columns(ExtraColumns& target, ExtraColumns& source) noexcept;

// Every part, in field order; false when one of them failed.
bool assign_ert_dataset(ErtDataset& target, const ErtDataset& source) noexcept;
