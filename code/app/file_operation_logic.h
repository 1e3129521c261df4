#pragma once
// File operations: the model values of two data or viewer files combined
// element by element (difference, relative difference in percent, ratio in
// percent); operand 1's data set, extended by the combined columns, is
// written as a new project file. Toolkit-free.
#include <cstdint>
#include <string_view>

#include "code/ert/ert_dataset.h"
#include "core/dyn_array.h"
#include "core/json.h"
#include "core/wstring.h"

// The operations in index order, as the dialog's combo box lists them.
inline constexpr std::u16string_view file_operation_labels[] = {
    u"File2 - File1", u"( File2 - File1 ) / File1 %", u"File2 / File1 %"};
// The result columns, in the order they are appended.
inline constexpr std::u16string_view file_operation_columns[] = {
    u"Conductivity_Operation", u"Resistivity_Operation", u"IP_Operation", u"Sensitivity_Operation"};

// Conductivities are held in this range before the reciprocal is taken.
inline constexpr double kOperationMinConductivity = 1e-8;
inline constexpr double kOperationMaxConductivity = 1e8;

// One element: 0: f2 - f1; 1: (f2 - f1) / f1 * 100; 2: f2 / f1 * 100 (100
// where f1 is exactly 0); any other operation gives f1. -1 (unset) in
// either operand gives -1.
double file_operation_value(int operation, double f1, double f2) noexcept;
// A column holds at least one value other than -1.
bool model_column_present(const DoubleArray& column) noexcept;
// The operation over two columns of equal length; with reciprocal, each
// set value is clamped to the conductivity range and replaced by 1 / x
// first. false when the lengths differ or memory runs out.
bool file_operation_column(int operation, const DoubleArray& c1, const DoubleArray& c2, bool reciprocal,
                           DoubleArray& result) noexcept;

enum class FileOperationStatus : uint8_t { done, missing_parameter, load_failed, mesh_mismatch, save_failed };

// Appends the result columns present in both models to model1 (its own
// columns unchanged). mesh_mismatch when the node counts or the lengths of
// a present column pair differ (nothing appended); save_failed when memory
// runs out.
FileOperationStatus append_operation_columns(MeshModel& model1, const MeshModel& model2, int operation) noexcept;

// The reader of an operand by its extension (A to Z without case).
enum class OperandReader : uint8_t { mesh_file, instrument_file, project_file };
OperandReader operand_reader(const WString& path) noexcept;
// Reads one operand into a fresh data set with its reader; instrument files
// go through the ERT data import, so the "IrisIPWin" setting and the
// conversion table beside the file apply as when a project loads them
// ("IrisIPWin" read from settings). false when the reader refused it (its
// messages are the reader's own).
bool load_operand_file(const WString& path, JsonValue& settings, ErtDataset& data) noexcept;

struct FileOperationRequest {
  WString file1, file2, output;
  int operation = 0;
};
// The whole operation, with the program's settings for the operands'
// import. On load_failed, failed_file is the operand that did not load.
// Nothing is written unless both operands load and their grids match.
FileOperationStatus run_file_operation(const FileOperationRequest& request, JsonValue& settings,
                                       WString& failed_file) noexcept;
