#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"

#include <wx/settings.h>
#include <wx/sizer.h>

#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/program_icon.h"
#include "code/wxvtkpanel/nodes/ui/window_helpers.h"

namespace {

constexpr int kPanelBorder = 10;  // given with no side flags: no visible border

PixelSize screen_size(wxWindow* window) {
  return {wxSystemSettings::GetMetric(wxSYS_SCREEN_X, window), wxSystemSettings::GetMetric(wxSYS_SCREEN_Y, window)};
}

wxSize to_wx(PixelSize size) { return {size.width, size.height}; }

}  // namespace

namespace tool_window_detail {

wxWindow* tool_window_parent(BoxGUI* owner, BoxGUI* root) {
  BoxGUI* node = owner != nullptr ? owner : root;
  return node != nullptr ? node->find_main_window() : nullptr;
}

void set_program_icon(wxTopLevelWindow* window) { window->SetIcon(program_icon()); }

wxScrolledWindow* build_frame_panel(wxFrame* frame) {
  auto* frame_sizer = new wxBoxSizer(wxVERTICAL);
  frame->SetSizer(frame_sizer);
  auto* panel = new wxScrolledWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, "panel");
  frame_sizer->Add(panel, 1, wxEXPAND, kPanelBorder);
  panel->SetSizer(new wxBoxSizer(wxVERTICAL));
  return panel;
}

void place_tool_in_frame(wxFrame* frame, wxScrolledWindow* panel, wxWindow* tool, ToolFrameKind kind) {
  panel->GetSizer()->Add(tool, 1, wxEXPAND, 0);
  frame->Layout();
  panel->SetMinClientSize(tool->GetSize());
  panel->SetScrollRate(kToolPanelScrollRate, kToolPanelScrollRate);

  const ToolFrameSizing sizing = tool_frame_sizing(kind, screen_size(frame));
  const wxSize remembered_max = frame->GetMaxSize();
  frame->SetMaxSize(to_wx(sizing.max_during_sizing));
  if (kind == ToolFrameKind::kTool) {
    frame->SetMinSize(to_wx(sizing.min_size));
    frame->Fit();
  } else {
    frame->SetSize(to_wx(sizing.initial));
  }
  frame->SetMaxSize(remembered_max);
  frame->Centre(wxBOTH);
}

void build_dialog_sizer(wxDialog* dialog) { dialog->SetSizer(new wxBoxSizer(wxVERTICAL)); }

void place_tool_in_dialog(wxDialog* dialog, wxWindow* tool) {
  dialog->GetSizer()->Add(tool, 1, wxEXPAND, 0);
  const ToolFrameSizing sizing = tool_frame_sizing(ToolFrameKind::kDialog, screen_size(dialog));
  const wxSize remembered_max = dialog->GetMaxSize();
  dialog->SetMaxSize(to_wx(sizing.max_during_sizing));
  dialog->SetSize(to_wx(sizing.initial));
  dialog->SetMaxSize(remembered_max);
  dialog->Centre(wxBOTH);
}

}  // namespace tool_window_detail

namespace {

// The toolkit sizes a frame from its guess of the window manager's
// decorations; a frame built before the guess was known keeps its outer
// size once the manager decorates it, and its laid-out contents lose the
// decorations' height at the bottom. Until the frame has settled (the
// decorations known, or the manager activated it) its client size is
// brought back to the laid-out one, and the frame centred again.
class FittedClientKeeper {
 public:
  FittedClientKeeper(wxFrame* frame, wxSize client) : frame_(frame), client_(client) {
    frame_->Bind(wxEVT_SIZE, &FittedClientKeeper::on_size, this);
    frame_->Bind(wxEVT_ACTIVATE, &FittedClientKeeper::on_activate, this);
    frame_->Bind(wxEVT_DESTROY, &FittedClientKeeper::on_destroy, this);
  }

 private:
  bool decorated() const { return frame_->GetSize() != frame_->GetClientSize(); }
  bool short_of_contents() const {
    const wxSize now = frame_->GetClientSize();
    return now.x < client_.x || now.y < client_.y;
  }
  void on_size(wxSizeEvent& event) {
    event.Skip();
    if (frame_->IsMaximized() || frame_->IsFullScreen() || frame_->IsIconized()) return;
    if (short_of_contents()) {
      restore_later();
      finish();
    } else if (decorated()) {
      finish();
    }
  }
  void on_activate(wxActivateEvent& event) {
    event.Skip();
    if (!event.GetActive()) return;
    if (short_of_contents() && !frame_->IsMaximized()) restore_later();
    finish();
  }
  void on_destroy(wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() == frame_) finish();
  }
  // After the event: the keeper is gone by then, the frame's own queue runs it.
  void restore_later() {
    frame_->CallAfter([frame = frame_, client = client_] {
      frame->SetClientSize(client.x, client.y);
      frame->Centre(wxBOTH);
    });
  }
  void finish() {
    frame_->Unbind(wxEVT_SIZE, &FittedClientKeeper::on_size, this);
    frame_->Unbind(wxEVT_ACTIVATE, &FittedClientKeeper::on_activate, this);
    frame_->Unbind(wxEVT_DESTROY, &FittedClientKeeper::on_destroy, this);
    delete this;
  }

  wxFrame* frame_;
  wxSize client_;
};

}  // namespace

void show_tool_frame(wxFrame* frame, ScrollBarChoice scroll_bars) {
  if (scroll_bars == ScrollBarChoice::kNever) set_first_panel_scrollbars(frame, wxSHOW_SB_NEVER);
  if (scroll_bars == ScrollBarChoice::kDefault) show_default_scrollbars(frame);
  // Laid out for the size it shows at, every time.
  frame->Layout();
  new FittedClientKeeper(frame, frame->GetClientSize());
  frame->Show(true);
}

int show_tool_dialog(DialogService& dialogs, wxDialog* dialog) {
  const int code = dialogs.show_modal(*dialog);
  dialog->Destroy();
  return code;
}

void close_own_frame(wxWindow* tool) {
  if (wxFrame* frame = find_top_level_window(tool)) frame->Close(false);
}
