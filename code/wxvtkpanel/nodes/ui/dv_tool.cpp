/*
 * Gives property widgets their shared behaviour: attachment to a window, hover help and the
 * request for a view update. Attaching finds the enclosing panel, records it as owner, lets the
 * widget build its controls and then binds the help timers. Two one-shot timers, started and
 * stopped by the enter and leave handlers, decide when the help window appears and goes.
 */
#include "code/wxvtkpanel/nodes/ui/dv_tool.h"

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/statbmp.h>
#include <wx/utils.h>

#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/change_stamp.h"

namespace {

constexpr int kHoverDelayMs = 500;
constexpr int kHelpIconSide = 16;

wxBitmap help_icon() {
  wxBitmap bitmap(kHelpIconSide, kHelpIconSide, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(wxBrush(wxColour(0x30, 0x60, 0xC0)));
  dc.Clear();
  dc.SetTextForeground(*wxWHITE);
  dc.DrawText("?", 4, 0);
  // The bitmap is taken out of the drawing context before it is returned, so the drawing is
  // finished and the bitmap free for other use.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

}  // namespace

dv_Tool::dv_Tool() : show_timer(this, kHoverShowTimerId), hide_timer(this, kHoverHideTimerId) {}

// Timers stop first so that none fires into a dying widget. The unbinders run only for windows
// whose reference still yields one, since the owner or a control may be gone before the widget.
dv_Tool::~dv_Tool() {
  show_timer.Stop();
  hide_timer.Stop();
  if (wxWindow* w = owner_alive_.get()) {
    for (auto& unbind : unbinders_) unbind(w);
  }
  for (auto& u : control_unbinders_) {
    if (wxWindow* w = u.control.get()) u.unbind(w);
  }
  // The parentless help window would keep the program alive after the main
  // window closes: it goes with its widget.
  if (help_popup != nullptr) help_popup->Destroy();
}

wxSizer* dv_Tool::get_child_sizer() { return get_current_sizer(parent_window); }

// The defaults for widgets with nothing to store: both report success and leave the record alone.
bool dv_Tool::save_value(WString, JsonValue&) { return true; }

bool dv_Tool::load_record(WString, JsonValue&, const WString&) { return true; }

void dv_Tool::set_help_link(WString link) { help_link = std::move(link); }

void dv_Tool::stamp() { take_change_stamp(change_stamp); }

DialogService& dv_Tool::owner_dialogs() const {
  if (owner_node == nullptr) {
    std::fprintf(stderr, "Tormeda: a widget placed on no node asked for the dialog service\n");
    std::abort();
  }
  return dialog_service(*owner_node);
}

// Does nothing without a link, so set_help_link has to come before this call.
void dv_Tool::bind_hover_help(wxWindow* control) {
  if (control == nullptr || help_link.is_empty_text()) return;
  control->Bind(wxEVT_ENTER_WINDOW, &dv_Tool::on_hover_enter, this);
  control->Bind(wxEVT_LEAVE_WINDOW, &dv_Tool::on_hover_leave, this);
}

// Entering the help window also lands here and cancels the hide begun on leaving the control,
// which gives the pointer 500 ms to cross over.
void dv_Tool::on_hover_enter(wxMouseEvent& event) {
  show_timer.StartOnce(kHoverDelayMs);
  hide_timer.Stop();
  event.Skip();
}

void dv_Tool::on_hover_leave(wxMouseEvent& event) {
  hide_timer.StartOnce(kHoverDelayMs);
  show_timer.Stop();
  event.Skip();
}

void dv_Tool::on_show_timer(wxTimerEvent&) {
  hide_timer.Stop();
  if (help_popup != nullptr && help_popup->IsShown()) return;
  if (help_popup == nullptr) {
    help_popup = new wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSTAY_ON_TOP);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* icon = new wxStaticBitmap(help_popup, wxID_ANY, help_icon());
    sizer->Add(icon, wxSizerFlags(1));
    help_popup->SetSizer(sizer);
    icon->Bind(wxEVT_LEFT_UP, &dv_Tool::on_help_click, this);
    for (wxWindow* w : {static_cast<wxWindow*>(help_popup), static_cast<wxWindow*>(icon)}) {
      w->Bind(wxEVT_ENTER_WINDOW, &dv_Tool::on_hover_enter, this);
      w->Bind(wxEVT_LEAVE_WINDOW, &dv_Tool::on_hover_leave, this);
    }
  }
  const wxPoint at = wxGetMousePosition();
  // With the pointer at (100, 200) the window covers 105..120 across and 179..194 down, so it
  // opens beside the pointer, not under it.
  help_popup->SetSize(at.x + 5, at.y - 21, kHelpIconSide, kHelpIconSide);
  help_popup->Show();
}

void dv_Tool::on_hide_timer(wxTimerEvent&) {
  if (show_timer.IsRunning()) return;
  if (help_popup != nullptr && help_popup->IsShown()) help_popup->Hide();
}

void dv_Tool::on_help_click(wxMouseEvent&) {
  if (help_popup != nullptr) help_popup->Hide();
  wxBusyCursor busy_cursor;
  wxLaunchDefaultBrowser(to_wx_string(copy_wstring(help_link)));
}

void attach_tool(dv_Tool* widget, wxWindow* panel, wxSizer* row_sizer) {
  attach_tool_to_window(widget, panel, row_sizer);
}

// The search starts at the window itself and climbs to the nearest wxPanel; without one the widget
// stays unattached and builds nothing. owner_node is null when that panel is no BoxGUI. The owner
// fields are set before build_controls so that it can use them, and the link is tested after it.
void attach_tool_to_window(dv_Tool* widget, wxWindow* window, wxSizer* row_sizer) {
  wxWindow* found = window;
  while (found != nullptr && wxDynamicCast(found, wxPanel) == nullptr) found = found->GetParent();
  if (found == nullptr) return;
  widget->owner = found;
  widget->owner_alive_ = found;
  widget->owner_node = dynamic_cast<BoxGUI*>(found);
  widget->parent_window = window;
  widget->row_sizer = row_sizer;
  widget->build_controls();
  if (!widget->help_link.is_empty_text()) {
    widget->Bind(wxEVT_TIMER, &dv_Tool::on_show_timer, widget, widget->show_timer.GetId());
    widget->Bind(wxEVT_TIMER, &dv_Tool::on_hide_timer, widget, widget->hide_timer.GetId());
  }
}

// The request goes to the owner node's parent, so the update walk covers the owner and its
// siblings too. A widget on no node, or on a node without a parent, requests nothing.
void schedule_update(dv_Tool* widget) {
  if (widget->owner_node == nullptr || widget->owner_node->parent == nullptr) return;
  widget->owner_node->parent->request_update(true, false);
}

void close_widget_row(wxSizer*& row) {
  if (auto* grid = wxDynamicCast(row, wxGridSizer)) {
    fill_grid_row(grid);
  } else {
    next_sizer_row(row);
  }
}
