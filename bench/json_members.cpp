// Reading a JSON parameter document of many members (25 000 and 100 000
// numbers, texts and lists in turn), as a command's parameter file holds
// them. Reports the seconds per parse of the text already in memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/json.h"
#include "core/wstring.h"

namespace {

WString document_text(int64_t members) {
  std::string out = "{\r\n";
  char line[128];
  for (int64_t i = 0; i < members; ++i) {
    const char* sep = i + 1 < members ? "," : "";
    int n = 0;
    switch (i % 3) {
      case 0: n = std::snprintf(line, sizeof line, "\t\"Value_%lld\": %lld.5%s\r\n", (long long)i, (long long)i, sep); break;
      case 1: n = std::snprintf(line, sizeof line, "\t\"Name_%lld\": \"text %lld\"%s\r\n", (long long)i, (long long)i, sep); break;
      default: n = std::snprintf(line, sizeof line, "\t\"List_%lld\": [1, 2, %lld]%s\r\n", (long long)i, (long long)i, sep); break;
    }
    out.append(line, static_cast<size_t>(n));
  }
  out += "}\r\n";
  return wstring_from_narrow(out.c_str());
}

void BM_ParseJsonMembers(benchmark::State& state) {
  const WString text = document_text(state.range(0));
  for (auto _ : state) {
    JsonValue document;
    uint64_t pos = 0;
    if (!parse_json_document(document, text, pos) || document.names.count != static_cast<uint64_t>(state.range(0))) {
      state.SkipWithError("the document did not parse");
    }
    benchmark::DoNotOptimize(document.names.data);
  }
  state.counters["members"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_ParseJsonMembers)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
