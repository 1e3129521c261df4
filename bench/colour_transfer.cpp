// The transfer-function rebuild of a coloured node: the displayed table
// (inverted and mirrored), the 256 points (linear and logarithmic) and the
// VTK colour transfer function filled and built from them. The colour scale
// runs it several times on every update.
#include <benchmark/benchmark.h>

#include <vtkColorTransferFunction.h>
#include <vtkNew.h>

#include "code/wxvtkpanel/colour_transfer.h"
#include "code/wxvtkpanel/nodes/ui/dv_gui_panel_color.h"

namespace {

Int64Matrix ramp_table() {
  Int64Matrix t = black_colour_table();
  for (uint64_t i = 0; i < 256; ++i) {
    t.at(i, 0) = static_cast<int64_t>(i);
    t.at(i, 2) = static_cast<int64_t>(255 - i);
  }
  return t;
}

void BM_TransferPoints(benchmark::State& state) {
  const Int64Matrix colors = ramp_table();
  ColourDisplayOptions options{1, 1000, state.range(0) != 0, 3, true, true};
  TransferPoints points;
  for (auto _ : state) {
    const Int64Matrix table = effective_color_table(colors, options.inverted, options.symmetric);
    transfer_function_points(table, options, points);
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BM_TransferPoints)->Arg(0)->Arg(1);

void BM_TransferFunctionRebuild(benchmark::State& state) {
  const Int64Matrix colors = ramp_table();
  ColourDisplayOptions options{1, 1000, state.range(0) != 0, 3, true, true};
  vtkNew<vtkColorTransferFunction> function;
  TransferPoints points;
  for (auto _ : state) {
    const Int64Matrix table = effective_color_table(colors, options.inverted, options.symmetric);
    transfer_function_points(table, options, points);
    fill_transfer_function(function, points);
    benchmark::DoNotOptimize(function->GetSize());
  }
}
BENCHMARK(BM_TransferFunctionRebuild)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
