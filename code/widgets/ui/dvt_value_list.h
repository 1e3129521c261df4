#pragma once
// The list widgets: a text entry whose text stands for a list of numbers in
// the value-list language (value_list.h). dvt_ValueList knows plain values
// and step ranges inside its data range; dvt_EditList knows the whole
// language with the colour range, shows the data range below the entry, has
// a Reset button and may follow another list (link) until "Custom" is
// checked. Owners call get_values in update_view.
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "code/wxvtkpanel/nodes/ui/dv_tool.h"

// The text that Reset restores: 31 values across the colour range.
inline constexpr char16_t kDefaultEditListText[] = u"cmin#30 cmax";

class dvt_ValueList : public dv_Tool {
 public:
  dvt_ValueList();

  // The text becomes the values written out, blanks between them.
  void setup(WString new_label, const DoubleArray& new_values, double new_min, double new_max);
  void setup_text(WString new_label, WString new_text, double new_min, double new_max);
  void set_bitmap(const wxBitmap& picture, int32_t mode) {
    bitmap = picture;
    image_mode = mode;
  }
  void set_values(const DoubleArray& new_values);
  void set_text(WString new_text);
  // The numbers of the entry's current text; empty without an entry.
  virtual DoubleArray get_values();

  void build_controls() override;
  bool save_value(WString key, JsonValue& record) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;

  WString label;
  WString text;
  double range_min = 0;
  double range_max = 1;
  DoubleArray values;
  wxTextCtrl* control = nullptr;
  int32_t image_mode = 0;
  wxBitmap bitmap;
  wxStaticBitmap* image = nullptr;

 protected:
  virtual DoubleArray expand(WString list_text) const;
  void update_tooltip();
  // Label, entry and picture into row_sizer; the entry's change event goes
  // to handler. false when the picture mode places nothing.
  bool place_entry(void (dvt_ValueList::*handler)(wxCommandEvent&));
  WString entry_text() const;

 private:
  void on_text(wxCommandEvent& event);
};

class dvt_EditList : public dvt_ValueList {
 public:
  dvt_EditList() = default;

  // Text "cmin#30 cmax", both ranges from the given ones, Reset enabled.
  void setup(WString new_label, double new_min, double new_max);
  DoubleArray get_values() override;

  void build_controls() override;
  bool save_value(WString key, JsonValue& record) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;

  double colour_min = 0;
  double colour_max = 1;
  uint64_t reset_enabled = 0;
  wxStaticText* info = nullptr;
  wxButton* reset_button = nullptr;
  dvt_EditList* link = nullptr;  // not owned; set by the owner before placement
  wxCheckBox* custom_box = nullptr;
  uint8_t custom = 0;

 protected:
  DoubleArray expand(WString list_text) const override;

 private:
  void on_edit_text(wxCommandEvent& event);
  void on_custom(wxCommandEvent& event);
  void on_reset(wxCommandEvent& event);
  void set_enabled_states();
  void refresh_readout();
};
