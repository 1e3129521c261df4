/*
 * Three independent helpers of the tool windows: launch buttons placed in a sizer, a menu that
 * either opens the tools or gains an entry for them, and the row half of a grid's selection.
 */
#include "code/geotech/ui/tool_windows.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/nodes/ui/glob_ed_act_tool.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "generated/i18n/catalog/start_tools_and_tool_menus.h"

void add_tool_buttons(GlobEdActTool* tool, std::initializer_list<ToolButton> buttons) {
  for (const ToolButton& b : buttons) {
    auto* button = new wxButton(tool, wxID_ANY, to_wx_string(std::u16string_view(tr(*b.caption))));
    tool->row_sizer->Add(button, wxSizerFlags(0).Expand().Border(wxALL, 5));
    next_sizer_row(tool->row_sizer);
    // The handler keeps its own copy of the action, because the initializer list is gone by the
    // time of a click.
    button->Bind(wxEVT_BUTTON, [action = b.action](wxCommandEvent&) { action(); });
  }
}

void offer_tools_entry(wxMenu& menu, const std::function<void()>& open_tools) {
  if (menu.GetMenuItemCount() == 0) {
    open_tools();
    return;
  }
  const int id = wxWindow::NewControlId();
  menu.Append(id, to_wx_string(std::u16string_view(tr(msg_tools))), wxEmptyString);
  // open_tools is copied for the same reason, and the id limits the handler to this entry.
  menu.Bind(wxEVT_MENU, [open_tools](wxCommandEvent&) { open_tools(); }, id);
}

Int64Array selected_grid_rows(wxGrid* grid) {
  UInt64Array rows, columns;
  get_grid_selection(grid, rows, columns);
  Int64Array listed;
  for (uint64_t i = 0; i < rows.count; ++i) listed.push_back(static_cast<int64_t>(rows.data[i]));
  return listed;
}
