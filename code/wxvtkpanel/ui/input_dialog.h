#pragma once
// wxInputDialog: the modal dialog of typed fields (input_field_value.h)
// through which the program asks for a handful of values at once. It edits
// the caller's records in place: every accepted edit, toggle, choice or
// chosen file is written into them at once, so after Cancel they may hold
// edited values (callers ignore them then). OK does nothing while a text box
// holds a refused text (pink). Shown through the dialog service; the
// "Browse" chooser of a file row goes through the service it was built with.
#include <cstdint>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>

#include "code/wxvtkpanel/input_field_value.h"

class DialogService;

class wxInputDialog : public wxDialog {
 public:
  // fields is borrowed and must outlive the dialog. An empty message adds no
  // message row; yes_no labels the buttons "Yes"/"No" instead of "Ok"/
  // "Cancel" (catalogue texts, current language). File rows choose their
  // file through dialogs.
  wxInputDialog(wxWindow* parent, DialogService& dialogs, const wxString& title, InputFieldArray* fields,
                WString message, bool yes_no);

  // The control that edits field i (check box, text box, button or list).
  wxWindow* field_control(uint64_t i) const { return i < field_controls.size() ? field_controls[i] : nullptr; }
  bool field_is_valid(uint64_t i) const { return i < field_valid.size() && field_valid[i] != 0; }
  wxButton* first_button() const { return ok_button; }
  wxButton* second_button() const { return cancel_button; }
  // True when the dialog has a message row.
  bool has_message_row() const { return message_text != nullptr; }

 private:
  void build(WString message, bool yes_no);
  void add_field_row(wxSizer* sizer, wxWindow* panel, uint64_t i);
  void on_field_event(wxCommandEvent& event);
  void on_browse(uint64_t i);
  void on_first_button(wxCommandEvent& event);
  void on_second_button(wxCommandEvent& event);

  DialogService& browse_dialogs;
  InputFieldArray* fields;
  std::vector<wxWindow*> field_controls;
  std::vector<uint8_t> field_valid;
  wxButton* ok_button = nullptr;
  wxButton* cancel_button = nullptr;
  wxWindow* message_text = nullptr;
};
