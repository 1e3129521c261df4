/*
 * Asks the X server directly about windows, their properties, places and stacking, and sends one a
 * close request. Each public function opens a Connection for its own duration and gives an empty
 * or zero result, or does nothing, when no display can be opened. The two property helpers turn a
 * missing property or one of another format into an empty string or 0, so callers need no error
 * path of their own.
 */
#include "gui_support/x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A connection of its own: the toolkit's stays untouched.
struct Connection {
  Display* display = XOpenDisplay(nullptr);
  ~Connection() {
    if (display != nullptr) XCloseDisplay(display);
  }
};

std::string utf8_property(Display* d, Window w, const char* name) {
  // True means look up only: a name no client has interned yet gives None, so no window can have
  // the property.
  const Atom property = XInternAtom(d, name, True);
  if (property == None) return {};
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string out;
  // The length is counted in 32-bit units, so 1024 reads at most 4096 bytes of text; format 8
  // makes count a number of bytes.
  if (XGetWindowProperty(d, w, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr && format == 8)
    out.assign(reinterpret_cast<const char*>(data), count);
  if (data != nullptr) XFree(data);
  return out;
}

long cardinal_property(Display* d, Window w, const char* name) {
  const Atom property = XInternAtom(d, name, True);
  if (property == None) return 0;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long out = 0;
  // Xlib hands over format 32 data as an array of long, even where long has 64 bits, hence the
  // cast to long below.
  if (XGetWindowProperty(d, w, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr && format == 32 && count == 1)
    out = *reinterpret_cast<const long*>(data);
  if (data != nullptr) XFree(data);
  return out;
}

}  // namespace

std::vector<XTopWindow> shown_x_windows() {
  std::vector<XTopWindow> out;
  Connection c;
  if (c.display == nullptr) return out;
  Display* d = c.display;
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned int count = 0;
  // The children come bottom to top in stacking order, and the result keeps that order.
  if (XQueryTree(d, root, &root, &parent, &children, &count) == 0) return out;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes a;
    // Leaves out unmapped windows and input-only ones, which have no picture.
    if (XGetWindowAttributes(d, children[i], &a) == 0 || a.map_state != IsViewable || a.c_class != InputOutput)
      continue;
    XTopWindow w;
    w.id = children[i];
    w.title = utf8_property(d, children[i], "_NET_WM_NAME");
    if (w.title.empty()) w.title = utf8_property(d, children[i], "WM_NAME");
    // The parent is the root here, so x and y are already screen coordinates.
    w.x = a.x, w.y = a.y, w.width = a.width, w.height = a.height;
    w.pid = cardinal_property(d, children[i], "_NET_WM_PID");
    out.push_back(w);
  }
  if (children != nullptr) XFree(children);
  return out;
}

void ask_x_window_to_close(unsigned long id) {
  Connection c;
  if (c.display == nullptr) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = id;
  e.xclient.message_type = XInternAtom(c.display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  // By the WM_PROTOCOLS convention the first long names the protocol and the second carries a
  // timestamp.
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(c.display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server sends the event to the client that created the window.
  XSendEvent(c.display, id, False, NoEventMask, &e);
  XFlush(c.display);
}

unsigned long x_transient_for(unsigned long id) {
  Connection c;
  if (c.display == nullptr) return 0;
  Window parent = None;
  if (XGetTransientForHint(c.display, id, &parent) == 0) return 0;
  return parent;
}

std::vector<unsigned long> x_stacking_order() {
  std::vector<unsigned long> out;
  Connection c;
  if (c.display == nullptr) return out;
  const Atom property = XInternAtom(c.display, "_NET_CLIENT_LIST_STACKING", True);
  if (property == None) return out;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(c.display, DefaultRootWindow(c.display), property, 0, 4096, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    // Window ids are format 32 data too, so they are read as unsigned long; at most 4096 of them
    // are fetched.
    const auto* windows = reinterpret_cast<const unsigned long*>(data);
    out.assign(windows, windows + count);
  }
  if (data != nullptr) XFree(data);
  return out;
}

XPlace x_window_place(unsigned long id) {
  XPlace place;
  Connection c;
  if (c.display == nullptr) return place;
  // A window that is gone is no error here.
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XWindowAttributes a;
  Window child = None;
  // Translating the window's own origin (0, 0) to the root gives its screen place even inside a
  // manager's frame, where a.x and a.y would be relative to that frame. The size is set only when
  // both calls succeed, so width stays 0 otherwise.
  if (XGetWindowAttributes(c.display, id, &a) != 0 &&
      XTranslateCoordinates(c.display, id, DefaultRootWindow(c.display), 0, 0, &place.x, &place.y, &child) != 0) {
    place.width = a.width;
    place.height = a.height;
  }
  // Errors still outstanding must arrive while the quiet handler is installed; the handler is
  // process-wide, so the previous one is put back right after.
  XSync(c.display, False);
  XSetErrorHandler(previous);
  return place;
}
