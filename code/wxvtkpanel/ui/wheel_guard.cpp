#include "code/wxvtkpanel/ui/wheel_guard.h"

#include <algorithm>

#include <wx/scrolwin.h>
#include <wx/utils.h>

namespace {

// The pointer's place when it came over the control; the control takes the
// wheel once the pointer has been seen elsewhere on it.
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
  }
  void on_leave(wxMouseEvent& event) {
    event.Skip();
    moved_ = false;
    known_ = false;
  }
  void on_motion(wxMouseEvent& event) {
    event.Skip();
    note_pointer();
  }
  void note_pointer() {
    const wxPoint at = wxGetMousePosition();
    if (!known_) {
      came_at_ = at;
      known_ = true;
    } else if (at != came_at_) {
      moved_ = true;
    }
  }
  void on_wheel(wxMouseEvent& event) {
    note_pointer();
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
  // Owned by the control: deleted with it.
  control->SetClientObject(new WheelGuard(control, scroll_from));
}

void rest_wheel_guard(wxWindow* control) {
  if (auto* guard = dynamic_cast<WheelGuard*>(control->GetClientObject())) guard->rest();
}
