#include "code/wxvtkpanel/ui/wheel_guard.h"

#include <algorithm>

#include <wx/eventfilter.h>
#include <wx/scrolwin.h>
#include <wx/utils.h>

#include "core/process_clock.h"

namespace {

// When the program last saw the wheel turn, anywhere: a control that comes
// under the pointer soon after came there by the scrolling.
constexpr long kScrollingMs = 500;

class WheelWatch : public wxEventFilter {
 public:
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_MOUSEWHEEL) {
      before_ms = last_ms;
      last_ms = process_clock_ms();
    }
    return Event_Skip;
  }
  // Long before the program started: no turn yet.
  int64_t last_ms = -kScrollingMs;
  int64_t before_ms = -kScrollingMs;  // the turn before the last
};

// Watches for the program's life; the toolkit keeps the filter.
WheelWatch& wheel_watch() {
  static WheelWatch* watch = [] {
    auto* w = new WheelWatch;
    wxEvtHandler::AddFilter(w);
    return w;
  }();
  return *watch;
}

// Seen from a wheel event, the wheel's last turn is that event itself.
bool scrolling(bool in_wheel = false) {
  const WheelWatch& watch = wheel_watch();
  return process_clock_ms() - (in_wheel ? watch.before_ms : watch.last_ms) < kScrollingMs;
}

// A pointer that comes onto the control while the wheel is at rest was
// moved there; one that finds it while the wheel turns takes it only once
// it has been seen elsewhere on it.
class WheelGuard : public wxClientData {
 public:
  WheelGuard(wxWindow* control, wxWindow* scroll_from) : control_(control), scroll_from_(scroll_from) {
    control->Bind(wxEVT_ENTER_WINDOW, &WheelGuard::on_enter, this);
    control->Bind(wxEVT_LEAVE_WINDOW, &WheelGuard::on_leave, this);
    control->Bind(wxEVT_MOTION, &WheelGuard::on_motion, this);
    control->Bind(wxEVT_MOUSEWHEEL, &WheelGuard::on_wheel, this);
  }
  void rest() {
    moved_ = false;
    came_at_ = wxGetMousePosition();
    known_ = true;
  }

 private:
  void on_enter(wxMouseEvent& event) {
    event.Skip();
    rest();
    moved_ = !scrolling();
  }
  void on_leave(wxMouseEvent& event) {
    event.Skip();
    moved_ = false;
    known_ = false;
  }
  void on_motion(wxMouseEvent& event) {
    event.Skip();
    note_pointer(false);
  }
  void note_pointer(bool in_wheel) {
    const wxPoint at = wxGetMousePosition();
    if (!known_) {
      // Its enter went unseen (it went to a part of the control).
      came_at_ = at;
      known_ = true;
      moved_ = !scrolling(in_wheel);
    } else if (at != came_at_) {
      moved_ = true;
    }
  }
  void on_wheel(wxMouseEvent& event) {
    note_pointer(true);
    if (moved_) {
      event.Skip();
      return;
    }
    scroll_panel(event);
  }
  // As the panel's own wheel handling: lines per notch, down for a turn
  // towards the user.
  void scroll_panel(const wxMouseEvent& event) const {
    wxScrollHelperBase* panel = nullptr;
    for (wxWindow* w = scroll_from_ != nullptr ? scroll_from_ : control_; w != nullptr && !w->IsTopLevel();
         w = w->GetParent()) {
      if ((panel = dynamic_cast<wxScrollHelperBase*>(w)) != nullptr) break;
    }
    if (panel == nullptr || event.GetWheelDelta() == 0) return;
    const int lines = -event.GetWheelRotation() * event.GetLinesPerAction() / event.GetWheelDelta();
    int x = 0, y = 0;
    panel->GetViewStart(&x, &y);
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL) {
      panel->Scroll(std::max(0, x - lines), y);
    } else {
      panel->Scroll(x, std::max(0, y + lines));
    }
  }

  wxWindow* control_;
  wxWindow* scroll_from_;
  wxPoint came_at_;
  bool known_ = false;
  bool moved_ = false;
};

}  // namespace

void take_wheel_after_pointer_moved(wxWindow* control, wxWindow* scroll_from) {
  wheel_watch();
  // Owned by the control: deleted with it.
  control->SetClientObject(new WheelGuard(control, scroll_from));
}

void rest_wheel_guard(wxWindow* control) {
  if (auto* guard = dynamic_cast<WheelGuard*>(control->GetClientObject())) guard->rest();
}
