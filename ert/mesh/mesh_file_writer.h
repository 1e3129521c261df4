#pragma once
// Writing the project's mesh, its model values, its electrodes and a
// quadrupole table into one file of the mesh file family
// (ert/mesh/mesh_file_format.h): the binary form or text version 1.0.0 or 2.0.0.
//
// Option words, compared exactly and handled in order, the later word of a
// group winning: "BIN", "TXT" (1.0.0), "TXT2" (2.0.0, the default); "RES"
// (the default), "IP" (the value kind of 1.0.0); "BOUNDS" (crop to the plot
// bounds). Any other word draws the LOG lines "Warning: Bad command
// parameter, ignored" and the word. The binary form and 2.0.0 always write
// resistivities with chargeabilities beside them, and 2.0.0 never crops.
//
// Quadrupoles naming an electrode the table does not hold (an electrode at
// infinity) have no row in the file: they are left out of the rows and of
// the count, with one LOG warning.
#include <cstdint>

#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

// true when the whole file was written and closed and the node completed.
// Failures: node aborted on entry (false, nothing touched); file_format not
// 0 ("Error: File Format not implemented iet", no file); the output mesh
// cannot be extracted; the file cannot be created or a write or the close
// fails ("Error: Can not save the file " and the path). The node is aborted
// on every failure but the first.
bool write_mesh_file(ProgressNode& progress, const WString& path, const RunSettings& settings, const MeshModel& mesh,
                     const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles, bool foreground_only,
                     int32_t file_format, const WStringArray& words) noexcept;
