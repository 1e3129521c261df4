// Window helpers: the hosting frame, scrolled windows in depth order, the
// splitter's sash rules, the log viewer, and parentless windows that go with
// the main window.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/weakref.h>

#include "code/view3d/view_settings.h"
#include "code/wxvtkpanel/ui/show_log_dialog.h"
#include "code/wxvtkpanel/nodes/ui/window_helpers.h"
#include "gui_support/gui_test.h"

namespace window_helpers_gui_test {

namespace {

// Runs the window helpers on small trees of real wxWidgets windows. Children belong to their
// parents, so the tests destroy the roots and let the rest go with them. Destroying a top-level
// window is put off until events are handled, which is why events are pumped before a test ends.
// SplitFrame does this setup and cleanup for the two sash tests.
TEST(WindowHelpers, TopLevelFramePassesDialogs) {
  auto* main = new wxFrame(nullptr, wxID_ANY, "main");
  auto* inside = new wxPanel(new wxPanel(main));
  EXPECT_EQ(find_top_level_window(inside), main);
  auto* dialog = new wxDialog(main, wxID_ANY, "dialog");
  // wxWidgets counts a dialog as top-level too, but the search goes on through it to the frame
  // that owns it. The lone dialog below has no such frame, which gives null.
  EXPECT_EQ(find_top_level_window(new wxPanel(dialog)), main);
  auto* lone = new wxDialog(nullptr, wxID_ANY, "lone");
  EXPECT_EQ(find_top_level_window(new wxPanel(lone)), nullptr);
  EXPECT_EQ(find_top_level_window(nullptr), nullptr);
  lone->Destroy();
  main->Destroy();
  pump_events(20);
}

TEST(WindowHelpers, ScrolledWindowsDirectChildrenFirstThenDepth) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "tool");
  auto* scrolled = new wxScrolledWindow(frame);
  auto* tool = new wxPanel(scrolled);
  auto* inner_a = new wxScrolledWindow(tool);
  auto* inner_b = new wxScrolledWindow(new wxPanel(tool));
  // scrolled is one level down, inner_a three and inner_b four. Both inner windows lie within
  // scrolled, so the search must continue inside a window it has already found.
  ScrolledWindowArray found = find_scrolled_windows(frame);
  ASSERT_EQ(found.count, 3u);
  EXPECT_EQ(found[0], scrolled);
  EXPECT_EQ(found[1], inner_a);
  EXPECT_EQ(found[2], inner_b);
  auto* plain = new wxFrame(nullptr, wxID_ANY, "plain");
  EXPECT_EQ(find_scrolled_windows(plain).count, 0u);
  show_default_scrollbars(plain);  // nothing to do, nothing breaks
  plain->Destroy();
  frame->Destroy();
  pump_events(20);
}

// A shown frame of the given size filled by a splitter of the helper.
struct SplitFrame {
  wxFrame* frame = nullptr;
  wxSplitterWindow* splitter = nullptr;
  wxPanel *first = nullptr, *second = nullptr;
  wxBoxSizer *first_sizer = nullptr, *second_sizer = nullptr;
  SplitFrame(wxSize size, int sash, bool vertical) {
    frame = new wxFrame(nullptr, wxID_ANY, "split", wxDefaultPosition, size);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    frame->SetSizer(sizer);
    // The helper creates the splitter, panels and sizers and hands them back through the members
    // passed here, which are null until then.
    build_splitter_panels(splitter, sash, frame, sizer, first, first_sizer, second, second_sizer, vertical);
    frame->Show();
    frame->Layout();
    // The sizes settle while events are handled, so measuring before this could read panes not yet
    // laid out.
    pump_events(150);
  }
  // The splitter and both panels go with the frame, so pointers taken from this object must not
  // outlive it.
  ~SplitFrame() {
    frame->Destroy();
    pump_events(20);
  }
};

TEST(WindowHelpers, NegativeSashSizesTheSecondPane) {
  const struct {
    bool vertical;
    int sash;
  } cases[] = {{true, -300}, {false, -200}, {true, 0}};
  // A vertical split puts the panes side by side, so the sash is measured along x, otherwise along
  // y. Position 0 asks for two equal halves.
  for (const auto& c : cases) {
    SplitFrame split(wxSize(900, 700), c.sash, c.vertical);
    wxSplitterWindow* splitter = split.splitter;
    wxPanel *first = split.first, *second = split.second;
    wxBoxSizer* first_sizer = split.first_sizer;
    EXPECT_EQ(splitter->GetMinimumPaneSize(), 20);
    EXPECT_EQ(first->GetSizer(), first_sizer);
    const wxSize size = second->GetSize();
    const wxSize whole = splitter->GetClientSize();
    if (c.sash < 0) {
      EXPECT_NEAR(c.vertical ? size.x : size.y, -c.sash, 6) << c.sash;
    } else {
      // The sash takes some of the width itself, so each pane is slightly under half; the 6 pixels
      // allow for that.
      EXPECT_NEAR(c.vertical ? size.x : size.y, (c.vertical ? whole.x : whole.y) / 2, 6);
    }
  }
}

// A negative position is the second pane's size to the pixel, across the
// panes and in both directions.
TEST(WindowHelpers, NegativeSashIsTheSecondPaneToThePixel) {
  // 560 of 1000 and 420 of 800 also cover a second pane larger than the first.
  const struct {
    bool vertical;
    int sash;
  } cases[] = {{true, -300}, {false, -300}, {true, -560}, {false, -420}};
  for (const auto& c : cases) {
    SplitFrame split(wxSize(1000, 800), c.sash, c.vertical);
    const wxSize size = split.second->GetSize();
    EXPECT_EQ(c.vertical ? size.x : size.y, -c.sash) << (c.vertical ? "vertical " : "horizontal ") << c.sash;
  }
}

TEST(WindowHelpers, ParentlessWindowsGoWithTheMainWindow) {
  ParentlessWindows parentless;
  // The weak reference turns null once the window is deleted, so it can be tested at the end,
  // where a plain pointer would dangle.
  wxWeakRef<wxWindow> help = new wxFrame(nullptr, wxID_ANY, "", wxDefaultPosition, wxSize(16, 16), wxSTAY_ON_TOP);
  parentless.add(help);
  auto* gone = new wxFrame(nullptr, wxID_ANY, "gone");
  parentless.add(gone);
  // This window is deleted while still registered, so destroy_all has to cope with an entry whose
  // window has gone.
  gone->Destroy();
  pump_events(20);
  parentless.destroy_all();
  pump_events(20);
  EXPECT_FALSE(help);
}

TEST(LogViewer, ShowsTheTextReadOnly) {
  auto* dialog = new wxShowLogDialog(nullptr, wstring_from_utf16(u"line 1\nline 2"));
  EXPECT_EQ(dialog->GetTitle(), "Log");
  EXPECT_EQ(dialog->text_box()->GetValue(), "line 1\nline 2");
  EXPECT_FALSE(dialog->text_box()->IsEditable());
  // The lookup is by id: wxWidgets ties wxID_OK to closing a dialog.
  EXPECT_TRUE(dialog->FindWindow(wxID_OK));
  dialog->Destroy();
  pump_events(20);
}

}  // namespace

}  // namespace window_helpers_gui_test
