#pragma once
// The row layout of node and tool panels, the valid/invalid colouring of text
// fields and the selected rows and columns of a table grid.
//
// A panel's sizer is a vertical box holding horizontal boxes, its rows;
// widgets go into the current row.
#include <cstdint>

#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include "core/dyn_array.h"

using UInt64Array = DynArray<uint64_t>;

// The row the panel's next widget goes to; creates the panel's vertical
// sizer and its first row when missing.
wxSizer* get_current_sizer(wxWindow* panel);
// Replaces row with a new horizontal row below it (inside row when row is a
// vertical sizer); stretch gives the row proportion 1 and no border.
void next_sizer_row(wxSizer*& row, bool stretch = false);
// The sizer holding target, searched depth-first from start; null when none.
wxSizer* find_parent_sizer(wxSizer* target, wxSizer* start);
// Pads a grid sizer with empty cells up to a whole row.
void fill_grid_row(wxGridSizer* sizer);

// A titled group box in row (stretching, 5 px around); its rows go into
// inner_sizer_out (20 px inside the frame) and its controls are children of
// box_out. A box-sizer row gets an empty row below it, a grid row is padded.
void add_group_box(wxWindow* parent, wxSizer* row, const wxString& title, wxWindow*& box_out,
                   wxBoxSizer*& inner_sizer_out);

// Background "#FFFFFF" (accepted text) or "#FFAAAA" (refused text).
void mark_text_valid(wxTextCtrl* text);
void mark_text_invalid(wxTextCtrl* text);

// The distinct rows and the distinct columns, each ascending, of the cells
// that are selected or current. Nothing is filled for a null grid.
void get_grid_selection(wxGrid* grid, UInt64Array& rows, UInt64Array& columns);
