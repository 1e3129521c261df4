// Tool frames and dialogs: sizes of the three kinds, closing with the owner
// node, the one-tool-per-slot rule, and dialogs freed after their modal loop.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/weakref.h>

#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/nodes/ui/window_helpers.h"
#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"

namespace tool_frames_gui_test {

namespace {

class SlotOwner : public dv_GUIPanel {
 public:
  using dv_GUIPanel::dv_GUIPanel;
  // Lives inside the node, so a tool that still points to it after the node is gone would write to
  // freed memory.
  ToolSlot slot;
};

// A tool whose laid-out size the test chooses.
class SizedTool : public wxGlobEditTool {
 public:
  // The frame template constructs the tool itself and offers no way to pass a size, so the size
  // comes from the static next_size. A test must set that before it creates the frame.
  SizedTool(wxWindow* parent, BoxGUI* owner, SlotOwner* root, ToolSlot* slot)
      : wxGlobEditTool(parent, owner, root, slot) {
    SetMinSize(next_size);
  }
  static inline wxSize next_size{200, 50};
};

class TableTool : public GlobEdActTool {
 public:
  // Chooses the sizing at compile time: because of it a TableFrame opens at 0.8 of the screen
  // instead of being fitted to its content.
  static constexpr ToolFrameKind frame_kind = ToolFrameKind::kTableOrChart;
  TableTool(wxWindow* parent, BoxGUI* owner, SlotOwner* root) : GlobEdActTool(parent, owner, root, nullptr) {}
};

class ChartDialogTool : public GlobEdActTool {
 public:
  // Passes null for the slot, so chart dialogs take no part in the one-tool-per-slot rule.
  ChartDialogTool(wxWindow* parent, BoxGUI* owner, SlotOwner* root) : GlobEdActTool(parent, owner, root, nullptr) {}
};

using ToolFrame = BoxIntoFrame<SizedTool, SlotOwner>;
using TableFrame = BoxIntoFrame<TableTool, SlotOwner>;
using ChartDialog = BoxIntoDialog<ChartDialogTool, SlotOwner>;

WString title(const char16_t* text) { return wstring_from_utf16(text); }

class ToolFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    main = new wxFrame(nullptr, wxID_ANY, "main");
    // Kept because some tests replace the application's top window; TearDown puts it back.
    previous_top = wxTheApp->GetTopWindow();
    wxTheApp->SetTopWindow(main);
    owner = new SlotOwner(main);
    // The size is static and survives from one test to the next, so it starts from a known value
    // here.
    SizedTool::next_size = wxSize(200, 50);
  }
  void TearDown() override {
    // Done before main is destroyed, so the application does not go on holding a window that is
    // about to die.
    wxTheApp->SetTopWindow(previous_top);
    main->Destroy();
    pump_events(30);
  }
  // A wxWeakRef turns null when its window is destroyed. Waiting on that covers deferred
  // destruction; a window still alive at the timeout gives false.
  bool gone(const wxWeakRef<wxWindow>& w) {
    return pump_events_until([&] { return !w; }, 3000);
  }

  wxFrame* main = nullptr;
  wxWindow* previous_top = nullptr;
  SlotOwner* owner = nullptr;
};

TEST_F(ToolFrames, ThreeKindsSizedFromTheScreen) {
  // The expected sizes are worked out for this one screen size, so on any other the test is
  // skipped.
  if (wxSystemSettings::GetMetric(wxSYS_SCREEN_X) != 1920 || wxSystemSettings::GetMetric(wxSYS_SCREEN_Y) != 1080)
    GTEST_SKIP() << "needs a 1920 x 1080 screen";
  auto* table = new TableFrame(owner, owner, title(u"Table"));
  EXPECT_EQ(table->GetSize(), wxSize(1536, 864));
  EXPECT_EQ(table->GetParent(), main);
  EXPECT_TRUE(table->GetIcon().IsOk());
  EXPECT_EQ(table->GetTitle(), "Table");
  EXPECT_FALSE(table->IsShown());

  SizedTool::next_size = wxSize(3000, 2000);
  auto* big = new ToolFrame(owner, owner, title(u"Tools"));
  // The tool asks for 3000 x 2000 and is held at 0.9 of the screen on both axes.
  EXPECT_EQ(big->GetSize(), wxSize(1728, 972));
  EXPECT_EQ(big->GetMinSize(), wxSize(400, 100));
  EXPECT_EQ(big->GetMaxSize(), wxDefaultSize);  // the user may enlarge it afterwards
  ScrolledWindowArray panels = find_scrolled_windows(big);
  ASSERT_EQ(panels.count, 1u);
  int rate_x = 0, rate_y = 0;
  panels[0]->GetScrollPixelsPerUnit(&rate_x, &rate_y);
  EXPECT_EQ(rate_x, 5);
  EXPECT_EQ(rate_y, 5);
  // In a frame the tool sits inside the scrolled panel, so an oversized tool can be scrolled. In
  // the dialog below it is a direct child.
  EXPECT_EQ(big->tool->GetParent(), panels[0]);

  SizedTool::next_size = wxSize(20, 10);
  auto* small = new ToolFrame(owner, owner, title(u"Tools"));
  // Bounds instead of an exact size: the tool asks for 20 x 10, far below the minimum, and the
  // frame must neither fall under the minimum nor jump to the upper limit.
  EXPECT_GE(small->GetSize().x, 400);
  EXPECT_GE(small->GetSize().y, 100);
  EXPECT_LT(small->GetSize().x, 1728);

  auto* dialog = new ChartDialog(owner, owner, title(u"Plot"));
  // 0.6 of 1920 x 1080.
  EXPECT_EQ(dialog->GetSize(), wxSize(1152, 648));
  EXPECT_FALSE(dialog->HasFlag(wxRESIZE_BORDER));
  EXPECT_EQ(dialog->tool->GetParent(), dialog);
  EXPECT_EQ(dialog->GetParent(), main);
  dialog->Destroy();
  for (wxFrame* f : {static_cast<wxFrame*>(table), static_cast<wxFrame*>(big), static_cast<wxFrame*>(small)})
    f->Destroy();
  pump_events(30);
}

