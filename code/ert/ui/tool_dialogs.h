#pragma once
// The small questions the ERT tool windows ask: a form of fields with a
// catalogue title, choice and number fields, and a file chooser giving the
// path and the chosen filter.
#include <cstdint>

#include <wx/string.h>

#include "code/i18n/catalogue_text.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/input_dialog.h"

class DialogService;
class wxWindow;

// A catalogue entry's text in the current language for a window.
wxString wx_text(const MessageEntry& entry);
// true when the user pressed OK; the fields then hold the answers.
bool show_fields(DialogService& dialogs, wxWindow* parent, const MessageEntry& title, InputFieldArray& fields);
// A choice among the given texts, the first one chosen.
InputFieldValue choice_field(const MessageEntry& label, const WStringArray& choices);
// A number field with its label and first value.
InputFieldValue real_field(const WString& label, double value);
// The position of the chosen text in the list (the first equal one), -1
// when it is not there.
int64_t chosen_index(const InputFieldValue& field);
// "Choose the file name" with the filter; false when cancelled.
bool ask_file(DialogService& dialogs, wxWindow* parent, const char16_t* filter, long style, WString& path,
              int& filter_index);
