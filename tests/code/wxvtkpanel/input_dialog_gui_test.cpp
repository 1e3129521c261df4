// The typed input dialog on screen: rows by kind with their start texts,
// edits written into the caller's records at once, OK inert while a box is
// refused (pink), Cancel leaving edits in the records, button labels from the
// catalogue in two languages, and the file field's chooser through the
// dialog service.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "ert/wide_text.h"
#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"

namespace input_dialog_gui_test {

namespace {

using widetext::narrow;
using widetext::wide;

// Each test fills an array of field records, opens a dialog over it and changes the controls as a
// user would. The dialog works on the caller's records through a pointer, so an accepted edit
// shows up in them at once and the buttons merely decide the return code. The dialog is not run
// modally: buttons are pressed by events and the code is read back afterwards.
void press(wxButton* button) {
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

// A dialog over fields that its test fills, destroyed at the end.
struct Dialog {
  // The dialog writes into these records while it is open, so they must outlive it, and their
  // number must be settled before it opens.
  InputFieldArray fields;
  ScriptedDialogs unused_dialogs;  // for dialogs without file rows
  wxInputDialog* dialog = nullptr;
  explicit Dialog(uint64_t n) { EXPECT_TRUE(fields.resize(n)); }
  wxInputDialog& open(const char* message = "", bool yes_no = false) {
    dialog = new wxInputDialog(nullptr, unused_dialogs, "Values", &fields, wide(message), yes_no);
    return *dialog;
  }
  // With file rows: their choosers go through browse_dialogs.
  wxInputDialog& open_with(DialogService& browse_dialogs) {
    dialog = new wxInputDialog(nullptr, browse_dialogs, "Values", &fields, WString(), false);
    return *dialog;
  }
  ~Dialog() {
    // wxWidgets defers the deletion of a top-level window to its event loop. Pumping events here
    // lets it go while the fields it points at still exist, because members are destroyed after
    // this body.
    if (dialog) dialog->Destroy();
    pump_events(10);
  }
  // Valid for rows shown as a text box only; a yes/no, choice or file row has another control type
  // and must be cast by the caller.
  wxTextCtrl* text(uint64_t i) { return static_cast<wxTextCtrl*>(dialog->field_control(i)); }
};

TEST(InputDialog, StartTextsByKindAndEditsWrittenAtOnce) {
  Dialog d(4);
  d.fields.data[0].set_kind_bool();
  d.fields.data[0].set_text(wide("Flag"));
  d.fields.data[1].kind = kFieldSigned;
  d.fields.data[1].signed_value = -12;
  d.fields.data[2].set_kind_choice();
  ASSERT_TRUE(d.fields.data[2].choices.resize(2));
  d.fields.data[2].choices.data[0] = wide("first");
  d.fields.data[2].choices.data[1] = wide("second");
  // This text matches neither choice, so opening the dialog replaces it with "first" in the record
  // as well as on screen, before any edit.
  d.fields.data[2].text_value = wide("not offered");
  d.fields.data[3].set_kind_choice();  // no choices at all
  d.fields.data[3].text_value = wide("gone");
  wxInputDialog& dialog = d.open();
  EXPECT_FALSE(dialog.has_message_row());
  auto* box = static_cast<wxCheckBox*>(dialog.field_control(0));
  EXPECT_EQ(box->GetLabel(), "Flag");
  EXPECT_FALSE(box->GetValue());
  EXPECT_EQ(d.text(1)->GetValue(), "-12");
  // A choice matching none shows and stores the first; none stores "".
  EXPECT_EQ(static_cast<wxComboBox*>(dialog.field_control(2))->GetValue(), "first");
  EXPECT_EQ(narrow(d.fields.data[2].text_value), "first");
  EXPECT_EQ(narrow(d.fields.data[3].text_value), "");

  box->SetValue(true);
  // Setting a checkbox or a list selection from code sends no event, so the tests send it
  // themselves. wxTextCtrl::SetValue does send one, which is why the text edits below need nothing
  // more.
  wxCommandEvent toggled(wxEVT_CHECKBOX, box->GetId());
  toggled.SetEventObject(box);
  box->GetEventHandler()->ProcessEvent(toggled);
  EXPECT_TRUE(d.fields.data[0].bool_value);
  d.text(1)->SetValue("7 apples");
  // "7 apples" is refused as a whole, not read as 7, so the record keeps -12.
  EXPECT_EQ(d.fields.data[1].signed_value, -12);
  d.text(1)->SetValue("7");
  EXPECT_EQ(d.fields.data[1].signed_value, 7);
  auto* list = static_cast<wxComboBox*>(dialog.field_control(2));
  list->SetSelection(1);
  wxCommandEvent chosen(wxEVT_COMBOBOX, list->GetId());
  chosen.SetEventObject(list);
  list->GetEventHandler()->ProcessEvent(chosen);
  EXPECT_EQ(narrow(d.fields.data[2].text_value), "second");
}

TEST(InputDialog, OkInertWhileABoxIsRefused) {
  Dialog d(2);
  d.fields.data[0].set_kind_real();
  // The false makes the bound exclusive: 0 itself is refused below, and 0.25 is accepted.
  d.fields.data[0].set_real_min(0, false);
  d.fields.data[0].real_value = 1;
  d.fields.data[1].kind = kFieldUnsigned;
  wxInputDialog& dialog = d.open("x");
  EXPECT_TRUE(dialog.has_message_row());
  d.text(0)->SetValue("0");
  EXPECT_FALSE(dialog.field_is_valid(0));
  EXPECT_EQ(d.text(0)->GetBackgroundColour(), wxColour("#FFAAAA"));
  EXPECT_EQ(d.fields.data[0].real_value, 1);  // the last accepted value stays
  d.text(1)->SetValue("-5");
  EXPECT_FALSE(dialog.field_is_valid(1));
  // The record still holds its starting 0; the refused -5 neither wraps round nor is clamped.
  EXPECT_EQ(d.fields.data[1].unsigned_value, 0u);
  press(dialog.first_button());
  // The return code is still its initial 0, so the press did nothing while boxes were refused.
  EXPECT_EQ(dialog.GetReturnCode(), 0);
  d.text(0)->SetValue("0.25");
  // Both boxes have to hold accepted texts before OK works again.
  d.text(1)->SetValue("5");
  EXPECT_EQ(d.text(0)->GetBackgroundColour(), wxColour("#FFFFFF"));
  press(dialog.first_button());
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  EXPECT_EQ(d.fields.data[0].real_value, 0.25);
}

TEST(InputDialog, CancelLeavesTheEditedValueInTheRecord) {
  Dialog d(1);
  d.fields.data[0].set_kind_real();
  wxInputDialog& dialog = d.open();
  d.text(0)->SetValue("42.5");
  press(dialog.second_button());
  EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
  // Cancel does not roll back. A caller that wants the old values after a cancel must keep its own
  // copy of the records.
  EXPECT_EQ(d.fields.data[0].real_value, 42.5);
}

TEST(InputDialog, ButtonLabelsFromTheCatalogue) {
  struct Case {
    uint32_t language;
    bool yes_no;
    const char16_t* first;
    const char16_t* second;
  } cases[] = {{0, false, u"Ok", u"Cancel"}, {0, true, u"Yes", u"No"}, {1, false, u"Ok", u"Annulla"}};
  for (const auto& c : cases) {
    // The language is a global that is read when the dialog is built, so it must be set before
    // open. It is reset after the loop to keep later tests in language 0.
    current_language = c.language;
    // A dialog without fields is allowed and still has its two buttons.
    Dialog d(0);
    wxInputDialog& dialog = d.open("", c.yes_no);
    EXPECT_EQ(dialog.first_button()->GetLabel(), to_wx_string(std::u16string_view(c.first)));
    EXPECT_EQ(dialog.second_button()->GetLabel(), to_wx_string(std::u16string_view(c.second)));
  }
  current_language = 0;
}

TEST(InputDialog, FileFieldChoosesThroughTheDialogService) {
  Dialog d(1);
  d.fields.data[0].kind = kFieldFilePath;
  d.fields.data[0].set_text(wide("Map image"));
  d.fields.data[0].save_mode = true;
  ScriptedDialogs dialogs;
  wxInputDialog& dialog = d.open_with(dialogs);
  auto* browse = static_cast<wxButton*>(dialog.field_control(0));
  EXPECT_EQ(browse->GetLabel(), "Browse...");
  // A cancelled chooser must change neither the button label nor the stored path.
  dialogs.answer(wxID_CANCEL);
  press(browse);
  EXPECT_EQ(browse->GetLabel(), "Browse...");
  EXPECT_TRUE(d.fields.data[0].path_value.is_empty());
  dialogs.answer_file("/data/maps/site.png");
  press(browse);
  // Two choosers were asked for: the cancelled one and the accepted one.
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[1].class_name, "wxFileDialog");
  // The button shows the bare file name without directory or extension; the full path is in the
  // tooltip and the record.
  EXPECT_EQ(browse->GetLabel(), "site");
  EXPECT_EQ(browse->GetToolTipText(), "/data/maps/site.png");
  EXPECT_EQ(narrow(d.fields.data[0].path_value), "/data/maps/site.png");
}

}  // namespace

}  // namespace input_dialog_gui_test
