// Dynamic penetrometer files as the penetrometer tool imports them, then
// drawn as its chart and histogram. Any bytes give layers of at least two
// columns whose every value is finite and above 0 (a chart and a bar per
// layer), or a refusal that leaves the layers as they were.
#include <cmath>
#include <cstdlib>

#include "code/geotech/penetrometer_chart.h"
#include "code/geotech/penetrometer_layers.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_file::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const WString path = fuzz_file::write("penetrometer", ".txt", data, size);
  Matrix layers;
  if (!layers.resize(1, 2)) return 0;
  layers.at(0, 0) = 0.5;
  layers.at(0, 1) = 3;
  if (read_penetrometer_file(path, layers) != PenetrometerImport::kLoaded) {
    if (layers.rows != 1 || layers.at(0, 0) != 0.5) std::abort();
    return 0;
  }
  if (layers.cols < 2) std::abort();
  for (uint64_t i = 0; i < layers.count; ++i) {
    if (!std::isfinite(layers.data[i]) || !(layers.data[i] > 0)) std::abort();
  }
  const PenetrometerSeries series = penetrometer_series(layers);
  if (series.mid_depths.count != layers.rows || series.shots.count != layers.rows) std::abort();
  if (histogram_bars(layers, histogram_shot_width(0.1)).count != layers.rows) std::abort();
  for (uint64_t r = 0; r < layers.rows; ++r) {
    for (int c = 0; c < kDpmColumnCount; ++c) penetrometer_cell_text(layers, r, c);
  }
  penetrometer_file_text(layers);
  return 0;
}
