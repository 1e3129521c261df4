#pragma once
// "Data converter": picks one of the converter plug-ins beside the program
// (asking for its name when there are several), asks for instrument files
// and has the plug-in convert each of them, reporting each failure with the
// plug-in's message, then "Done".
#include "core/wstring.h"

class DialogService;
class wxWindow;

// program_folder: the folder of the running program, where the plug-ins are.
// Every question and report goes through dialogs.
void load_converter_plugins(wxWindow* parent, DialogService& dialogs, const WString& program_folder);
