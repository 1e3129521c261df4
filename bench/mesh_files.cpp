// SAVEMESH and LOADMESH of a mesh of one million nodes (100 x 100 x 100
// inner nodes, 970299 cells, 100 electrodes) in the binary form and in text
// version 2.0.0. The files are written to a temp folder once for the loads
// and are in the page cache. Counters: nodes per second and file bytes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/message_log.h"
#include "ert/mesh/mesh_file_reader.h"
#include "ert/mesh/mesh_file_writer.h"
#include "tests/ert/mesh_fixture.h"

namespace {

// Times writing and reading one large box mesh through the same project, which is built on first
// use and kept for the whole run. A save benchmark writes its file again in each iteration; a load
// benchmark writes its file once before the timed loop and then reads it into a new project each
// time. Both end in a shared step that turns the node count and file size into counters, so the
// file has to be on disk until then. The folder is removed only after the benchmarks have run.
constexpr uint64_t kInnerNodes = 100;

struct Project {
  RunSettings settings;
  MeshModel mesh;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
};

// Built on the first call and held by a pointer that is not deleted, so no destructor of this
// large project runs at exit. Each caller gets the same object, and a fixture that can't be built
// aborts the program, as no figure would mean anything without it.
Project& source() {
  static Project* p = [] {
    auto* out = new Project;
    fixture::BoxMesh box;
    // An axis with 100 nodes has 99 cells between them, hence the minus one: 99 x 99 x 99 = 970299
    // cells.
    box.cx = box.cy = box.cz = kInnerNodes - 1;
    box.dx = 0.5;
    box.dy = 0.5;
    box.dz = 0.25;
    if (!fixture::make_box_mesh(out->mesh, box) || !fixture::make_line_electrodes(out->electrodes, 100, 0.5) ||
        !fixture::make_quadrupoles(out->quadrupoles, 100)) {
      std::abort();
    }
    return out;
  }();
  return *p;
}

std::string folder() {
  static const std::string f = [] {
    // The process id in the name keeps two runs at the same time from writing over each other's
    // files.
    const std::string path = std::filesystem::temp_directory_path() / ("brelith_bench_mesh_" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return f;
}

bool save(const char* form, const std::string& path) {
  Project& p = source();
  WStringArray words;
  words.append(wstring_from_narrow(form));
  ProgressNode node;
  return write_mesh_file(node, wstring_from_narrow(path.c_str()), p.settings, p.mesh, p.electrodes, p.quadrupoles,
                         false, 0, words);
}

void report(benchmark::State& state, const std::string& path) {
  // kIsRate divides the value by the elapsed time, so the nodes of one pass are first multiplied
  // by the number of iterations.
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(source().mesh.node_count()) *
                                                     static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

void BM_save_mesh(benchmark::State& state, const char* form) {
  const std::string path = folder() + "/save_" + form;
  // Builds the mesh before the timed loop; otherwise the first save would include the cost of
  // making it.
  source();
  for (auto _ : state) {
    if (!save(form, path)) state.SkipWithError("save failed");
  }
  report(state, path);
}

void BM_load_mesh(benchmark::State& state, const char* form) {
  const std::string path = folder() + "/load_" + form;
  if (!save(form, path)) {
    state.SkipWithError("save failed");
    return;
  }
  for (auto _ : state) {
    // A new project for each pass, so that no load finds arrays left by the one before. Its
    // construction and destruction are part of the measured time.
    Project loaded;
    ProgressNode node;
    if (!load_mesh_file(node, wstring_from_narrow(path.c_str()), loaded.settings, loaded.electrodes,
                        loaded.quadrupoles, loaded.mesh) ||
        loaded.mesh.node_count() != source().mesh.node_count()) {
      state.SkipWithError("load failed");
    }
  }
  report(state, path);
}

BENCHMARK_CAPTURE(BM_save_mesh, BIN, "BIN")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_save_mesh, TXT2, "TXT2")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_load_mesh, BIN, "BIN")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_load_mesh, TXT2, "TXT2")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  shutdown_message_log(message_log());
  std::filesystem::remove_all(folder());
  return 0;
}
