// File operations on two models of 100 x 100 x 100 cells (1,000,000 cells):
// the four result columns computed and appended in memory, and the whole
// operation from two project files to the written result.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "code/app/file_operation_logic.h"
#include "code/ert/ert_project_data.h"
#include "core/json.h"
#include "core/utf8_text.h"

namespace {

// Times an operation on two models at two levels. Both use the same generated grid and differ by a
// scale factor, 1.0 for the first operand and 1.5 for the second. One benchmark works on meshes in
// memory and rebuilds the first before every pass. The other writes both models to a temporary
// folder, checks that they can be read back, times the run from file to file and then deletes the
// folder.
constexpr uint64_t kCells = 100;  // per axis

// A box grid of kCells cells per axis, 1 m apart, with conductivity, IP
// and sensitivity in every cell.
void fill_model(MeshModel& mesh, double scale) {
  const uint64_t n = kCells + 3;
  mesh.allocate_grid(n, n, n, kCells, kCells, kCells);
  for (uint64_t row = 0; row < mesh.node_count(); ++row) {
    mesh.node_coordinates.at(row, 0) = static_cast<double>(row % n);
    mesh.node_coordinates.at(row, 1) = static_cast<double>((row / n) % n);
    mesh.node_coordinates.at(row, 2) = -static_cast<double>(row / (n * n));
  }
  for (uint64_t cell = 0; cell < mesh.cell_count(); ++cell) {
    const uint64_t i = cell % kCells, j = (cell / kCells) % kCells, k = cell / (kCells * kCells);
    for (uint64_t c = 0; c < 8; ++c) {
      // The bits of c pick the corner: bit 0 steps in x, bit 1 in y, bit 2 in z. The + 1 skips the
      // outermost node layer, so cells 0 to 99 use nodes 1 to 101 of the stored 0 to 102. Corner 5
      // of cell 0 is node (2, 1, 2), row 2 + 103 * (1 + 103 * 2) = 21323.
      const uint64_t ci = i + 1 + (c & 1), cj = j + 1 + ((c >> 1) & 1), ck = k + 1 + ((c >> 2) & 1);
      mesh.cells.at(cell, c) = static_cast<int64_t>(ci + n * (cj + n * ck));
    }
  }
  mesh.set_cell_parity();
  for (uint64_t i = 0; i < mesh.conductivity.count; ++i) {
    mesh.conductivity.data[i] = scale * (0.001 + 1e-6 * static_cast<double>(i % 997));
    // The -1.0 is left unscaled, so both models carry the same value in the same cells, every
    // 50th; the zero sensitivities likewise fall on every third cell of both.
    mesh.chargeability.data[i] = i % 50 == 0 ? -1.0 : 0.01 * scale;
    mesh.sensitivity.data[i] = i % 3 == 0 ? 0.0 : 1e-3 * scale;
  }
}

void BM_OperationColumns(benchmark::State& state) {
  MeshModel second;
  fill_model(second, 1.5);
  for (auto _ : state) {
    state.PauseTiming();
    // The call appends to this mesh, so each pass needs a fresh one, or the columns of earlier
    // passes would pile up. Filling it is kept off the clock, but its release at the end of the
    // pass is timed.
    MeshModel first;
    fill_model(first, 1.0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(append_operation_columns(first, second, 1));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(second.conductivity.count));
}
BENCHMARK(BM_OperationColumns)->Unit(benchmark::kMillisecond);

void BM_WholeFileOperation(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_file_operation";
  std::filesystem::create_directories(folder);
  const WString first = wstring_from_utf8((folder / "first.data").string());
  const WString second = wstring_from_utf8((folder / "second.data").string());
  for (const auto& [path, scale] : {std::pair{&first, 1.0}, std::pair{&second, 1.5}}) {
    ErtDataset data;
    fill_model(data.mesh, scale);
    ErtDataset back;
    // Evaluated left to right: a file is read back only once it was written, and the counts are
    // compared only after a successful read.
    if (!write_dataset_file(data, *path) || !read_dataset_file(back, *path) ||
        back.mesh.conductivity.count != data.mesh.conductivity.count) {
      state.SkipWithError("the operand files do not hold the model");
      return;
    }
  }
  FileOperationRequest request{copy_wstring(first), copy_wstring(second),
                               wstring_from_utf8((folder / "out.data").string()), 1};
  JsonValue settings;  // a first run's: no "IrisIPWin", the main IP window
  for (auto _ : state) {
    WString failed;
    if (run_file_operation(request, settings, failed) != FileOperationStatus::done)
      state.SkipWithError("operation failed");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WholeFileOperation)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
