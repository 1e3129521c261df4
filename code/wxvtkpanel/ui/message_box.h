#pragma once
// Message boxes with the catalogue's button labels, shown through the dialog
// service.
#include <string_view>

#include "core/wstring.h"

class DialogService;

// A modal message box without parent window. style: the toolkit's wxOK,
// wxCANCEL, wxYES_NO, icon and centring bits. Returns wxYES, wxNO or wxOK for
// those buttons and wxCANCEL for anything else (Cancel, the close box).
// Main thread only: called on another thread it hands the box to the main
// thread and returns wxCANCEL at once.
long show_message_box(DialogService& dialogs, std::u16string_view text, std::u16string_view caption, long style);
long show_message_box(DialogService& dialogs, const WString& text, const WString& caption, long style);

// The box captioned "Message" with an OK button, centred: how the program
// reports an error or a notice. From another thread the box is handed to the
// main thread and shown there; the caller does not wait.
void show_message(DialogService& dialogs, std::u16string_view text);
void show_message(DialogService& dialogs, const WString& text);

