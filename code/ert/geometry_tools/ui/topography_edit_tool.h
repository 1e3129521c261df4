#pragma once
// wxErtTopoEditTool: the topography tool of an ERT project, a column of
// buttons each running one action on the project's topography: import
// (delimited text or data files), decimate, crop, rototranslate, transfer
// the terrain elevation to the electrodes, delete, export, and drape an
// image or a map on the first topography layer. Every action that changes
// data renews the changed parts' stamps, closes the tool's frame and asks
// the root for an update; the computing is in topography_edits.h.
#include <wx/button.h>

#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"
#include "core/wstring.h"

class ToolRegistry;
class dv_GUIPanel;
class dv_GUIPanel_ErtRoot;
struct SurfaceSet;

enum class TopographyToolButton : int {
  kImport, kDecimate, kCrop, kRototranslation, kUpdateElectrodeZ, kDelete, kExport, kAttachImage, kAttachMapImage,
  kCount
};

class wxErtTopoEditTool : public wxErtEditTool_ {
 public:
  wxErtTopoEditTool(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root, ToolSlot* slot);

  // The button of an action; null when the action is not offered.
  wxButton* button(TopographyToolButton which) const { return buttons_[static_cast<int>(which)]; }

  void on_import();
  void decimate_topography();
  void on_crop();
  void on_rototranslate();
  void on_update_electrode_z();
  void on_delete();
  void on_export();
  void on_attach_image();
  void on_attach_map_image();

 private:
  dv_GUIPanel_ErtRoot* ert_root() const;
  // The imported set of one file; false when the import ends there.
  bool read_table_route(const WString& path, SurfaceSet& imported);
  bool read_text_route(const WString& path, SurfaceSet& imported);
  void attach(bool map);
  // The topography stamp (and electrode and measurement stamps when asked),
  // the frame closed, the root's update.
  void finish(bool electrodes);

  wxButton* buttons_[static_cast<int>(TopographyToolButton::kCount)] = {};
};

// Opens the topography tool of node's project in its frame, one per project.
void open_topography_edit_tool(dv_GUIPanel* node, dv_GUIPanel_ErtRoot* root);
// Registers the opener as the tool of its ERT nodes.
void register_topography_tool(ToolRegistry& tools);
