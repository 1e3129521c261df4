#pragma once
// What the injection job's tool windows share: a column of launch buttons,
// the "Tools" entry of the nodes' context menus and the rows of a grid's
// selection.
#include <functional>
#include <initializer_list>

#include "code/i18n/message_entry.h"
#include "core/dyn_array.h"

class GlobEdActTool;
class wxGrid;
class wxMenu;

struct ToolButton {
  const MessageEntry* caption;
  std::function<void()> action;
};
// One button per row of the tool's layout, each running its action.
void add_tool_buttons(GlobEdActTool* tool, std::initializer_list<ToolButton> buttons);

// The scene tree asks with an empty menu and pops it up only when it is no
// longer empty: then the tools open at once. A menu that already holds
// entries gets a "Tools" entry instead.
void offer_tools_entry(wxMenu& menu, const std::function<void()>& open_tools);

// The rows that hold selected cells (the cursor cell counts), ascending,
// without repeats.
Int64Array selected_grid_rows(wxGrid* grid);
