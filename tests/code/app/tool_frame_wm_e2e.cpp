// Tool frames under a real window manager (run by under_window_manager.sh):
// opened through the openers' common path, a frame shows its laid-out
// contents whole and centred, also when it is built before the toolkit
// knows the manager's decorations (the first frame of this program).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "gui_support/gui_test.h"
#include "tests/code/app/managed_windows.h"

namespace tool_frame_wm_e2e {

namespace {

// A panel of a run window's kind: rows of texts over a row of buttons.
class RowsTool : public wxPanel {
 public:
  RowsTool(wxWindow* parent, BoxGUI*, BoxGUI*) : wxPanel(parent) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < 12; ++i) sizer->Add(new wxStaticText(this, wxID_ANY, "A row of settings"), 0, wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (const char* label : {"Cancel", "Compute Optimal Values", "Run Inversion", "Show advanced"})
      buttons->Add(new wxButton(this, wxID_ANY, label), 0, wxALL, 5);
    sizer->Add(buttons);
    SetSizer(sizer);
  }
};

// The client window's place and size; width 0 when none is shown.
wxRect shown_client(const std::string& title) {
  for (const managedwindows::ShownWindow& w : managedwindows::shown_windows("--name '^" + title + "$'"))
    return {w.x, w.y, w.width, w.height};
  return {};
}

}  // namespace

TEST(ToolFrames, ShowTheirContentsWholeAndCentredUnderAWindowManager) {
  const wxRect screen = wxDisplay(0u).GetClientArea();
  for (const char* title : {"First frame", "Second frame"}) {
    auto* frame = new BoxIntoFrame<RowsTool, BoxGUI>(nullptr, nullptr, wstring_from_utf16(std::u16string(
                                                                              title, title + std::strlen(title))));
    const wxSize laid_out = frame->GetClientSize();
    show_tool_frame(frame, ScrollBarChoice::kDefault);
    // Shown, and then still for a moment: the manager has placed it.
    wxRect shown, last;
    int still = 0;
    pump_events_until([&] {
      shown = shown_client(title);
      still = shown.width != 0 && shown == last ? still + 1 : 0;
      last = shown;
      return still >= 10;
    }, 10000);
    EXPECT_TRUE(shown.width == laid_out.x && shown.height == laid_out.y)
        << title << " shows " << shown.width << "x" << shown.height << " of its " << laid_out.x << "x" << laid_out.y;
    const wxPoint centre(shown.x + shown.width / 2, shown.y + shown.height / 2);
    const wxPoint screen_centre(screen.x + screen.width / 2, screen.y + screen.height / 2);
    EXPECT_LE(std::abs(centre.x - screen_centre.x), 30) << title << " at " << shown.x << "," << shown.y;
    EXPECT_LE(std::abs(centre.y - screen_centre.y), 30) << title << " at " << shown.x << "," << shown.y;
    frame->Destroy();
    pump_events(50);
  }
}

}  // namespace tool_frame_wm_e2e
