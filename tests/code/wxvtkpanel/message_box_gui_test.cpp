// Message boxes: the catalogue's button labels, the result bits, and boxes
// asked for on worker threads shown by the main thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"
#include "gui_support/x_windows.h"

namespace message_box_gui_test {

namespace {

TEST(MessageBox, ButtonsMapToTheirBits) {
  const struct Case {
    long style;
    int end_code;
    long expected;
  } cases[] = {
      {wxOK | wxCANCEL, wxID_OK, wxOK},       {wxOK | wxCANCEL, wxID_CANCEL, wxCANCEL},
      {wxYES_NO, wxID_YES, wxYES},            {wxYES_NO, wxID_NO, wxNO},
      {wxYES_NO | wxCANCEL, wxID_CANCEL, wxCANCEL},
      // The close box ends a dialog with a code of no button.
      {wxOK | wxCANCEL, wxID_ANY, wxCANCEL},
  };
  for (const Case& c : cases) {
    ScriptedDialogs dialogs;
    dialogs.answer(c.end_code);
    EXPECT_EQ(show_message_box(dialogs, u"Go on?", u"Question", c.style), c.expected) << c.style << " " << c.end_code;
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].message, "Go on?");
    EXPECT_EQ(dialogs.asked[0].title, "Question");
  }
}

TEST(MessageBox, ButtonLabelsFollowTheLanguage) {
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_YES);
  dialogs.answer(wxID_OK);
  current_language = 1;  // Italian
  show_message_box(dialogs, u"?", u"Q", wxYES_NO);
  show_message_box(dialogs, u"?", u"Q", wxOK | wxCANCEL);
  current_language = 0;
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].yes_label, "Si");
  EXPECT_EQ(dialogs.asked[0].no_label, "No");
  EXPECT_EQ(dialogs.asked[1].ok_label, "Ok");
  EXPECT_EQ(dialogs.asked[1].cancel_label, "Annulla");
}

TEST(MessageBox, ShowMessageIsCaptionedMessageWithOk) {
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_OK);
  show_message(dialogs, u"Error: Memory");
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].class_name, "wxMessageDialog");
  EXPECT_EQ(dialogs.asked[0].title, "Message");
  EXPECT_EQ(dialogs.asked[0].message, "Error: Memory");
  EXPECT_TRUE(dialogs.asked[0].style & wxOK);
  EXPECT_FALSE(dialogs.asked[0].style & (wxCANCEL | wxYES_NO));
}

TEST(MessageBox, WorkerThreadMessageIsShownByTheMainThread) {
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_OK);
  std::thread worker([&dialogs] { show_message(dialogs, u"from a worker"); });
  worker.join();
  // Nothing toolkit-side happened on the worker.
  EXPECT_TRUE(dialogs.asked.empty());
  pump_events_until([&] { return !dialogs.asked.empty(); });
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].message, "from a worker");
}

// The box as the X server shows it: its window carries the caption, the
// usual "Message" as well as any other, and closes like any window. Other
// test programs share the server: only this program's windows count.
TEST(MessageBox, ShownBoxesCarryTheirCaptionOnTheScreen) {
  const struct Case {
    std::u16string caption;
    std::string title;
    long style;
  } cases[] = {
      {u"Message", "Message", wxOK | wxCENTRE},
      {u"Message", "Message", wxYES_NO | wxICON_QUESTION},
      {u"Import", "Import", wxYES_NO | wxCANCEL},
  };
  for (const Case& c : cases) {
    std::vector<unsigned long> before;
    for (const XTopWindow& w : shown_x_windows()) before.push_back(w.id);
    std::vector<std::string> titles;
    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      ++ticks;
      for (const XTopWindow& w : shown_x_windows()) {
        if (w.pid != getpid() || std::find(before.begin(), before.end(), w.id) != before.end()) continue;
        if (std::find(before.begin(), before.end(), w.id) == before.end()) before.push_back(w.id);
        titles.push_back(w.title);
        ask_x_window_to_close(w.id);
      }
      // A box that would not close must not hang the test program.
      if (ticks > 100)
        for (wxWindow* window : wxTopLevelWindows)
          if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog != nullptr && dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    });
    timer.Start(50);
    ToolkitDialogService toolkit;
    const long result = show_message_box(toolkit, u"Shown on the screen", c.caption, c.style);
    timer.Stop();
    EXPECT_EQ(result, wxCANCEL) << c.title;  // closed by its close box
    ASSERT_EQ(titles.size(), 1u) << c.title;
    EXPECT_EQ(titles[0], c.title);
  }
}

}  // namespace

}  // namespace message_box_gui_test
