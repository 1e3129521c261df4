#pragma once
// The registry keys of the program-level windows and actions that nodes and
// the main window call and that code/app provides (compose_program registers
// them): the update check, the language change and the windows of the Home
// node's tool list.
#include "code/wxvtkpanel/nodes/program_services.h"
#include "core/wstring.h"
#include "generated/i18n/catalog/start_tools_and_tool_menus.h"

class wxWindow;

// The update check; silent: the daily check of the main window's first tick.
// caller: a window inside the main window (the restart asks over it and
// closes it).
inline constexpr ToolKey<void(wxWindow* caller, bool silent)> kUpdateCheckTool{"update check"};
// The language change with its question, settings save and restart of the
// main window that holds caller.
inline constexpr ToolKey<void(wxWindow* caller, unsigned language_index)> kLanguageChangeTool{"language change"};
// "Batch Processing" and "Data Converter", each modal on parent.
inline constexpr ToolKey<void(wxWindow* parent)> kBatchProcessingWindow{
    "batch processing window", {.label = &msg_batch_processing}};
inline constexpr ToolKey<void(wxWindow* parent)> kConverterPluginsWindow{
    "data converter window", {.label = &msg_data_converter}};
// "File Operations", modal on parent: the output file it wrote, empty after
// a cancel.
inline constexpr ToolKey<WString(wxWindow* parent)> kFileOperationsWindow{
    "file operations window", {.label = &msg_file_operations}};
// Shows a node's panel in the node pane of the main window that holds it
// (the Home page on its first tick); nothing outside a main window.
inline constexpr ToolKey<void(wxWindow* panel)> kShowNodePanel{"show node panel"};
