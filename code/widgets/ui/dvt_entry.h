#pragma once
// The text entry widgets: free text (dvt_Edit) and a number (dvt_Value). A
// number entry whose text holds no finite leading number turns "#FFAAAA"
// and keeps the last valid value. With post_changes set, every change also
// queues EVT_TOOL_VALUE_CHANGED on the widget, delivered after the current
// handler has returned.
#include <wx/bitmap.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "code/wxvtkpanel/nodes/ui/dv_tool.h"

wxDECLARE_EVENT(EVT_TOOL_VALUE_CHANGED, wxCommandEvent);

// Queues EVT_TOOL_VALUE_CHANGED on the widget (delivered after the current
// handler has returned).
void queue_value_changed(wxEvtHandler* widget);

class dvt_Edit : public dv_Tool {
 public:
  dvt_Edit();
  void setup(WString new_label, WString new_text);
  void set_layouts(const wxSizerFlags& label_flags, const wxSizerFlags& entry_flags);

  void build_controls() override;
  bool save_value(WString key, JsonValue& record) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;

  WString label;
  WString text;
  wxTextCtrl* control = nullptr;
  wxSizerFlags label_flags;
  wxSizerFlags entry_layout;

 private:
  void on_text(wxCommandEvent& event);
};

class dvt_Value : public dv_Tool {
 public:
  dvt_Value();
  void setup(WString new_label, double new_value);
  void set_layouts(const wxSizerFlags& label_flags, const wxSizerFlags& entry_flags, const wxSizerFlags& image_flags);
  void set_bitmap(const wxBitmap& picture, int32_t mode) {
    bitmap = picture;
    image_mode = mode;
  }
  void set_value(double number);
  double get_value() const { return value; }
  void set_disabled(bool flag);
  void set_text_colour(bool flag);
  void set_error_colour(bool flag);
  void set_tooltip(WString tip);

  void build_controls() override;
  bool save_value(WString key, JsonValue& record) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;

  WString label;
  double value = 0;
  uint8_t post_changes = 0;
  wxTextCtrl* control = nullptr;
  int32_t image_mode = 0;
  wxBitmap bitmap;
  wxStaticBitmap* image = nullptr;
  wxSizerFlags label_flags;
  wxSizerFlags entry_layout;
  wxSizerFlags image_layout;

 private:
  void on_text(wxCommandEvent& event);
  void post_change();
};

// Places the optional picture of an entry widget beside its label and entry
// (mode 0: picture first; 1: picture last; 2 and 3: picture in a column of
// its own before them; other modes: nothing). false when nothing is placed.
bool place_with_picture(wxSizer* row, wxWindow* label, wxWindow* entry, wxStaticBitmap* picture, int32_t mode,
                        const wxSizerFlags& label_flags, const wxSizerFlags& entry_flags,
                        const wxSizerFlags& picture_flags);
