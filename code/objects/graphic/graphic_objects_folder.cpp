/*
 * Sorts saved child records and files by what they hold: a record to a node type through the row
 * tables, a file to its reader by extension, and a JSON file to object file or not by its
 * top-level member. Nothing here creates a node or shows a message; callers act on the answer.
 */
#include "code/objects/graphic/graphic_objects_folder.h"

#include <string_view>

#include "code/i18n/scene_keys.h"
#include "code/objects/object_node_creators.h"
#include "core/json_members.h"
#include "core/path.h"
#include "core/text_file_load.h"

int child_record_type(std::span<const NodeRecord> by_key, std::span<const NodeRecord> by_shape, const WString& key,
                      JsonValue& record) noexcept {
  if (key.view() != std::u16string_view(scene_key_basicshapes)) return record_node_type(by_key, key.view());
  WString word;
  // A shape record without a text "type" makes no node; its key alone cannot tell which shape it
  // is.
  if (!get_json_member_text_from_start(record, wstring_from_utf16(scene_key_type), word)) return kNoChildNodeType;
  return record_node_type(by_shape, word.view());
}

int graphic_objects_child_type(const WString& key, JsonValue& record) noexcept {
  return child_record_type(kGraphicObjectsRecords, kShapeRecords, key, record);
}

PointFileRoad point_file_road(const WString& path) noexcept {
  // Only the extension is lowered, so "Site.OBJ" goes to the OBJ reader, while "site.xyz" or a
  // name without extension is read as a point table.
  WString extension = file_extension(path);
  extension.lower_ascii();
  const std::u16string_view text = extension.view();
  if (text == u"obj") return PointFileRoad::kObj;
  if (text == u"stl") return PointFileRoad::kStl;
  if (text == u"ply") return PointFileRoad::kPly;
  return PointFileRoad::kPointTable;
}

bool is_graphic_objects_file(const WString& path) noexcept {
  WString text;
  if (!load_json_file(text, copy_wstring(path))) return false;
  JsonValue top;
  uint64_t pos = 0;
  if (!parse_json_document(top, text, pos)) return false;
  JsonValue folder;
  uint64_t at = 0;
  return get_json_member_object(top, wstring_from_utf16(scene_key_graphicdata), folder, at);
}
