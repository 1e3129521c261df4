#include "code/ert/ui/ert_topography_node.h"

#include "code/ert/ui/ert_root_node.h"
#include "code/ert/ert_tool_openers.h"
#include "code/i18n/scene_keys.h"
#include "code/widgets/ui/dvt_check.h"
#include "code/wxvtkpanel/ui/node_factory.h"

namespace {

WString key(const char16_t* text) { return wstring_from_utf16(text); }

}  // namespace

bool dv_GUIPanel_ER_Topo::save_record(WString& record_key, JsonValue& record, const WString&) {
  record_key = key(scene_key_topography);
  return visible_widget == nullptr || visible_widget->save_value(key(scene_key_visible), record);
}

bool dv_GUIPanel_ER_Topo::load_record(WString record_key, JsonValue& record, const WString& folder) {
  if (record_key.view() != std::u16string_view(scene_key_topography)) return false;
  if (visible_widget != nullptr) visible_widget->load_record(key(scene_key_visible), record, folder);
  return true;
}

void dv_GUIPanel_ER_Topo::fill_context_menu(wxMenu&) { open_topography_tool(); }

void dv_GUIPanel_ER_Topo::open_topography_tool() {
  dv_GUIPanel_ErtRoot* root = find_ert_root(this);
  if (root != nullptr && ert_tool_openers().topography_tool != nullptr) ert_tool_openers().topography_tool(this, root);
}

void register_ert_topography_node() {
  register_node_type(kErtTopographyNodeType,
                     [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_ER_Topo(parent); });
}
