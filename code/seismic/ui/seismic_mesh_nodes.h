#pragma once
// The mesh and model of a seismic project in the scene. "Mesh and Model"
// (node type 55) generates the mesh, exports it with its model as XYZ text,
// adds the derived-property nodes and holds the settings forms (the
// arrival-time settings among them) and the display nodes; "Mesh" (58) draws the root's node grid as a wireframe, its
// outline or surfaces; the model nodes (59-67) show one quantity per cell
// as a 3D model (seismic_model_view.h). All of them read the root's parts
// on each use and keep none.
#include <cstdint>

#include <vtkSmartPointer.h>

#include "code/ert/ui/mesh_nodes.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d_base.h"
#include "code/seismic/seismic_model_view.h"
#include "code/seismic/seismic_node_creators.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "core/change_stamp.h"

class NodeTypeRegistry;
class vtkActor;
class vtkDataSetMapper;
class vtkOutlineFilter;

class dv_GUIPanel_SR_MeshModel : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_SR_MeshModel(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}

  void build_panel() override;

  void on_generate_mesh();
  void on_export_xyz();
  void on_show_modulus();

  bool modulus_nodes_shown = false;
};

class dv_GUIPanel_SR_Mesh : public MeshAppearanceNode {
 public:
  explicit dv_GUIPanel_SR_Mesh(wxWindow* parent_window);

  void build_pipeline() override;
  void update_view() override;
  void destroy_view() override;

  vtkSmartPointer<vtkOutlineFilter> outline;
  vtkSmartPointer<vtkDataSetMapper> mapper;
  vtkSmartPointer<vtkActor> actor;
  uint32_t stamp = new_change_stamp();
};

// One quantity of the model per cell (property_code: SeismicQuantity).
class dv_GUIPanel_SR_Model : public dv_GUIPanel_Matrix3D_Base {
 public:
  dv_GUIPanel_SR_Model(wxWindow* parent_window, int code);

  // The base's contour group is not shown.
  void define_properties() override;
  void build_panel() override;
  void update_view() override;

  // Fills the base's model from the root's grid and rebuilds the display.
  void refresh_model();

  // 0: the first update fills the model, also for a node added after the
  // model's last change.
  uint32_t stamp = 0;
  int property_code = kQuantityVs;
};

#define SEISMIC_MODEL_NODE(name, code)                                                       \
  class name : public dv_GUIPanel_SR_Model {                                                  \
   public:                                                                                    \
    explicit name(wxWindow* parent_window) : dv_GUIPanel_SR_Model(parent_window, code) {}     \
  };
SEISMIC_MODEL_NODE(dv_GUIPanel_SR_Model_Vs, kQuantityVs)
SEISMIC_MODEL_NODE(dv_GUIPanel_SR_Model_Vp, kQuantityVp)
SEISMIC_MODEL_NODE(dv_GUIPanel_SR_Model_D, kQuantityDensity)
SEISMIC_MODEL_NODE(dv_GUIPanel_SR_Model_G, kQuantityShearModulus)
SEISMIC_MODEL_NODE(dv_GUIPanel_SR_Model_K, kQuantityBulkModulus)
SEISMIC_MODEL_NODE(dv_GUIPanel_SR_Model_V, kQuantityPoissonRatio)
SEISMIC_MODEL_NODE(dv_GUIPanel_SR_Model_L, kQuantityLameFirst)
SEISMIC_MODEL_NODE(dv_GUIPanel_SR_Model_E, kQuantityYoungModulus)
SEISMIC_MODEL_NODE(dv_GUIPanel_SR_Model_M, kQuantityPWaveModulus)
#undef SEISMIC_MODEL_NODE

// Types 55, 58 and 59 to 67.
void register_seismic_mesh_nodes(NodeTypeRegistry& node_types);
