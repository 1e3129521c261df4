/*
 * Combines the model columns of two files element by element and writes operand 1 with the new
 * columns added. run_file_operation checks the request, loads both operands, lets
 * append_operation_columns extend the first mesh and saves only if that succeeded. The value -1
 * means "unset" throughout and passes through every step unchanged.
 */
#include "code/app/file_operation_logic.h"

#include <algorithm>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/ert/data_in/ert_data_loading.h"
#include "code/ert/ert_project_data.h"
#include "code/ert/model_tool/model_quantities.h"

double file_operation_value(int operation, double f1, double f2) noexcept {
  // The test for unset comes before the arithmetic, which would otherwise turn -1 into a plausible
  // number. For f1 = 50 and f2 = 75, operation 0 gives 25, operation 1 gives 50 and operation 2
  // gives 150.
  if (f1 == -1.0 || f2 == -1.0) return -1.0;
  switch (operation) {
    case 0:
      return f2 - f1;
    case 1:
      return f1 == 0.0 ? 100.0 : (f2 - f1) / f1 * 100.0;
    case 2:
      return f1 == 0.0 ? 100.0 : f2 / f1 * 100.0;
    default:
      return f1;
  }
}

// An empty column counts as absent, like one that holds nothing but -1.
bool model_column_present(const DoubleArray& column) noexcept {
  for (uint64_t i = 0; i < column.count; ++i) {
    if (column.data[i] != -1.0) return true;
  }
  return false;
}

namespace {

double resistivity(double conductivity) {
  // Unset must return before the clamp, which would lift -1 to 1e-8 and yield a resistivity of
  // 1e8. A conductivity of 0 does take that path and gives 1e8.
  if (conductivity == -1.0) return -1.0;
  return 1.0 / std::clamp(conductivity, kOperationMinConductivity, kOperationMaxConductivity);
}

}  // namespace

bool file_operation_column(int operation, const DoubleArray& c1, const DoubleArray& c2, bool reciprocal,
                           DoubleArray& result) noexcept {
  // The lengths are compared first, so on a mismatch result keeps its old content.
  if (c1.count != c2.count || !result.resize(c1.count)) return false;
  for (uint64_t i = 0; i < c1.count; ++i) {
    const double f1 = reciprocal ? resistivity(c1.data[i]) : c1.data[i];
    const double f2 = reciprocal ? resistivity(c2.data[i]) : c2.data[i];
    result.data[i] = file_operation_value(operation, f1, f2);
  }
  return true;
}

FileOperationStatus append_operation_columns(MeshModel& model1, const MeshModel& model2, int operation) noexcept {
  if (model1.node_count_x != model2.node_count_x || model1.node_count_y != model2.node_count_y ||
      model1.node_count_z != model2.node_count_z)
    return FileOperationStatus::mesh_mismatch;
  struct Source {
    const DoubleArray& c1;
    const DoubleArray& c2;
    bool reciprocal;
  };
  // The order must match file_operation_columns, since the index k picks the column name below.
  // Conductivity appears twice, the second time as its reciprocal for the resistivity column.
  const Source sources[] = {{model1.conductivity, model2.conductivity, false},
                            {model1.conductivity, model2.conductivity, true},
                            {model1.chargeability, model2.chargeability, false},
                            {model1.sensitivity, model2.sensitivity, false}};
  bool present[4] = {};
  for (int k = 0; k < 4; ++k) {
    // A quantity missing from either model is skipped without an error; if all are missing, the
    // status is still done and no column is added.
    present[k] = model_column_present(sources[k].c1) && model_column_present(sources[k].c2);
    if (present[k] && sources[k].c1.count != sources[k].c2.count) return FileOperationStatus::mesh_mismatch;
  }
  DoubleArray results[4];
  // All results are computed before the first one is appended, so a failure here leaves model1 as
  // it was.
  for (int k = 0; k < 4; ++k) {
    if (present[k] && !file_operation_column(operation, sources[k].c1, sources[k].c2, sources[k].reciprocal, results[k]))
      return FileOperationStatus::save_failed;
  }
  for (int k = 0; k < 4; ++k) {
    if (present[k] && !add_entity_values(model1, wstring_from_utf16(file_operation_columns[k]), results[k]))
      return FileOperationStatus::save_failed;
  }
  return FileOperationStatus::done;
}

OperandReader operand_reader(const WString& path) noexcept {
  switch (data_file_route(path, true)) {
    case DataFileRoute::kViewerMesh: return OperandReader::mesh_file;
    case DataFileRoute::kInstrument: return OperandReader::instrument_file;
    case DataFileRoute::kProject: break;
  }
  // Project files leave the switch by break, so this return also serves as the function's final
  // value.
  return OperandReader::project_file;
}

bool load_operand_file(const WString& path, JsonValue& settings, ErtDataset& data) noexcept {
  return read_data_file_into(data, path, true, iris_ip_window(settings));
}

FileOperationStatus run_file_operation(const FileOperationRequest& request, JsonValue& settings,
                                       WString& failed_file) noexcept {
  if (request.file1.is_empty_text() || request.file2.is_empty_text() || request.output.is_empty_text())
    return FileOperationStatus::missing_parameter;
  ErtDataset operand1, operand2;
  if (!load_operand_file(request.file1, settings, operand1)) {
    failed_file = copy_wstring(request.file1);
    return FileOperationStatus::load_failed;
  }
  if (!load_operand_file(request.file2, settings, operand2)) {
    failed_file = copy_wstring(request.file2);
    return FileOperationStatus::load_failed;
  }
  // Only operand1 is extended, and it is local: when this fails, it is dropped with whatever was
  // appended and no output is written.
  const FileOperationStatus status = append_operation_columns(operand1.mesh, operand2.mesh, request.operation);
  if (status != FileOperationStatus::done) return status;
  return write_dataset_file(operand1, request.output) ? FileOperationStatus::done : FileOperationStatus::save_failed;
}
