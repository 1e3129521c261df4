/*
 * Gives the topography node of an ERT project its scene record and its way to the topography tool.
 * The record holds the visibility switch alone. The tool is reached through the calls object
 * registered with the node type, not by a direct call.
 */
#include "code/ert/ui/ert_topography_node.h"

#include "code/ert/ui/ert_root_node.h"
#include "code/ert/ert_tool_openers.h"
#include "code/i18n/scene_keys.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/scene/record_fields.h"

// What the node calls through the registry: its "Tools".
using TopographyNodeCalls = ToolCalls<kErtTopographyTool>;

namespace {

using TopographyField = RecordField<dv_GUIPanel_ER_Topo, dv_Tool>;
constexpr TopographyField kTopographyFields[] = {
    TopographyField::member<&dv_GUIPanel_ER_Topo::visible_widget>(scene_key_visible)};
constexpr RecordTable<dv_GUIPanel_ER_Topo, dv_Tool> kTopographyRecord{scene_key_topography, kTopographyFields};

}  // namespace

bool dv_GUIPanel_ER_Topo::save_record(WString& record_key, JsonValue& record, const WString& folder) {
  return kTopographyRecord.save(*this, record_key, record, folder);
}

bool dv_GUIPanel_ER_Topo::load_record(WString record_key, JsonValue& record, const WString& folder) {
  return kTopographyRecord.load(*this, record_key, record, folder);
}

// No entry is added to the menu: asking for it opens the tool straight away.
void dv_GUIPanel_ER_Topo::fill_context_menu(wxMenu&) { open_topography_tool(); }

void dv_GUIPanel_ER_Topo::open_topography_tool() {
  open_ert_tool<TopographyNodeCalls, kErtTopographyTool>(this);
}

// The calls object registered here must be of the type open_topography_tool names, as that is how
// the tool is looked up.
void register_ert_topography_node(NodeTypeRegistry& node_types) {
  node_types.add(kErtTopographyNodeType,
                 [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_ER_Topo(parent); },
                 TopographyNodeCalls{});
}
