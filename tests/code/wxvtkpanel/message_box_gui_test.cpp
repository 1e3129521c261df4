// Message boxes: the catalogue's button labels, the result bits, and boxes
// asked for on worker threads shown by the main thread.
#include <gtest/gtest.h>

#include <thread>

#include <wx/msgdlg.h>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"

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

}  // namespace

}  // namespace message_box_gui_test
