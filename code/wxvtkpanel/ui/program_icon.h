#pragma once
// The program's icon, drawn in code (the program ships no icon resources):
// the main window and every tool frame and dialog show it.
#include <wx/icon.h>

const wxIcon& program_icon();
