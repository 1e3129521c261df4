// The main window and the language change: the close question, the layout
// read from and stored into the settings, full-screen mode, the memory
// status, and the restart question with a failing restart.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/display.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/app/ui/my_app.h"
#include "code/i18n/message_catalog.h"
#include "code/app/ui/tormedaframe.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "code/wxvtkpanel/desktop_log.h"
#include "core/json_members.h"
#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"
#include "gui_support/test_services.h"
#include "support/test_support.h"

namespace main_window_gui_test {

namespace {

WString w(std::u16string_view s) { return wstring_from_utf16(s); }
WString w8(const std::string& s) { return wstring_from_narrow(s.c_str()); }

// Closes the window without the question and waits until it is gone: its
// destructor stores the layout.
void close_unasked(TormedaFrame* frame, TestServices& services) {
  wxWeakRef<wxWindow> open = frame;
  services.settings.close_confirmation = false;
  frame->Close(false);
  pump_events_until([&] { return !open; });
  services.settings.close_confirmation = true;
}

// "WinPosition" as a rectangle; empty when it is not four numbers.
wxRect stored_window_rect(JsonValue& settings) {
  int stored[4];
  if (!read_window_position(settings, stored)) return wxRect();
  return wxRect(stored[0], stored[1], stored[2], stored[3]);
}

// Fresh services (settings document and flags) for each test; the current
// language is the program's one global.
class MainWindow : public ::testing::Test {
 protected:
  TestServices services;
  void SetUp() override { current_language = 0; }
  void TearDown() override {
    current_language = 0;
    pump_events(20);
  }
};

TEST_F(MainWindow, DefaultLayoutWithoutSettingsAndBadWinPosition) {
  DoubleArray three;
  ASSERT_TRUE(three.resize(3));
  three[0] = three[1] = three[2] = 10;
  set_json_member_number_list(services.settings.document, w(u"WinPosition"), three, true);
  auto* frame = new TormedaFrame(services, "Tormeda");
  EXPECT_EQ(frame->GetSize(), wxSize(800, 600));
  frame->Destroy();
}

TEST_F(MainWindow, NoToTheCloseQuestionKeepsTheWindow) {
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_NO);
  auto* frame = new TormedaFrame(services, "Tormeda");
  frame->Show();
  pump_events(100);
  EXPECT_FALSE(frame->Close(false));
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "Message");
  EXPECT_EQ(dialogs.asked[0].message, "Do you really want to close Tormeda?");
  EXPECT_TRUE(dialogs.asked[0].style & wxYES_NO);
  EXPECT_TRUE(frame->IsShown());
  dialogs.answer(wxID_YES);
  EXPECT_TRUE(frame->Close(false));
  pump_events(50);
}

TEST_F(MainWindow, ClosingStoresTheLayout) {
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_YES);
  auto* frame = new TormedaFrame(services, "Tormeda");
  frame->SetSize(20, 30, 900, 700);
  frame->Show();
  pump_events(100);
  frame->Close(false);
  pump_events(50);
  int position[4];
  ASSERT_TRUE(read_window_position(services.settings.document, position));
  EXPECT_EQ(position[2], 900);
  EXPECT_EQ(position[3], 700);
  EXPECT_GT(read_setting(services.settings.document, setting_size_3d), 0);
}

TEST_F(MainWindow, FullScreenTwiceMakesANewWindowAndBringsTheViewBack) {
  auto* frame = new TormedaFrame(services, "Tormeda");
  frame->Show();
  pump_events(100);
  wxWindow* view_parent = frame->view()->GetParent()->GetParent();
  for (int round = 0; round < 2; ++round) {
    frame->toggle_full_screen();
    pump_events(50);
    ASSERT_NE(frame->full_screen(), nullptr);
    EXPECT_EQ(wxGetTopLevelParent(frame->view()), frame->full_screen());
    frame->toggle_full_screen();
    pump_events(50);
    EXPECT_EQ(frame->full_screen(), nullptr);
    EXPECT_EQ(wxGetTopLevelParent(frame->view()), frame);
    EXPECT_EQ(frame->view()->GetParent()->GetParent(), view_parent);
  }
  services.settings.close_confirmation = false;
  frame->Close(false);
}

TEST_F(MainWindow, ClosingTakesTheFullScreenWindowAlong) {
  auto* frame = new TormedaFrame(services, "Tormeda");
  frame->Show();
  pump_events(100);
  frame->toggle_full_screen();
  pump_events(50);
  wxWeakRef<wxWindow> full = frame->full_screen();
  ASSERT_TRUE(full);
  services.settings.close_confirmation = false;
  frame->Close(false);
  pump_events_until([&] { return !full; });
  EXPECT_FALSE(full);
}

