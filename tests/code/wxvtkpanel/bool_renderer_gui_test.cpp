// The on/off cell renderer in a real grid: the picture it paints for each
// cell text, read back from the drawing.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/grid.h>

#include "code/wxvtkpanel/ui/my_bool_renderer.h"
#include "gui_support/gui_test.h"

namespace bool_renderer_gui_test {

namespace {

// Paints cells with the on/off renderer into a bitmap and tells ticks from crosses by colour. The
// test fills a one-column grid, calls Draw directly for each row, unselected and selected, and
// turns the bitmap into an image. The pixels around the cell's centre are then sorted into these
// counts, which must agree with the row's text.
struct Counts {
  int green = 0, red = 0, other = 0;
};

// Pixels of the 10 x 10 box around the cell's centre.
Counts centre_pixels(const wxImage& image, const wxRect& cell, const wxColour& background) {
  Counts counts;
  // A 75 x 25 cell at the origin has its centre at (37, 12), so the box covers x 32 to 41 and y 7
  // to 16.
  const int cx = cell.x + cell.width / 2;
  const int cy = cell.y + cell.height / 2;
  for (int y = cy - 5; y < cy + 5; ++y) {
    for (int x = cx - 5; x < cx + 5; ++x) {
      const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
      // Must match exactly; a slightly different shade lands in other and fails the plain cells.
      if (wxColour(r, g, b) == background) continue;
      if (g > 120 && r < 60 && b < 60) {
        ++counts.green;
      } else if (r > 150 && g < 60 && b < 60) {
        ++counts.red;
      } else {
        ++counts.other;
      }
    }
  }
  return counts;
}

TEST(BoolRenderer, TicksCrossesAndPlainCells) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "grid");
  auto* grid = new wxGrid(frame, wxID_ANY);
  const char* texts[] = {"T", "t", "1", "true", "F", "0", "false", "", "yes"};
  const int rows = static_cast<int>(std::size(texts));
  grid->CreateGrid(rows, 1);
  for (int r = 0; r < rows; ++r) grid->SetCellValue(r, 0, texts[r]);
  auto* attr = new wxGridCellAttr;
  attr->SetRenderer(new wxMyBoolRenderer);
  grid->SetColAttr(0, attr);
  grid->SetDefaultCellBackgroundColour(wxColour(250, 250, 250));
  grid->SetSelectionBackground(wxColour(40, 40, 200));
  frame->Show();

  wxGridCellRenderer* renderer = grid->GetCellRenderer(0, 0);
  ASSERT_NE(dynamic_cast<wxMyBoolRenderer*>(renderer), nullptr);
  wxGridCellAttr* cell_attr = grid->GetOrCreateCellAttr(0, 0);
  const wxRect cell(0, 0, 75, 25);
  for (int r = 0; r < rows; ++r) {
    for (bool selected : {false, true}) {
      wxBitmap canvas(cell.width, cell.height, 24);
      wxMemoryDC dc(canvas);
      // Black differs from both expected backgrounds, so a pixel the renderer left unpainted is
      // noticed.
      dc.SetBackground(*wxBLACK_BRUSH);
      dc.Clear();
      renderer->Draw(*grid, *cell_attr, dc, cell, r, 0, selected);
      // The bitmap must leave the DC before its pixels are read.
      dc.SelectObject(wxNullBitmap);
      const wxImage image = canvas.ConvertToImage();
      const wxColour background = selected ? wxColour(40, 40, 200) : wxColour(250, 250, 250);
      EXPECT_EQ(wxColour(image.GetRed(1, 1), image.GetGreen(1, 1), image.GetBlue(1, 1)), background) << texts[r];
      const Counts c = centre_pixels(image, cell, background);
      // Rows follow the order of texts: 0 to 3 tick, 4 to 6 cross, 7 and 8 plain.
      const bool tick = r <= 3;
      const bool cross = r >= 4 && r <= 6;
      EXPECT_EQ(c.green > 10, tick) << texts[r] << " selected " << selected;
      EXPECT_EQ(c.red > 10, cross) << texts[r] << " selected " << selected;
      if (!tick && !cross) {
        EXPECT_EQ(c.green + c.red + c.other, 0) << texts[r];
      }
    }
  }
  wxMemoryDC measure;
  EXPECT_EQ(renderer->GetBestSize(*grid, *cell_attr, measure, 0, 0), wxSize(75, 25));
  wxGridCellRenderer* copy = renderer->Clone();
  EXPECT_NE(dynamic_cast<wxMyBoolRenderer*>(copy), nullptr);
  // Clone, GetCellRenderer and GetOrCreateCellAttr each hand the caller a reference, which has to
  // be given back.
  copy->DecRef();
  cell_attr->DecRef();
  renderer->DecRef();
  frame->Destroy();
  // Destroy only schedules the deletion of a top-level window; the event loop carries it out.
  pump_events(20);
}

}  // namespace

}  // namespace bool_renderer_gui_test
