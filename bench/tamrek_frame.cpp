// The tabular import frame on 100,000 rows x 10 columns: the frame opened on
// the table (grid attached, shown) and its V chart redrawn, and the chart's
// points alone. The frame needs an X display (DISPLAY); without one only the
// chart points are measured. Target: open and redraw under 2 s.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <clocale>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "code/extras/tamrek_table.h"
#include "code/extras/ui/wx_tamrek.h"

namespace {

constexpr uint64_t kRows = 100000;
constexpr uint64_t kColumns = 10;

WStringMatrix make_cells() {
  WStringMatrix cells;
  cells.resize(kRows, kColumns);
  char text[32];
  for (uint64_t c = 0; c < kColumns; ++c) {
    for (uint64_t r = 0; r < kRows; ++r) {
      std::snprintf(text, sizeof text, "%.3f", (r % 977) * 0.25 + c);
      cells.at(r, c) = wstring_from_narrow(text);
    }
  }
  return cells;
}

void BM_TamrekChartPoints(benchmark::State& state) {
  const WStringMatrix cells = make_cells();
  TamrekRoles roles;
  tamrek_assign_role(roles, TamrekRole::kV, 3);
  for (auto _ : state) benchmark::DoNotOptimize(tamrek_chart(cells, roles, 500));
}
BENCHMARK(BM_TamrekChartPoints)->Unit(benchmark::kMillisecond);

void BM_TamrekOpenAndRedraw(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    WStringMatrix cells = make_cells();
    state.ResumeTiming();
    wxTamrek* frame = show_tamrek_table(nullptr, std::move(cells));
    for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);  // mapped and painted once
    frame->set_column_role(TamrekRole::kV, 3);
    wxGridEvent select(frame->grid->GetId(), wxEVT_GRID_SELECT_CELL, frame->grid, 50000, 0);
    frame->grid->GetEventHandler()->ProcessEvent(select);
    wxTheApp->Yield(true);
    benchmark::DoNotOptimize(frame->last_chart.ids.count);
    state.PauseTiming();
    frame->Destroy();
    wxTheApp->Yield(true);
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool display = false;
  if (std::getenv("DISPLAY") != nullptr) {
    wxApp::SetInstance(new wxApp);
    display = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
  }
  if (display) {
    BENCHMARK(BM_TamrekOpenAndRedraw)->Unit(benchmark::kMillisecond)->Iterations(3);
  } else {
    std::puts("no X display: the frame itself is not measured");
  }
  benchmark::Initialize(&argc, argv);
  if (display) {
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    benchmark::RunSpecifiedBenchmarks();
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  if (display) wxEntryCleanup();
  return 0;
}
