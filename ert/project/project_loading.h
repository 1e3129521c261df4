#pragma once
// Loading a project file of any of the three formats: the tabular survey,
// the keyword project file and the comma-separated survey are tried in this
// order, and the first reader that succeeds wins.
#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/inversion_work_arrays.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "ert/model/solver_work_record.h"

// Tries the readers in turn on the given records. Each reader works on a
// progress node of its own, so that a reader that turns the file down
// (and aborts its node) does not stop the next one; an abort of the run
// (the abort file) ends the load. The messages are the readers' own. On
// success node is completed; when every reader failed it is aborted.
bool read_configuration(ProgressNode& node, const WString& path, RunSettings& settings, ElectrodeTable& electrodes,
                        QuadrupoleTable& quadrupoles, SurfaceSet& surfaces, MeshModel& mesh,
                        SolverWorkRecord& solver_work, InversionWorkArrays& inversion_work) noexcept;
// The same; reader_used receives 1, 2 or 3 for the reader that succeeded
// (tabular, keyword, comma-separated) and 0 when none did.
bool read_configuration_telling_reader(ProgressNode& node, const WString& path, RunSettings& settings,
                                       ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, SurfaceSet& surfaces,
                                       MeshModel& mesh, SolverWorkRecord& solver_work,
                                       InversionWorkArrays& inversion_work, int& reader_used) noexcept;

// The body of LOADCONFIGURATION: the output base path becomes path (also
// when the load then fails), and the given records are loaded from it.
// false at once, silently, when the run has been aborted.
bool load_configuration(ProgressNode& node, const WString& path, RunSettings& settings, ElectrodeTable& electrodes,
                        QuadrupoleTable& quadrupoles, SurfaceSet& surfaces, MeshModel& mesh,
                        SolverWorkRecord& solver_work, InversionWorkArrays& inversion_work) noexcept;
