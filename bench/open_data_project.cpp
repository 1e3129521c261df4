// Opening a data file of 200 000 measurements as a project, without the
// windows: the default settings, the project readers, the time-lapse test
// and the project's own copy with its derived values (what the ERT root
// does with the data set it is given).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <thread>

#include "code/ert/ert_project_data.h"
#include "code/home/home_logic.h"

namespace {

// Writes a synthetic survey to a temp folder once, then times the steps from an empty data set to
// an installed project. Settings are loaded before the data file is read into the same data set,
// which is then passed on to the project. The folder is removed after the last iteration.
constexpr int64_t kElectrodes = 2000;
constexpr uint64_t kRows = 200000;

WString write_survey(const std::filesystem::path& path) {
  ErtDataset d;
  d.electrodes.cable_names.push_back_copy(wstring_from_narrow("1"));
  for (int64_t i = 0; i < kElectrodes; ++i) {
    ElectrodeRow r;
    r.x = static_cast<double>(i);
    r.electrode_id = i;
    add_electrode(d.electrodes, r);
  }
  QuadrupoleTable& q = d.quadrupoles;
  init_quadrupole_ids(q, kRows);
  uint64_t k = 0;
  // Spacing s grows once all eight values of n are used up. The largest electrode index is a + (n
  // + 2) * s, so the bound on a keeps the four electrodes inside the table: with s = 1 and n = 1,
  // a runs from 0 to 1996. Each loop also tests k, since the rows run out in the middle of s = 13.
  for (int64_t s = 1; k < kRows; ++s) {
    for (int64_t n = 1; n <= 8 && k < kRows; ++n) {
      for (int64_t a = 0; a + (n + 2) * s < kElectrodes && k < kRows; ++a, ++k) {
        QuadrupoleRow r;
        r.id = static_cast<int64_t>(k + 1);
        r.a = a, r.b = a + s, r.m = a + s + n * s, r.n = a + 2 * s + n * s;
        r.current = 100, r.voltage = 0.01 * static_cast<double>(1 + k % 7), r.ip_voltage = -0.0001;
        set_quadrupole(q, k, r);
      }
    }
  }
  truncate_quadrupoles(q, kRows);
  WString file = wstring_from_narrow(path.string().c_str());
  write_dataset_file(d, file);
  return file;
}

// Handed to install_dataset as a function, not as a number. The standard allows
// hardware_concurrency to return 0 when the count is not known.
int processors() { return static_cast<int>(std::thread::hardware_concurrency()); }

void BM_OpenDataFileAsProject(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bench_open_data_project";
  std::filesystem::create_directories(dir);
  const WString file = write_survey(dir / "survey.data");
  const WString folder = wstring_from_narrow((dir.string() + "/").c_str());
  for (auto _ : state) {
    // Data set and project are new in each iteration, so their construction and release count
    // towards the time.
    ErtDataset data;
    load_default_ert_data(data.settings, folder);
    read_dataset_file(data, file);
    benchmark::DoNotOptimize(time_lapse_pending(data.mesh).any());
    ErtProjectData project;
    install_dataset(project, data, processors);
    state.counters["rows"] = static_cast<double>(project.quadrupoles.count);
  }
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_OpenDataFileAsProject)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
