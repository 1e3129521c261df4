#pragma once
// The four sizer-flag records every panel lays out with, so that labels,
// value controls, stretching rows and tool bodies get the same margins
// everywhere. Built before the application starts; never changed.
#include <wx/sizer.h>

// Fixed-size items: labels, buttons, check boxes (5 px left and top).
extern const wxSizerFlags sizer_flags_left_top;
// Items that stretch across their row; the rows of the row layout.
extern const wxSizerFlags sizer_flags_expand_left_top;
// Windows that fill their parent without a margin.
extern const wxSizerFlags sizer_flags_fill;
// The main list or table of a tool: fills, 5 px on every side but the top.
extern const wxSizerFlags sizer_flags_tool_body;
