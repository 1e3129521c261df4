/*
 * Reads a window's pixels back from the X server over the toolkit's own display connection.
 * keep_shown_picture climbs to the top-level window and has the server draw it off the screen;
 * shown_picture copies the image and unpacks it to three bytes a pixel. Without a display or a
 * window id, the first does nothing and the second returns an empty vector.
 */
#include "gui_support/shown_picture.h"

#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

void keep_shown_picture(unsigned long x_window) {
  auto* display = static_cast<Display*>(wxGetDisplay());
  if (display == nullptr || x_window == 0) return;
  int event_base = 0, error_base = 0;
  if (!XCompositeQueryExtension(display, &event_base, &error_base)) return;
  Window top = x_window, root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  // Climbs until the parent is the root, so top ends as the outermost ancestor, a window manager's
  // frame included.
  while (XQueryTree(display, top, &root, &parent, &children, &count) != 0) {
    if (children != nullptr) XFree(children);
    children = nullptr;
    if (parent == root || parent == 0) break;
    top = parent;
  }
  XCompositeRedirectWindow(display, top, CompositeRedirectAutomatic);
  XSync(display, False);
}

std::vector<unsigned char> shown_picture(unsigned long x_window, int width, int height) {
  auto* display = static_cast<Display*>(wxGetDisplay());
  if (display == nullptr || x_window == 0 || width <= 0 || height <= 0) return {};
  // Everything drawn so far reaches the server before the read.
  XSync(display, False);
  XImage* image = XGetImage(display, x_window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      // With width 4, the pixel at x 2, y 1 starts at byte 3 * (1 * 4 + 2) = 18.
      unsigned char* out = &rgb[3 * (static_cast<std::size_t>(y) * width + x)];
      // The mask's trailing zeros give the shift: red mask 0xff0000 has 16, so pixel 0x336699
      // gives 0x33.
      out[0] = static_cast<unsigned char>((pixel & image->red_mask) >> __builtin_ctzl(image->red_mask));
      out[1] = static_cast<unsigned char>((pixel & image->green_mask) >> __builtin_ctzl(image->green_mask));
      out[2] = static_cast<unsigned char>((pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
    }
  XDestroyImage(image);
  return rgb;
}
