#pragma once
// The mouse wheel over a control that changes its value on the wheel (a
// slider, a choice): the control takes the wheel only after the pointer has
// moved onto it (came onto it while the wheel rested, or moved on it since).
// A wheel that finds the control under a pointer at rest (the panel scrolled
// it there, or a pop-up followed its field there) scrolls the panel instead
// and leaves the value alone.
#include <wx/window.h>

// Guards control; the wheels it refuses scroll the nearest scrolled window
// around scroll_from (control itself when null). The guard goes with the
// control.
void take_wheel_after_pointer_moved(wxWindow* control, wxWindow* scroll_from = nullptr);

// Forgets that the pointer moved on control (its window was moved or shown
// under the pointer).
void rest_wheel_guard(wxWindow* control);
