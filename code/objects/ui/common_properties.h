#pragma once
// The members every graphic object's record ("basicshapes") starts with:
// "type" (the shape word), then the name, visibility, transparency, colour
// and placement widgets' own values under "name", "visible",
// "transparency", "color" and "rototranslation".
#include <array>
#include <cstddef>
#include <string_view>

#include "code/i18n/scene_keys.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "core/json.h"
#include "core/json_members.h"
#include "core/wstring.h"

class dv_GUIPanel;
class wxMenu;
struct TopoLayerSettings;
class dvt_EditName;
class dvt_Visible;
class dvt_Transparency;
class dvt_Color;
class dvt_PosRotScal;
class dv_Tool;

struct CommonPropertyWidgets {
  dvt_EditName* name = nullptr;
  dvt_Visible* visible = nullptr;
  dvt_Transparency* transparency = nullptr;
  dvt_Color* colour = nullptr;
  dvt_PosRotScal* transform = nullptr;
};

template <class Node, std::u16string_view (*WordOf)(const Node&)>
bool save_shape_word(Node& node, const WString& key, JsonValue& record, const WString&) {
  return set_json_member_text(record, key, wstring_from_utf16(WordOf(node)));
}
// The record's first text member under key must be the node's word: a
// record of another shape is refused before any other row is read.
template <class Node, std::u16string_view (*WordOf)(const Node&)>
bool load_shape_word(Node& node, const WString& key, JsonValue& record, const WString&) {
  WString saved;
  return get_json_member_text_from_start(record, copy_wstring(key), saved) && saved.view() == WordOf(node);
}

// The rows a graphic object's table starts with: the shape word that
// WordOf gives (a record with another word is refused), then the widgets Node holds as name_widget, visible_widget,
// transparency, colour and transform_widget (a missing standing widget is
// left out).
template <class Node, std::u16string_view (*WordOf)(const Node&)>
constexpr std::array<RecordField<Node, dv_Tool>, 6> common_property_fields() {
  using Field = RecordField<Node, dv_Tool>;
  return {
      Field::value(scene_key_type, &save_shape_word<Node, WordOf>, &load_shape_word<Node, WordOf>),
      Field::template member<&Node::name_widget>(scene_key_name),
      Field::template member<&Node::visible_widget>(scene_key_visible),
      Field::template member<&Node::transparency>(scene_key_transparency),
      Field::template member<&Node::colour>(scene_key_color),
      Field::template member<&Node::transform_widget>(scene_key_rototranslation)};
}

// A creator's record into the widgets: name (which renames the tree item),
// visibility, transparency, the colour when it holds exactly three numbers
// (fractions cut off) and the placement when it holds nine.
void apply_common_source(const TopoLayerSettings& settings, const CommonPropertyWidgets& widgets);

// Copies the node's file (a picture, a drawing) beside the scene being
// saved in folder and writes its name under "filename"; false, with a log
// line naming the file, when it cannot be copied.
bool save_file_beside_scene(JsonValue& record, const WString& path, const WString& folder);

// The context menu of graphic objects: "Delete", which removes the node and
// its subtree once the menu has closed.
void append_delete_entry(wxMenu& menu, dv_GUIPanel* node);