// A tool window belongs to the window of the node it is opened for, not to
// whichever window the toolkit holds as its top one; a tool panel's node
// parent is its owner, so a window opened from a tool belongs to the owner's
// window and outlives the tool's frame.
TEST_F(ToolFrames, AToolWindowBelongsToTheWindowOfItsNode) {
  auto* stray = new wxFrame(nullptr, wxID_ANY, "stray");
  // With an unrelated frame on top, a tool window that took the toolkit's top window as its parent
  // would fail the checks below.
  wxTheApp->SetTopWindow(stray);
  auto* other = new wxFrame(nullptr, wxID_ANY, "other");
  auto* elsewhere = new SlotOwner(other);
  auto* tools = new ToolFrame(owner, owner, title(u"Tools"));
  struct Case {
    const char* name;
    BoxGUI* owner;
    SlotOwner* root;
    wxWindow* parent;
  };
  // The first row follows the owner; the second has none, so the root decides. In the third the
  // owner is a panel inside the tools frame, but the expected parent is main, the window of that
  // panel's own owner.
  const Case cases[] = {
      {"a node in another window", elsewhere, elsewhere, other},
      {"a root without an owner", nullptr, elsewhere, other},
      {"a tool panel", tools->tool, owner, main},
  };
  for (const Case& c : cases) {
    auto* frame = new TableFrame(c.owner, c.root, title(u"Table"));
    EXPECT_EQ(frame->GetParent(), c.parent) << c.name;
    auto* dialog = new ChartDialog(c.owner, c.root, title(u"Plot"));
    EXPECT_EQ(dialog->GetParent(), c.parent) << c.name;
    dialog->Destroy();
    frame->Destroy();
  }
  tools->Destroy();
  other->Destroy();
  stray->Destroy();
  pump_events(30);
}

TEST_F(ToolFrames, OwnerDeletionClosesEveryBoundFrame) {
  wxWeakRef<wxWindow> first = new ToolFrame(owner, owner, title(u"a"));
  wxWeakRef<wxWindow> second = new TableFrame(owner, owner, title(u"b"));
  first->Show();
  second->Show();
  // Both frames are children of main and not of the owner, so wxWidgets alone would leave them
  // open. They close because they are bound to the node.
  owner->Destroy();
  EXPECT_TRUE(gone(first));
  EXPECT_TRUE(gone(second));
}

TEST_F(ToolFrames, FrameClosedFirstLeavesNothingOnTheOwner) {
  wxWeakRef<wxWindow> frame = new ToolFrame(owner, owner, title(u"a"));
  frame->Show();
  frame->Close(false);
  ASSERT_TRUE(gone(frame));
  // A null owner means that the frame is bound to no node, though it still gets a root.
  wxWeakRef<wxWindow> other = new ToolFrame(nullptr, owner, title(u"unbound"));
  other->Show();
  // The first frame is already gone, so a handler it had left on the owner would now run on freed
  // memory.
  owner->Destroy();  // no stale handler runs
  pump_events(50);
  EXPECT_TRUE(other);
  other->Destroy();
  pump_events(20);
}

TEST_F(ToolFrames, ControlDestroyedInsideOwnerLeavesFrameOpen) {
  auto* button = new wxButton(owner, wxID_ANY, "x");
  wxWeakRef<wxWindow> frame = new ToolFrame(owner, owner, title(u"a"));
  frame->Show();
  // wxWindowDestroyEvent travels up to parent windows, so the owner also receives the button's.
  // The bound frame must react to the owner's own destruction only.
  delete button;
  pump_events(50);
  EXPECT_TRUE(frame);
  owner->Destroy();
  EXPECT_TRUE(gone(frame));
}

