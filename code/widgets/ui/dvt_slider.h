#pragma once
// The slider widget (a number chosen with a slider inside an adjustable
// range, optionally typed into an entry whose slider opens in a pop-up) and
// the transparency slider every node with props offers.
//
// The arithmetic (limits, range, positions, typed and loaded values) is in
// slider_scale.h. `updating` is set while the widget writes its own
// controls, so the events those writes raise are ignored.
#include <wx/frame.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/widgets/slider_scale.h"

class vtkActor;

// The pop-up timer sends its events to the widget under this id.
inline constexpr int kSliderPopupTimerId = 5;

class dvt_Slider : public dv_Tool {
 public:
  dvt_Slider();
  ~dvt_Slider() override;

  // Limits and range both become [min, max]; steps -1 means max - min + 1.
  void setup(WString new_label, double new_value, double min, double max, bool popup, bool range_editable,
             bool limits_shown, int64_t new_steps);
  void set_layouts(const wxSizerFlags& label_flags_in, const wxSizerFlags& entry_flags);
  // Nothing when the number's text equals the value's; otherwise the value,
  // the entry (whose handler runs at once), a stamp and, with post_changes,
  // the change event.
  void set_value(double number);
  double get_value() const { return value; }
  // New limits and range; with take_value the value becomes the lower
  // (take_min) or upper limit. Stamps and schedules nothing.
  void set_range(double new_limit_min, double new_limit_max, double new_range_min, double new_range_max,
                 bool take_value, bool take_min);
  void set_disabled(bool flag);
  void set_error_colour(bool flag);
  // The actor's opacity becomes 1 - value (for transparency sliders).
  void apply_opacity(vtkActor* actor) const;

  void build_controls() override;
  bool save_value(WString key, JsonValue& record) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;

  WString label;
  uint8_t popup_mode = 0;
  uint8_t post_changes = 0;
  double value = 0;
  uint8_t show_limits = 0;
  uint8_t edit_range = 0;
  SliderScale scale;  // limits, range, steps and the clamp flags
  wxSizerFlags label_flags;
  wxSizerFlags entry_layout;
  uint8_t updating = 0;
  wxSlider* slider = nullptr;
  wxTextCtrl* value_entry = nullptr;
  wxTextCtrl* min_entry = nullptr;
  wxTextCtrl* max_entry = nullptr;
  wxTextCtrl* limit_min_text = nullptr;
  wxTextCtrl* limit_max_text = nullptr;
  wxTimer popup_timer;
  wxFrame* popup = nullptr;  // owned: destroyed with the widget
  uint8_t popup_shown = 0;
  uint64_t outside_ticks = 0;
  // The window that had the keyboard focus when the pop-up was shown.
  wxWeakRef<wxWindow> noted_focus;
  // Its selection then, when it takes text: the focus comes back without
  // the toolkit's select-all, so the next key does not replace the text.
  long noted_from = 0, noted_to = 0, noted_at = 0;
  // The user clicked into the pop-up since it was shown: only then does its
  // focus keep it open (a window manager may focus a frame as it maps it).
  uint8_t popup_focused_by_user = 0;
  // Where the pop-up belongs, from its entry's place; the window manager
  // may map it elsewhere (where it was before it was placed).
  wxPoint popup_at;
  uint8_t popup_corrected = 0;  // moved back once since it was shown

 protected:
  // Applies a number read from a record (not finite: ignored; outside a
  // clamped limit: brought to it).
  void apply_loaded_value(double loaded);

 private:
  void refresh_from_entries();
  void post_change();
  void on_slider(wxCommandEvent& event);
  void on_value_entry(wxCommandEvent& event);
  void on_range_entry(wxCommandEvent& event);
  void on_entry_enter(wxMouseEvent& event);
  void on_entry_leave(wxMouseEvent& event);
  void on_popup_timer(wxTimerEvent& event);
  wxPoint popup_place() const;
  void show_popup();
  void hide_popup();
  void give_focus_back();
  void on_popup_activate(wxActivateEvent& event);
  void on_popup_press(wxMouseEvent& event);
  void on_popup_move(wxMoveEvent& event);
  void keep_popup_at_entry();
  bool popup_keeps_open() const;
};

class dvt_Transparency : public dvt_Slider {
 public:
  dvt_Transparency();
  // Saved as a whole percentage.
  bool save_value(WString key, JsonValue& record) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
};
