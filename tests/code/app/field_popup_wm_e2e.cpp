// A number field's pop-up under a real window manager (run by
// under_window_manager.sh), in the order of events that left it in the
// screen's corner: the field's window is shown, laid out and placed, and
// only then does the pop-up show for the first time. The toolkit maps such
// a frame where it was created; the pop-up must still end next to its
// field.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "gui_support/gui_test.h"
#include "gui_support/x_windows.h"
#include "tests/code/app/managed_windows.h"

namespace field_popup_wm_e2e {

namespace {

class Panel : public dv_GUIPanel {
 public:
  using dv_GUIPanel::dv_GUIPanel;
  void update_view() override {}
};

// The pop-up as the server shows it: a window of this program without a
// title; width 0 while there is none.
XPlace shown_popup() {
  for (const managedwindows::ShownWindow& w : managedwindows::program_windows(getpid()))
    if (w.title.empty() && w.width > 40) return x_window_place(w.id);
  return {};
}

}  // namespace

TEST(FieldPopup, OpensAtItsFieldWhenShownAfterItsWindowWasPlaced) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "field");
  auto* root = new Panel(frame);
  auto* node = new Panel(frame);
  node->parent = root;
  root->add_child(node);
  // Gone before its frame, as a node's widgets go before its controls.
  auto owned = std::make_unique<dvt_Slider>();
  dvt_Slider& slider = *owned;
  slider.setup(wstring_from_utf16(u"Depth"), 2, 0, 10, true, true, false, 11);
  attach_tool(&slider, node, get_current_sizer(node));
  root->Hide();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(node, 1, wxEXPAND);
  frame->SetSizer(sizer);
  frame->SetSize(300, 300, 600, 400);
  frame->Layout();
  frame->Show();
  // Shown, placed by the manager and still.
  XPlace last;
  int still = 0;
  pump_events_until([&] {
    const wxPoint at = slider.value_entry->GetScreenPosition();
    still = at.x == last.x && at.y == last.y && frame->IsShownOnScreen() ? still + 1 : 0;
    last.x = at.x;
    last.y = at.y;
    return still >= 40;
  }, 10000);
  // The pointer comes to rest on the field: the pop-up's delay runs out.
  const wxRect field = slider.value_entry->GetScreenRect();
  ASSERT_EQ(std::system(("xdotool mousemove " + std::to_string(field.x + field.width / 2) + " " +
                         std::to_string(field.y + field.height / 2) + " >/dev/null 2>&1")
                            .c_str()),
            0);
  ASSERT_TRUE(pump_events_until([&] { return slider.popup_shown != 0; }, 5000)) << "no pop-up on the field";
  // Where it ends once the manager and the program have answered.
  XPlace popup;
  pump_events_until([&] {
    popup = shown_popup();
    return popup.width != 0 && popup.y > field.GetBottom() && popup.y <= field.GetBottom() + 10 &&
           std::abs(popup.x - field.x) <= 3;
  }, 2000);
  EXPECT_TRUE(popup.y > field.GetBottom() && popup.y <= field.GetBottom() + 10 && std::abs(popup.x - field.x) <= 3)
      << "the pop-up of the field at " << field.x << "," << field.y << " (" << field.width << "x" << field.height
      << ") shows at " << popup.x << "," << popup.y;
  owned.reset();
  frame->Destroy();
  pump_events(50);
}

}  // namespace field_popup_wm_e2e
