/*
 * Builds the fields and modal dialogs the ERT tools ask with, running each dialog through
 * DialogService and converting texts between wx and the program's own strings.
 */
#include "code/ert/ui/tool_dialogs.h"

#include <wx/filedlg.h>

#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/path.h"
#include "generated/i18n/catalog/file_choosers.h"

wxString wx_text(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

bool show_fields(DialogService& dialogs, wxWindow* parent, const MessageEntry& title, InputFieldArray& fields) {
  wxInputDialog dialog(parent, dialogs, wx_text(title), &fields, WString(), false);
  return dialogs.show_modal(dialog) == wxID_OK;
}

InputFieldValue choice_field(const MessageEntry& label, const WStringArray& choices) {
  InputFieldValue f;
  f.set_kind_choice();
  f.set_text(catalogue_text(label));
  f.choices.assign(choices);
  // With no choices text_value stays as constructed.
  if (choices.count > 0) f.text_value = copy_wstring(choices.data[0]);
  return f;
}

InputFieldValue real_field(const WString& label, double value) {
  InputFieldValue f;
  f.set_kind_real();
  f.set_text(copy_wstring(label));
  f.real_value = value;
  return f;
}

// Compares texts, not positions, so with the choices A, B, B a user who picked the second B still
// gets 1.
int64_t chosen_index(const InputFieldValue& field) {
  for (uint64_t i = 0; i < field.choices.count; ++i) {
    if (field.choices.data[i].equals(field.text_value)) return static_cast<int64_t>(i);
  }
  return -1;
}

bool ask_file(DialogService& dialogs, wxWindow* parent, const char16_t* filter, long style, WString& path,
              int& filter_index) {
  wxFileDialog dialog(parent, wx_text(msg_choose_the_file_name), wxEmptyString, wxEmptyString, to_wx_string(filter),
                      style);
  // path and filter_index are written only after OK, so the caller's earlier values outlive a
  // cancel.
  if (dialogs.show_modal(dialog) != wxID_OK) return false;
  path = normalize_path(from_wx_string(dialogs.chosen_path(dialog)));
  filter_index = dialog.GetFilterIndex();
  return true;
}
