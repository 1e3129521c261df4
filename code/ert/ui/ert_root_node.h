#pragma once
// The ERT project root (node type 42): holds one survey as the project's
// live data (ErtProjectData), creates the project's child nodes, saves and
// restores itself in scene documents with a project data file beside the
// scene file, writes the project file on "Save As...", lends its node grid
// to the mesh and model views and keeps the project log. The project-root
// base gives the standing widgets, the centre button, "Save As...", the
// node grid with its Grid child; this class lends it the mesh.
//
// Every ERT node and tool finds its root on every access with
// find_ert_root and borrows the data; nothing keeps a pointer to them.
#include <cstdint>

#include "code/ert/ert_node_creators.h"
#include "code/ert/ert_project_data.h"
#include "code/ert/run_options.h"
#include "code/ert/ui/topography_nodes.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_choice.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/widgets/ui/dvt_pov.h"
#include "code/wxvtkpanel/nodes/ui/glob_ed_act_tool.h"
#include "code/view3d/ui/project_root.h"

class NodeTypeRegistry;
class ToolRegistry;

class dv_GUIPanel_ErtRoot : public dv_GUIPanel_RootTemplate, public TopographyLayerOwner {
 public:
  explicit dv_GUIPanel_ErtRoot(wxWindow* parent_window);
  ~dv_GUIPanel_ErtRoot() override;

  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void update_view() override;
  // data: null or an ErtDataset, which the caller keeps.
  void set_source_data(void* data) override;
  void build_panel() override;
  void build_pipeline() override;

  // Writes the project file at path, then the scene document of this node
  // beside it (same folder and name, ".json", without a data file), then
  // puts path first in "RecentERT"; stops with false at the first failure.
  bool save_project_file(WString path) override;
  // The node grid: points per axis, the mesh node of grid point (i, j, k)
  // and its coordinates.
  void get_grid_size(uint64_t& ni, uint64_t& nj, uint64_t& nk) override;
  uint64_t get_grid_point_index(uint64_t i, uint64_t j, uint64_t k) override;
  void get_grid_point(uint64_t index, double& x, double& y, double& z) override;
  // The grid is the mesh's: rebuilt when the mesh is newer than it.
  uint32_t grid_data_stamp() const override { return data.mesh_stamp; }
  // The project file keeps the electrodes, measurements, topography and mesh.
  uint32_t saved_parts_stamp() const override;
  // The topography layer table the topography nodes show.
  SurfaceSet& topography_layers() override { return data.topography; }
  uint32_t topography_stamp() override { return data.topography_stamp; }

  void update_foreground_box();

  // A model view (kind of ert_project_data.h; index for entity views) below
  // this root.
  bool find_model_node(int kind, int64_t index);
  // Creates it under the mesh-and-model node unless it exists.
  void ensure_model_node(int kind, int64_t index);
  // Every model view the mesh's values call for.
  void ensure_model_nodes();

  // The context menu (code/ert/data_checks/ert_root_menu.cpp): "Save
  // As...", the data-changing entries while no processing window is open,
  // "Show Log", "Show Project Info", a separator and the Run entries.
  void fill_context_menu(wxMenu& menu) override;
  // The Run entries, only while no processing window is open.
  void add_run_menu(wxMenu& menu);
  void on_rototranslation();
  void on_show_log();
  void on_show_project_info();
  void on_run_sequence_generation();
  void on_run_multisource_sequence_generation();
  void on_run_mesh_generation();
  void on_run_inversion();
  void on_run_forward_model();
  void on_run_sensitivity();
  // Asks whether duplicated topography points (closer than 1 mm) should be
  // thinned out; true whatever the answer (the mesh window opens).
  static bool check_topography_duplicates(dv_GUIPanel_ErtRoot* root);

  ErtProjectData data;
  // Kept for the processing windows.
  uint8_t option_flags[7] = {0, 0, 0, 0, 1, 0, 0};
  DoubleArray sensitivity_values;
  WString output_folder;
  ErtRunOptions run_options;  // the solver runs' switches and sensitivity options
  bool suppress_data_file = false;  // set only while save_project_file writes the scene document
  // One open tool per kind.
  ToolSlot processing_slot;
  ToolSlot spare_slots[3];
  ToolSlot electrode_tool_slot;
  ToolSlot measurements_tool_slot;
  ToolSlot topography_tool_slot;
  ToolSlot model_tool_slot;

  // The project's favourite points of view (record "favpov").
  dvt_Pov favourite_views;
  // The classification page, shown below an injection job.
  dvt_Tab tab;
  dvt_Combo classification;
  dvt_Check accepted;
  dvt_Edit reason_not_accepted;
  dvt_Value noise_percent;
  dvt_Value removed_for_potential;
  dvt_Value removed_for_current;
  dvt_Value removed_for_geometric_factor;
  dvt_Value removed_for_apparent_resistivity;
  dvt_Value removed_percent;
  dvt_Edit reason_removed_percent;
  dvt_Check gradient_verified;

 private:
  // The rest of the panel goes on its second page: panel and row are moved there.
  void build_classification_page(wxWindow*& panel, wxSizer*& row);
  // The base's project path follows the data's source path.
  void adopt_source_path();
  // After the table was replaced: its first layer and a node per layer.
  void ensure_topography_nodes();
};

// What a model view (type 79, tagged "dv_GUIPanel_ER_Model") tells its
// root: the model class derives from it and takes kind and index from the
// ModelNodeKey it is created with.
class ErtModelView {
 public:
  virtual ~ErtModelView() = default;
  ModelNodeKey model_key;
};

// The ERT root of a node (the node itself or its nearest tagged ancestor);
// null when there is none.
dv_GUIPanel_ErtRoot* find_ert_root(BoxGUI* node);

// The root's derived per-quadrupole values, recomputed first when the
// electrodes or quadrupoles changed since they were last computed.
const DerivedDataCache& refresh_quad_derived_values(dv_GUIPanel_ErtRoot* root);

// Appends one dated entry per text to the root's project log (texts consumed).
void append_project_log(dv_GUIPanel_ErtRoot* root, WStringArray texts);

// ensure_model_nodes on the root of any node below it.
void ensure_model_nodes(BoxGUI* node);

// Registers the class for node type 42.
void register_ert_root_node(NodeTypeRegistry& node_types);
