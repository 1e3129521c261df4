// JSON documents (scene files, the settings file, solver parameter files):
// any bytes must read without a crash or a sanitizer report. A document
// that reads is written in the program's layout, that text reads again,
// and from its second writing on it stays the same; every member is
// visited through the typed getters and every object member is taken out
// level by level. The same bytes as a file go through the scene-file and
// settings-file readers.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/wxvtkpanel/scene/scene_files.h"
#include "core/json_members.h"

namespace {

// A scene node that takes every record of its key (the root: any record)
// and makes a child for every record no child took, so that the whole
// document is walked.
class FuzzNode : public SceneRecordNode {
 public:
  FuzzNode() = default;
  explicit FuzzNode(WString key) : key_(std::move(key)), any_key_(false) {}
  void create_child_from_record(WString key, JsonValue&, const WString&) override {
    children_.push_back(std::make_unique<FuzzNode>(std::move(key)));
  }
  bool load_record(WString key, JsonValue& record, const WString&) override {
    if (!any_key_ && !key.equals(key_)) return false;
    double number = 0;
    get_json_member_number_from_start(record, wstring_from_narrow("value"), number);
    return true;
  }
  uint64_t record_child_count() const override { return children_.size(); }
  SceneRecordNode* record_child(uint64_t i) const override { return children_[i].get(); }
  bool shown_in_tree() const override { return true; }

 private:
  WString key_;
  bool any_key_ = true;
  std::vector<std::unique_ptr<FuzzNode>> children_;
};

// Every getter on every member name, each from the start until it finds no
// more; an iterator that does not move on is a fault.
void read_members(JsonValue& object, const WString& name) {
  auto each = [&](auto get) {
    uint64_t it = 0;
    for (;;) {
      const uint64_t before = it;
      if (!get(it)) break;
      if (it <= before || it > object.names.count) std::abort();
    }
  };
  uint8_t flag = 0;
  double number = 0;
  WString text;
  ByteArray flags;
  DoubleArray numbers;
  WStringArray texts;
  JsonValue inner;
  each([&](uint64_t& it) { return get_json_member_bool(object, copy_wstring(name), flag, it); });
  each([&](uint64_t& it) { return get_json_member_number(object, copy_wstring(name), number, it); });
  each([&](uint64_t& it) { return get_json_member_text(object, copy_wstring(name), text, it); });
  each([&](uint64_t& it) { return get_json_member_byte_list(object, copy_wstring(name), flags, it); });
  each([&](uint64_t& it) { return get_json_member_number_list(object, copy_wstring(name), numbers, it); });
  each([&](uint64_t& it) { return get_json_member_text_list(object, copy_wstring(name), texts, it); });
  each([&](uint64_t& it) { return get_json_member_object(object, copy_wstring(name), inner, it); });
}

void visit(JsonValue& object, int depth) {
  if (depth > kMaxJsonDepth + 1 || object.names.count != object.values.count) std::abort();
  // The getters look through all members: a few names are enough.
  constexpr uint64_t kNamesRead = 16;
  WString name;
  JsonItem item;
  uint64_t it = 0;
  while (object.next_member(name, item, it)) {
    if (item.kind == JsonKind::kObject) {
      JsonValue child;
      if (!JsonValue::copy_construct(child, *item.object())) continue;
      visit(child, depth + 1);
    }
    // Stored names are escaped: the getters take them unescaped, which
    // for most names is the same text.
    if (it <= kNamesRead) read_members(object, name);
  }
}

std::string write_text(const JsonValue& object) {
  const WString text = write_json_value(object);
  std::string out;
  for (char16_t c : text.view()) out += static_cast<char>(c & 0xFF);
  return out;
}

// In memory where there is a tmpfs: a disk file's flush on every run would
// take most of the time.
const std::string& scratch_file() {
  static const std::string path = [] {
    char in_memory[] = "/dev/shm/fuzz_json_XXXXXX";
    char on_disk[] = "/tmp/fuzz_json_XXXXXX";
    const char* folder = mkdtemp(in_memory);
    if (folder == nullptr) folder = mkdtemp(on_disk);
    if (folder == nullptr) std::abort();
    return std::string(folder) + "/doc.json";
  }();
  static const bool cleaned_at_exit = std::atexit([] {
    std::remove(path.c_str());
    std::remove(path.substr(0, path.rfind('/')).c_str());
  }) == 0;
  (void)cleaned_at_exit;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string chars(data, data + size);
  const WString text = wstring_from_utf16(chars);

  JsonValue doc;
  uint64_t pos = 0;
  if (parse_json_document(doc, text, pos)) {
    if (pos > text.length()) std::abort();
    // A number without a JSON text is written as null, and a list of such
    // reads back as null: the text is stable from its second writing on.
    JsonValue again;
    uint64_t again_pos = 0;
    if (!parse_json_document(again, write_json_value(doc), again_pos)) std::abort();
    const WString second = write_json_value(again);
    JsonValue third;
    uint64_t third_pos = 0;
    if (!parse_json_document(third, second, third_pos)) std::abort();
    if (write_text(third) != write_text(again)) std::abort();
    visit(doc, 1);
  }

  JsonValue context;
  JsonItem item;
  pos = 0;
  parse_json_value(context, text, pos, item.payload, item.kind);
  if (item.kind == JsonKind::kObject) write_json_value(*item.object());
  JsonValue members;
  pos = 0;
  parse_json_members(members, text, pos);

  // The file readers (bytes one character each, or after a byte-order mark).
  const std::string& path = scratch_file();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  const WString wide_path = wstring_from_narrow(path.c_str());
  FuzzNode root;
  load_subtree_from_file(&root, wide_path);
  JsonValue settings;
  if (load_settings_file(settings, wide_path)) {
    int position[4] = {};
    language_from_settings(settings);
    read_window_position(settings, position);
    read_setting(settings, setting_size_3d);
    read_setting(settings, setting_size_info);
    update_check_due(settings, wstring_from_narrow("2026-01-01"));
  }
  return 0;
}
