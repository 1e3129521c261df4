#pragma once
// Exports of a data set's electrodes, topography, acquisition sequence and
// model. export_entity picks the writer of an (entity, method) pair, both
// words compared after upper-casing a to z:
//   ELECTRODES  XYZ      export_5col         (options exactly "5COL": cable and id columns)
//   QUADRUPOLES ELECTRE  export_tables
//   TOPOGRAPHY  XYZ      export_topography
//   MODEL       XYZ      export_model_field, table alone
//   MODEL       EVS      export_model_field, with an AVS ".fld" header beside it
//   MODEL       GSLIB    export_model_field, with a header of variable names
//   MODEL       VWER     export_mesh_view (the mesh file writer)
// Every other pair: "Error: Unknown export type", node aborted, no file.
// Files are text with CR LF line ends; reals are written by format_double.
#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/exchange/import_export_request.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

bool export_entity(ProgressNode& progress, const ExportRequest& request, const RunSettings& settings,
                   const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles, const SurfaceSet& surfaces,
                   const MeshModel& mesh) noexcept;

// One line per electrode: x, y, z, or with options "5COL" cable + 1, id + 1,
// x, y, z, tab separated.
bool export_5col(ProgressNode& progress, const WString& path, const WString& options,
                 const ElectrodeTable& electrodes) noexcept;

// The points of the first topography surface, x, y, z per line.
bool export_topography(ProgressNode& progress, const WString& path, const WString& options,
                       const SurfaceSet& surfaces) noexcept;

// The ELECTRE file: the numbered non-remote electrodes, then the numbered
// quadrupoles that are not skipped, their electrodes by number ("0" for a
// remote electrode or one at infinity). Written whole at the end; the node
// is left as it is on failure.
bool export_tables(ProgressNode& progress, const WString& path, const WString& options,
                   const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles) noexcept;

// The model cells as rows of cell centre and the quantities named by the
// option words (FORE, BOUNDS, RES, COND, IP, SENSITIVITY, METALFACTOR,
// ENTITY <name>; any case, any order); gslib_header puts the column count
// and names first, field_file writes an AVS field header beside the table
// (same name, extension "fld").
bool export_model_field(ProgressNode& progress, const WString& path, const WString& options, bool gslib_header,
                        bool field_file, const RunSettings& settings, const MeshModel& mesh) noexcept;

// MODEL with VWER: "FULL" / "FORE" choose the extent (the later word wins),
// every other word goes to the mesh file writer as typed.
bool export_mesh_view(ProgressNode& progress, const WString& path, const WString& options,
                      const RunSettings& settings, const MeshModel& mesh, const ElectrodeTable& electrodes,
                      const QuadrupoleTable& quadrupoles) noexcept;
