/*
 * Draws a grid cell as a picture instead of text: the table's string is classified by
 * bool_cell_mark, and the matching bitmap is centred on a freshly painted background. The bitmaps
 * are made from character patterns on first use and shared by every renderer, which itself holds
 * no state.
 */
#include "code/wxvtkpanel/ui/my_bool_renderer.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include "code/wxvtkpanel/bool_cell.h"
#include "code/wxvtkpanel/ui/wx_string.h"

namespace {

constexpr int kBestWidth = 75;
constexpr int kBestHeight = 25;
constexpr int kMarkSide = 16;

// The two 16 x 16 pictures, '#' opaque, '.' transparent.
constexpr const char* kTick[kMarkSide] = {
    "................", "................", "................", "............##..",
    "...........###..", "..........###...", ".........###....", "..##....###.....",
    "..###..###......", "...######.......", "....####........", ".....##.........",
    "................", "................", "................", "................",
};
constexpr const char* kCross[kMarkSide] = {
    "................", "................", "..##........##..", "..###......###..",
    "...###....###...", "....###..###....", ".....######.....", "......####......",
    "......####......", ".....######.....", "....###..###....", "...###....###...",
    "..###......###..", "..##........##..", "................", "................",
};

wxBitmap mark_picture(const char* const (&rows)[kMarkSide], const wxColour& colour) {
  wxImage image(kMarkSide, kMarkSide);
  // The alpha channel must exist before SetAlpha is called. Every pixel gets the colour, and alpha
  // alone decides what shows.
  image.InitAlpha();
  for (int y = 0; y < kMarkSide; ++y) {
    for (int x = 0; x < kMarkSide; ++x) {
      image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
      // Rows come first in the pattern, so the index is [y][x].
      image.SetAlpha(x, y, rows[y][x] == '#' ? 255 : 0);
    }
  }
  return wxBitmap(image);
}

// A function-local static delays the bitmap until the first drawing, when the toolkit is running;
// a namespace-level bitmap would be created before the application starts.
const wxBitmap& tick_picture() {
  static const wxBitmap picture = mark_picture(kTick, wxColour(0, 170, 0));
  return picture;
}

const wxBitmap& cross_picture() {
  static const wxBitmap picture = mark_picture(kCross, wxColour(220, 0, 0));
  return picture;
}

}  // namespace

void wxMyBoolRenderer::Draw(wxGrid& grid, wxGridCellAttr&, wxDC& dc, const wxRect& rect, int row, int col,
                            bool isSelected) {
  const wxColour background = isSelected ? grid.GetSelectionBackground() : grid.GetDefaultCellBackgroundColour();
  // The pen matches the brush, so the rectangle has no visible outline.
  dc.SetPen(wxPen(background, 1, wxPENSTYLE_SOLID));
  dc.SetBrush(wxBrush(background, wxBRUSHSTYLE_SOLID));
  // Painted before the early return below, so a cell without a mark still loses its earlier
  // contents.
  dc.DrawRectangle(rect);

  wxGridTableBase* table = grid.GetTable();
  const wxString text = table != nullptr ? table->GetValue(row, col) : wxString();
  const BoolCellMark mark = bool_cell_mark(from_wx_string(text));
  if (mark == BoolCellMark::none) return;
  const wxBitmap& picture = mark == BoolCellMark::tick ? tick_picture() : cross_picture();
  // In a 75 x 25 cell the 16-pixel picture starts (75 - 16) / 2 = 29 pixels from the left and 4
  // from the top.
  const int left = rect.x + (rect.width - picture.GetWidth()) / 2;
  const int top = rect.y + (rect.height - picture.GetHeight()) / 2;
  dc.DrawBitmap(picture, left, top, true);
}

// The same for every cell, whatever its text, because only the picture is drawn.
wxSize wxMyBoolRenderer::GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int) {
  return wxSize(kBestWidth, kBestHeight);
}

wxGridCellRenderer* wxMyBoolRenderer::Clone() const { return new wxMyBoolRenderer; }
