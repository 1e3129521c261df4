// Saving and loading a seismic project with a 100 x 100 x 50 cell grid
// (515,151 mesh node rows, 500,000 model rows) and 480 picks, against
// reading the same file as plain lines in the same run. Reports the best of
// three runs, the MB/s and the peak heap memory of each (every operator new
// of the process is counted here).
//
//   bench_seismic_project_file [CELLS_X CELLS_Y CELLS_Z]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "code/seismic/engine/project_file_reader.h"
#include "code/seismic/engine/project_file_writer.h"
#include "code/seismic/engine/seismic_project.h"
#include "core/program_log.h"
#include "core/text_file.h"
#include "heap_counter.h"

namespace {

// The save is measured first because the plain line reading and the project loading both read the
// file it leaves. Each of the three gets the same number of runs. The arrival times pair every
// source with every receiver, which makes 4 x 120 = 480 picks.
constexpr int kRuns = 3;
constexpr int kSources = 4;
constexpr int kReceivers = 120;

// Appends one entry to each parallel array and raises count with them, so that one index means the
// same point everywhere; a further column needs its push here too. The channel column is filled on
// request, which fill_project makes for receivers but not for sources.
void add_point(SeismicPointSet& s, int64_t id, bool with_channel, double x, double y) {
  s.group.push_back(0);
  s.id.push_back(id);
  if (with_channel) s.channel.push_back(id);
  s.x.push_back(x);
  s.y.push_back(y);
  s.z.push_back(0);
  s.elevation.push_back(0);
  s.borehole.push_back(0);
  s.dir_x.push_back(0);
  s.dir_y.push_back(0);
  s.dir_z.push_back(1);
  ++s.count;
}

// A regular grid of 1 m cells with layered velocities and a little noise,
// so that the model rows carry varied numbers as real models do.
bool fill_project(SeismicProject& p, uint64_t cx, uint64_t cy, uint64_t cz) {
  SeismicGrid& g = p.grid;
  // Each axis has one more node than cells: 2 x 2 x 1 cells need 3 x 3 x 2 = 18 nodes. The loops
  // below write straight into the arrays, so this must succeed first.
  if (!g.allocate(cx + 1, cy + 1, cz + 1, cx, cy, cz)) return false;
  for (uint64_t k = 0; k <= cz; ++k) {
    for (uint64_t j = 0; j <= cy; ++j) {
      for (uint64_t i = 0; i <= cx; ++i) {
        const uint64_t n = g.node_index(i, j, k);
        g.nodes.at(n, 0) = static_cast<double>(i);
        g.nodes.at(n, 1) = static_cast<double>(j);
        // Layers go down from z = 0 in steps of 0.5, so k = 50 lies at -25.
        g.nodes.at(n, 2) = -static_cast<double>(k) * 0.5;
      }
    }
  }
  // The fixed seed repeats the same model with the same build. The picks draw from this generator
  // after the cells, so another grid size changes their jitter as well.
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> noise(-25, 25);
  for (uint64_t k = 0; k < cz; ++k) {
    for (uint64_t j = 0; j < cy; ++j) {
      for (uint64_t i = 0; i < cx; ++i) {
        const uint64_t c = g.cell_index(i, j, k);
        // Corner order is i fastest, then j, then k: bit 0 of the column adds one to i, bit 1 to j
        // and bit 2 to k. Column 5 is therefore (i + 1, j, k + 1).
        const uint64_t corners[8] = {g.node_index(i, j, k),         g.node_index(i + 1, j, k),
                                     g.node_index(i, j + 1, k),     g.node_index(i + 1, j + 1, k),
                                     g.node_index(i, j, k + 1),     g.node_index(i + 1, j, k + 1),
                                     g.node_index(i, j + 1, k + 1), g.node_index(i + 1, j + 1, k + 1)};
        for (int col = 0; col < 8; ++col) g.cells.at(c, static_cast<uint64_t>(col)) = static_cast<double>(corners[col]);
        // The top layer lies between 275 and 325, and each layer below adds 40, so the value stays
        // positive.
        const double vp = 300 + 40.0 * static_cast<double>(k) + noise(rng);
        g.vp.data[c] = vp;
        g.vs.data[c] = vp / 2;
        g.density.data[c] = 1800 + noise(rng);
      }
    }
  }
  p.sources.group_names.push_back(wstring_from_narrow("Src1"));
  p.receivers.group_names.push_back(wstring_from_narrow("Rec1"));
  // Sources stand at x = 10, 35, 60 and 85, receivers from 0.5 to 95.7. These positions suit the
  // default 100 cells and do not follow the sizes given as arguments.
  for (int s = 0; s < kSources; ++s) add_point(p.sources, s, false, 10.0 + 25.0 * s, 50);
  for (int r = 0; r < kReceivers; ++r) add_point(p.receivers, r, true, 0.5 + 0.8 * r, 50.5);
  std::uniform_real_distribution<double> jitter(0.0, 0.002);
  for (int s = 0; s < kSources; ++s) {
    for (int r = 0; r < kReceivers; ++r) {
      p.arrival_times.source.push_back(s);
      p.arrival_times.receiver.push_back(r);
      // Distance along x only. Source 1 at 35 and receiver 0 at 0.5 are 34.5 apart, which gives
      // 0.115 plus at most 0.002 of jitter.
      const double d = std::abs((10.0 + 25.0 * s) - (0.5 + 0.8 * r));
      p.arrival_times.time_ex.push_back(d / 300 + jitter(rng));
      // Nothing here computes this column; the constant keeps it as long as the other three.
      p.arrival_times.time_th.push_back(-1);
    }
  }
  return true;
}

bool save(const SeismicProject& p, const WString& path) {
  ProgressNode node;
  // The date is a constant, so the file does not change with the day of the run.
  return save_seismic_project(node, path, ProjectDate{2024, 3, 5}, p.settings, p.sources, p.receivers,
                              p.seismograms, p.arrival_times, p.surfaces, p.grid);
}

bool load(SeismicProject& p, const WString& path) {
  ProgressNode node;
  return load_seismic_project(node, path, p.settings, p.sources, p.receivers, p.seismograms, p.arrival_times,
                              p.surfaces, p.grid);
}

void quiet_log(ProgramLogKind, const WString&) noexcept {}

}  // namespace

