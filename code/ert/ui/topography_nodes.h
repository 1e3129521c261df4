#pragma once
// The topography of a project (ERT or seismic) in the 3D view: a group node
// with one node per layer of the root's topography layer table, each layer
// shown as a point cloud and as a triangulated, optionally smoothed
// surface, plus stand-alone point and surface views of the layer above
// them. The nodes only read the table; a project root offers it through
// TopographyLayerOwner.
#include <cstdint>

#include <vtkSmartPointer.h>

#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/objects/topo_layer_settings.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "core/change_stamp.h"
#include "core/json.h"

struct SurfaceSet;
class NodeTypeRegistry;
class vtkActor;
class vtkAlgorithm;
class vtkCellArray;
class vtkDelaunay2D;
class vtkLoopSubdivisionFilter;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkPolyVertex;

// What a project root lends its topography nodes.
class TopographyLayerOwner {
 public:
  virtual ~TopographyLayerOwner() = default;
  virtual SurfaceSet& topography_layers() = 0;
  virtual uint32_t topography_stamp() = 0;
};

// The layer table of the project root of node; null without one.
TopographyLayerOwner* find_topography_owner(BoxGUI* node);

class dv_GUIPanel_SR_Topo : public dv_GUIPanel {
 public:
  using dv_GUIPanel::dv_GUIPanel;
  void build_panel() override;
  // Keeps one layer node per layer when the table changes.
  void update_view() override;
  void fill_context_menu(wxMenu& menu) override;
  void on_add_layer();
  // Gives an empty table its first layer, every layer without a node its
  // node, and removes the nodes of layers the table no longer has; also when
  // the root's table was replaced after this node was built. true when a
  // layer or a node was added or removed.
  bool ensure_layer_nodes();

  uint32_t layers_stamp = new_change_stamp();  // the table this node's children follow

 private:
  // Deletes the layer nodes whose index is not below layer_count.
  bool remove_surplus_layer_nodes(uint64_t layer_count);
};

// The surface pipeline shared by the layer node and the surface node.
struct LayerSurfacePipeline {
  vtkSmartPointer<vtkPolyData> data;
  vtkSmartPointer<vtkDelaunay2D> triangulation;
  vtkSmartPointer<vtkLoopSubdivisionFilter> smoother;
  vtkSmartPointer<vtkPolyDataMapper> mapper;
  vtkSmartPointer<vtkActor> actor;
  void build(vtkPoints* points, vtkCellArray* vertices);
};

class dv_GUIPanel_SR_TopoLayer : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_SR_TopoLayer(wxWindow* parent_window);

  void set_source_data(void* data) override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;
  void update_view() override;
  void destroy_view() override;
  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void create_child_from_record(WString key, JsonValue& record, const WString& folder) override;
  void fill_context_menu(wxMenu& menu) override;

  void rebuild_points();
  // The layer's point count (0 without the layer).
  uint64_t layer_point_count();
  // Whether the layer's points make a surface.
  bool layer_makes_surface();

  int64_t layer_index = -1;
  uint32_t point_stamp = new_change_stamp();
  vtkSmartPointer<vtkPoints> points;
  vtkSmartPointer<vtkPolyVertex> vertex;
  vtkSmartPointer<vtkCellArray> vertices;
  vtkSmartPointer<vtkPolyData> point_data;
  vtkSmartPointer<vtkPolyDataMapper> point_mapper;
  vtkSmartPointer<vtkActor> point_actor;
  LayerSurfacePipeline surface;

  dvt_Group point_group;
  dvt_Visible point_visible;
  dvt_Transparency point_transparency;
  dvt_Color point_colour;
  dvt_Slider point_size;
  dvt_Group fill_group;
  dvt_Visible surface_visible;
  dvt_Transparency surface_transparency;
  dvt_Color surface_colour;
  dvt_Check wireframe;
  dvt_Slider line_width;
  dvt_Slider smoother;
};

// The layer node a point or surface view shows: its nearest tree ancestor,
// when that is a layer node.
dv_GUIPanel_SR_TopoLayer* viewed_layer(BoxGUI* node);

// A project root builds its topography node before its data come in: gives
// every topography node among the root's children a node per layer of the
// data. true when a layer or a node was added; the root then renews its
// topography stamp so that the new nodes read their points.
bool ensure_topography_layer_nodes(BoxGUI* root);

class dv_GUIPanel_SR_TopoLayer_Point : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_SR_TopoLayer_Point(wxWindow* parent_window);
  void build_panel() override;
  void build_pipeline() override;
  void update_view() override;
  void destroy_view() override;

  vtkSmartPointer<vtkPolyData> data;
  vtkSmartPointer<vtkPolyDataMapper> mapper;
  vtkSmartPointer<vtkActor> actor;
  dvt_Transparency transparency;
  dvt_Color colour;
  dvt_Slider point_size;
};

class dv_GUIPanel_SR_TopoLayer_Surface : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_SR_TopoLayer_Surface(wxWindow* parent_window);
  void build_panel() override;
  void build_pipeline() override;
  void update_view() override;
  void destroy_view() override;

  LayerSurfacePipeline surface;
  dvt_Transparency transparency;
  dvt_Color colour;
  dvt_Check wireframe;
  dvt_Slider line_width;
  dvt_Slider smoother;
};

void register_topography_nodes(NodeTypeRegistry& node_types);
