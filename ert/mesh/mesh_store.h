#pragma once
// Turning a mesh file as read (MeshFileRecord) into the project's mesh
// model, and importing the electrodes and quadrupoles it carries when the
// project has none.
//
// The store is all or nothing: the new mesh, electrodes and quadrupoles are
// built aside and take the project's place only when every step succeeded,
// so a refused file leaves the previous mesh, electrodes and quadrupoles as
// they were.
//
// Compact files (inner nodes only, value-only element rows) follow the
// generated mesh's layout: file element row r is cell r (x fastest, then y,
// then z), and cell layer k spans node layers k + 1 (corners 0 to 3) and
// k + 2 (corners 4 to 7).
#include "ert/model/electrode_table.h"
#include "ert/mesh/mesh_file_record.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

// false after "Error: Bad parameter" for a record whose counts, tables or
// node numbers do not fit its grid; "Error: Mesh node " + row (1-based) +
// " has a coordinate that is not a finite number" for a node row with a
// NaN or infinite x, y or z; "Error: Memory" when memory runs out;
// the log line "Error: Bad Parameter" for an electrode or quadrupole word
// that does not parse; false without a message when an element uses a grid
// corner. When the file repeats the current grid exactly, the current model
// stays and only its value arrays that the file carries are replaced.
bool store_loaded_mesh(MeshFileRecord& record, const RunSettings& settings, ElectrodeTable& electrodes,
                       QuadrupoleTable& quadrupoles, MeshModel& mesh) noexcept;
