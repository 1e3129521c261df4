#pragma once
// The registry keys of the program-level windows and actions that nodes and
// the main window call and that code/app provides (compose_program registers
// them): the update check, the language change and the windows of the Home
// node's tool list.
#include "code/wxvtkpanel/program_services.h"
#include "core/wstring.h"

class wxWindow;

// The update check; silent: the daily check of the main window's first tick.
inline constexpr ToolKey<void(bool silent)> kUpdateCheckTool{"update check"};
// The language change with its question, settings save and restart.
inline constexpr ToolKey<void(unsigned language_index)> kLanguageChangeTool{"language change"};
// "Batch Processing" and "Data Converter", each modal on parent.
inline constexpr ToolKey<void(wxWindow* parent)> kBatchProcessingWindow{"batch processing window"};
inline constexpr ToolKey<void(wxWindow* parent)> kConverterPluginsWindow{"data converter window"};
// "File Operations", modal on parent: the output file it wrote, empty after
// a cancel.
inline constexpr ToolKey<WString(wxWindow* parent)> kFileOperationsWindow{"file operations window"};
// Shows a node's panel in the node pane of the main window that holds it
// (the Home page on its first tick); nothing outside a main window.
inline constexpr ToolKey<void(wxWindow* panel)> kShowNodePanel{"show node panel"};
