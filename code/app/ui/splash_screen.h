#pragma once
// The start-up picture: a frame without caption that stays on top for 3 s
// and then closes itself. Start-up goes on while it shows.
#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/timer.h>

class wxMySplashScreen : public wxFrame {
 public:
  // Without a parent it would outlive a main window closed within 3 s: the
  // opener adds it to the program's parentless windows.
  explicit wxMySplashScreen(const wxBitmap& bitmap);

  static constexpr int kShowMilliseconds = 3000;

 private:
  wxTimer timer_;
};

// The picture the program shows: 500 x 500, drawn at start.
wxBitmap make_splash_bitmap();
