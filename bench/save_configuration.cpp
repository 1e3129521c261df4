// SAVECONFIGURATION of a project with a 400k-node mesh (100 x 80 x 50 inner
// nodes, 383k cells with resistivity and IP, 48 electrodes, 1000
// quadrupoles) against writing the same bytes with one fwrite, in the same
// run and to the same folder. The ratio of the two times is the cost of
// formatting and of one buffered write per line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ert/project/project_writer.h"
#include "tests/solver/forward_survey.h"

namespace {

constexpr int kNodesX = 100, kNodesY = 80, kNodesZ = 50;
constexpr int kElectrodes = 48;
constexpr int kQuadrupoles = 1000;

std::vector<double> axis(int n, double step, double sign) {
  std::vector<double> a;
  for (int i = 0; i < n; ++i) a.push_back(sign * step * i);
  return a;
}

struct BenchProject : ForwardSurvey {
  BenchProject() {
    build_mesh(axis(kNodesX, 0.25, 1), axis(kNodesY, 0.25, 1), axis(kNodesZ, 0.2, -1), 100.0);
    for (uint64_t c = 0; c < mesh.cell_count(); ++c) {
      mesh.conductivity.data[c] = 1.0 / (30.0 + static_cast<double>(c % 977) * 0.37);
      mesh.chargeability.data[c] = 0.001 * static_cast<double>(c % 13);
    }
    electrodes.cable_names.push_back(wstring_from_utf16(u"L1"));
    for (int i = 0; i < kElectrodes; ++i) add_surface_electrode(0.5 * i, 10.0);
    for (int q = 0; q < kQuadrupoles; ++q) {
      const int a = q % (kElectrodes - 3);
      add_row(q + 1, a, a + 1, a + 2, a + 3);
      quadrupoles.voltage.data[q] = 0.01 + 0.0001 * q;
    }
  }
};

// Both files in one fresh folder under the system temp folder, removed at exit.
struct Files {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "brelith_bench_save_configuration";
  std::string project = (dir / "project.data").string();
  std::string copy = (dir / "copy.data").string();
  Files() { std::filesystem::create_directories(dir); }
  ~Files() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Files& files() {
  static Files f;
  return f;
}

BenchProject& project() {
  static BenchProject p;
  return p;
}

void BM_SaveConfiguration(benchmark::State& state) {
  BenchProject& p = project();
  const WString path = wstring_from_narrow(files().project.c_str());
  for (auto _ : state) {
    ProgressNode node;
    const ProjectFileRecords records{p.settings, p.electrodes, &p.quadrupoles, p.surfaces, p.mesh, true};
    if (!write_project_file(node, path, false, records)) state.SkipWithError("save failed");
  }
  const auto bytes = std::filesystem::file_size(files().project);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["mesh_nodes"] = static_cast<double>(kNodesX) * kNodesY * kNodesZ;
}

// The bytes of the saved file, written again with one fwrite.
void BM_SameBytesOneFwrite(benchmark::State& state) {
  const std::string bytes = read_bytes(files().project);
  if (bytes.empty()) {
    state.SkipWithError("run BM_SaveConfiguration first");
    return;
  }
  for (auto _ : state) {
    std::FILE* f = std::fopen(files().copy.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
      state.SkipWithError("write failed");
    }
    if (f != nullptr) std::fclose(f);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}

BENCHMARK(BM_SaveConfiguration)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SameBytesOneFwrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
