#include "code/wxvtkpanel/ui/program_icon.h"

#include <wx/bitmap.h>
#include <wx/image.h>

namespace {

constexpr int kIconSize = 32;

// A light pyramid on a blue square: recognisable in a task bar, no file needed.
wxIcon draw_icon() {
  wxImage image(kIconSize, kIconSize);
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const int half_width = (y - 4) / 2;  // widens downwards from the apex
      const bool in_pyramid = y >= 4 && y < 28 && x >= 16 - half_width && x <= 15 + half_width;
      if (in_pyramid)
        image.SetRGB(x, y, x < 16 ? 230 : 170, x < 16 ? 200 : 150, 90);
      else
        image.SetRGB(x, y, 30, 70, 140);
    }
  }
  wxIcon icon;
  icon.CopyFromBitmap(wxBitmap(image));
  return icon;
}

}  // namespace

const wxIcon& program_icon() {
  static const wxIcon icon = draw_icon();
  return icon;
}
