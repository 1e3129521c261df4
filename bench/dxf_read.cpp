// Reading a 50 MB DXF drawing (about 500k LINE and LWPOLYLINE entities on
// 20 layers) into pieces, against reading the same file as plain lines in
// the same run. Reports the best of three reads, the MB/s and the peak heap
// memory of each (every operator new of the process is counted here).
//
//   bench_dxf_read [MEGABYTES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "code/objects/dxf/dxf_reader.h"
#include "core/text_file.h"
#include "heap_counter.h"

namespace {

constexpr int kLayers = 20;
constexpr int kRuns = 3;

// Pairs as CAD programs write them: the code right-aligned in 3 columns,
// CR LF line ends.
void pair(std::string& out, int code, const std::string& value) {
  char c[8];
  std::snprintf(c, sizeof c, "%3d", code);
  out += c;
  out += "\r\n";
  out += value;
  out += "\r\n";
}

std::string number(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

std::string layer_name(uint64_t i) {
  char b[16];
  std::snprintf(b, sizeof b, "L%llu", static_cast<unsigned long long>(i));
  return b;
}

uint64_t make_file(const std::string& path, uint64_t bytes, uint64_t& entities) {
  std::ofstream f(path, std::ios::binary);
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> coord(0, 10000);
  std::string out;
  pair(out, 0, "SECTION");
  pair(out, 2, "TABLES");
  pair(out, 0, "TABLE");
  pair(out, 2, "LAYER");
  for (int l = 0; l < kLayers; ++l) {
    pair(out, 0, "LAYER");
    pair(out, 2, layer_name(l));
    pair(out, 70, "0");
    pair(out, 62, std::to_string(l + 1));
  }
  pair(out, 0, "ENDTAB");
  pair(out, 0, "ENDSEC");
  pair(out, 0, "SECTION");
  pair(out, 2, "ENTITIES");
  uint64_t written = 0;
  entities = 0;
  while (written + out.size() < bytes) {
    const std::string layer = layer_name(entities % kLayers);
    if (entities % 2 == 0) {
      pair(out, 0, "LINE");
      pair(out, 8, layer);
      for (int code : {10, 20, 11, 21}) pair(out, code, number(coord(rng)));
    } else {
      pair(out, 0, "LWPOLYLINE");
      pair(out, 8, layer);
      pair(out, 90, "3");
      pair(out, 70, entities % 4 == 1 ? "1" : "0");
      for (int v = 0; v < 3; ++v) {
        pair(out, 10, number(coord(rng)));
        pair(out, 20, number(coord(rng)));
      }
    }
    ++entities;
    if (out.size() > (1 << 20)) {
      f.write(out.data(), static_cast<std::streamsize>(out.size()));
      written += out.size();
      out.clear();
    }
  }
  pair(out, 0, "ENDSEC");
  pair(out, 0, "EOF");
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  written += out.size();
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 50;
  std::string tmpl = (std::filesystem::temp_directory_path() / "bench_dxf_XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) return 1;
  const std::string path = tmpl + "/drawing.dxf";
  uint64_t entities = 0;
  const uint64_t bytes = make_file(path, megabytes * 1000 * 1000, entities);
  const double mb = static_cast<double>(bytes) / 1e6;
  std::printf("file: %.1f MB, %llu entities (LINE and LWPOLYLINE) on %d layers\n", mb,
              static_cast<unsigned long long>(entities), kLayers);

  const WString wpath = wstring_from_narrow(path.c_str());
  uint64_t line_count = 0, piece_count = 0;
  const heap::Figures lines = heap::measure(kRuns, [&] {
    WStringArray l;
    if (!read_text_file_lines(l, copy_wstring(wpath))) std::exit(1);
    line_count = l.count;
  });
  const heap::Figures dxf = heap::measure(kRuns, [&] {
    DxfPieceList pieces;
    if (!read_dxf(wpath, pieces)) std::exit(1);
    piece_count = pieces.size();
  });
  std::printf("%-22s %10s %10s %14s %12s\n", "", "best s", "MB/s", "peak heap MB", "items");
  std::printf("%-22s %10.3f %10.1f %14ld %12llu lines\n", "read_text_file_lines", lines.best_seconds,
              mb / lines.best_seconds, lines.peak_mb, static_cast<unsigned long long>(line_count));
  std::printf("%-22s %10.3f %10.1f %14ld %12llu pieces\n", "read_dxf", dxf.best_seconds, mb / dxf.best_seconds,
              dxf.peak_mb, static_cast<unsigned long long>(piece_count));
  std::printf("read_dxf / lines: %.2fx the time\n", dxf.best_seconds / lines.best_seconds);
  std::filesystem::remove_all(tmpl);
  return 0;
}
