/*
 * Draws the small filter pictures pixel by pixel, without image files. Each starts as a fully
 * transparent image, and coloured pixels are made opaque one at a time, so the background shows
 * through the rest. Later pixels replace earlier ones, so the drawing order matters where shapes
 * overlap.
 */
#include "code/ert/measurement_filters/ui/filter_pictures.h"

#include <wx/image.h>

#include <cmath>
#include <cstdlib>

namespace {

struct Rgb {
  unsigned char r, g, b;
};
constexpr Rgb kBlue = {0, 0, 255};
constexpr Rgb kGrey = {170, 170, 170};
constexpr Rgb kRed = {220, 0, 0};
constexpr Rgb kYellow = {255, 210, 0};
constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kSand = {200, 150, 60};

wxImage transparent_image(int w, int h) {
  wxImage image(w, h);
  // SetAlpha needs an alpha channel, which a new image lacks; InitAlpha makes it opaque, so the
  // loop clears it.
  image.InitAlpha();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.SetAlpha(x, y, 0);
  }
  return image;
}

void put(wxImage& image, int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return;
  image.SetRGB(x, y, c.r, c.g, c.b);
  image.SetAlpha(x, y, 255);
}

}  // namespace

wxBitmap filter_mode_picture(int mode) {
  wxImage image = transparent_image(64, 32);
  // Bar heights of a small bell shape.
  const int heights[6] = {8, 18, 28, 26, 16, 6};
  for (int b = 0; b < 6; ++b) {
    bool removed = false;
    switch (mode) {
      case 0: removed = b < 2 || b > 3; break;    // outside the limits goes
      case 1: removed = b >= 2 && b <= 3; break;  // inside the limits goes
      case 2: removed = b < 2; break;
      case 3: removed = b > 3; break;
      default: break;
    }
    // Nine of every ten columns are filled, which leaves a gap: bar 0 covers x = 2 to 10 and bar 5
    // x = 52 to 60.
    for (int x = 2 + b * 10; x < 2 + b * 10 + 9; ++x) {
      // Rows count downwards, so a bar of height 28 fills rows 3 to 31.
      for (int y = 31 - heights[b]; y < 32; ++y) put(image, x, y, removed ? kGrey : kBlue);
    }
  }
  return wxBitmap(image);
}

wxBitmap filter_status_picture(StatusPicture which) {
  wxImage image = transparent_image(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      switch (which) {
        case StatusPicture::kCross:
          // The two diagonals of the square, x = y and x + y = 15, each widened by one pixel to
          // both sides.
          if (std::abs(x - y) <= 1 || std::abs(x + y - 15) <= 1) put(image, x, y, kRed);
          break;
        case StatusPicture::kWarning: {
          // A diamond with an exclamation mark.
          const int d = std::abs(x - 7) + std::abs(y - 7);
          // d counts steps from (7, 7): up to 7 is filled, exactly 7 becomes the rim.
          if (d <= 7) put(image, x, y, kYellow);
          if (d == 7) put(image, x, y, kBlack);
          if ((x == 7 || x == 8) && ((y >= 3 && y <= 8) || y == 10 || y == 11)) put(image, x, y, kBlack);
          break;
        }
        case StatusPicture::kWorking: {
          // An hourglass: two triangles joined at the middle.
          const int half = y < 8 ? 7 - y : y - 8;
          // half shrinks from 7 at the top to 0 at rows 7 and 8, then grows again. Doubling x
          // keeps the centre 7.5 in whole numbers: in row 4 half is 3, so x runs from 4 to 11.
          // Sand fills rows 1 to 3 and 8 to 11.
          if (y == 0 || y == 15) put(image, x, y, kBlack);
          else if (std::abs(2 * x - 15) <= 2 * half + 1) put(image, x, y, (y < 8) == (half > 3) ? kSand : kBlack);
          break;
        }
        case StatusPicture::kEmpty: break;
      }
    }
  }
  return wxBitmap(image);
}

StatusPicture status_picture_of(RemovalStatus status) {
  switch (status) {
    case RemovalStatus::kCross: return StatusPicture::kCross;
    case RemovalStatus::kWarning: return StatusPicture::kWarning;
    case RemovalStatus::kNone: break;
  }
  return StatusPicture::kEmpty;
}
