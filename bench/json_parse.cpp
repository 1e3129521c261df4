// Reading JSON documents of about 10 MB already in memory: a scene-like one
// (nodes nested four deep, each with numbers, texts, flags and a polyline of
// coordinate lists), one nested to the depth limit with text at every
// level, one single long string, and one of nothing but empty objects (the
// most memory a text of that size can take). Each run parses the document
// and then visits every object member level by level, as the scene reader
// does.
// Reports seconds per run and the peak heap above the text ("peak_MB").
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "bench/heap_counter.h"
#include "core/json.h"
#include "core/json_members.h"

namespace {

constexpr size_t kTargetChars = 10u << 20;

WString wide(const std::string& text) {
  std::u16string u(text.begin(), text.end());
  return wstring_from_utf16(u);
}

// One node's own members, about 2 KB.
void append_node_members(std::string& out, int seed) {
  out += "\"Name\": \"node " + std::to_string(seed) + " \\/ label\",\r\n\"Visible\": true,\r\n";
  for (int i = 0; i < 6; ++i) out += "\"value" + std::to_string(i) + "\": " + std::to_string(seed * 0.125 + i) + ",\r\n";
  out += "\"Flags\": [true, false, true, true],\r\n";
  for (const char* axis : {"x", "y", "z"}) {
    out += std::string("\"") + axis + "\": [";
    for (int k = 0; k < 30; ++k) out += (k ? ", " : "") + std::to_string(seed + k * 0.001);
    out += "],\r\n";
  }
  out += "\"Comment\": \"" + std::string(200, 'c') + "\"";
}

// Nodes nested four deep under one scene until the text is about kTargetChars.
std::string scene_text() {
  std::string out = "{\"scene\": {\r\n";
  int seed = 0;
  while (out.size() < kTargetChars) {
    out += "\"node\": {\r\n";
    append_node_members(out, seed++);
    for (int a = 0; a < 3; ++a) {
      out += ",\r\n\"child\": {\r\n";
      append_node_members(out, seed++);
      for (int b = 0; b < 2; ++b) {
        out += ",\r\n\"leaf\": {\r\n";
        append_node_members(out, seed++);
        out += "\r\n}";
      }
      out += "\r\n}";
    }
    out += "\r\n},\r\n";
  }
  return out + "\"end\": 1\r\n}}";
}

// Objects nested to the depth limit, each with an equal share of the text.
std::string deep_text() {
  const int levels = kMaxJsonDepth - 1;  // the innermost value is one level deeper
  const std::string pad(kTargetChars / levels, 'p');
  std::string out;
  for (int i = 1; i < levels; ++i) out += "{\"pad\": \"" + pad + "\", \"n\": ";
  out += "{\"v\": 1}";
  return out + std::string(levels - 1, '}');
}

std::string long_string_text() { return "{\"s\": \"" + std::string(kTargetChars, 's') + "\"}"; }

// The most members a text of that size can hold: empty objects, unnamed.
std::string empty_objects_text() {
  std::string out = "{";
  while (out.size() < kTargetChars) out += "\"\":{},";
  return out + "}";
}

// Every object member at every level, each taken out as the scene reader does.
int64_t visit_objects(JsonValue& object) {
  int64_t visited = 1;
  WString name;
  JsonItem item;
  uint64_t it = 0;
  while (object.next_member(name, item, it)) {
    if (item.kind != JsonKind::kObject) continue;
    JsonValue child = std::move(*static_cast<JsonValue*>(item.payload));
    visited += visit_objects(child);
  }
  return visited;
}

void run_document(benchmark::State& state, const std::string& narrow) {
  const WString text = wide(narrow);
  int64_t objects = 0;
  for (auto _ : state) {
    const size_t before = heap::live;
    heap::peak = before;
    JsonValue document;
    uint64_t pos = 0;
    if (!parse_json_document(document, text, pos)) {
      state.SkipWithError("the document did not parse");
      break;
    }
    objects = visit_objects(document);
    state.counters["peak_MB"] = static_cast<double>((heap::peak - before) >> 20);
  }
  state.counters["text_MB"] = static_cast<double>(narrow.size() >> 20);
  state.counters["objects"] = static_cast<double>(objects);
}

void BM_ParseSceneDocument(benchmark::State& state) { run_document(state, scene_text()); }
void BM_ParseDeepDocument(benchmark::State& state) { run_document(state, deep_text()); }
void BM_ParseLongString(benchmark::State& state) { run_document(state, long_string_text()); }
void BM_ParseEmptyObjects(benchmark::State& state) { run_document(state, empty_objects_text()); }

BENCHMARK(BM_ParseSceneDocument)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseDeepDocument)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseLongString)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseEmptyObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
