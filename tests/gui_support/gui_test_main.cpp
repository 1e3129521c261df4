// The main of the display test programs: the toolkit is started once
// (wxEntryStart and the test application's OnInit) and ended once.
#include <clocale>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/time.h>
#include <wx/utils.h>

#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"

namespace {

class GuiTestApp : public wxApp {
 public:
  // No command-line parsing: the arguments belong to GoogleTest.
  bool OnInit() override {
    std::setlocale(LC_NUMERIC, "C");
    return true;
  }
};

}  // namespace

void pump_events(int ms) {
  const wxLongLong end = wxGetLocalTimeMillis() + ms;
  do {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop) loop->YieldFor(wxEVT_CATEGORY_ALL);
    if (wxTheApp) {
      wxTheApp->ProcessPendingEvents();
      wxTheApp->ProcessIdle();
    }
    wxMilliSleep(1);
  } while (wxGetLocalTimeMillis() < end);
}

bool pump_events_until(const std::function<bool()>& done, int max_ms) {
  const wxLongLong end = wxGetLocalTimeMillis() + max_ms;
  while (!done()) {
    if (wxGetLocalTimeMillis() >= end) return done();
    pump_events(5);
  }
  return true;
}

void click(wxButton* button) {
  ASSERT_NE(button, nullptr);
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->ProcessWindowEvent(event);
}

constexpr int kConnectAttempts = 20;
constexpr int kConnectRetryMs = 250;

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (ctest's discovery) needs no display.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  // A busy X server refuses new connections now and then (the machine's
  // load, not the tests): try again for a few seconds before giving up.
  // Toolkit log messages go to standard error: the toolkit's own target
  // would show a failed attempt's message in a modal box at the next
  // attempt and block the test program for good.
  bool started = false;
  for (int attempt = 0; attempt < kConnectAttempts && !started; ++attempt) {
    if (attempt != 0) wxMilliSleep(kConnectRetryMs);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxApp::SetInstance(new GuiTestApp);
    started = wxEntryStart(argc, argv);
  }
  if (!started) {
    std::fprintf(stderr, "The display tests need an X display (DISPLAY is not usable).\n");
    return 1;
  }
  delete wxLog::SetActiveTarget(new wxLogStderr);
  int result = 1;
  if (wxTheApp->CallOnInit()) {
    {
      wxGUIEventLoop loop;
      wxEventLoopActivator active(&loop);
      result = RUN_ALL_TESTS();
      pump_events(10);
    }
    wxTheApp->OnExit();
  }
  wxEntryCleanup();
  return result;
}
