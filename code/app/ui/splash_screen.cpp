/*
 * make_splash_bitmap draws the picture in memory; the frame's constructor lays it out, shows it
 * and starts a one-shot timer whose tick closes the frame.
 */
#include "code/app/ui/splash_screen.h"

#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>


namespace {
constexpr int kSplashSide = 500;
}

wxMySplashScreen::wxMySplashScreen(const wxBitmap& bitmap)
    : wxFrame(nullptr, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSTAY_ON_TOP, "frame"),
      timer_(this) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticBitmap(this, wxID_ANY, bitmap, wxDefaultPosition, wxDefaultSize, 0, "staticBitmap"), 1,
             wxEXPAND, 0);
  SetSizerAndFit(sizer);
  Centre(wxBOTH);
  Show();
  // Paints at once, as the start-up work that follows may keep the event loop from doing it.
  Update();
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Close(false); });
  timer_.StartOnce(kShowMilliseconds);
}

wxBitmap make_splash_bitmap() {
  wxBitmap bitmap(kSplashSide, kSplashSide, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(wxBrush(wxColour(24, 48, 72)));
  dc.Clear();
  dc.SetTextForeground(*wxWHITE);
  dc.SetFont(wxFontInfo(36).Bold());
  const wxString title = "Tormeda";
  const wxSize extent = dc.GetTextExtent(title);
  dc.DrawText(title, (kSplashSide - extent.x) / 2, (kSplashSide - extent.y) / 2);
  // Released before the return: a bitmap still selected into a DC must not be used elsewhere.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}
