#pragma once
// Bringing a model into a project, without the toolkit: a whole mesh and
// model from a project (data) file or a mesh (viewer) file, or one
// quantity's values for the existing cells from a table (one row per cell),
// a virtual core (value over elevation) or a sparse point model (each cell
// takes its nearest point's value within a distance).
#include <cstdint>

#include "core/matrix.h"
#include "core/wstring.h"
#include "ert/model/mesh_model.h"

// The ways, by the file dialog's filter index.
enum class ModelImportWay : int { kDataFile = 0, kViewerFile = 1, kXyzTable = 2, kVirtualCore = 3, kSparseModel = 4 };

// "Error loading the file: " + the file name part of the path.
WString file_load_error_text(const WString& path) noexcept;

// A table of numbers with exactly columns columns (and at least one row).
// false, table empty, when the file cannot be read or its shape differs.
bool read_value_table(const WString& path, uint64_t columns, Matrix& table) noexcept;

// "Error: Mesh mismatch", "Expected " nx-3 "x" ny-3 "x" nz-3 "=" cells,
// "Found " rows, each line ended by CR LF (numbers by format_double).
WString mesh_mismatch_text(const MeshModel& mesh, uint64_t rows) noexcept;
// The XYZ table's row count equals the cell count (the conductivity array).
bool xyz_table_fits(const MeshModel& mesh, const Matrix& table) noexcept;
// Row r's value (column 3) into cell r for the target.
void import_xyz_values(MeshModel& mesh, double ip_scale, int64_t target, const Matrix& table) noexcept;

// Every cell of the range with a centre takes the value of the row whose
// elevation (column 0) is nearest to the centre's z, the first on ties.
// false, nothing changed, when the model has no cells ("Data error").
bool import_virtual_core(MeshModel& mesh, double ip_scale, int64_t target, const Matrix& table) noexcept;

// The rows (x, y, z, value) without a NaN coordinate; every cell whose
// nearest point lies within max_distance (0: any) takes that point's value.
// false, nothing changed, when the model has no cells or memory ran out.
bool import_sparse_model(MeshModel& mesh, double ip_scale, int64_t target, const Matrix& table,
                         double max_distance, unsigned threads = 0) noexcept;

// How reading a whole model went.
enum class ModelFileRead { kRead, kRefused, kNoMesh };
// Reads the mesh and model of a data file (the three project readers in
// turn) or a viewer file (binary, tagged text, then table) into model,
// through a temporary data set. kRefused when no reader accepted the file
// (the readers said why); kNoMesh when it was read but holds no mesh
// ("Error: Data not Found": the project's model must stay).
ModelFileRead read_model_file(ModelImportWay way, const WString& path, MeshModel& model) noexcept;
