#pragma once
// The windows that host tool panels: BoxIntoFrame, a frame holding a
// scrolled panel with the tool inside, and BoxIntoDialog, a fixed-size modal
// dialog holding the tool directly. Both are children of the main window of
// their owner node (of the root node without an owner), show the program
// icon, and close when their owner node is destroyed (only the owner's own
// destruction counts, not that of a control inside it). They are created
// hidden with new; the opener shows them (show_tool_frame,
// show_tool_dialog) and never deletes them: a frame is closed and the
// toolkit destroys it, a dialog is destroyed when its modal loop has ended.
//
// The frame's size comes from the tool's kind: a tool class declares
//   static constexpr ToolFrameKind frame_kind = ToolFrameKind::kTableOrChart;
// for tables and charts; without it the frame is fitted to the tool.
//
// A tool opened with a slot that already holds a tool of its kind is refused
// (GlobEdActTool): its frame destroys itself and never shows, and the
// recorded tool's frame is raised instead.
#include <type_traits>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>

#include "code/wxvtkpanel/nodes/ui/glob_ed_act_tool.h"
#include "code/wxvtkpanel/tool_frame_size.h"
#include "code/wxvtkpanel/ui/wx_string.h"

class DialogService;

inline constexpr int kToolPanelScrollRate = 5;

// A tool window stays above the window that opened it: the window manager
// keeps a transient window over its parent, and a click into the parent
// cannot bury it.
inline constexpr long kToolFrameStyle = wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT;

enum class ScrollBarChoice { kLeave, kNever, kDefault };

template <class Tool>
constexpr ToolFrameKind tool_frame_kind() {
  if constexpr (requires { Tool::frame_kind; })
    return Tool::frame_kind;
  else
    return ToolFrameKind::kTool;
}

namespace tool_window_detail {

// The frame's sizer and its scrolled panel (with its own sizer).
wxScrolledWindow* build_frame_panel(wxFrame* frame);
// The tool goes into the panel; layout, scroll rate and initial size.
void place_tool_in_frame(wxFrame* frame, wxScrolledWindow* panel, wxWindow* tool, ToolFrameKind kind);
void build_dialog_sizer(wxDialog* dialog);
void place_tool_in_dialog(wxDialog* dialog, wxWindow* tool);
// The main window of the owner node, else of the root node; null without
// either.
wxWindow* tool_window_parent(BoxGUI* owner, BoxGUI* root);
void set_program_icon(wxTopLevelWindow* window);

}  // namespace tool_window_detail

template <class Tool, class Root>
class BoxIntoFrame : public wxFrame {
 public:
  BoxIntoFrame(BoxGUI* owner, Root* root, WString title) { build(owner, root, std::move(title), nullptr, false); }
  BoxIntoFrame(BoxGUI* owner, Root* root, WString title, ToolSlot* slot) {
    static_assert(std::is_constructible_v<Tool, wxScrolledWindow*, BoxGUI*, Root*, ToolSlot*>,
                  "a slot is given only to tools that take one");
    build(owner, root, std::move(title), slot, true);
  }

  // A frame whose tool was refused by its slot never shows.
  bool Show(bool show = true) override {
    if (show && refused_) return false;
    return wxFrame::Show(show);
  }
  bool refused() const { return refused_; }

  Tool* tool = nullptr;

 private:
  void build(BoxGUI* owner, Root* root, WString title, ToolSlot* slot, bool with_slot) {
    using namespace tool_window_detail;
    Create(tool_window_parent(owner, root), wxID_ANY, to_wx_string(std::move(title)), wxDefaultPosition,
           wxDefaultSize, kToolFrameStyle, wxFrameNameStr);
    set_program_icon(this);
    wxScrolledWindow* panel = build_frame_panel(this);
    if constexpr (requires { Tool(panel, owner, root, slot); }) {
      tool = with_slot ? new Tool(panel, owner, root, slot) : new Tool(panel, owner, root, nullptr);
    } else {
      tool = new Tool(panel, owner, root);
    }
    if constexpr (std::is_base_of_v<GlobEdActTool, Tool>) {
      if (tool->refused_by_slot) {
        refused_ = true;
        Destroy();
        return;
      }
    }
    owner_ = owner;
    if (owner != nullptr) owner->Bind(wxEVT_DESTROY, &BoxIntoFrame::on_owner_destroy, this);
    place_tool_in_frame(this, panel, tool, tool_frame_kind<Tool>());
  }

  void on_owner_destroy(wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == owner_) Close(false);
    event.Skip();
  }

  wxWindow* owner_ = nullptr;
  bool refused_ = false;
};

template <class Tool, class Root>
class BoxIntoDialog : public wxDialog {
 public:
  BoxIntoDialog(BoxGUI* owner, Root* root, WString title) {
    using namespace tool_window_detail;
    Create(tool_window_parent(owner, root), wxID_ANY, to_wx_string(std::move(title)), wxDefaultPosition,
           wxDefaultSize, wxDEFAULT_DIALOG_STYLE, wxDialogNameStr);
    set_program_icon(this);
    build_dialog_sizer(this);
    tool = new Tool(this, owner, root);
    owner_ = owner;
    if (owner != nullptr) owner->Bind(wxEVT_DESTROY, &BoxIntoDialog::on_owner_destroy, this);
    place_tool_in_dialog(this, tool);
  }

  Tool* tool = nullptr;

 private:
  void on_owner_destroy(wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == owner_) Close(false);
    event.Skip();
  }

  wxWindow* owner_ = nullptr;
};

// The opener's last steps for a frame: the scroll-bar choice for its panel,
// then Show.
void show_tool_frame(wxFrame* frame, ScrollBarChoice scroll_bars);
// Runs the dialog's modal loop (through dialogs) and destroys the dialog
// once it has ended; the loop's end code.
int show_tool_dialog(DialogService& dialogs, wxDialog* dialog);
// A tool that replaces itself by a table or chart closes the frame that
// hosts it (a close request, not forced).
void close_own_frame(wxWindow* tool);
