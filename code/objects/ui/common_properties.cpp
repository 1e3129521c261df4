/*
 * Carries a creation record into an object's widgets, stores the object's file with a saved scene
 * and adds the delete entry to its menu. The three functions share no state and can be called in
 * any order. Widgets are optional one by one: a null pointer skips just that value.
 */
#include "code/objects/ui/common_properties.h"

#include <algorithm>

#include <wx/menu.h>

#include "code/objects/topo_layer_settings.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "code/wxvtkpanel/desktop_log.h"
#include "code/wxvtkpanel/unique_file_path.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "generated/i18n/catalog/common_commands_and_words.h"

namespace {

WString key_of(const char16_t* text) { return wstring_from_utf16(text); }

}  // namespace

void apply_common_source(const TopoLayerSettings& settings, const CommonPropertyWidgets& widgets) {
  if (widgets.name != nullptr) widgets.name->set_name(copy_wstring(settings.name));
  if (widgets.visible != nullptr) widgets.visible->set_value(settings.visible != 0);
  if (widgets.transparency != nullptr) widgets.transparency->set_value(settings.transparency);
  if (widgets.colour != nullptr && settings.colour.count == 3) {
    const double* c = settings.colour.data;
    // Negative components are raised to 0 first, because casting a negative double to an unsigned
    // type is undefined: -3.5 gives 0 and 127.9 gives 127.
    widgets.colour->set_rgb(static_cast<uint64_t>(std::max(0.0, c[0])), static_cast<uint64_t>(std::max(0.0, c[1])),
                            static_cast<uint64_t>(std::max(0.0, c[2])));
  }
  if (widgets.transform != nullptr) widgets.transform->set_values(settings.rototranslation);
}

bool save_file_beside_scene(JsonValue& record, const WString& path, const WString& folder) {
  WString stored;
  if (!store_copy_beside_scene(path, folder, stored)) {
    log_error(concat_wstring(wstring_from_utf16(u"Can not copy beside the scene: "), path));
    return false;
  }
  // The record gets the name the copy was stored under, not the path it came from.
  return set_json_member_text(record, key_of(scene_key_filename), stored);
}

void append_delete_entry(wxMenu& menu, dv_GUIPanel* node) {
  const int id = wxWindow::NewControlId();
  menu.Append(id, to_wx_string(std::u16string_view(tr(msg_delete))));
  // The deletion is queued, so the node is not destroyed while the menu event is still being
  // handled. The handler holds a bare pointer: node must be alive when the entry is chosen.
  menu.Bind(wxEVT_MENU, [node](wxCommandEvent&) { node->CallAfter([node] { delete_node(node); }); }, id);
}
