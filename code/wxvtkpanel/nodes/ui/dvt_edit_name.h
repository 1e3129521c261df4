#pragma once
// The name of a node, kept in step with its item in the scene tree. With
// unique set, a name that another item of the tree has is refused (the
// entry turns "#FFAAAA") and neither stored nor shown in the tree.
#include <wx/textctrl.h>

#include "code/wxvtkpanel/nodes/ui/dv_tool.h"

class dvt_EditName : public dv_Tool {
 public:
  dvt_EditName() = default;

  void set_name(WString new_name);
  void rename_tree_item();

  void build_controls() override;
  bool save_value(WString key, JsonValue& record) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;

  uint8_t unique = 0;
  WString name;
  wxTextCtrl* control = nullptr;

 private:
  void on_text(wxCommandEvent& event);
  // The owner's tree and item, or those of the nearest node above it.
  bool owner_item(wxMyTreeCtrl*& tree_out, wxTreeItemId& item_out) const;
};
