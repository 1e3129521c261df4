// Reading and cleaning triangulated surfaces: a height field of 1M
// triangles (with --full; 20k by default) written as OBJ, ASCII STL (every
// facet repeating its corners) and ASCII PLY, each read with its reader,
// its vertices merged and renumbered. Best of three reads, with the peak
// heap of each.
//
//   bench_surface_read [--full]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "code/objects/surfaces/obj_reader.h"
#include "code/objects/surfaces/ply_reader.h"
#include "code/objects/surfaces/stl_reader.h"
#include "full_size_flag.h"
#include "heap_counter.h"

namespace {

// Writes one synthetic height field in three text formats to a temporary folder, then reads each
// file back several times and prints its size, best time and peak heap. The grid defines vertex
// numbers and coordinates, one shared walk over its squares produces the triangles, and each text
// builder turns these into its own format. The files are written before any measurement starts, so
// only the readers are timed.
constexpr int kRuns = 3;

struct Grid {
  int n;  // vertices per side
  double x(int i) const { return i * 0.5; }
  double z(int i, int j) const { return std::sin(i * 0.01) * std::cos(j * 0.013) * 20.0; }
  // Vertices are numbered with i running fastest, and vertex_text inverts this with % and /. With
  // n = 101, (2, 1) is vertex 103.
  int index(int i, int j) const { return i + n * j; }
};

std::string num(double v) {
  char b[32];
  // The fixed four decimals give a vertex the same text wherever it is written, so the corners
  // repeated in the STL file agree exactly and can be merged.
  std::snprintf(b, sizeof b, "%.4f", v);
  return b;
}

// Cuts each square along the diagonal from (i, j) to (i + 1, j + 1), both halves counter-clockwise
// in plan. With n = 101 the first square gives 0, 1, 102 and 0, 102, 101.
template <class Face>
void each_triangle(const Grid& g, Face&& face) {
  for (int j = 0; j + 1 < g.n; ++j) {
    for (int i = 0; i + 1 < g.n; ++i) {
      face(g.index(i, j), g.index(i + 1, j), g.index(i + 1, j + 1));
      face(g.index(i, j), g.index(i + 1, j + 1), g.index(i, j + 1));
    }
  }
}

std::string vertex_text(const Grid& g, int v) {
  const int i = v % g.n, j = v / g.n;
  return num(g.x(i)) + " " + num(g.x(j)) + " " + num(g.z(i, j));
}

void write(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string obj_text(const Grid& g) {
  std::string s;
  for (int v = 0; v < g.n * g.n; ++v) s += "v " + vertex_text(g, v) + "\n";
  each_triangle(g, [&](int a, int b, int c) {
    // OBJ counts vertices from 1, while the grid and PLY count from 0.
    s += "f " + std::to_string(a + 1) + " " + std::to_string(b + 1) + " " + std::to_string(c + 1) + "\n";
  });
  return s;
}

std::string stl_text(const Grid& g) {
  std::string s = "solid field\n";
  each_triangle(g, [&](int a, int b, int c) {
    s += "facet normal 0 0 1\nouter loop\n";
    for (int v : {a, b, c}) s += "vertex " + vertex_text(g, v) + "\n";
    s += "endloop\nendfacet\n";
  });
  return s + "endsolid field\n";
}

std::string ply_text(const Grid& g) {
  // The PLY header states the counts ahead of the data, so the number of faces is computed: 2 *
  // 100 * 100 = 20 000 for n = 101.
  const long faces = 2L * (g.n - 1) * (g.n - 1);
  std::string s = "ply\nformat ascii 1.0\nelement vertex " + std::to_string(g.n * g.n) +
                  "\nproperty float x\nproperty float y\nproperty float z\nelement face " + std::to_string(faces) +
                  "\nproperty list uchar int vertex_indices\nend_header\n";
  for (int v = 0; v < g.n * g.n; ++v) s += vertex_text(g, v) + "\n";
  each_triangle(g, [&](int a, int b, int c) {
    s += "3 " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + "\n";
  });
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  const bool full = take_full_size_flag(argc, argv, rest);
  const Grid g{full ? 708 : 101};  // 2 (n - 1)^2 triangles
  std::string folder = (std::filesystem::temp_directory_path() / "bench_surface_XXXXXX").string();
  // mkdtemp replaces the X's inside the string itself, so the file paths below must be built after
  // this call.
  if (mkdtemp(folder.data()) == nullptr) return 1;
  struct Format {
    const char* name;
    std::string file;
    bool (*read)(WString, SurfaceArray&);
  } formats[] = {{"obj", folder + "/field.obj", read_obj},
                 {"stl", folder + "/field.stl", read_stl_ascii},
                 {"ply", folder + "/field.ply", read_ply_ascii}};
  write(formats[0].file, obj_text(g));
  write(formats[1].file, stl_text(g));
  write(formats[2].file, ply_text(g));
  std::printf("%-6s %12s %10s %10s %12s %14s\n", "format", "triangles", "vertices", "MB", "best s", "peak heap MB");
  for (const Format& f : formats) {
    uint64_t triangles = 0, vertices = 0;
    const heap::Figures fig = heap::measure(kRuns, [&] {
      // A new array for each run makes the check for exactly one surface apply to this read alone.
      SurfaceArray surfaces;
      if (!f.read(wstring_from_narrow(f.file.c_str()), surfaces) || surfaces.count != 1) std::exit(1);
      triangles = surfaces.data[0].triangles.rows;
      vertices = surfaces.data[0].x.count;
    });
    const double mb = static_cast<double>(std::filesystem::file_size(f.file)) / 1e6;
    std::printf("%-6s %12llu %10llu %10.1f %12.3f %14ld\n", f.name, static_cast<unsigned long long>(triangles),
                static_cast<unsigned long long>(vertices), mb, fig.best_seconds, fig.peak_mb);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
