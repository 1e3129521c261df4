/*
 * Marks the Global node's scene record by its key alone and adds nodes below its own tree item.
 * Saved child records and the context menu both end in create_scene_node, with this node's item as
 * the parent and no source data. A record key that maps to no node type adds nothing.
 */
#include "code/wxvtkpanel/nodes/ui/global_node.h"

#include <wx/menu.h>

#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/wxvtkpanel/nodes/global_node_creators.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/nodes/node_types.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "generated/i18n/catalog/adding_objects_to_the_scene.h"

bool dv_GUIPanel_Globals::save_record(WString& key, JsonValue&, const WString&) {
  key = wstring_from_utf16(scene_key_global);
  return true;
}

bool dv_GUIPanel_Globals::load_record(WString key, JsonValue&, const WString&) {
  return key.view() == std::u16string_view(scene_key_global);
}

void dv_GUIPanel_Globals::create_child_from_record(WString key, JsonValue&, const WString&) {
  // The scene recursion then hands the new section its record.
  const int type = record_node_type(kGlobalRecords, key.view());
  if (type != kCreatesNoNode) create_scene_node(GetParent(), find_tree(), renderer, type, find_tree_item(), nullptr);
}

void dv_GUIPanel_Globals::fill_context_menu(wxMenu& menu) {
  const int id = wxWindow::NewControlId();
  menu.Append(id, to_wx_string(std::u16string_view(tr(msg_add_section))));
  // The handler is bound to the id made for this entry, and it captures this, so the node must
  // outlive the menu.
  menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { add_section(); }, id);
}

void dv_GUIPanel_Globals::add_section() {
  create_scene_node(GetParent(), find_tree(), renderer, kSectionNodeType, find_tree_item(), nullptr);
}
