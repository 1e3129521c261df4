// Mesh and model files: any bytes, loaded as LOADMESH loads them (binary,
// then text, then table), must load or be refused without a crash, a
// sanitizer report or a mesh whose tables do not hold its grid.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/message_log.h"
#include "ert/mesh/mesh_file_reader.h"

namespace {

std::string input_path() {
  static const std::string path = "/tmp/fuzz_mesh_" + std::to_string(getpid()) + ".vwer";
  return path;
}

void check_mesh(const MeshModel& m) {
  const uint64_t nodes = m.node_count();
  if (m.node_coordinates.rows != nodes || m.node_type.count != nodes) std::abort();
  if (m.cells.rows != m.cell_count() || m.conductivity.count != m.cell_count()) std::abort();
  for (uint64_t i = 0; i < m.cells.count; ++i) {
    if (static_cast<uint64_t>(m.cells.data[i]) >= nodes) std::abort();
  }
  // A loaded node always lies at a finite place.
  for (uint64_t i = 0; i < m.node_coordinates.count; ++i) {
    if (!std::isfinite(m.node_coordinates.data[i])) std::abort();
  }
}

void check_quadrupoles(const QuadrupoleTable& q, const ElectrodeTable& e) {
  for (uint64_t k = 0; k < q.count; ++k) {
    for (uint64_t r = 0; r < 4; ++r) {
      if (static_cast<uint64_t>(q.electrodes.at(k, r)) >= e.count) std::abort();
    }
  }
}

}  // namespace

// The message channel frees its queued lines on its writer thread, after the
// input that printed them: a per-input leak check would take every printing
// input for a leak (and scan the heap each time). Leaks are still checked
// when the run ends.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static char flag[] = "-detect_leaks=0";
  static char* args[64];
  int n = 0;
  for (; n < *argc && n < 62; ++n) args[n] = (*argv)[n];
  args[n++] = flag;
  args[n] = nullptr;
  *argc = n;
  *argv = args;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    // Messages go nowhere, the log file's lines included (they would queue).
    message_log().console = std::fopen("/dev/null", "wb");
    set_log_file_path(message_log(), wstring_from_narrow("/dev/null"));
    return true;
  }();
  (void)quiet;
  const std::string path = input_path();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size != 0) std::fwrite(data, 1, size, f);
  std::fclose(f);

  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  MeshModel mesh;
  ProgressNode node;
  if (load_mesh_file(node, wstring_from_narrow(path.c_str()), settings, electrodes, quadrupoles, mesh)) {
    check_mesh(mesh);
    check_quadrupoles(quadrupoles, electrodes);
  }
  // The binary reader on the bytes themselves.
  MeshFileRecord record;
  BinaryInput input = BinaryInput::over_bytes(data, size);
  read_mesh_binary_input(input, record);
  return 0;
}
