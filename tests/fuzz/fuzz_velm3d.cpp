// Seismic project files: any text must load or be refused without a crash,
// a sanitizer report or parts whose indices point outside their tables.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "code/seismic/engine/project_file_reader.h"
#include "tests/fuzz/seismic_fuzz.h"

namespace {

// Writes the input to a file, loads it as a seismic project and, after a successful load, walks
// the filled tables, aborting on an index outside the table it points into or on table sizes that
// disagree. Sources and receivers go first, since the seismograms, arrival times and grid cells
// are then measured against their counts and the node rows. A refused load ends the run unchecked.
void check_points(const SeismicPointSet& p) {
  if (p.count != p.x.count) std::abort();
  for (uint64_t i = 0; i < p.group.count; ++i) {
    // The cast folds two tests into one: a negative index such as -1 becomes a huge unsigned
    // number and fails the same comparison as one past the end.
    if (static_cast<uint64_t>(p.group.data[i]) >= p.group_names.count) std::abort();
  }
}

void check_project(const SeismicProject& p) {
  check_points(p.sources);
  check_points(p.receivers);
  for (uint64_t i = 0; i < p.seismograms.source.count; ++i) {
    if (static_cast<uint64_t>(p.seismograms.source.data[i]) >= p.sources.count) std::abort();
  }
  for (uint64_t i = 0; i < p.arrival_times.source.count; ++i) {
    if (static_cast<uint64_t>(p.arrival_times.source.data[i]) >= p.sources.count) std::abort();
    if (static_cast<uint64_t>(p.arrival_times.receiver.data[i]) >= p.receivers.count) std::abort();
  }
  const SeismicGrid& g = p.grid;
  // With nx, ny, nz of 3, 2, 2 the node table must hold exactly 12 rows; a grid whose counts are
  // all zero passes with empty tables.
  if (g.nodes.rows != g.nx * g.ny * g.nz || g.vs.count != g.cx * g.cy * g.cz) std::abort();
  for (uint64_t i = 0; i < g.cells.count; ++i) {
    if (static_cast<uint64_t>(g.cells.data[i]) >= g.nodes.rows) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = seismic_fuzz::write_input("project.data", data, size);
  // Without a file there is nothing to load, so the run ends as a pass.
  if (path.empty()) return 0;
  SeismicProject p;
  ProgressNode node;
  if (load_seismic_project(node, wstring_from_narrow(path.c_str()), p.settings, p.sources, p.receivers, p.seismograms,
                           p.arrival_times, p.surfaces, p.grid)) {
    check_project(p);
  }
  return 0;
}
