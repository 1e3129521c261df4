/*
 * Finds and adds rows in a panel's sizer tree, builds group boxes on top of them, colours text
 * fields and turns a grid's selection into index arrays. The current row is not stored:
 * get_current_sizer finds it again on each call by following the last items of the tree. Adding
 * anything after a row therefore changes where later widgets go.
 */
#include "code/wxvtkpanel/ui/layout_helpers.h"

#include <vector>

#include <wx/statbox.h>

#include "code/wxvtkpanel/ui/layout_flags.h"

namespace {

const wxSizerFlags& row_flags() { return sizer_flags_expand_left_top; }
const wxSizerFlags& stretching_row_flags() { return sizer_flags_fill; }

// A wxStaticBoxSizer also passes, as it derives from wxBoxSizer. A null sizer gives false.
bool is_box(wxSizer* sizer, int orientation) {
  auto* box = dynamic_cast<wxBoxSizer*>(sizer);
  return box && box->GetOrientation() == orientation;
}

// Null also when the last item is a window or a spacer, not only when the sizer is empty.
wxSizer* last_item_sizer(wxSizer* sizer) {
  const size_t n = sizer->GetItemCount();
  if (n == 0) return nullptr;
  return sizer->GetItem(n - 1)->GetSizer();
}

// Indices outside the vector are skipped, so a cursor position of -1 marks nothing.
void fill_marks(std::vector<char>& marks, int first, int last) {
  for (int i = first; i <= last; ++i)
    if (i >= 0 && static_cast<size_t>(i) < marks.size()) marks[static_cast<size_t>(i)] = 1;
}

// Counts first so that out is resized once: marks 0, 1, 0, 1 give 1, 3. If the resize fails, no
// index is written.
void marks_to_indices(const std::vector<char>& marks, UInt64Array& out) {
  uint64_t n = 0;
  for (char m : marks) n += m ? 1 : 0;
  if (!out.resize(n)) return;
  uint64_t k = 0;
  for (size_t i = 0; i < marks.size(); ++i)
    if (marks[i]) out[k++] = i;
}

}  // namespace

wxSizer* get_current_sizer(wxWindow* panel) {
  wxSizer* top = panel->GetSizer();
  if (!top) {
    top = new wxBoxSizer(wxVERTICAL);
    panel->SetSizer(top);
  }
  // Descends through last items to the first horizontal box. A chain ending in a window or an
  // empty sizer has none, so a new row is added to the top sizer.
  for (wxSizer* s = top; s;) {
    if (is_box(s, wxHORIZONTAL)) return s;
    s = last_item_sizer(s);
  }
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  top->Add(row, row_flags());
  return row;
}

void next_sizer_row(wxSizer*& row, bool stretch) {
  if (!row) return;
  wxSizer* holder = nullptr;
  if (is_box(row, wxVERTICAL)) {
    holder = row;
  } else if (is_box(row, wxHORIZONTAL)) {
    wxWindow* window = row->GetContainingWindow();
    // A horizontal row that is itself the window's top sizer has no parent, so row stays unchanged
    // and nothing is added.
    if (window) holder = find_parent_sizer(row, window->GetSizer());
  }
  if (!holder) return;
  auto* next = new wxBoxSizer(wxHORIZONTAL);
  holder->Add(next, stretch ? stretching_row_flags() : row_flags());
  row = next;
}

wxSizer* find_parent_sizer(wxSizer* target, wxSizer* start) {
  if (!target || !start) return nullptr;
  for (wxSizerItem* item : start->GetChildren())
    if (item->GetSizer() == target) return start;
  for (wxSizerItem* item : start->GetChildren())
    if (wxSizer* found = find_parent_sizer(target, item->GetSizer())) return found;
  return nullptr;
}

void fill_grid_row(wxGridSizer* sizer) {
  const int columns = sizer->GetCols();
  // A grid sizer may leave its column count at 0, which would make the modulo below divide by
  // zero. With 3 columns and 4 items, two spacers are added.
  if (columns <= 0) return;
  while (sizer->GetItemCount() % static_cast<size_t>(columns) != 0) sizer->Add(0, 0, 1, 0, 0);
}

void add_group_box(wxWindow* parent, wxSizer* row, const wxString& title, wxWindow*& box_out,
                   wxBoxSizer*& inner_sizer_out) {
  constexpr int kGroupMargin = 5;
  constexpr int kGroupInset = 20;
  auto* box = new wxStaticBox(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, 0, "groupBox");
  auto* frame_sizer = new wxStaticBoxSizer(box, wxVERTICAL);
  row->Add(frame_sizer, 1, wxEXPAND | wxALL, kGroupMargin);
  inner_sizer_out = new wxBoxSizer(wxVERTICAL);
  frame_sizer->Add(inner_sizer_out, 0, wxEXPAND | wxALL, kGroupInset);
  box_out = box;
  if (auto* grid = dynamic_cast<wxGridSizer*>(row)) {
    fill_grid_row(grid);
  } else {
    // A copy is advanced, so the caller's row pointer still names the row holding the box.
    wxSizer* below = row;
    next_sizer_row(below);
  }
}

void mark_text_valid(wxTextCtrl* text) {
  text->SetBackgroundColour(wxColour("#FFFFFF"));
  text->Refresh();
}

void mark_text_invalid(wxTextCtrl* text) {
  text->SetBackgroundColour(wxColour("#FFAAAA"));
  text->Refresh();
}

// Marking rows and columns in vectors removes duplicates from overlapping blocks and yields sorted
// output. Rows and columns are independent: cells (0,0) and (2,3) give rows 0, 2 and columns 0, 3,
// without the pairing.
void get_grid_selection(wxGrid* grid, UInt64Array& rows, UInt64Array& columns) {
  if (!grid) return;
  std::vector<char> row_marks(static_cast<size_t>(grid->GetNumberRows()), 0);
  std::vector<char> column_marks(static_cast<size_t>(grid->GetNumberCols()), 0);
  for (const wxGridBlockCoords& block : grid->GetSelectedBlocks()) {
    fill_marks(row_marks, block.GetTopRow(), block.GetBottomRow());
    fill_marks(column_marks, block.GetLeftCol(), block.GetRightCol());
  }
  fill_marks(row_marks, grid->GetGridCursorRow(), grid->GetGridCursorRow());
  fill_marks(column_marks, grid->GetGridCursorCol(), grid->GetGridCursorCol());
  marks_to_indices(row_marks, rows);
  marks_to_indices(column_marks, columns);
}
