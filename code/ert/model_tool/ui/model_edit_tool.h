#pragma once
// wxErtModelEditTool: the model tool of an ERT project, a column of buttons
// each running one action on the project's mesh and model (show, clone,
// clean, delete, import, export, set a value in a region, analyse, add
// views to the model node that opened it). Every action that changes the
// project renews its model stamp (the structure too when the whole record
// was replaced or emptied), closes the tool's frame and asks the root for an
// update; the computing is in the toolkit-free files beside this one, the
// tool only asks the dialogs.
#include <cstdint>

#include <wx/button.h>

#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "core/dyn_array.h"
#include "core/wstring.h"
#include "generated/i18n/catalog/volume_analysis_and_anomalies.h"

class ToolRegistry;
class dv_GUIPanel;
class dv_GUIPanel_ErtRoot;
struct MeshModel;
struct RunSettings;

// The buttons, in their order.
enum class ModelToolButton : int {
  kShowEntity, kSetTo, kClone, kNegativeIp, kVolumeAnalysis, kReport2D, kDelete, kImport, kExport,
  kAddSection, kAddFenceSection, kAddIsosurface, kAddVolume, kCount
};

// What other parts of the program bring to the tool, registered with the
// program's tool registry at start-up. The 2D report: whether it can show
// the project (its electrodes on one regular line) and showing it modally
// for kind 0 (resistivity) or 1 (IP); without both the "2D Report" button
// is never offered. (The project's data summary after an import is
// kShowDataSummary of code/ert/ert_tool_openers.h.)
inline constexpr ToolKey<bool(dv_GUIPanel_ErtRoot* root)> kReport2dOffered{"ERT 2D report offered"};
inline constexpr ToolKey<void(wxWindow* parent, dv_GUIPanel_ErtRoot* root, int kind)> kShowReport2d{
    "ERT 2D report", {.label = &msg_2d_report, .art = "wxART_LIST_VIEW"}};


class wxErtModelEditTool : public wxErtEditTool_ {
 public:
  wxErtModelEditTool(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root, ToolSlot* slot);

  void update_view() override {}

  // The button of an action; null when the action is not offered.
  wxButton* button(ModelToolButton which) const { return buttons_[static_cast<int>(which)]; }

  void on_show_entity();
  void on_volume_set();
  void on_clone_model();
  void on_negative_ip_removal();
  void on_volume_analysis();
  void on_2d_report();
  void on_delete();
  void on_import();
  void on_export();
  // A view of the model node (a type of kModelViewOffers).
  void on_add_view(int type);

  // The dialogs the actions share. Cancel gives false (or empty values).
  bool ask_entity_name(WString& name);
  // index as model_quantities.h describes it; in import mode its "New"
  // entry adds a zero entity, which stays whatever follows.
  bool choose_model_target(MeshModel& model, int64_t& index, bool import_mode, bool& foreground_only);
  DoubleArray choose_clone_source(const RunSettings& settings, const MeshModel& model);

 private:
  dv_GUIPanel_ErtRoot* ert_root() const;
  bool model_present() const;
  bool offered(ModelToolButton which) const;
  // The end of every change: stamps (the structure too when asked), the
  // frame closed, the root's update.
  void finish_edit(bool structure);
  void close_frame();
  // The owner when it is an ERT model node, else null.
  dv_GUIPanel* model_owner() const;
  bool import_table_values(int way, const WString& path);
  bool set_in_region(int method, int64_t target, double value);

  wxButton* buttons_[static_cast<int>(ModelToolButton::kCount)] = {};
};

// Opens the model tool of node's project in its frame, one per project.
void open_model_edit_tool(dv_GUIPanel* node, dv_GUIPanel_ErtRoot* root);
// Registers the opener as the tool of its ERT nodes.
void register_model_tool(ToolRegistry& tools);