int main(int argc, char** argv) {
  // The sizes count only when all three are given; with fewer, the defaults hold. Text that is not
  // a number becomes 0 and ends the program with 2.
  const uint64_t cx = argc > 3 ? std::strtoull(argv[1], nullptr, 10) : 100;
  const uint64_t cy = argc > 3 ? std::strtoull(argv[2], nullptr, 10) : 100;
  const uint64_t cz = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 50;
  if (cx == 0 || cy == 0 || cz == 0) return 2;
  set_program_log_sink(&quiet_log);
  std::string tmpl = (std::filesystem::temp_directory_path() / "bench_velm3d_XXXXXX").string();
  // mkdtemp writes the final name into tmpl, so the file path can be built only after it.
  if (mkdtemp(tmpl.data()) == nullptr) return 1;
  const std::string narrow = tmpl + "/project.v3d";
  const WString path = wstring_from_narrow(narrow.c_str());

  // Taken before the project exists, so that the difference after filling is the project's own
  // share. The shift by 20 rounds down to whole units of 1,048,576 bytes, while the file size
  // below is divided by 1e6.
  const size_t empty = heap::live;
  SeismicProject source;
  if (!fill_project(source, cx, cy, cz)) return 1;
  const long in_memory_mb = static_cast<long>((heap::live - empty) >> 20);

  const heap::Figures saved = heap::measure(kRuns, [&] {
    if (!save(source, path)) std::exit(1);
  });
  const double mb = static_cast<double>(std::filesystem::file_size(narrow)) / 1e6;
  uint64_t lines = 0;
  const heap::Figures plain = heap::measure(kRuns, [&] {
    WStringArray l;
    if (!read_text_file_lines(l, copy_wstring(path))) std::exit(1);
    lines = l.count;
  });
  uint64_t node_rows = 0, model_rows = 0, picks = 0;
  const heap::Figures loaded = heap::measure(kRuns, [&] {
    // Declared inside the measured function, so each run starts with an empty project and frees it
    // at the end; the counts are copied out for that reason.
    SeismicProject p;
    if (!load(p, path)) std::exit(1);
    node_rows = p.grid.nodes.rows;
    model_rows = p.grid.vp.count;
    picks = p.arrival_times.source.count;
  });

  std::printf("file: %.1f MB, %llu lines: %llu mesh node rows, %llu model rows, %llu picks\n", mb,
              static_cast<unsigned long long>(lines), static_cast<unsigned long long>(node_rows),
              static_cast<unsigned long long>(model_rows), static_cast<unsigned long long>(picks));
  std::printf("project in memory: %ld MB\n", in_memory_mb);
  std::printf("%-22s %10s %10s %14s\n", "", "best s", "MB/s", "peak heap MB");
  // All three rows divide the same file size by their best time: 60 MB in 0.5 s prints 120.0.
  const auto row = [&](const char* name, const heap::Figures& f) {
    std::printf("%-22s %10.3f %10.1f %14ld\n", name, f.best_seconds, mb / f.best_seconds, f.peak_mb);
  };
  row("read_text_file_lines", plain);
  row("load_seismic_project", loaded);
  row("save_seismic_project", saved);
  std::printf("load / lines: %.2fx the time\n", loaded.best_seconds / plain.best_seconds);
  std::filesystem::remove_all(tmpl);
  return 0;
}
