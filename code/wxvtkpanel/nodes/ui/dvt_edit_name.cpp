/*
 * Carries a node's name between the stored value, the text entry and the item in the scene tree.
 * Typing runs on_text, which checks the text when unique is set, then stores it, renames the item
 * and schedules the refresh. Names set by code or loaded from a record go through set_name, whose
 * change of the entry also triggers on_text.
 */
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"

#include <wx/stattext.h>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "generated/i18n/catalog/common_commands_and_words.h"

bool dvt_EditName::owner_item(wxMyTreeCtrl*& tree_out, wxTreeItemId& item_out) const {
  // An unplaced widget has no owner node, and the outputs are then left untouched, so callers
  // start them as null and invalid.
  if (owner_node == nullptr) return false;
  tree_out = owner_node->find_tree();
  item_out = owner_node->find_tree_item();
  return tree_out != nullptr && item_out.IsOk();
}

void dvt_EditName::rename_tree_item() {
  wxMyTreeCtrl* tree = nullptr;
  wxTreeItemId item;
  if (owner_item(tree, item)) tree->SetItemText(item, to_wx_string(copy_wstring(name)));
}

void dvt_EditName::build_controls() {
  wxMyTreeCtrl* tree = nullptr;
  wxTreeItemId item;
  // An empty name is filled from the tree item, while a name set or loaded earlier wins and is
  // written to the tree.
  if (name.is_empty_text()) {
    if (owner_item(tree, item)) name = from_wx_string(tree->GetItemText(item));
  } else {
    rename_tree_item();
  }
  auto* label = new wxStaticText(parent_window, wxID_ANY, to_wx_string(std::u16string_view(tr(msg_name))),
                                 wxDefaultPosition, wxDefaultSize, 0, "staticText");
  row_sizer->Add(label, label_layout());
  control = new wxTextCtrl(parent_window, wxWindow::NewControlId(), to_wx_string(copy_wstring(name)),
                           wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text");
  row_sizer->Add(control, expand_layout(true));
  bind_on_owner(wxEVT_TEXT, &dvt_EditName::on_text, control->GetId());
  bind_hover_help(label);
  bind_hover_help(control);
  // SetValue on a wxTextCtrl sends a text event, so the initial name passes through on_text as
  // typed text would. control must already be assigned, because on_text colours it.
  control->SetValue(to_wx_string(copy_wstring(name)));
}

void dvt_EditName::on_text(wxCommandEvent& event) {
  WString text = from_wx_string(event.GetString());
  if (unique) {
    wxMyTreeCtrl* tree = nullptr;
    wxTreeItemId item;
    // The result is not needed: the check below asks only for a tree, even if the item is invalid.
    owner_item(tree, item);
    if (tree != nullptr && is_node_name_used(text, tree, item, wxTreeItemId())) {
      // The early return keeps the last accepted name. If "A" is stored and another item is called
      // "B", typing "B" marks the entry, while save_value still writes "A".
      mark_text_invalid(control);
      return;
    }
    mark_text_valid(control);
  }
  name = std::move(text);
  rename_tree_item();
  schedule_update(this);
}

void dvt_EditName::set_name(WString new_name) {
  name = std::move(new_name);
  // Before the controls exist the name is only stored; build_controls passes it on to the tree.
  if (control == nullptr) return;
  control->SetValue(to_wx_string(copy_wstring(name)));
  rename_tree_item();
}

bool dvt_EditName::save_value(WString key, JsonValue& record) {
  return set_json_member_text(record, key, name, true);
}

bool dvt_EditName::load_record(WString key, JsonValue& record, const WString&) {
  WString found;
  uint64_t it = 0;
  if (!get_json_member_text(record, std::move(key), found, it)) return false;
  set_name(std::move(found));
  return true;
}
