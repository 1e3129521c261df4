#pragma once
// The input-dialog fields the electrode tools ask with, and the asking.
#include <utility>

#include "code/i18n/catalogue_text.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/number_format.h"

inline InputFieldValue real_input_field(WString label, double initial) {
  InputFieldValue f;
  f.set_text(std::move(label));
  f.set_kind_real();
  f.parse_text(format_double(initial));
  return f;
}

inline InputFieldValue bool_input_field(const MessageEntry& label, bool initial) {
  InputFieldValue f;
  f.set_text(catalogue_text(label));
  f.set_kind_bool();
  f.set_bool(initial);
  return f;
}

// Any text but the empty one.
inline InputFieldValue name_input_field(const MessageEntry& label, WString initial) {
  InputFieldValue f;
  f.set_text(catalogue_text(label));
  f.kind = kFieldRestrictedText;
  f.excluded_texts.push_back_copy(WString());
  f.parse_text(std::move(initial));
  return f;
}

// true for OK; the fields then hold the answers.
inline bool ask_input_fields(DialogService& dialogs, const MessageEntry& title, InputFieldArray& fields,
                             WString message = WString()) {
  wxInputDialog dialog(nullptr, dialogs, to_wx_string(catalogue_text(title)), &fields, std::move(message), false);
  return dialogs.show_modal(dialog) == wxID_OK;
}
