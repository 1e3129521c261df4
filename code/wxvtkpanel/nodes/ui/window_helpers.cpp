/*
 * Builds two-pane splitters, searches the window tree and keeps a list of windows to destroy
 * later. The searches go both ways: up through the parents to the nearest frame, and down through
 * the children to the scrolled windows. The scroll bar helpers use the downward search and change
 * only its first result, so the search order decides which window is affected.
 */
#include "code/wxvtkpanel/nodes/ui/window_helpers.h"

#include <vector>

#include <wx/weakref.h>


namespace {

constexpr int kMinimumPaneSize = 20;

wxPanel* new_pane(wxSplitterWindow* splitter, wxBoxSizer*& sizer_out) {
  auto* panel = new wxPanel(splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                            "panel");
  sizer_out = new wxBoxSizer(wxVERTICAL);
  panel->SetSizer(sizer_out);
  return panel;
}

}  // namespace

// The toolkit counts the sash and the border into a negative position's
// second pane: this position leaves the second pane exactly size pixels.
int second_pane_sash_position(const wxSplitterWindow* splitter, int size) {
  return -(size + splitter->GetSashSize() + splitter->GetBorderSize());
}

void build_splitter_panels(wxSplitterWindow*& splitter_out, int sash_position, wxWindow* parent, wxSizer* parent_sizer,
                           wxPanel*& first_panel_out, wxBoxSizer*& first_sizer_out, wxPanel*& second_panel_out,
                           wxBoxSizer*& second_sizer_out, bool vertical) {
  auto* splitter =
      new wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, "splitter");
  splitter_out = splitter;
  splitter->SetSashGravity(0.5);
  // A minimum above zero keeps the user from dragging the sash to an edge, which would unsplit the
  // window and hide a pane.
  splitter->SetMinimumPaneSize(kMinimumPaneSize);
  parent_sizer->Add(splitter, 1, wxEXPAND, 0);
  first_panel_out = new_pane(splitter, first_sizer_out);
  second_panel_out = new_pane(splitter, second_sizer_out);
  if (vertical)
    splitter->SplitVertically(first_panel_out, second_panel_out);
  else
    splitter->SplitHorizontally(first_panel_out, second_panel_out);
  // With a sash of 5 and a border of 2, a request of -200 becomes -207; zero and positive
  // positions pass unchanged.
  splitter->SetSashPosition(sash_position < 0 ? second_pane_sash_position(splitter, -sash_position) : sash_position,
                            true);
}

wxFrame* find_top_level_window(wxWindow* window) {
  for (wxWindow* w = window; w; w = w->GetParent())
    if (auto* frame = wxDynamicCast(w, wxFrame)) return frame;
  return nullptr;
}

ScrolledWindowArray find_scrolled_windows(wxWindow* window) {
  ScrolledWindowArray result;
  if (!window) return result;
  // The direct children are tested in a pass of their own, so a scrolled child precedes one nested
  // in an earlier sibling. The recursion tests only what lies below its argument, so no window is
  // listed twice.
  for (wxWindow* child : window->GetChildren())
    if (auto* scrolled = wxDynamicCast(child, wxScrolledWindow)) result.push_back(scrolled);
  for (wxWindow* child : window->GetChildren()) {
    ScrolledWindowArray inner = find_scrolled_windows(child);
    result.append_array(inner);
  }
  return result;
}

void show_default_scrollbars(wxWindow* frame) { set_first_panel_scrollbars(frame, wxSHOW_SB_DEFAULT); }

void set_first_panel_scrollbars(wxWindow* frame, wxScrollbarVisibility visibility) {
  ScrolledWindowArray scrolled = find_scrolled_windows(frame);
  if (scrolled.count > 0) scrolled[0]->ShowScrollbars(visibility, visibility);
}

void ParentlessWindows::add(wxWindow* window) {
  if (window) windows_.emplace_back(window);
}

void ParentlessWindows::destroy_all() {
  std::vector<wxWeakRef<wxWindow>> windows;
  // The member list is emptied before the first Destroy, so an add made while windows are closing
  // cannot disturb the loop.
  windows.swap(windows_);
  // A weak reference turns null when its window is deleted elsewhere, so windows already gone are
  // skipped.
  for (wxWindow* window : windows)
    if (window) window->Destroy();
}