TEST_F(MainWindow, MemoryStatusTurnsDarkRedAbove90) {
  auto* frame = new TormedaFrame(services, "Tormeda");
  frame->show_memory_percent(92.8);
  EXPECT_EQ(frame->memory_status()->GetLabel(), "[BETA] Used Memory: 92.8 %");
  EXPECT_EQ(frame->memory_status()->GetForegroundColour(), wxColour(128, 0, 0));
  frame->show_memory_percent(90.0);
  EXPECT_EQ(frame->memory_status()->GetForegroundColour(), *wxBLACK);
  // Without the beta features the timer leaves the text alone.
  frame->memory_status()->SetLabel("");
  wxTimer timer;
  wxTimerEvent tick(timer);
  frame->on_memory_timer(tick);
  EXPECT_EQ(frame->memory_status()->GetLabel(), "");
  frame->Destroy();
}

TEST_F(MainWindow, FirstTickRunsTheDueUpdateCheckOnce) {
  auto* frame = new TormedaFrame(services, "Tormeda");
  wxTimer timer;
  wxTimerEvent tick(timer);
  frame->on_timer(tick);
  frame->on_timer(tick);
  EXPECT_EQ(services.update_checks, 1);
  set_json_member_bool(services.settings.document, w(u"AutoUpdate"), 0, true);
  auto* second = new TormedaFrame(services, "Tormeda");
  second->on_timer(tick);
  EXPECT_EQ(services.update_checks, 1);
  frame->Destroy();
  second->Destroy();
}

// The language change, with a top window standing in for the main window.
class LanguageChange : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    services.settings.paths.settings_file = w8(dir.file("Tormeda.json"));
    services.settings.paths.executable = w8(dir.file("no such program"));
    top = new wxFrame(nullptr, wxID_ANY, "top");
    top->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
      ++close_requests;
      event.Skip();
    });
    wxTheApp->SetTopWindow(top);
  }
  void TearDown() override {
    if (close_requests == 0) top->Destroy();
    wxTheApp->SetTopWindow(nullptr);
    MainWindow::TearDown();
  }
  testsupport::TempDir dir;
  wxFrame* top = nullptr;
  int close_requests = 0;
};

TEST_F(LanguageChange, SameOrUnknownIndexAsksNothing) {
  ScriptedDialogs dialogs(services);
  set_language(services, top, 0);
  set_language(services, top, 6);
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(close_requests, 0);
}

TEST_F(LanguageChange, NoLeavesEverythingAsItWas) {
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_NO);
  set_language(services, top, 1);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].message,
            "To apply the new setting the application needs to be restarted.\r\nDo you want to continue?");
  EXPECT_EQ(current_language, 0u);
  EXPECT_FALSE(std::filesystem::exists(dir.file("Tormeda.json")));
  EXPECT_EQ(close_requests, 0);
  EXPECT_TRUE(services.settings.close_confirmation);
}

TEST_F(LanguageChange, FailingRestartSaysSoAndStillClosesWithTheNewCode) {
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_YES);
  dialogs.answer(wxID_OK);
  set_language(services, top, 1);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  // Already in the new language.
  EXPECT_EQ(dialogs.asked[1].message, "Impossibile Riavviare!");
  EXPECT_EQ(dialogs.asked[1].title, "Message");
  EXPECT_EQ(current_language, 1u);
  JsonValue saved;
  ASSERT_TRUE(load_settings_file(saved, services.settings.paths.settings_file));
  EXPECT_EQ(language_from_settings(saved), 1u);
  EXPECT_FALSE(services.settings.close_confirmation);
  EXPECT_EQ(close_requests, 1);
}

// The window a restart closes and the one it opens: three rounds of closing
// and opening leave the panes at the sizes the settings hold.
TEST_F(MainWindow, PaneSizesStayTheSameAcrossThreeRestarts) {
  const int position[4] = {40, 50, 1100, 760};
  store_window_layout(services.settings.document, position, 560, 330);
  for (int round = 0; round < 3; ++round) {
    auto* frame = new TormedaFrame(services, "Tormeda");
    frame->Show();
    pump_events_until([&] { return frame->view()->bound_handle() != 0; });
    pump_events(50);
    EXPECT_EQ(frame->view_area()->GetSize().x, 560) << "round " << round;
    EXPECT_EQ(frame->node_panel_window()->GetSize().y, 330) << "round " << round;
    close_unasked(frame, services);
    EXPECT_EQ(read_setting(services.settings.document, setting_size_3d), 560) << "round " << round;
    EXPECT_EQ(read_setting(services.settings.document, setting_size_info), 330) << "round " << round;
  }
}

