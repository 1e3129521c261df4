#pragma once
// What an X window shows: its pixels read back from the X server, so a
// test sees the picture a user sees (a GL view's buffer swap included),
// not the render window's own buffers.
#include <vector>

// Other test programs' windows on the same server may cover this one: from
// this call on, the contents of the window's top-level window are kept off
// the screen (the Composite extension), so shown_picture reads what the
// window shows even while it is covered. Call before the drawing to check.
void keep_shown_picture(unsigned long x_window);

// RGB, rows from the top; empty when the window cannot be read.
std::vector<unsigned char> shown_picture(unsigned long x_window, int width, int height);
