// What the desktop reads back from a solver run: the result project
// ("Output.data", read by the three project readers and copied into a
// project of eight electrodes and five quadrupoles for each kind of run)
// and the solver's standard output as the progress window splits and acts
// on it. The first byte picks which. Any bytes leave the project's tables
// consistent, and the progress records in their shapes.
#include <cstdlib>
#include <string_view>

#include "code/ert/run/progress_lines.h"
#include "code/ert/run/run_folder.h"
#include "code/ert/run/run_results.h"
#include "tests/fuzz/fuzz_file.h"

namespace {

void result_file(const uint8_t* data, size_t size, uint64_t mode) {
  const WString path = fuzz_file::write("run_result", ".data", data, size);
  ErtDataset read;
  const int reader = read_run_result(path, read);
  if (reader == 0) return;
  fuzz_file::check_electrodes(read.electrodes);
  fuzz_file::check_quadrupoles(read.quadrupoles, read.electrodes);
  ErtDataset project;
  if (!fuzz_file::line_survey(project.electrodes, project.quadrupoles, {100, 100, 100, 100, 100})) return;
  RunResultTarget target{project.electrodes, project.quadrupoles, project.mesh, project.sequence,
                         project.extra_columns};
  RunResultChanges changes;
  if (apply_run_result(target, read, reader, mode, changes) != RunResultOutcome::applied &&
      (project.quadrupoles.count != 5 || project.electrodes.count != 8)) {
    std::abort();  // a refused result changes nothing
  }
  fuzz_file::check_electrodes(project.electrodes);
  fuzz_file::check_quadrupoles(project.quadrupoles, project.electrodes);
}

void progress_output(const uint8_t* data, size_t size, size_t chunk) {
  OutputLineSplitter splitter;
  ProgressState state;
  int64_t now = 0;
  WString line;
  auto dispatch = [&] {
    dispatch_progress_line(state, line, now += 250);
    if (state.trial_history.rows != 0 && state.trial_history.cols != kTrialColumns) std::abort();
    if (state.data_pairs.rows != 0 && state.data_pairs.cols != 4) std::abort();
  };
  // The bytes arrive in pieces, as the window's 200 ms reads take them.
  for (size_t at = 0; at < size; at += chunk) {
    const size_t n = size - at < chunk ? size - at : chunk;
    splitter.append(std::string_view(reinterpret_cast<const char*>(data + at), n));
    while (splitter.next_line(line)) dispatch();
  }
  if (splitter.take_rest(line)) dispatch();
  data_rms_percent(state.data_pairs);
  for (uint64_t c = 0; c < state.data_pairs.cols; ++c) column_holds_values(state.data_pairs, c);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_file::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t pick = data[0];
  if (pick & 1) {
    progress_output(data + 1, size - 1, 1 + pick / 2);
  } else {
    result_file(data + 1, size - 1, (pick / 2) % 3);
  }
  return 0;
}
