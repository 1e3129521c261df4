#pragma once
// A grid cell renderer for on/off columns: a green tick for a true cell
// text, a red cross for a false one (bool_cell.h), on the grid's default
// cell background or its selection background; nothing but the background
// for other texts.
#include <wx/grid.h>

class wxMyBoolRenderer : public wxGridCellRenderer {
 public:
  ~wxMyBoolRenderer() override = default;
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override;
  wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
  wxGridCellRenderer* Clone() const override;
};
