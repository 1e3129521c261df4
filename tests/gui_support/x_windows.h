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
