// Reading an rpp instrument file of n measurements from memory: a profile
// of 64 electrodes walked in dipole-dipole steps, so most electrodes are
// found again. Reports records per second; the time should grow linearly
// with n.
#include <benchmark/benchmark.h>

#include <string>

#include "ert/exchange/instrument_binary.h"
#include "tests/ert/instrument_fixtures.h"

namespace {

constexpr int kElectrodes = 64;

std::string make_file(int64_t n) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(n) * 4096);
  for (int64_t i = 0; i < n; ++i) {
    fixture::Measurement m;
    const int a = static_cast<int>(i % (kElectrodes - 3));
    const int spread = 1 + static_cast<int>((i / (kElectrodes - 3)) % 7);
    const int at[4] = {a, a + 1, a + 1 + spread, a + 2 + spread};
    for (int k = 0; k < 4; ++k) {
      m.e[k].x = (at[k] % kElectrodes) * 2.0;
      m.e[k].number = at[k] % kElectrodes + 1;
    }
    m.v = 10 + static_cast<double>(i % 13);
    m.dev1 = 1;
    bytes += fixture::rpp_record(m, 10004);
  }
  return bytes;
}

void BM_read_rpp(benchmark::State& state) {
  const std::string bytes = make_file(state.range(0));
  for (auto _ : state) {
    RunSettings settings;
    ElectrodeTable electrodes;
    QuadrupoleTable quadrupoles;
    WString error;
    bool sorted = false;
    const bool ok = read_instrument_bytes(InstrumentFormat::rpp, reinterpret_cast<const uint8_t*>(bytes.data()),
                                          bytes.size(), settings, electrodes, quadrupoles, error, sorted, 0);
    if (!ok || quadrupoles.count == 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(quadrupoles.count);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_read_rpp)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
