#pragma once
// The Global node (type 4): a plain container for sections through the
// whole scene. Its context menu adds Section nodes; it keeps no widgets of
// its own. A saved section it does not hold yet comes back as a new one.
#include "code/wxvtkpanel/nodes/ui/box_gui.h"

class dv_GUIPanel_Globals : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_Globals(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}

  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void create_child_from_record(WString key, JsonValue& record, const WString& folder) override;
  void fill_context_menu(wxMenu& menu) override;

  // A new Section node below this one.
  void add_section();
};
