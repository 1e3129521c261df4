/*
 * Builds one row of controls per field record and sends their events to a single handler, which
 * finds the record from the control's position. The vectors field_controls and field_valid run
 * parallel to fields->data, so index i means the same field in all three. Text edits set the
 * validity flag that the first button checks before it closes the dialog. A file row takes a
 * longer path through on_browse, which also refits the window.
 */
#include "code/wxvtkpanel/ui/input_dialog.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/path.h"
#include "generated/i18n/catalog/common_commands_and_words.h"

namespace {

constexpr int kBorder = 10;

wxString catalogue(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

wxString copy_to_wx(const WString& text) { return to_wx_string(text.view()); }

}  // namespace

wxInputDialog::wxInputDialog(wxWindow* parent, DialogService& dialogs, const wxString& title,
                             InputFieldArray* fields_in, WString message, bool yes_no)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"),
      browse_dialogs(dialogs),
      fields(fields_in) {
  build(std::move(message), yes_no);
}

// Rows are stacked in a panel that fills the dialog, because wxTAB_TRAVERSAL on the panel lets the
// Tab key move between the controls.
void wxInputDialog::build(WString message, bool yes_no) {
  auto* outer = new wxBoxSizer(wxVERTICAL);
  SetSizer(outer);
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
  outer->Add(panel, 1, wxEXPAND);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  panel->SetSizer(sizer);

  if (!message.is_empty()) {
    message_text = new wxStaticText(panel, wxID_ANY, to_wx_string(std::move(message)));
    sizer->Add(message_text, 1, wxEXPAND | wxALL, kBorder);
  }
  const uint64_t n = fields ? fields->count : 0;
  // Both vectors get their full size before the first row is built, since add_field_row stores its
  // control by index. Flags start at 1, so a text box that is never edited does not block the
  // first button.
  field_controls.assign(n, nullptr);
  field_valid.assign(n, 1);
  for (uint64_t i = 0; i < n; ++i) add_field_row(sizer, panel, i);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(buttons, 0, wxEXPAND);
  // The ids stay wxID_OK and wxID_CANCEL even with yes/no labels, so "Yes" ends the dialog with
  // wxID_OK and "No" with wxID_CANCEL.
  ok_button = new wxButton(panel, wxID_OK, catalogue(yes_no ? msg_yes : msg_ok));
  cancel_button = new wxButton(panel, wxID_CANCEL, catalogue(yes_no ? msg_no : msg_cancel));
  buttons->AddStretchSpacer();
  buttons->Add(ok_button, 0, wxALL, kBorder);
  buttons->Add(cancel_button, 0, wxALL, kBorder);
  buttons->AddStretchSpacer();
  // The handlers do not call Skip, so wxDialog's own reaction to these ids does not run; otherwise
  // wxID_OK could close the dialog despite a refused text.
  ok_button->Bind(wxEVT_BUTTON, &wxInputDialog::on_first_button, this);
  cancel_button->Bind(wxEVT_BUTTON, &wxInputDialog::on_second_button, this);

  // Fitting comes last because it measures the rows and buttons added above.
  outer->Fit(this);
  Centre(wxBOTH);
}

void wxInputDialog::add_field_row(wxSizer* sizer, wxWindow* panel, uint64_t i) {
  InputFieldValue& f = fields->data[i];
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(row, 0, wxEXPAND);
  const wxString label = copy_to_wx(f.field_label);
  wxWindow* control = nullptr;
  // A check box carries its own label and takes the whole row. Other kinds get a separate label,
  // which shares the width equally with the control (proportion 1 each).
  if (f.kind == kFieldBool) {
    auto* box = new wxCheckBox(panel, wxID_ANY, label);
    // The box must start out equal to the record, because on_field_event flips bool_value rather
    // than reading the box.
    box->SetValue(f.bool_value);
    box->Bind(wxEVT_CHECKBOX, &wxInputDialog::on_field_event, this);
    control = box;
  } else {
    row->Add(new wxStaticText(panel, wxID_ANY, label), 1, wxEXPAND | wxALL, kBorder);
    if (f.kind == kFieldFilePath) {
      auto* button = new wxButton(panel, wxID_ANY, catalogue(msg_browse));
      // The tooltip shows the current value, as the button itself is labelled "browse" until a
      // file is chosen.
      button->SetToolTip(copy_to_wx(f.format_text()));
      button->Bind(wxEVT_BUTTON, &wxInputDialog::on_field_event, this);
      control = button;
    } else if (f.kind == kFieldChoice) {
      wxArrayString entries;
      uint64_t shown = 0;
      bool matched = false;
      for (uint64_t k = 0; k < f.choices.count; ++k) {
        entries.Add(copy_to_wx(f.choices.data[k]));
        // The first equal choice wins: for choices a, b, b and the text b, shown is 1. Without a
        // match it stays 0, the first entry.
        if (!matched && f.choices.data[k].equals(f.text_value)) shown = k, matched = true;
      }
      auto* list = new wxComboBox(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, entries,
                                  wxCB_READONLY);
      WString shown_text;
      if (f.choices.count > 0) {
        list->SetSelection(static_cast<int>(shown));
        shown_text.assign(f.choices.data[shown]);
      }
      // The record holds what the list shows.
      f.parse_text(std::move(shown_text));
      list->Bind(wxEVT_COMBOBOX, &wxInputDialog::on_field_event, this);
      control = list;
    } else {
      auto* text = new wxTextCtrl(panel, wxID_ANY, copy_to_wx(f.format_text()));
      // Bound after the initial text is set, so filling the box does not count as an edit.
      text->Bind(wxEVT_TEXT, &wxInputDialog::on_field_event, this);
      control = text;
    }
  }
  row->Add(control, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kBorder);
  // on_field_event compares event sources with this pointer to find index i.
  field_controls[i] = control;
}

void wxInputDialog::on_field_event(wxCommandEvent& event) {
  for (uint64_t i = 0; i < field_controls.size(); ++i) {
    if (field_controls[i] != event.GetEventObject()) continue;
    InputFieldValue& f = fields->data[i];
    switch (f.kind) {
      case kFieldBool: f.bool_value = !f.bool_value; return;
      case kFieldFilePath: on_browse(i); return;
      case kFieldChoice:
        f.parse_text(from_wx_string(static_cast<wxComboBox*>(field_controls[i])->GetValue()));
        return;
      // Other kinds are text boxes, matching the final else of add_field_row. The casts here rely
      // on both places splitting the kinds the same way, so a new control type needs a case in
      // each.
      default: {
        auto* text = static_cast<wxTextCtrl*>(field_controls[i]);
        const bool accepted = f.parse_text(from_wx_string(text->GetValue()));
        if (accepted)
          mark_text_valid(text);
        else
          mark_text_invalid(text);
        field_valid[i] = accepted ? 1 : 0;
        return;
      }
    }
  }
}

void wxInputDialog::on_browse(uint64_t i) {
  InputFieldValue& f = fields->data[i];
  // Saving asks before overwriting. Opening accepts only existing files and also changes the
  // process's working directory to the chosen file's.
  const long style = f.save_mode ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR;
  wxFileDialog dialog(this, copy_to_wx(f.field_label), wxEmptyString, wxEmptyString, copy_to_wx(f.file_filter), style);
  // Cancelling the chooser leaves both record and button as they were.
  if (browse_dialogs.show_modal(dialog) != wxID_OK) return;
  WString path = normalize_path(from_wx_string(browse_dialogs.chosen_path(dialog)));
  auto* button = static_cast<wxButton*>(field_controls[i]);
  button->SetLabel(to_wx_string(file_name(path)));
  button->SetToolTip(copy_to_wx(path));
  // The button caches its best size, so it must be dropped before the layout can make room for the
  // new label.
  button->InvalidateBestSize();
  Layout();
  GetSizer()->Fit(this);
  // Done last because path is moved from here, and the label and tooltip above still need it.
  f.parse_text(std::move(path));
}

void wxInputDialog::on_first_button(wxCommandEvent&) {
  // A single zero flag makes the click do nothing.
  for (uint8_t valid : field_valid)
    if (!valid) return;
  end_dialog(*this, wxID_OK);
}

void wxInputDialog::on_second_button(wxCommandEvent&) { end_dialog(*this, wxID_CANCEL); }
