/*
 * Chooses a reader for a data file from its extension and lets it fill tables that the caller
 * owns. read_data_file_into asks data_file_route for the kind of file, then hands over to the mesh
 * reader, to load_ert_data_file or to read_configuration. The instrument import can also be called
 * directly, which is how a caller obtains the number pairs.
 */
#include "code/ert/data_in/ert_data_loading.h"

#include <cmath>

#include "code/ert/data_in/data_in_texts.h"
#include "code/i18n/untranslated_texts.h"
#include "core/json_members.h"
#include "core/path.h"
#include "core/progress_node.h"
#include "core/report.h"
#include "ert/exchange/conversion_table.h"
#include "ert/exchange/import_pipeline.h"
#include "ert/mesh/mesh_file_reader.h"
#include "ert/project/project_loading.h"

namespace {

constexpr uint64_t kImportLevelWithValues = 3;

// The conversion-table path of the request: the candidate when it reads,
// else empty (after the two messages).
WString usable_conversion_table(const WString& data_path) noexcept {
  // Works on a copy, because changing the extension edits the text in place and the caller still
  // needs the data path: "line1.bin" gives "line1.txt".
  WString candidate = copy_wstring(data_path);
  change_file_extension(candidate, wstring_from_utf16(u"txt"));
  if (!path_exists(candidate)) return WString();
  ProgressNode progress;
  Matrix table;
  WStringArray cable_names;
  Int64Array row_ids;
  Int64Matrix sequence;
  WString message;
  // A trial read: the table, names and sequence filled here are dropped on return, and the import
  // receives the path alone.
  if (read_conversion_table(progress, candidate, table, cable_names, row_ids, sequence, message)) return candidate;
  report_error(cannot_load_file_text(candidate));
  report_error(message);
  return WString();
}

bool read_viewer_mesh(ErtDataset& data, const WString& path) noexcept {
  ProgressNode progress;
  return load_mesh_file(progress, path, data.settings, data.electrodes, data.quadrupoles, data.mesh);
}

}  // namespace

uint64_t iris_ip_window(JsonValue& settings) noexcept {
  // 2^64 as a real: the first value that no longer fits.
  constexpr double kBeyondRange = 18446744073709551616.0;
  const double value = read_setting(settings, setting_iris_ip_win);
  // These tests must come before the cast, since converting a real outside the target range is
  // undefined in C++. A setting of 2.9 gives 2, and -0.5 gives 0.
  if (!std::isfinite(value) || value < 0 || value >= kBeyondRange) return 0;
  return static_cast<uint64_t>(value);
}

bool load_ert_data_file(WString path, RunSettings& settings, ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles,
                        InstrumentNumberPairs* pairs, uint64_t ip_window) noexcept {
  ImportRequest request;
  // Must stay ahead of the next line, which moves path away and leaves nothing to derive the table
  // name from.
  request.ConvTablePath = usable_conversion_table(path);
  request.ConfigFilePath = std::move(path);
  request.ImportLevel = kImportLevelWithValues;
  request.value_index = ip_window;
  ProgressNode progress;
  const bool ok = import_dataset(progress, request, settings, electrodes, quadrupoles, pairs);
  // Runs after success and failure alike, which is why the result is kept in ok first.
  destroy_import_request(request);
  return ok;
}

DataFileRoute data_file_route(const WString& path, bool instruments) noexcept {
  WString extension = file_extension(path);
  extension.lower_ascii();
  if (extension.view() == u"vwer") return DataFileRoute::kViewerMesh;
  if (instruments && instrument_format_of(path) != InstrumentFormat::unknown) return DataFileRoute::kInstrument;
  return DataFileRoute::kProject;
}

bool read_data_file_into(ErtDataset& data, const WString& path, bool instruments, uint64_t ip_window) noexcept {
  switch (data_file_route(path, instruments)) {
    case DataFileRoute::kViewerMesh: return read_viewer_mesh(data, path);
    case DataFileRoute::kInstrument:
      // Takes a copy because the import consumes its path; nullptr means that the number pairs are
      // not wanted here.
      return load_ert_data_file(copy_wstring(path), data.settings, data.electrodes, data.quadrupoles, nullptr,
                                ip_window);
    case DataFileRoute::kProject: break;
  }
  ProgressNode progress;
  return read_configuration(progress, path, data.settings, data.electrodes, data.quadrupoles, data.topography,
                            data.mesh, data.sequence, data.extra_columns);
}
