/*
 * Converts a tree of nodes to nested JSON records and back, in memory or through a file. Saving
 * goes depth first: a node writes its own members, then each shown child's finished record is
 * added under the child's key. Loading offers a record to a node, which may refuse it; after
 * acceptance, the object members go to its children, or to a child created for them. The file
 * functions wrap this in a top-level object and pass on the file's folder.
 */
#include "code/wxvtkpanel/scene/scene_files.h"

#include <vector>

#include "core/path.h"
#include "core/text_file.h"
#include "core/text_file_load.h"

void SceneRecordNode::create_child_from_record(WString, JsonValue&, const WString&) {}
// The key stays as it came, empty from save_subtree, so the parent leaves out this node's record,
// descendants included.
bool SceneRecordNode::save_record(WString&, JsonValue&, const WString&) { return true; }
bool SceneRecordNode::load_record(WString, JsonValue&, const WString&) { return false; }

namespace {

// Stored member names are escaped; keys are compared unescaped.
WString member_name(const JsonValue& record, uint64_t index) {
  const WString& stored = record.names.data[index];
  if (stored.view().find(u'\\') == std::u16string_view::npos) return copy_wstring(stored);
  // The stored text is put back in quotes so that the JSON string parser can undo its escapes; if
  // that fails, the stored form serves as the name.
  WString quoted = concat_wstring(wstring_from_narrow("\""), stored);
  quoted = concat_wstring(std::move(quoted), wstring_from_narrow("\" "));
  uint64_t pos = 0;
  WString name;
  return parse_json_string(quoted, pos, name) ? std::move(name) : copy_wstring(stored);
}

// The object value of member index, parsed; null for members of other kinds.
struct ParsedMember {
  // Owns the parsed value and destroys it at the end of each loop pass, so the pointer from
  // object() must not be kept beyond that.
  JsonKind kind = JsonKind::kNull;
  void* payload = nullptr;
  ~ParsedMember() { destroy_json_value(kind, payload); }
  JsonValue* object() { return kind == JsonKind::kObject ? static_cast<JsonValue*>(payload) : nullptr; }
};

// matched holds one flag per child, by index. A child that refuses stays unflagged and is offered
// the next member, which lets several children with one key take their records in order.
bool offer_to_children(SceneRecordNode* node, std::vector<uint8_t>& matched, const WString& name,
                       JsonValue& object, const WString& folder) {
  for (uint64_t c = 0; c < matched.size() && c < node->record_child_count(); ++c) {
    SceneRecordNode* child = node->record_child(c);
    if (matched[c] || child == nullptr || !child->shown_in_tree()) continue;
    if (load_subtree(child, name, object, folder)) {
      matched[c] = 1;
      return true;
    }
  }
  return false;
}

WString folder_of(const WString& path) { return file_folder(normalize_path(path)); }

}  // namespace

bool save_subtree(SceneRecordNode* node, WString& key, JsonValue& record, const WString& folder) noexcept {
  if (!node->save_record(key, record, folder)) return false;
  for (uint64_t c = 0; c < node->record_child_count(); ++c) {
    SceneRecordNode* child = node->record_child(c);
    if (child == nullptr || !child->shown_in_tree()) continue;
    JsonValue child_record;
    WString child_key;
    if (!save_subtree(child, child_key, child_record, folder)) return false;
    // The child's subtree has been saved by now, so a failure inside it fails the whole save even
    // when the child has no key.
    if (child_key.is_empty_text()) continue;
    // Always a new member: two children with one key give two members.
    if (!set_json_member_object(record, child_key, child_record)) return false;
  }
  return true;
}

bool load_subtree(SceneRecordNode* node, const WString& key, JsonValue& record, const WString& folder) noexcept {
  if (!node->load_record(copy_wstring(key), record, folder)) return false;
  // Sized after load_record, so children that the node adds while loading its own members are
  // counted and can take records.
  std::vector<uint8_t> matched(node->record_child_count(), 0);
  for (uint64_t m = 0; m < record.names.count; ++m) {
    ParsedMember member;
    if (!parse_json_member_value(record, m, member.kind, member.payload) || member.object() == nullptr) continue;
    const WString name = member_name(record, m);
    if (offer_to_children(node, matched, name, *member.object(), folder)) continue;
    // Growth of the child count is the only sign that a child was created, and only the last child
    // is then offered the record. If it refuses, it stays in the tree, unflagged, and may take a
    // later member.
    const uint64_t before = node->record_child_count();
    node->create_child_from_record(copy_wstring(name), *member.object(), folder);
    if (node->record_child_count() <= before) continue;
    matched.resize(node->record_child_count(), 0);
    const uint64_t newest = node->record_child_count() - 1;
    SceneRecordNode* child = node->record_child(newest);
    if (child != nullptr && load_subtree(child, name, *member.object(), folder)) matched[newest] = 1;
  }
  return true;
}

bool save_subtree_to_file(SceneRecordNode* node, const WString& path) noexcept {
  const WString target = normalize_path(path);
  const WString folder = file_folder(target);
  WString key;
  JsonValue record;
  if (!save_subtree(node, key, record, folder)) return false;
  JsonValue top;
  if (!set_json_member_object(top, key, record)) return false;
  return write_utf16_text_file(write_json_value(top), copy_wstring(target));
}

bool load_subtree_from_file(SceneRecordNode* node, const WString& path) noexcept {
  WString text;
  if (!load_json_file(text, copy_wstring(path))) return false;
  JsonValue top;
  uint64_t pos = 0;
  if (!parse_json_document(top, text, pos)) return false;
  const WString folder = folder_of(path);
  for (uint64_t m = 0; m < top.names.count; ++m) {
    ParsedMember member;
    if (!parse_json_member_value(top, m, member.kind, member.payload) || member.object() == nullptr) continue;
    if (load_subtree(node, member_name(top, m), *member.object(), folder)) break;
  }
  return true;
}
