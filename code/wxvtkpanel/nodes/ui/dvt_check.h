#pragma once
// The check box widget and its visibility variant. A visibility widget may
// be linked to the one of the node above it: a node shows only while its
// own box and every linked ancestor's box are checked.
#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/statbmp.h>

#include "code/wxvtkpanel/nodes/ui/dv_tool.h"

class dvt_Check : public dv_Tool {
 public:
  dvt_Check();

  void setup(WString label, bool value);
  void set_layout(const wxSizerFlags& flags) { layout = flags; }
  // image_mode 0 with both pictures (0: image then box, 1: box then image,
  // 2: image above box, 3: box above image).
  void set_bitmaps(const wxBitmap& checked, const wxBitmap& unchecked);
  // image_mode 3 with the picture and its grey copy.
  void set_bitmap(const wxBitmap& bitmap);
  void set_value(bool flag);
  bool get_value() const { return value != 0; }
  void set_disabled(bool flag);

  void build_controls() override;
  bool save_value(WString key, JsonValue& record) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;

  WString label;
  uint8_t value = 1;
  wxCheckBox* check_box = nullptr;
  wxSizerFlags layout;
  int32_t image_mode = 0;
  wxBitmap checked_bitmap;
  wxBitmap unchecked_bitmap;
  wxStaticBitmap* image = nullptr;

 private:
  void on_checked(wxCommandEvent& event);
  void on_image_click(wxMouseEvent& event);
  void show_image();
};

class dvt_Visible : public dvt_Check {
 public:
  dvt_Visible();
  // false when a linked ancestor is hidden, else the own value.
  bool is_visible() const;

  dvt_Visible* parent_visible = nullptr;  // not owned
};

// A grey copy of a picture (0.299 red, 0.587 green, 0.114 blue) with the
// toolkit's disabled look.
wxBitmap grey_copy(const wxBitmap& bitmap);
