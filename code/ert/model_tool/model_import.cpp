/*
 * Sets model values from tables and loads whole meshes from files. A table read by
 * read_value_table can go to one of three importers, which match cells by row order, by nearest
 * elevation or by nearest point in space; all three write through apply_model_value, one cell at a
 * time. read_model_file works differently: it reads into a temporary dataset and hands over its
 * mesh only on success.
 */
#include "code/ert/model_tool/model_import.h"

#include <cmath>

#include "code/ert/ert_dataset.h"
#include "code/ert/model_tool/model_quantities.h"
#include "code/ert/model_tool/nearest_point_search.h"
#include "code/i18n/message_catalog.h"
#include "core/number_format.h"
#include "core/path.h"
#include "core/progress_node.h"
#include "core/text_table.h"
#include "ert/mesh/mesh_file_reader.h"
#include "ert/project/project_loading.h"
#include "generated/i18n/catalog/further_error_messages.h"
#include "generated/i18n/catalog/volume_analysis_and_anomalies.h"

namespace {

constexpr uint64_t kXyzValueColumn = 3;

WString text(std::u16string_view s) noexcept { return wstring_from_utf16(s); }

void append(WString& out, const WString& part) noexcept { out = concat_wstring(std::move(out), part); }
void append(WString& out, std::u16string_view part) noexcept { append(out, text(part)); }

}  // namespace

WString file_load_error_text(const WString& path) noexcept {
  return concat_wstring(text(tr(msg_error_loading_the_file)), file_name(path));
}

// The column count must match exactly and at least one row is needed. In any other case the table
// is released, so a caller does not see a partly usable one.
bool read_value_table(const WString& path, uint64_t columns, Matrix& table) noexcept {
  if (!read_number_matrix_file(table, copy_wstring(path)) || table.cols != columns || table.rows == 0) {
    table.release();
    return false;
  }
  return true;
}

WString mesh_mismatch_text(const MeshModel& mesh, uint64_t rows) noexcept {
  // Each axis is shown as its node count less 3, so 23 nodes print as 20. The subtraction is done
  // in double, where a count below 3 gives a negative number instead of wrapping.
  auto count = [](uint64_t nodes) { return format_double(static_cast<double>(nodes) - 3.0); };
  WString out = text(tr(msg_error_mesh_mismatch));
  append(out, u"\r\n");
  append(out, tr(msg_expected));
  append(out, count(mesh.node_count_x));
  append(out, u"x");
  append(out, count(mesh.node_count_y));
  append(out, u"x");
  append(out, count(mesh.node_count_z));
  append(out, u"=");
  append(out, format_double(static_cast<double>(mesh.conductivity.count)));
  append(out, u"\r\n");
  append(out, tr(msg_found));
  append(out, format_double(static_cast<double>(rows)));
  append(out, u"\r\n");
  return out;
}

// import_xyz_values assigns row r to cell r, so the row count has to equal the cell count; the
// coordinates themselves are not compared.
bool xyz_table_fits(const MeshModel& mesh, const Matrix& table) noexcept {
  return table.cols == 4 && table.rows == mesh.conductivity.count;
}

// The first three columns are ignored and row order alone decides the cell. Only the presence of
// the value column is checked here; the row count is left to xyz_table_fits.
void import_xyz_values(MeshModel& mesh, double ip_scale, int64_t target, const Matrix& table) noexcept {
  if (table.cols <= kXyzValueColumn) return;
  for (uint64_t r = 0; r < table.rows; ++r) apply_model_value(mesh, ip_scale, target, r, table.at(r, kXyzValueColumn));
}

// Spreads one core over the whole model: a cell's plan position plays no part, only its centre's
// elevation. With core elevations 10, 5 and 0, a cell centred at 6 takes the value from the row of
// 5.
bool import_virtual_core(MeshModel& mesh, double ip_scale, int64_t target, const Matrix& table) noexcept {
  ModelCellRange range;
  if (!model_cell_range(mesh, range) || table.cols < 2 || table.rows == 0) return false;
  const DoubleArray elevations = table.column_to_array(0);
  // A position found in elevations is used as a table row below, so the two must have the same
  // length.
  if (elevations.count != table.rows) return false;
  for (uint64_t i = 0; i < range.nx; ++i) {
    for (uint64_t j = 0; j < range.ny; ++j) {
      for (uint64_t k = 0; k < range.nz; ++k) {
        const uint64_t c = mesh.cell_index(i, j, k);
        double x, y, z;
        if (!element_centroid(mesh, c, x, y, z)) continue;
        apply_model_value(mesh, ip_scale, target, c, table.at(nearest_value_index(elevations, z), 1));
      }
    }
  }
  return true;
}

bool import_sparse_model(MeshModel& mesh, double ip_scale, int64_t target, const Matrix& table, double max_distance,
                         unsigned threads) noexcept {
  if (table.cols < 4) return false;
  DoubleArray xs, ys, zs, values;
  for (uint64_t r = 0; r < table.rows; ++r) {
    // Rows without a full position are dropped before any of the four arrays grows, which keeps an
    // index from the search valid for values too. A NaN in the value column does not drop the row.
    if (std::isnan(table.at(r, 0)) || std::isnan(table.at(r, 1)) || std::isnan(table.at(r, 2))) continue;
    if (!xs.push_back(table.at(r, 0)) || !ys.push_back(table.at(r, 1)) || !zs.push_back(table.at(r, 2)) ||
        !values.push_back(table.at(r, 3))) {
      return false;
    }
  }
  Int64Array nearest;
  if (!nearest_point_per_cell(nearest, mesh, xs, ys, zs, max_distance, threads)) return false;
  for (uint64_t c = 0; c < nearest.count; ++c) {
    // A negative index means that no point was assigned to the cell, which then keeps its value.
    // With nearest = {2, -1}, cell 0 takes values[2] and cell 1 is unchanged.
    if (nearest.data[c] >= 0) apply_model_value(mesh, ip_scale, target, c, values.data[nearest.data[c]]);
  }
  return true;
}

// The model is changed only when kRead is returned. An import way other than the two handled here
// leaves ok false and counts as refused.
ModelFileRead read_model_file(ModelImportWay way, const WString& path, MeshModel& model) noexcept {
  ErtDataset read;
  ProgressNode progress;
  bool ok = false;
  if (way == ModelImportWay::kDataFile) {
    ok = read_configuration(progress, path, read.settings, read.electrodes, read.quadrupoles, read.topography,
                            read.mesh, read.sequence, read.extra_columns);
  } else if (way == ModelImportWay::kViewerFile) {
    ok = load_mesh_file(progress, path, read.settings, read.electrodes, read.quadrupoles, read.mesh);
  }
  if (!ok) return ModelFileRead::kRefused;
  // A file can be read without error and still hold no mesh, so this case has its own result and
  // the current model is kept.
  if (read.mesh.node_count() == 0 || read.mesh.cell_count() == 0) return ModelFileRead::kNoMesh;
  model.take(read.mesh);
  return ModelFileRead::kRead;
}
