// DXF drawings: any bytes must read without a crash or a sanitizer report,
// and every piece must be well formed (a vertex piece one point, a text
// piece no point but its label, curves and lines at least one), and the
// drawing must be the same whether the file is read line by line or from
// its lines in memory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <string>

#include "code/objects/dxf/dxf_reader.h"
#include "core/text_file.h"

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

bool same_pieces(const DxfPieceList& a, const DxfPieceList& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || !(a[i].colour == b[i].colour)) return false;
    if ((a[i].label == nullptr) != (b[i].label == nullptr)) return false;
    if (a[i].points.size() != b[i].points.size()) return false;
    if (!a[i].points.empty() &&
        std::memcmp(a[i].points.data(), b[i].points.data(), a[i].points.size() * sizeof(DxfPoint)) != 0) {
      return false;
    }
    if (a[i].label != nullptr && (a[i].label->text != b[i].label->text ||
                                  std::memcmp(a[i].label->placement.m, b[i].label->placement.m,
                                              sizeof a[i].label->placement.m) != 0)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(input_path().c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  DxfPieceList pieces;
  if (!read_dxf(wstring_from_narrow(input_path().c_str()), pieces)) std::abort();
  // The file read line by line gives the drawing of its lines in memory.
  WStringArray lines;
  DxfPieceList from_lines;
  if (read_text_file_lines(lines, wstring_from_narrow(input_path().c_str())) &&
      read_dxf_lines(std::move(lines), from_lines) && !same_pieces(pieces, from_lines)) {
    std::abort();
  }
  for (const DxfPiece& p : pieces) {
    switch (p.kind) {
      case DxfCellKind::vertex:
        if (p.points.size() != 1) std::abort();
        break;
      case DxfCellKind::text:
        if (!p.points.empty() || p.label == nullptr) std::abort();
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
