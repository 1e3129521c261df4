#pragma once
// What an X window shows: its pixels read back from the X server, so a
// test sees the picture a user sees (a GL view's buffer swap included),
// not the render window's own buffers.
#include <vector>

// RGB, rows from the top; empty when the window cannot be read.
std::vector<unsigned char> shown_picture(unsigned long x_window, int width, int height);
