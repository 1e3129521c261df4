/*
 * Defines the shared layout flags, where proportion 0 keeps an item's size along the sizer and 1
 * takes spare space.
 */
#include "code/wxvtkpanel/ui/layout_flags.h"

const wxSizerFlags sizer_flags_left_top = wxSizerFlags(0).Border(wxLEFT | wxTOP, 5);
const wxSizerFlags sizer_flags_expand_left_top = wxSizerFlags(0).Expand().Border(wxLEFT | wxTOP, 5);
const wxSizerFlags sizer_flags_fill = wxSizerFlags(1).Expand().Border(wxALL, 0);
const wxSizerFlags sizer_flags_tool_body = wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 5);
