// DXF drawings: any bytes must read without a crash or a sanitizer report,
// and every piece must be well formed (a vertex piece one point, a text
// piece none, curves and lines at least one).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <string>

#include "code/objects/dxf/dxf_reader.h"

namespace {

// The reader takes a path: every input goes through one file of this process.
const std::string& input_path() {
  static const std::string path = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "fuzz_dxf_XXXXXX").string();
    const int fd = mkstemp(tmpl.data());
    if (fd < 0) std::abort();
    close(fd);
    return tmpl;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(input_path().c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  DxfPieceList pieces;
  if (!read_dxf(wstring_from_narrow(input_path().c_str()), pieces)) std::abort();
  for (const DxfPiece& p : pieces) {
    switch (p.kind) {
      case DxfCellKind::vertex:
        if (p.points.size() != 1) std::abort();
        break;
      case DxfCellKind::text:
        if (!p.points.empty()) std::abort();
        break;
      case DxfCellKind::polyline:
        if (p.points.empty()) std::abort();
        break;
      case DxfCellKind::polygon:
        break;
    }
  }
  return 0;
}
