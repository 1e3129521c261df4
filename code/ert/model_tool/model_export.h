#pragma once
// Writing one model quantity out, without the toolkit: the request the
// shared exporter takes for the XYZ and EVS files, and the virtual core, the
// values of the cell column nearest to a plan position over elevation.
#include <cstdint>

#include "core/matrix.h"
#include "core/wstring.h"
#include "ert/exchange/import_export_request.h"
#include "ert/model/mesh_model.h"

// The option text of an export target (export-mode index): "FORE " when
// foreground only, then "RES ", "COND ", "IP ", "SENSITIVITY ",
// "METALFACTOR ", or "ENTITY " + the entity's name.
WString model_export_options(const MeshModel& mesh, int64_t target, bool foreground_only) noexcept;
// The request for the file filter (0 "XYZ", 1 "EVS"): path, "MODEL", the
// format word, options (consumed).
ExportRequest model_export_request(const WString& path, int filter, WString options) noexcept;

// The column (i, j) whose bottom-layer cell centre lies nearest in plan to
// (x, y), the first on ties. false when the model has no cells.
bool nearest_core_column(const MeshModel& mesh, double x, double y, uint64_t& i, uint64_t& j) noexcept;
// One row per cell of the column with a centre, k upwards from 0: the
// centre's elevation rounded to 3 decimals, and the target's value
// (resistivity and conductivity to 4 significant digits).
bool virtual_core_table(const MeshModel& mesh, double ip_scale, int64_t target, uint64_t i, uint64_t j,
                        Matrix& table) noexcept;
// The table of the column nearest to (x, y) as narrow text (format_matrix)
// at path. false when the model has no cells or the file is not written
// (the caller says "Unable to save!").
bool write_virtual_core(const MeshModel& mesh, double ip_scale, int64_t target, double x, double y,
                        const WString& path) noexcept;
