/*
 * Draws the page's icons and illustrations in code, so no image files are needed. Each public
 * function passes a drawing lambda to picture, which prepares a white bitmap, runs the lambda on
 * it and returns the result. Coordinates are pixels from the top left corner, with y growing
 * downwards. The wave and the electrode dots share one sine formula, which keeps the dots on the
 * line.
 */
#include "code/ert/mesh_settings/ui/mesh_page_pictures.h"

#include <cmath>

#include <wx/dcmemory.h>

namespace {

constexpr int kIcon = 16;
constexpr int kPictureWidth = 64;
constexpr int kPictureHeight = 32;

// Draws on a white picture of the given size.
template <class Draw>
wxBitmap picture(int width, int height, Draw draw) {
  wxBitmap bitmap(width, height, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  draw(dc);
  // The bitmap has to be deselected from the memory DC before other code uses it.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

// One point every 4 pixels, 17 in all. The last lies at x = 64, just past the right edge, so the
// wave reaches the border.
void wavy_line(wxDC& dc, int y, int amplitude) {
  wxPoint points[kPictureWidth / 4 + 1];
  for (int i = 0; i <= kPictureWidth / 4; ++i) {
    points[i] = wxPoint(i * 4, y + static_cast<int>(amplitude * std::sin(i * 0.6)));
  }
  dc.DrawLines(kPictureWidth / 4 + 1, points);
}

void electrode_dot(wxDC& dc, int x, int y) {
  dc.SetBrush(*wxBLACK_BRUSH);
  dc.DrawCircle(x, y, 2);
}

}  // namespace

// The hidden and blank states fall to the default case and give a plain white square of the same
// size as the other icons.
wxBitmap status_icon(StatusIcon icon) {
  return picture(kIcon, kIcon, [icon](wxDC& dc) {
    switch (icon) {
      case StatusIcon::warning: {
        const wxPoint diamond[4] = {{8, 0}, {15, 8}, {8, 15}, {0, 8}};
        dc.SetPen(wxPen(wxColour(160, 120, 0)));
        dc.SetBrush(wxBrush(wxColour(255, 220, 0)));
        dc.DrawPolygon(4, diamond);
        dc.SetPen(wxPen(*wxBLACK, 2));
        dc.DrawLine(8, 4, 8, 9);
        dc.DrawPoint(8, 11);
        break;
      }
      case StatusIcon::error:
        dc.SetPen(wxPen(wxColour(220, 0, 0), 3));
        dc.DrawLine(3, 3, 13, 13);
        dc.DrawLine(13, 3, 3, 13);
        break;
      case StatusIcon::ok:
        dc.SetPen(wxPen(wxColour(0, 170, 0), 3));
        dc.DrawLine(2, 8, 6, 12);
        dc.DrawLine(6, 12, 14, 3);
        break;
      default: break;
    }
  });
}

wxBitmap magic_wand_icon() {
  return picture(kIcon, kIcon, [](wxDC& dc) {
    dc.SetPen(wxPen(wxColour(80, 50, 20), 2));
    dc.DrawLine(2, 14, 10, 6);
    dc.SetPen(wxPen(wxColour(230, 180, 0), 1));
    dc.DrawLine(12, 1, 12, 7);
    dc.DrawLine(9, 4, 15, 4);
  });
}

// The flat grid is a plain box, the flat bottom has a wave on top with straight sides and base,
// and the topography kind repeats the same wave 16 pixels lower.
wxBitmap mesh_kind_picture(MeshKind kind) {
  return picture(kPictureWidth, kPictureHeight, [kind](wxDC& dc) {
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    switch (kind) {
      case MeshKind::flat_grid: dc.DrawRectangle(2, 6, kPictureWidth - 4, kPictureHeight - 10); break;
      case MeshKind::flat_bottom:
        wavy_line(dc, 8, 3);
        dc.DrawLine(0, kPictureHeight - 3, kPictureWidth, kPictureHeight - 3);
        dc.DrawLine(0, 8, 0, kPictureHeight - 3);
        dc.DrawLine(kPictureWidth - 1, 8, kPictureWidth - 1, kPictureHeight - 3);
        break;
      case MeshKind::topography:
        wavy_line(dc, 8, 3);
        wavy_line(dc, 24, 3);
        break;
    }
  });
}

wxBitmap check_picture(CheckPicture which, bool checked) {
  return picture(kPictureWidth, kPictureHeight, [which, checked](wxDC& dc) {
    dc.SetPen(*wxBLACK_PEN);
    switch (which) {
      case CheckPicture::electrodes_in_topography:
        if (checked) {
          wavy_line(dc, 18, 4);
          // Repeats the formula of wavy_line with x / 4 as the point index, so the x values must
          // be multiples of 4. For x = 12 the index is 3, 4 * sin(1.8) truncates to 3, and the dot
          // sits at y = 21 on the wave.
          for (int x : {12, 32, 52}) electrode_dot(dc, x, 18 + static_cast<int>(4 * std::sin(x / 4 * 0.6)));
        } else {
          dc.DrawLine(0, 22, kPictureWidth, 22);
          for (int x : {12, 32, 52}) electrode_dot(dc, x, 12);
        }
        break;
      case CheckPicture::surface_elevation:
        wavy_line(dc, 12, 4);
        if (checked) {
          for (int x : {16, 40}) {
            dc.DrawLine(x, 28, x, 16);
            dc.DrawLine(x - 3, 19, x, 16);
            dc.DrawLine(x + 3, 19, x, 16);
            electrode_dot(dc, x, 12 + static_cast<int>(4 * std::sin(x / 4 * 0.6)));
          }
        }
        break;
      case CheckPicture::adapt_grid:
        for (int x : {8, 24, 40, 56}) {
          // When checked, the second grid line bends through (30, 16), where the dot is drawn;
          // unchecked, it stays straight and misses the dot.
          if (checked && x == 24) {
            dc.DrawLine(x, 0, 30, 16);
            dc.DrawLine(30, 16, x, 31);
          } else {
            dc.DrawLine(x, 0, x, 31);
          }
        }
        electrode_dot(dc, 30, 16);
        break;
    }
  });
}
