#pragma once
// The keyword project file reader: one text file of key lines ("#key= value")
// and blocks of rows (electrodes, data, topography and layers, mesh nodes,
// model). Every setting is validated and stored into the run settings as its
// line is read; the blocks are collected and, after the last line, rebuild
// the parts of the data model that the file carries (a part whose block is
// missing or empty is kept as it was).
//
// Signature shared by the three project readers (see project_loading.h):
// true only when the whole file was read and the data built; every failure
// has printed its message and aborted the node. The solver work record and
// the inversion work arrays are not touched by this reader.
#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/inversion_work_arrays.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "ert/model/solver_work_record.h"

bool read_project_keyvalue(ProgressNode& node, const WString& path, RunSettings& settings,
                           ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, SurfaceSet& surfaces,
                           MeshModel& mesh, SolverWorkRecord& solver_work,
                           InversionWorkArrays& inversion_work) noexcept;
