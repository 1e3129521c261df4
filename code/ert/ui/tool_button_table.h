#pragma once
// The column of action buttons of the ERT edit tools, declared once per tool
// as a table: which button, its catalogue text, its picture and the tool's
// action. The tool keeps each button by `which` so its state and the tests
// reach it.
#include <cstddef>
#include <functional>

#include <wx/button.h>

#include "code/i18n/message_catalog.h"

class wxSizer;
class wxWindow;

template <class Tool, class Which>
struct ToolButtonEntry {
  Which which;
  const MessageEntry& label;
  const char* art;
  void (Tool::*action)();
};

// A button in the column with its picture left of the text; a click runs
// on_click.
wxButton* add_tool_button(wxWindow* panel, wxSizer* column, const MessageEntry& label, const char* art,
                          std::function<void()> on_click);

// Adds the entry's button running the tool's action and keeps it in
// buttons at its `which`.
template <class Tool, class Which, std::size_t N>
wxButton* add_tool_button(Tool* tool, wxWindow* panel, wxSizer* column, const ToolButtonEntry<Tool, Which>& entry,
                          wxButton* (&buttons)[N]) {
  wxButton* button = add_tool_button(panel, column, entry.label, entry.art,
                                     [tool, action = entry.action] { (tool->*action)(); });
  buttons[static_cast<std::size_t>(entry.which)] = button;
  return button;
}
