#pragma once
// The widgets without a value: a static text, a push button, the button
// that centres the camera on its node, and a static picture.
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "code/wxvtkpanel/nodes/ui/dv_tool.h"

class dvt_Text : public dv_Tool {
 public:
  dvt_Text() : layout(expand_layout()) {}
  // A new text is shown and stamped (and refreshes the node) once placed;
  // before placement it is only stored.
  void set_text(WString new_text);
  void set_layout(const wxSizerFlags& flags) { layout = flags; }
  void build_controls() override;

  WString text;
  wxStaticText* control = nullptr;
  wxSizerFlags layout;
};

class dvt_Button : public dv_Tool {
 public:
  dvt_Button() : layout(expand_layout()) {}
  void setup(WString new_label) { label = std::move(new_label); }
  void set_bitmap(const wxBitmap& picture) { bitmap = picture; }
  void set_layout(const wxSizerFlags& flags) { layout = flags; }
  // Binds event type of the button on handler_window to method of object.
  template <class Event, class Class, class Handler>
  void bind_handler(wxWindow* handler_window, const wxEventTypeTag<Event>& type, void (Class::*method)(Event&),
                    Handler* object) {
    if (control != nullptr) handler_window->Bind(type, method, object, control->GetId());
  }
  void show(bool flag);
  void set_disabled(bool flag);
  void build_controls() override;

  WString label;
  wxButton* control = nullptr;
  wxBitmap bitmap;
  wxSizerFlags layout;
};

class dvt_Btn_CentreThis : public dvt_Button {
 public:
  dvt_Btn_CentreThis();
  void build_controls() override;
  // Enabled exactly when the node has bounds to zoom to.
  void update_enabled();

  dv_GUIPanel* node = nullptr;  // not owned; set by the owner before placement
};

class dvt_Image : public dv_Tool {
 public:
  dvt_Image() : layout(wxSizerFlags(0).Border(wxALL, 5)) {}
  void set_bitmap(const wxBitmap& picture);
  void set_disabled(bool flag);
  void show(bool flag);
  void build_controls() override;

  wxStaticBitmap* control = nullptr;
  wxBitmap bitmap;
  wxBitmap grey_bitmap;
  wxSizerFlags layout;
};
