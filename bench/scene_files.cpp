// Saving and loading a scene of 1,000 nodes under one root, each node
// holding 20 widget members of the kinds the widgets write (5 check boxes,
// 6 numbers, 4 texts, 3 nine-number placements, 2 lists of flags), through
// the scene-file recursion and the UTF-16 file writer. Loading fills a
// fresh root that makes its children from the records, as a scene load does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "code/wxvtkpanel/scene/scene_files.h"
#include "core/json_members.h"

namespace {

// make_scene builds this many children and BM_LoadScene expects the same number back, so a load
// that drops or adds records ends in an error, not in a misleading time. Both benchmarks use one
// file in the temporary directory, and each writes it itself from a tree built in memory.
constexpr int kNodes = 1000;

WString W(const std::u16string& s) { return wstring_from_utf16(s); }

// A negative seed marks the root, which writes the key "scene" and no members. Any other seed
// marks a child with the key "node", whose values follow from the seed. Member names are spelled
// out in both save_record and load_record, so a change in one needs the same change in the other.
class BenchNode : public SceneRecordNode {
 public:
  explicit BenchNode(int seed) : seed_(seed) {}

  bool save_record(WString& key, JsonValue& r, const WString&) override {
    key = W(seed_ < 0 ? u"scene" : u"node");
    if (seed_ < 0) return true;
    // Neighbouring boxes alternate: seed 3 gives 1, 0, 1, 0, 1 for check0 to check4.
    for (int i = 0; i < 5; ++i) set_json_member_bool(r, W(u"check" + std::u16string(1, u'0' + i)), (seed_ + i) % 2, true);
    for (int i = 0; i < 6; ++i) {
      set_json_member_number(r, W(u"value" + std::u16string(1, u'0' + i)), seed_ * 0.125 + i, true);
    }
    for (int i = 0; i < 4; ++i) {
      set_json_member_text(r, W(u"text" + std::u16string(1, u'0' + i)), W(u"cmin#30 cmax / label " + std::u16string(1, u'a' + i)));
    }
    DoubleArray nine;
    nine.resize(9);
    for (int k = 0; k < 9; ++k) nine.data[k] = seed_ + k * 0.001;
    for (int i = 0; i < 3; ++i) set_json_member_number_list(r, W(u"place" + std::u16string(1, u'0' + i)), nine, true);
    ByteArray flags;
    flags.resize(6);
    // Every third flag is set, shifted by the seed: seed 1 sets k = 2 and k = 5.
    for (int k = 0; k < 6; ++k) flags.data[k] = (seed_ + k) % 3 == 0;
    for (int i = 0; i < 2; ++i) set_json_member_bool_list(r, W(u"flags" + std::u16string(1, u'0' + i)), flags, true);
    return true;
  }
  bool load_record(WString key, JsonValue& r, const WString&) override {
    if (key.view() != (seed_ < 0 ? u"scene" : u"node")) return false;
    if (seed_ < 0) return true;
    uint64_t it = 0;
    for (int i = 0; i < 6; ++i) {
      // Reset before each lookup, so that no search starts from what an earlier call left here.
      it = 0;
      get_json_member_number(r, W(u"value" + std::u16string(1, u'0' + i)), sum_, it);
    }
    for (int i = 0; i < 5; ++i) {
      uint8_t b = 0;
      it = 0;
      get_json_member_bool(r, W(u"check" + std::u16string(1, u'0' + i)), b, it);
    }
    for (int i = 0; i < 4; ++i) {
      WString t;
      it = 0;
      get_json_member_text(r, W(u"text" + std::u16string(1, u'0' + i)), t, it);
    }
    for (int i = 0; i < 3; ++i) {
      DoubleArray l;
      it = 0;
      get_json_member_number_list(r, W(u"place" + std::u16string(1, u'0' + i)), l, it);
    }
    for (int i = 0; i < 2; ++i) {
      ByteArray l;
      it = 0;
      get_json_member_byte_list(r, W(u"flags" + std::u16string(1, u'0' + i)), l, it);
    }
    return true;
  }
  // The seed is the child's position, not a value from the record: the first child gets 0, so none
  // can take the root's negative mark.
  void create_child_from_record(WString, JsonValue&, const WString&) override {
    owned_.push_back(std::make_unique<BenchNode>(static_cast<int>(owned_.size())));
  }
  uint64_t record_child_count() const override { return owned_.size(); }
  // The node keeps ownership, and i must be below record_child_count() because nothing checks it
  // here.
  SceneRecordNode* record_child(uint64_t i) const override { return owned_[i].get(); }
  bool shown_in_tree() const override { return true; }

  int seed_;
  double sum_ = 0;
  std::vector<std::unique_ptr<BenchNode>> owned_;
};

std::unique_ptr<BenchNode> make_scene() {
  auto root = std::make_unique<BenchNode>(-1);
  for (int i = 0; i < kNodes; ++i) root->owned_.push_back(std::make_unique<BenchNode>(i));
  return root;
}

WString scene_path() {
  const std::string p = (std::filesystem::temp_directory_path() / "bench_scene_files.json").string();
  return W(std::u16string(p.begin(), p.end()));
}

void BM_SaveScene(benchmark::State& state) {
  auto root = make_scene();
  const WString path = scene_path();
  for (auto _ : state) {
    if (!save_subtree_to_file(root.get(), path)) state.SkipWithError("save failed");
  }
  // Read after the timed loop, when the last save has left the file in place.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(
      std::filesystem::temp_directory_path() / "bench_scene_files.json"));
}
BENCHMARK(BM_SaveScene)->Unit(benchmark::kMillisecond);

void BM_LoadScene(benchmark::State& state) {
  auto saved = make_scene();
  const WString path = scene_path();
  // Saved outside the timed loop, so the load can run without BM_SaveScene before it.
  if (!save_subtree_to_file(saved.get(), path)) state.SkipWithError("save failed");
  for (auto _ : state) {
    // Children are appended to owned_, so a root kept for a second load would hold 2,000 and fail
    // the count check.
    BenchNode root(-1);
    if (!load_subtree_from_file(&root, path) || root.owned_.size() != kNodes) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
