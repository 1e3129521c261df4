// The two survey readers on large files: the tabular reader on 20 000 and
// 100 000 rows (half electrode rows, half measurement rows naming them, a
// few ids without a row), and the comma-separated reader on 5 000 and
// 10 000 electrodes along one line, its lines in shuffled order so that the
// order of first use is not the order along the line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/scratch_folder.h"
#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/project/survey_readers.h"
#include "tests/ert/project_test_records.h"

namespace {

std::string g_dir;

std::string table_path(int64_t rows) {
  const std::string path = g_dir + "/table_" + std::to_string(rows) + ".txt";
  if (std::filesystem::exists(path)) return path;
  std::ofstream out(path, std::ios::binary);
  const int64_t electrodes = rows / 2;
  for (int64_t i = 0; i < electrodes; ++i) out << i + 1 << "\t" << 2.0 * i << "\t0\t0\r\n";
  std::mt19937_64 rng(7);
  for (int64_t q = 0; q < rows - electrodes; ++q) {
    const int64_t a = static_cast<int64_t>(rng() % static_cast<uint64_t>(electrodes - 3)) + 1;
    // One measurement in a thousand names an id without a row: a remote pole.
    const int64_t b = q % 1000 == 0 ? electrodes + 1 + q / 1000 : a + 1;
    out << q + 1 << "\t" << a << "\t" << b << "\t" << a + 2 << "\t" << a + 3 << "\r\n";
  }
  return path;
}

std::string csv_path(int64_t electrodes) {
  const std::string path = g_dir + "/line_" + std::to_string(electrodes) + ".csv";
  if (std::filesystem::exists(path)) return path;
  std::vector<std::string> lines;
  char line[512];
  for (int64_t a = 0; a + 3 < electrodes; ++a) {
    const double x[4] = {2.0 * a, 2.0 * (a + 1), 2.0 * (a + 2), 2.0 * (a + 3)};
    std::snprintf(line, sizeof line, "%g,0,0,%g,0,0,%g,0,0,%g,0,0,%g,0,0\r\n", x[0], x[1], x[2], x[3],
                  (x[1] + x[2]) / 2);
    lines.emplace_back(line);
  }
  std::shuffle(lines.begin(), lines.end(), std::mt19937_64(11));
  std::ofstream out(path, std::ios::binary);
  out << "xA,yA,zA,xB,yB,zB,xM,yM,zM,xN,yN,zN,xReportPoint,yReportPoint,zReportPoint\r\n";
  for (const std::string& l : lines) out << l;
  return path;
}

void run_reader(benchmark::State& state, ProjectRecords::Reader reader, const std::string& path) {
  const WString wpath = wstring_from_narrow(path.c_str());
  uint64_t electrodes = 0;
  for (auto _ : state) {
    ProjectModel r;
    ProgressNode node;
    if (!reader(node, wpath, r.settings, r.electrodes, r.quadrupoles, r.surfaces, r.mesh, r.work, r.inversion)) {
      state.SkipWithError("the survey did not load");
    }
    electrodes = r.electrodes.count;
  }
  state.counters["electrodes"] = static_cast<double>(electrodes);
}

void BM_TabularSurveyReader(benchmark::State& state) {
  run_reader(state, read_project_table, table_path(state.range(0)));
  state.counters["rows"] = static_cast<double>(state.range(0));
}

void BM_CsvSurveyReader(benchmark::State& state) {
  run_reader(state, read_project_csv, csv_path(state.range(0)));
}

BENCHMARK(BM_TabularSurveyReader)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CsvSurveyReader)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return run_benchmarks_in_scratch_folder(argc, argv, "bench_surveys", g_dir); }
