// Reading a DXF drawing (LINE and LWPOLYLINE entities on 20 layers) into
// pieces, line by line as the reader does, against reading all its lines
// into memory first and the pieces from them (what the reader did before).
// Reports the best time, the MB/s and the peak heap of each (every
// operator new of the process is counted here), and that peak over the
// bytes the pieces keep and over the bytes of their point coordinates.
// Then the drawing node's import: the read and the VTK build of the whole
// drawing as one poly data, their times, the peak resident memory the
// import adds and the heap the drawing keeps (counted by malloc, as VTK's
// arrays bypass operator new), over the bytes of the point coordinates.
//
//   bench_dxf_read          2 MB (the smoke size, CI)
//   bench_dxf_read --full   200 MB
//   bench_dxf_read --mb=20  any size in MB
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include <malloc.h>
#include <unistd.h>

#include <vtkPolyData.h>

#include "code/objects/dxf/dxf_reader.h"
#include "code/objects/dxf/ui/dxf_drawing_poly_data.h"
#include "bench/full_size_flag.h"
#include "bench/step_timing.h"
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

// The bytes the pieces keep: each piece and its points and text.
uint64_t kept_bytes(const DxfPieceList& pieces) {
  uint64_t bytes = pieces.capacity() * sizeof(DxfPiece);
  for (const DxfPiece& p : pieces) {
    bytes += p.points.capacity() * sizeof(DxfPoint);
    if (p.label != nullptr) bytes += sizeof(DxfLabel) + p.label->text.capacity();
  }
  return bytes;
}

size_t malloc_in_use() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// The drawing node's import as its job runs it: read_dxf, then the VTK
// build of the pieces. Reports the time of each, the peak resident memory
// the import adds and the heap the drawing keeps, both over the bytes of
// the pieces' point coordinates.
void node_import(const WString& path) {
  malloc_trim(0);  // what the earlier reads left free goes back first
  const double rss_before = status_mb("VmRSS:");
  const size_t heap_before = malloc_in_use();
  reset_peak();
  const auto t0 = std::chrono::steady_clock::now();
  DxfPieceList pieces;
  if (!read_dxf(path, pieces)) std::exit(1);
  const double read_seconds = seconds_since(t0);
  uint64_t point_bytes = 0;
  for (const DxfPiece& p : pieces) point_bytes += p.points.size() * sizeof(DxfPoint);
  const size_t count = pieces.size();
  const auto t1 = std::chrono::steady_clock::now();
  DxfDrawing drawing;
  if (!build_dxf_drawing(pieces, drawing)) std::exit(1);
  DxfPieceList().swap(pieces);  // as the node's job ends
  const double build_seconds = seconds_since(t1);
  const double peak = (status_mb("VmHWM:") - rss_before) * (1 << 20);
  const double kept = static_cast<double>(malloc_in_use() - heap_before);
  const double points = static_cast<double>(point_bytes ? point_bytes : 1);
  std::printf("node's import of %zu pieces (%.1f MB of point coordinates): read %.3f s, VTK build %.3f s; "
              "peak RSS +%.0f MB = %.2fx the point bytes; the drawing keeps %.1f MB = %.2fx\n",
              count, static_cast<double>(point_bytes) / 1e6, read_seconds, build_seconds, peak / 1e6, peak / points,
              kept / 1e6, kept / points);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  uint64_t megabytes = take_full_size_flag(argc, argv, rest) ? 200 : 2;
  for (char* arg : rest) {
    if (std::strncmp(arg, "--mb=", 5) == 0) megabytes = std::strtoull(arg + 5, nullptr, 10);
  }
  const int runs = megabytes > 50 ? 1 : kRuns;
  std::string tmpl = (std::filesystem::temp_directory_path() / "bench_dxf_XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) return 1;
  const std::string path = tmpl + "/drawing.dxf";
  uint64_t entities = 0;
  const uint64_t bytes = make_file(path, megabytes * 1000 * 1000, entities);
  const double mb = static_cast<double>(bytes) / 1e6;
  std::printf("file: %.1f MB, %llu entities (LINE and LWPOLYLINE) on %d layers\n", mb,
              static_cast<unsigned long long>(entities), kLayers);

  const WString wpath = wstring_from_narrow(path.c_str());
  uint64_t piece_count = 0, kept = 0, point_bytes = 0;
  const heap::Figures streamed = heap::measure(runs, [&] {
    DxfPieceList pieces;
    if (!read_dxf(wpath, pieces)) std::exit(1);
    piece_count = pieces.size();
    kept = kept_bytes(pieces);
    point_bytes = 0;
    for (const DxfPiece& p : pieces) point_bytes += p.points.size() * sizeof(DxfPoint);
  });
  const long streamed_rss = peak_resident_mb();
  const heap::Figures in_memory = heap::measure(runs, [&] {
    WStringArray lines;
    DxfPieceList pieces;
    if (!read_text_file_lines(lines, copy_wstring(wpath)) || !read_dxf_lines(std::move(lines), pieces)) std::exit(1);
  });
  std::printf("%llu pieces keeping %.1f MB (%.1f MB of them point coordinates)\n",
              static_cast<unsigned long long>(piece_count), static_cast<double>(kept) / 1e6,
              static_cast<double>(point_bytes) / 1e6);
  std::printf("%-26s %10s %10s %14s %8s %10s %10s\n", "", "best s", "MB/s", "peak heap MB", "x kept", "x points",
              "peak RSS");
  const auto row = [&](const char* what, const heap::Figures& f, long rss) {
    const double peak = static_cast<double>(f.peak_mb) * (1 << 20);
    std::printf("%-26s %10.3f %10.1f %14ld %8.2f %10.2f %10ld\n", what, f.best_seconds, mb / f.best_seconds, f.peak_mb,
                peak / static_cast<double>(kept), peak / static_cast<double>(point_bytes), rss);
  };
  row("read_dxf (line by line)", streamed, streamed_rss);
  row("all lines, then pieces", in_memory, peak_resident_mb());
  std::printf("line by line / all lines: %.2fx the time, %.2fx the peak\n",
              streamed.best_seconds / in_memory.best_seconds,
              static_cast<double>(streamed.peak_mb) / static_cast<double>(in_memory.peak_mb > 0 ? in_memory.peak_mb : 1));
  node_import(wpath);
  std::filesystem::remove_all(tmpl);
  return 0;
}
