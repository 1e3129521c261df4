#pragma once
// Helpers on toolkit windows shared by the main window, the tool windows and
// their openers.
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/weakref.h>

#include <vector>

#include "code/wxvtkpanel/nodes/program_services.h"
#include "core/dyn_array.h"

class DialogService;
class vtkRenderer;
using ScrolledWindowArray = DynArray<wxScrolledWindow*>;

// A splitter on parent (added to parent_sizer with proportion 1, expand)
// holding two panels with a vertical sizer each; vertical puts them side by
// side. sash_position follows the toolkit: positive = size of the first
// pane, negative = size of the second (in pixels, sash not counted), 0 =
// the middle.
void build_splitter_panels(wxSplitterWindow*& splitter_out, int sash_position, wxWindow* parent, wxSizer* parent_sizer,
                           wxPanel*& first_panel_out, wxBoxSizer*& first_sizer_out, wxPanel*& second_panel_out,
                           wxBoxSizer*& second_sizer_out, bool vertical);

// The sash position (negative, from the far edge) that leaves the second
// pane of splitter exactly size pixels, sash and border not counted.
int second_pane_sash_position(const wxSplitterWindow* splitter, int size);

// The frame hosting window (window itself when it is one); dialogs are
// passed through. Null when there is none.
wxFrame* find_top_level_window(wxWindow* window);

// The scrolled windows among window's children, then those of each child's
// subtree, in child order; window itself is not tested.
ScrolledWindowArray find_scrolled_windows(wxWindow* window);

// The first scrolled window of frame shows each scroll bar only when needed.
void show_default_scrollbars(wxWindow* frame);
// The same with any visibility for both scroll bars (wxSHOW_SB_NEVER: none).
void set_first_panel_scrollbars(wxWindow* frame, wxScrollbarVisibility visibility);

// Top-level windows created without a parent (the splash screen, the
// full-screen view) would keep the program alive after the main window
// closes: they are added to the list of the main window's services and
// destroyed with the main window.
class ParentlessWindows {
 public:
  void add(wxWindow* window);
  // Destroys those still open and empties the list.
  void destroy_all();

 private:
  std::vector<wxWeakRef<wxWindow>> windows_;
};
inline constexpr SessionKey<ParentlessWindows> kParentlessWindows{"parentless windows"};