TEST_F(ToolFrames, SlotRecordedEmptiedAndReused) {
  auto* first = new ToolFrame(owner, owner, title(u"a"), &owner->slot);
  show_tool_frame(first, ScrollBarChoice::kNever);
  EXPECT_EQ(owner->slot.tool, first->tool);
  EXPECT_EQ(first->tool->tool_slot_ref, &owner->slot);
  EXPECT_EQ(first->tool->parent, owner);
  EXPECT_EQ(first->tool->root_node, owner);
  // first dangles once the frame is gone, so the wait goes through a weak reference.
  wxWeakRef<wxWindow> closing = first;
  first->Close(false);
  ASSERT_TRUE(gone(closing));
  // Closing has to undo both links, the slot's pointer to the tool and the tool's entry among the
  // owner's children. Otherwise the next frame would be refused or the list would hold a dead
  // node.
  EXPECT_EQ(owner->slot.tool, nullptr);
  EXPECT_EQ(owner->children.count, 0u);

  auto* again = new ToolFrame(owner, owner, title(u"a"), &owner->slot);
  EXPECT_EQ(owner->slot.tool, again->tool);
  // Opened without a slot, so it is not refused although the slot is taken, and it leaves the
  // recorded tool alone.
  auto* unslotted = new ToolFrame(owner, owner, title(u"b"));
  EXPECT_EQ(unslotted->tool->tool_slot_ref, nullptr);
  EXPECT_EQ(owner->slot.tool, again->tool);
  again->Destroy();
  unslotted->Destroy();
  pump_events(30);
}

TEST_F(ToolFrames, SecondOpenRaisesTheFirstAndDropsTheNewFrame) {
  auto* first = new ToolFrame(owner, owner, title(u"a"), &owner->slot);
  show_tool_frame(first, ScrollBarChoice::kNever);
  auto* second = new ToolFrame(owner, owner, title(u"a"), &owner->slot);
  wxWeakRef<wxWindow> second_ref = second;
  EXPECT_TRUE(second->refused());
  // A refused tool holds no slot reference, so its destruction cannot empty the slot that belongs
  // to the first.
  EXPECT_EQ(second->tool->tool_slot_ref, nullptr);
  show_tool_frame(second, ScrollBarChoice::kNever);
  // The frame may still be read here because its destruction waits for the event loop; after the
  // next check it may not.
  EXPECT_FALSE(second->IsShown());
  EXPECT_TRUE(gone(second_ref));
  EXPECT_EQ(owner->slot.tool, first->tool);
  EXPECT_TRUE(first->IsShown());
  first->Destroy();
  pump_events(30);
  EXPECT_EQ(owner->slot.tool, nullptr);
}

TEST_F(ToolFrames, RunWindowHandsItsSlotToItsSuccessor) {
  auto* simple = new ToolFrame(owner, owner, title(u"Run Inversion"), &owner->slot);
  show_tool_frame(simple, ScrollBarChoice::kDefault);
  wxWeakRef<wxWindow> simple_ref = simple;
  // Has to come before the new frame is built: a slot that is still taken would make that frame a
  // refused one.
  simple->tool->hand_slot_to_successor();
  auto* advanced = new ToolFrame(owner, owner, title(u"Run Inversion"), &owner->slot);
  show_tool_frame(advanced, ScrollBarChoice::kDefault);
  close_own_frame(simple->tool);
  ASSERT_TRUE(gone(simple_ref));
  // The old tool dies after the new one was recorded, and it must not clear the slot on its way
  // out.
  EXPECT_EQ(owner->slot.tool, advanced->tool);
  EXPECT_EQ(advanced->tool->tool_slot_ref, &owner->slot);
  advanced->Destroy();
  pump_events(30);
}

TEST_F(ToolFrames, OwnerGoneBeforeThePendingFrameLeavesNoWrite) {
  auto* frame = new ToolFrame(owner, owner, title(u"a"), &owner->slot);
  frame->Show();
  wxWeakRef<wxWindow> frame_ref = frame;
  SizedTool* tool = frame->tool;
  owner->Destroy();  // the frame's own destruction waits for idle time
  // Confirms that the frame is still alive, which the two reads through tool below depend on.
  ASSERT_TRUE(frame_ref);
  // The slot is a member of the owner and went with it, so the tool must have dropped both
  // pointers before its own later destruction.
  EXPECT_EQ(tool->tool_slot_ref, nullptr);
  EXPECT_EQ(tool->parent, nullptr);
  EXPECT_TRUE(gone(frame_ref));
}

TEST_F(ToolFrames, DialogFreedOnceItsModalLoopEnds) {
  ScriptedDialogs dialogs;
  // Queues the answer in advance, so the dialog returns wxID_OK without a user.
  dialogs.answer(wxID_OK);
  auto* dialog = new ChartDialog(owner, owner, title(u"Plot"));
  wxWeakRef<wxWindow> ref = dialog;
  EXPECT_EQ(show_tool_dialog(dialogs, dialog), wxID_OK);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "Plot");
  // The caller does not destroy the dialog; show_tool_dialog sees to that once it has the result,
  // so the pointer must not be used after the call.
  EXPECT_TRUE(gone(ref));
  EXPECT_EQ(owner->children.count, 0u);
}

}  // namespace

}  // namespace tool_frames_gui_test
