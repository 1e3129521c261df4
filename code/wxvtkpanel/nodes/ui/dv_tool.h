#pragma once
// The property-widget base and its protocol. A widget holds one setting of
// a node or tool: it keeps its value without any window, creates its
// controls when placed on a panel (attach_tool), stamps every change, asks
// the owning node to refresh (schedule_update), and writes and reads its
// value under a key the owner gives (save_value, load_record).
//
// Events of a widget's controls are bound on the owner panel, so the
// handlers run in the widget while the owner's parent node gets the refresh.
// Setters called by code stamp but schedule nothing.
#include <functional>
#include <vector>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "code/wxvtkpanel/nodes/ui/box_gui.h"

class DialogService;

// The three sizer-flag sets of every control a widget appends.
inline wxSizerFlags label_layout() { return wxSizerFlags(0).Border(wxLEFT | wxTOP, 5); }
inline wxSizerFlags expand_layout(bool stretch = false) {
  return wxSizerFlags(stretch ? 1 : 0).Expand().Border(wxLEFT | wxTOP, 5);
}
inline wxSizerFlags page_layout() { return wxSizerFlags(1).Expand().Border(wxALL, 0); }

class dv_Tool : public BoxGUI {
 public:
  dv_Tool();
  ~dv_Tool() override;

  // The sizer for widgets placed inside this one.
  virtual wxSizer* get_child_sizer();
  // Creates the controls on parent_window into row_sizer.
  virtual void build_controls() {}
  // Writes the value under key; the default writes nothing.
  virtual bool save_value(WString key, JsonValue& record);
  // Widgets are saved through save_value; their own records are empty.
  bool save_record(WString&, JsonValue&, const WString&) override { return true; }
  // Reads nothing and succeeds; value widgets return false without their key.
  bool load_record(WString key, JsonValue& record, const WString& folder) override;

  void set_help_link(WString link);
  // Hover help on a control of this widget (only with a help link).
  void bind_hover_help(wxWindow* control);
  // Takes a fresh change stamp.
  void stamp();
  // The dialog service of the node the widget is placed on: how a widget's
  // control shows a modal window. An unplaced widget has none: a wiring
  // fault, reported, and the program stops.
  DialogService& owner_dialogs() const;

  // Binds an event of the control id on the owner to a method of this
  // widget; undone when the widget goes first.
  template <class Event, class Class>
  void bind_on_owner(const wxEventTypeTag<Event>& type, void (Class::*method)(Event&), int id) {
    Class* self = static_cast<Class*>(this);
    owner->Bind(type, method, self, id);
    unbinders_.push_back([type, method, self, id](wxWindow* w) { w->Unbind(type, method, self, id); });
  }

  // Binds an event of a control on the control itself (for controls whose
  // events do not reach the owner, such as those of a top-level pop-up);
  // undone when the widget goes first.
  template <class Event, class Class>
  void bind_on_control(wxWindow* control, const wxEventTypeTag<Event>& type, void (Class::*method)(Event&)) {
    Class* self = static_cast<Class*>(this);
    control->Bind(type, method, self);
    control_unbinders_.push_back(
        {wxWeakRef<wxWindow>(control), [type, method, self](wxWindow* w) { w->Unbind(type, method, self); }});
  }

  // The first panel found upward from the placement window; events are
  // bound on it. owner_node is the same panel when it is a BoxGUI.
  wxWindow* owner = nullptr;
  BoxGUI* owner_node = nullptr;
  wxWindow* parent_window = nullptr;
  wxSizer* row_sizer = nullptr;
  wxTimer show_timer;
  wxTimer hide_timer;
  wxFrame* help_popup = nullptr;
  WString help_link;

 private:
  std::vector<std::function<void(wxWindow*)>> unbinders_;
  struct ControlUnbinder {
    wxWeakRef<wxWindow> control;
    std::function<void(wxWindow*)> unbind;
  };
  std::vector<ControlUnbinder> control_unbinders_;
  wxWeakRef<wxWindow> owner_alive_;
  void on_hover_enter(wxMouseEvent& event);
  void on_hover_leave(wxMouseEvent& event);
  void on_show_timer(wxTimerEvent&);
  void on_hide_timer(wxTimerEvent&);
  void on_help_click(wxMouseEvent&);
  friend void attach_tool_to_window(dv_Tool*, wxWindow*, wxSizer*);
};

// Places the widget: owner = the first panel from window upward (window
// itself first); without one the widget stays unplaced (no controls).
void attach_tool(dv_Tool* widget, wxWindow* panel, wxSizer* row_sizer);
void attach_tool_to_window(dv_Tool* widget, wxWindow* window, wxSizer* row_sizer);

// Raises busy on the owner's parent node and restarts its 100 ms timer;
// nothing when the owner has no parent node.
void schedule_update(dv_Tool* widget);

// Pads row with empty cells when it is a grid, else opens the next row.
void close_widget_row(wxSizer*& row);
