// The model tool on fuzzed files: the first part of the input is a mesh
// file loaded as LOADMESH loads it, the rest a value table brought in by
// the XYZ, virtual-core and sparse ways; then the volume analysis and the
// virtual core. Nothing may crash, and every array keeps its length.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "code/ert/model_tool/model_export.h"
#include "code/ert/model_tool/model_import.h"
#include "code/ert/model_tool/model_quantities.h"
#include "code/ert/model_tool/volume_analysis.h"
#include "core/message_log.h"
#include "core/number_format.h"

namespace {

std::string write_part(const char* suffix, const uint8_t* data, size_t size) {
  const std::string path = "/tmp/fuzz_model_tools_" + std::to_string(getpid()) + suffix;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return path;
  if (size != 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}

struct Lengths {
  uint64_t sigma, ip, sensitivity, entity_rows, entity_cols;
  explicit Lengths(const MeshModel& m)
      : sigma(m.conductivity.count), ip(m.chargeability.count), sensitivity(m.sensitivity.count),
        entity_rows(m.entity_values.rows), entity_cols(m.entity_values.cols) {}
  bool operator==(const Lengths&) const = default;
};

void check_lengths(const MeshModel& m, const Lengths& before) {
  if (!(Lengths(m) == before)) std::abort();
}

void analyse(const MeshModel& m) {
  WStringArray texts;
  PlainRecordArray<AnalysisQuantity> meaning;
  analysis_quantities(m, texts, meaning);
  for (uint64_t q = 0; q < meaning.count; ++q) {
    const DoubleArray values = analysis_values(m, 1000.0, meaning.data[q]);
    double low, high;
    analysis_value_bounds(values, low, high);
    VolumeAnalysis r;
    if (analyse_volume(m, values, low, high, r)) volume_analysis_report(r);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  message_log().console = std::fopen("/dev/null", "wb");
  set_log_file_path(message_log(), wstring_from_narrow("/dev/null"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // First byte: where the mesh ends (in 1/256 of the input); second: options.
  const size_t split = 2 + (size - 2) * data[0] / 256;
  const uint8_t options = data[1];
  const std::string mesh_path = write_part(".vwer", data + 2, split - 2);
  const std::string table_path = write_part(".txt", data + split, size - split);

  MeshModel m;
  if (read_model_file(ModelImportWay::kViewerFile, wstring_from_narrow(mesh_path.c_str()), m) != ModelFileRead::kRead) {
    return 0;
  }
  if (options & 1) add_entity_column(m, wstring_from_narrow("E"));
  const Lengths lengths(m);
  const int64_t target = options >> 5;  // 0 .. 7: quantities, the entity, nothing
  const WString table = wstring_from_narrow(table_path.c_str());
  Matrix values;
  if (read_value_table(table, 4, values)) {
    if (xyz_table_fits(m, values)) import_xyz_values(m, 1000.0, target, values);
    mesh_mismatch_text(m, values.rows);
    import_sparse_model(m, 1000.0, target, values, (options >> 1) & 3, 2);
  }
  check_lengths(m, lengths);
  if (read_value_table(table, 2, values)) import_virtual_core(m, 1000.0, target, values);
  check_lengths(m, lengths);
  analyse(m);
  uint64_t i = 0, j = 0;
  Matrix core;
  if (nearest_core_column(m, 0.0, 0.0, i, j) && virtual_core_table(m, 1000.0, target % 6, i, j, core)) {
    format_matrix(core);
  }
  remove_negative_ip(m, 0.0, 1000.0);
  check_lengths(m, lengths);
  return 0;
}
