#pragma once
// The X server's own view of the shown top-level windows: their titles and
// places as a user sees them, not as the toolkit remembers them. For checks
// whose fault lies between the toolkit and the server (a title the toolkit
// never handed over, a window placed over another).
#include <string>
#include <vector>

struct XTopWindow {
  unsigned long id = 0;
  std::string title;  // _NET_WM_NAME (UTF-8), else WM_NAME; empty when unset
  int x = 0, y = 0, width = 0, height = 0;  // on the root window
  long pid = 0;  // _NET_WM_PID: the process showing it, 0 when unset
};

// The viewable children of the root window (no window manager runs under
// the test server, so these are the programs' top-level windows, of every
// test program the server serves).
std::vector<XTopWindow> shown_x_windows();

// Asks the window to close as a window manager's close box does
// (WM_DELETE_WINDOW); the program decides what follows.
void ask_x_window_to_close(unsigned long id);

// The window that id is transient for (WM_TRANSIENT_FOR); 0 when none.
unsigned long x_transient_for(unsigned long id);

// The client windows a window manager manages, bottom to top
// (_NET_CLIENT_LIST_STACKING); empty without a manager.
std::vector<unsigned long> x_stacking_order();

// Where a window is on the screen (its origin on the root window) and its
// size; width 0 when it is gone. Taken from the server, so it holds for a
// client that a manager framed too.
struct XPlace {
  int x = 0, y = 0, width = 0, height = 0;
};
XPlace x_window_place(unsigned long id);
