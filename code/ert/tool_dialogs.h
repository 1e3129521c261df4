#pragma once
// The small questions the ERT tool windows ask: a form of fields with a
// catalogue title, a choice field, and a file chooser giving the path and
// the chosen filter.
#include <cstdint>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/input_dialog.h"

class wxWindow;

// true when the user pressed OK; the fields then hold the answers.
bool show_fields(wxWindow* parent, const MessageEntry& title, InputFieldArray& fields);
// A choice among the given texts, the first one chosen.
InputFieldValue choice_field(const MessageEntry& label, const WStringArray& choices);
// The position of the chosen text in the list (the first equal one), -1
// when it is not there.
int64_t chosen_index(const InputFieldValue& field);
// "Choose the file name" with the filter; false when cancelled.
bool ask_file(wxWindow* parent, const char16_t* filter, long style, WString& path, int& filter_index);