// Three restarts in a row from the layout an earlier run stored: each window
// opens where and as large as the one before it, maximised or not, and
// stores the same layout again.
TEST_F(MainWindow, TheWindowComesBackTheSameAcrossThreeRestarts) {
  const struct Case {
    const char* name;
    int position[4];
    bool maximized;
  } cases[] = {{"plain", {40, 50, 1100, 760}, false}, {"maximised", {120, 80, 1000, 700}, true}};
  for (const Case& c : cases) {
    TestServices run;
    store_window_layout(run.settings.document, c.position, 560, 330);
    write_setting(run.settings.document, setting_win_maximized, c.maximized);
    const wxRect kept(c.position[0], c.position[1], c.position[2], c.position[3]);
    for (int round = 0; round < 3; ++round) {
      auto* frame = new TormedaFrame(run, "Tormeda");
      frame->Show();
      pump_events_until([&] { return frame->view()->bound_handle() != 0; });
      pump_events(50);
      EXPECT_EQ(frame->IsMaximized(), c.maximized) << c.name << ", round " << round;
      if (!c.maximized) {
        EXPECT_EQ(frame->GetRect(), kept) << c.name << ", round " << round;
      }
      close_unasked(frame, run);
      EXPECT_EQ(stored_window_rect(run.settings.document), kept) << c.name << ", round " << round;
      EXPECT_EQ(read_setting(run.settings.document, setting_win_maximized), c.maximized)
          << c.name << ", round " << round;
    }
  }
}

// A stored place that no user saw (a window of a few pixels, one beyond
// every screen) opens the default window, centred.
TEST_F(MainWindow, AnUnusableWinPositionOpensTheDefaultWindowCentred) {
  const wxRect screen = wxDisplay(0u).GetGeometry();
  const wxRect centred((screen.width - 800) / 2 + screen.x, (screen.height - 600) / 2 + screen.y, 800, 600);
  const int cases[][4] = {{0, 0, 4, 26}, {100, 100, 399, 700}, {screen.GetRight() + 100, 100, 1000, 700}};
  for (const auto& position : cases) {
    TestServices run;
    store_window_layout(run.settings.document, position, 560, 330);
    auto* frame = new TormedaFrame(run, "Tormeda");
    EXPECT_EQ(frame->GetRect(), centred) << position[0] << " " << position[2] << "x" << position[3];
    // Gone before its services are.
    wxWeakRef<wxWindow> open = frame;
    frame->Destroy();
    pump_events_until([&] { return !open; });
  }
}

// A window manager passes the window through a client of a pixel or two as
// it maps or restores it: the panes and the stored place come through
// as they were.
TEST_F(MainWindow, ATinySizeOnTheWayLeavesTheLayoutAsItWas) {
  const int position[4] = {40, 50, 1100, 760};
  store_window_layout(services.settings.document, position, 560, 330);
  auto* frame = new TormedaFrame(services, "Tormeda");
  frame->Show();
  pump_events_until([&] { return frame->view()->bound_handle() != 0; });
  pump_events(50);
  frame->SetSize(40, 50, 4, 26);
  pump_events(50);
  frame->SetSize(40, 50, 1100, 760);
  pump_events(50);
  EXPECT_EQ(frame->view_area()->GetSize().x, 560);
  EXPECT_EQ(frame->node_panel_window()->GetSize().y, 330);
  close_unasked(frame, services);
  EXPECT_EQ(stored_window_rect(services.settings.document), wxRect(40, 50, 1100, 760));
  EXPECT_EQ(read_setting(services.settings.document, setting_size_3d), 560);
  EXPECT_EQ(read_setting(services.settings.document, setting_size_info), 330);
}

// The new instance reads the settings file as it starts: the layout is in
// the file by then.
TEST_F(MainWindow, TheRestartedProgramReadsTheLayoutTheOldWindowHad) {
  testsupport::TempDir dir;
  services.settings.paths.settings_file = w8(dir.file("Tormeda.json"));
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_YES);
  auto* frame = new TormedaFrame(services, "Tormeda");
  frame->SetSize(60, 70, 1000, 720);
  frame->Show();
  wxTheApp->SetTopWindow(frame);
  pump_events_until([&] { return frame->view()->bound_handle() != 0; });
  pump_events(50);
  const wxRect rect = frame->GetRect();
  const int size_3d = frame->view_area()->GetSize().x;
  JsonValue read_at_start;
  bool read = false;
  services.start_program = [&](const WString&) {
    read = load_settings_file(read_at_start, services.settings.paths.settings_file);
    return true;
  };
  wxWeakRef<wxWindow> open = frame;
  set_language(services, frame, 1);
  ASSERT_TRUE(read);
  EXPECT_EQ(language_from_settings(read_at_start), 1u);
  int stored[4];
  ASSERT_TRUE(read_window_position(read_at_start, stored));
  EXPECT_EQ(wxRect(stored[0], stored[1], stored[2], stored[3]), rect);
  EXPECT_EQ(read_setting(read_at_start, setting_size_3d), size_3d);
  EXPECT_EQ(dialogs.asked.size(), 1u);  // no "Unable to restart!"
  pump_events_until([&] { return !open; });
  EXPECT_FALSE(open);
  wxTheApp->SetTopWindow(nullptr);
}

}  // namespace

}  // namespace main_window_gui_test
