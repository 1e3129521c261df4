#pragma once
// The list widgets of a fixed set of items: a check list (one flag per item,
// disabled items stay unchecked) and a read-only choice box (one selected
// index; long item texts are shown shortened, a saved text selects the
// closest item).
#include <wx/checklst.h>
#include <wx/combobox.h>

#include "code/wxvtkpanel/nodes/ui/dv_tool.h"

class dvt_CheckList : public dv_Tool {
 public:
  dvt_CheckList();

  void setup(WString new_label, WStringArray texts, ByteArray flags, ByteArray disabled_flags);
  // Ignored unless the three lists have the same length.
  void set_items(WStringArray texts, ByteArray flags, ByteArray disabled_flags);

  void build_controls() override;
  bool save_value(WString key, JsonValue& record) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;

  WString label;
  WStringArray item_texts;
  ByteArray values;
  ByteArray disabled;
  wxCheckListBox* control = nullptr;

 private:
  void on_toggled(wxCommandEvent& event);
  void show_states();
};

class dvt_Combo : public dv_Tool {
 public:
  dvt_Combo();

  void setup(WString new_label, WStringArray new_items, uint64_t new_selection, bool text_mode);
  void set_layouts(const wxSizerFlags& label_flags, const wxSizerFlags& box_flags);
  void set_items(WStringArray new_items, uint64_t new_selection);
  // Ignored for an index outside the list; raises no change event.
  void set_selection(uint64_t index);
  // The full text of the selection; empty when it lies outside the list.
  WString get_selected_text() const;
  void set_disabled(bool flag);

  void build_controls() override;
  bool save_value(WString key, JsonValue& record) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;

  WString label;
  WStringArray shown_items;
  WStringArray items;
  uint64_t selection = 0;
  uint8_t store_text = 0;
  wxComboBox* control = nullptr;
  wxSizerFlags label_flags;
  wxSizerFlags box_layout;

 private:
  void on_text(wxCommandEvent& event);
  void apply_tooltip();
};
