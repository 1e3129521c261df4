#pragma once
// wxErtElecEditTool: the action window of an ERT project's electrodes, five
// buttons each running one action: open the electrode table or the group
// editor, merge electrodes that lie too close together, import electrodes
// (XYZ, data files, KML, conversion tables) and export them (XYZ, 5-column
// XYZ, KML). Every completed action closes the window; the matching and the
// methods are in electrode_import.h.
#include <wx/button.h>

#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"
#include "core/wstring.h"

class ToolRegistry;
class dv_GUIPanel;
class dv_GUIPanel_ErtRoot;
struct ElectrodeTable;

enum class ElectrodeToolButton : int { kTable, kCreateEdit, kRemoveDuplicated, kImport, kExport, kCount };

class wxErtElecEditTool : public wxErtEditTool_ {
 public:
  wxErtElecEditTool(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root, ToolSlot* slot);

  wxButton* button(ElectrodeToolButton which) const { return buttons_[static_cast<int>(which)]; }

  void on_table();
  void on_create_edit();
  void on_remove_duplicated();
  void on_import();
  void on_export();

 private:
  dv_GUIPanel_ErtRoot* ert_root() const;
  // The file's electrodes by the chosen filter into table; false (silently,
  // or after the reader's own message) when the file gave none.
  bool read_electrodes(int filter, const WString& path, ElectrodeTable& table);
  bool read_kml(const WString& path, ElectrodeTable& table);
  void export_kml(const WString& path);
  // Electrode and measurement stamps, the root's update, the frame closed.
  void finish_edit();

  wxButton* buttons_[static_cast<int>(ElectrodeToolButton::kCount)] = {};
};

// Opens the electrode tool of node's project in its frame, one per project.
void open_electrode_edit_tool(dv_GUIPanel* node, dv_GUIPanel_ErtRoot* root);
// Registers the opener as the tool of its ERT nodes.
void register_electrode_tool(ToolRegistry& tools);
