#pragma once
// wxRootListTool, the "Action Tool": the launcher of the program's project
// actions, in groups of buttons three to a row. An entry whose condition
// fails leaves an empty cell so the others keep their places. Entries that
// open something over the list close its frame first (the load entries only
// after a confirmed chooser); the list keeps no data and is rebuilt each
// time it opens.
#include <vector>

#include <wx/menu.h>

#include "code/wxvtkpanel/nodes/ui/glob_ed_act_tool.h"
#include "core/wstring.h"

class dv_GUIPanel_Root;
class wxButton;
class wxScrolledWindow;

class wxRootListTool : public wxGlobEditTool {
 public:
  wxRootListTool(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_Root* owner, ToolSlot* slot);

  // The cells, row by row; null for an empty cell.
  std::vector<std::vector<wxButton*>> rows;

  // "Recent Files": the menu of the paths under "RecentERT", or, when the
  // list is empty, one disabled item "None" (and false); the paths stay in
  // recent_paths, item i carrying recent_ids[i].
  bool build_recent_menu(wxMenu& menu);
  // The item chosen from that menu: closes the frame and opens its path,
  // taken from the list (a label would have lost its '&').
  void open_recent_item(int id);
  void on_online_manual();

  WStringArray recent_paths;
  std::vector<int> recent_ids;

 private:
  dv_GUIPanel_Root* home = nullptr;
};
