// LOADCONFIGURATION of a large keyword project file, as the project writer
// lays it out: 192 electrodes on four cables, 50 000 data rows, a mesh of
// 100 x 80 x 50 = 400 000 nodes and its 383 229 model cells. Reports the
// seconds per load, the peak resident memory during a load, and the parse
// rate in MB/s beside the rate of reading the same file as plain lines
// (read_text_file_lines) in the same run. The memory figures come from a
// child process that does one load (or one read) and nothing else, so that
// memory the allocator keeps from earlier iterations does not hide the peak.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/progress_node.h"
#include "core/text_file.h"
#include "bench/step_timing.h"
#include "ert/project/project_loading.h"
#include "tests/ert/project_test_records.h"

namespace {

// Four cables of 48 electrodes give the 192 electrodes. The mesh counts are nodes, so there is one
// cell fewer along each axis: 99 x 79 x 49 = 383 229 cells.
constexpr int kCables = 4;
constexpr int kPerCable = 48;
constexpr int kDataRows = 50000;
constexpr int kNx = 100, kNy = 80, kNz = 50;

// Formats one row and appends it to out. snprintf returns the full formatted length even when it
// had to cut the text, and append takes that many characters from line, so every row must format
// to fewer than 512 characters.
void add(std::string& out, const char* format, auto... values) {
  char line[512];
  const int n = std::snprintf(line, sizeof line, format, values...);
  out.append(line, static_cast<size_t>(n));
}

std::string project_text() {
  std::string out;
  // Reserved up front so that the roughly 800 000 small appends do not keep moving a growing
  // string.
  out.reserve(64u << 20);
  out += "#Sorvane_Vell\r\n#version_number= 2.39.5\r\n#date= 2026/03/07 \r\n! Electrodes input/output format\r\n";
  out += "#elec_no_cable= 1\r\n";
  const char* elec_keys[] = {"elec_cable_col", "elec_id_col", "elec_x_col", "elec_y_col", "elec_z_col", "elec_elev_col",
                             "elec_type_col", "elec_tx_col", "elec_rx_col", "elec_skip_col", "elec_roll_col"};
  // Gives the keys the column numbers 1 to 11 in array order. That order must match the fields of
  // the rows written after #elec_start, so a new field needs both a key here and a value there.
  for (int i = 0; i < 11; ++i) add(out, "#%s= %d\r\n", elec_keys[i], i + 1);
  out += "! Data input/output format\r\n";
  const char* data_keys[] = {"data_id_col", "data_a_cable_col", "data_a_elec_col", "data_b_cable_col",
                             "data_b_elec_col", "data_m_cable_col", "data_m_elec_col", "data_n_cable_col",
                             "data_n_elec_col", "data_quad_x_col", "data_quad_y_col", "data_quad_z_col",
                             "data_geom_fact_col", "data_v_col", "data_res_col", "data_ip_wind_col",
                             "data_i_curr_col"};
  // Columns 1 to 17 of the data rows, in the same order as the fields printed below. The skip
  // flag, the row's last field, gets column 18 on the next line.
  for (int i = 0; i < 17; ++i) add(out, "#%s= %d\r\n", data_keys[i], i + 1);
  out += "#data_skip_col= 18\r\n#data_ip_scale= 1000\r\n#data_appres= 1\r\n";
  add(out, "#mesh_node_x_size= %d\r\n#mesh_node_y_size= %d\r\n#mesh_node_z_size= %d\r\n", kNx, kNy, kNz);
  out += "#mesh_node_type_col= 4\r\n#model_res_col= 1\r\n#model_ip_col= 2\r\n#model_sensitivity_col= -1\r\n\r\n";

  out += "#elec_start\r\n! \tCable\tID\tX(m)\tY(m)\tZ(m)\tTerr_Elev(m)\tElec_Type\tTX\tRX\tSkip\tRoll\r\n";
  for (int c = 0; c < kCables; ++c) {
    for (int e = 0; e < kPerCable; ++e) {
      add(out, "L%d\t%d\t%d\t%d\t0\t0\t2\t1\t1\t2\t2\r\n", c + 1, e + 1, e, 10 * c);
    }
  }
  out += "#elec_end\r\n#data_start\r\n";
  out += "!\tID\tC_A\tE_A\tC_B\tE_B\tC_M\tE_M\tC_N\tE_N\tX(m)\tY(m)\tZ(m)\tK(m)\tV(V)\tRES(ohm)\tIP(mV/V)\tI(mA)\tSkip\r\n";
  for (int q = 0; q < kDataRows; ++q) {
    const int cable = q % kCables + 1;
    // The first electrode runs from 1 to 45 so that the fourth one, a + 3, never passes 48. Row q
    // = 179 falls on cable 4 with a = 45 and nn = 48. Row 180 starts over on cable 1 with a = 1,
    // so the electrode sets repeat every 180 rows while the ID keeps rising.
    const int a = q / kCables % (kPerCable - 3) + 1;
    const int n = q / (kCables * (kPerCable - 3)) % 12 + 1;
    const int b = a + 1, m = a + 2, nn = a + 3;
    (void)n;
    // The electrodes go out in the order A, B, M, N, with A and B the outer pair and M and N the
    // inner one: a = 1 gives A 1, B 4, M 2, N 3. Every fiftieth row carries skip flag 1, which
    // makes 1000 of the 50 000.
    add(out, "%d\tL%d\t%d\tL%d\t%d\tL%d\t%d\tL%d\t%d\t%.3f\t%d\t%.3f\t%.4g\t%.6g\t%.6g\t%.4g\t100\t%d\r\n", q + 1, cable,
        a, cable, nn, cable, b, cable, m, a + 1.5, 10 * (cable - 1), -0.5, 18.85, 0.001 * (q % 97 + 1),
        0.01 * (q % 97 + 1), 5.0 + q % 13, q % 50 == 0 ? 1 : 0);
  }
  out += "#data_end\r\n#mesh_node_start\r\n!\t\tX\tY\tZ\tType\r\n";
  // Nodes are written with x fastest, then y, then z. Layers thicken with depth: k = 1 lies at
  // -0.255 and k = 49 at about -24.26. Type 2 marks the nodes on the first x and the first y face.
  for (int k = 0; k < kNz; ++k) {
    for (int j = 0; j < kNy; ++j) {
      for (int i = 0; i < kNx; ++i) {
        add(out, "%.3f\t%.3f\t%.3f\t%d\r\n", -20.0 + 0.5 * i, -5.0 + 0.5 * j, -0.25 * k * (1 + k * 0.02),
            (i == 0 || j == 0) ? 2 : 1);
      }
    }
  }
  out += "#mesh_node_end\r\n#model_start\r\n!\tRES\tIP\r\n";
  const int cells = (kNx - 1) * (kNy - 1) * (kNz - 1);
  for (int c = 0; c < cells; ++c) add(out, "%.4g\t%.4g\r\n", 100.0 + c % 331, 5.0 + c % 7);
  out += "#model_end\r\n";
  return out;
}

// The file, written once per run in the temporary folder.
const std::string& project_path() {
  static const std::string path = [] {
    const auto dir = std::filesystem::temp_directory_path() / ("brelith_bench_load_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string p = (dir / "project.data").string();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the path is handed out. Binary mode keeps the \r\n endings exactly as generated.
    std::ofstream(p, std::ios::binary) << project_text();
    std::atexit([] { std::filesystem::remove_all(std::filesystem::path(project_path()).parent_path()); });
    return p;
  }();
  return path;
}

// Starts from an empty model on each call and frees it on return, so no load builds on an earlier
// one. The row count and the cell count are checked too, so a load that reports success but
// dropped data rows or the mesh still counts as failed.
bool load_once() {
  ProjectModel r;
  ProgressNode node;
  const WString path = wstring_from_narrow(project_path().c_str());
  return read_configuration(node, path, r.settings, r.electrodes, r.quadrupoles, r.surfaces, r.mesh, r.work,
                            r.inversion) &&
         r.quadrupoles.count == kDataRows && r.mesh.cell_count() != 0;
}

bool read_lines_once() {
  WStringArray lines;
  return read_text_file_lines(lines, wstring_from_narrow(project_path().c_str()));
}

// Peak resident memory that fn adds, in MB, measured in a child process;
// -1 when it failed.
double child_peak_growth_mb(bool (*fn)()) {
  // The pipe carries a single double from the child back to the parent.
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    // The child starts with the pages it shares with its parent already counted as resident, so
    // this baseline is subtracted. The high-water mark is read after fn returns and therefore
    // still includes memory that fn has already freed.
    const double before = status_mb("VmRSS:");
    reset_peak();
    double growth = fn() ? status_mb("VmHWM:") - before : -1;
    if (write(fds[1], &growth, sizeof growth) != sizeof growth) growth = -1;
    // Leaves without running the exit handlers inherited from the parent. One of them removes the
    // temporary folder, which the parent still needs for the benchmarks.
    _exit(0);
  }
  double growth = -1;
  // When fork fails, pid is -1: both the read and the wait are passed over, growth stays -1, and
  // the two pipe ends are still closed.
  if (pid > 0 && read(fds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  if (pid > 0) waitpid(pid, nullptr, 0);
  close(fds[0]);
  close(fds[1]);
  return growth;
}

// Filled in by main before the benchmarks run, which then only report them as counters; -1 means
// that the measurement failed.
double g_load_peak_mb = -1;
double g_lines_peak_mb = -1;

double file_mb() { return static_cast<double>(std::filesystem::file_size(project_path())) / 1e6; }

void BM_LoadConfiguration(benchmark::State& state) {
  for (auto _ : state) {
    if (!load_once()) state.SkipWithError("the project did not load");
  }
  state.SetBytesProcessed(static_cast<int64_t>(file_mb() * 1e6) * state.iterations());
  state.counters["file_MB"] = file_mb();
  state.counters["peak_MB"] = g_load_peak_mb;
}

void BM_ReadPlainLines(benchmark::State& state) {
  for (auto _ : state) {
    if (!read_lines_once()) state.SkipWithError("the file did not read");
  }
  state.SetBytesProcessed(static_cast<int64_t>(file_mb() * 1e6) * state.iterations());
  state.counters["file_MB"] = file_mb();
  state.counters["peak_MB"] = g_lines_peak_mb;
}

BENCHMARK(BM_ReadPlainLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadConfiguration)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The file has to exist before the first fork. Otherwise each child would build the whole text
  // itself, and that memory would count towards its peak. Both children also run before any
  // benchmark, while this process has not yet loaded a project.
  project_path();
  g_lines_peak_mb = child_peak_growth_mb(read_lines_once);
  g_load_peak_mb = child_peak_growth_mb(load_once);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
