#pragma once
// Point sets handed over as tables of numbers: the 2D plot (node type 6,
// one curve per matrix column) and the 3D point set (node type 7: x, y, z
// and value columns) with its four views: points (8), a line (9), a
// triangulated surface (10) and spheres (11). None of them writes a scene
// record.
#include <vector>

#include <vtkSmartPointer.h>

#include "code/objects/point_sets/ui/point_set_pipeline.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_choice.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/nodes/ui/dv_gui_panel_color.h"
#include "core/wstring.h"

class NodeTypeRegistry;
class vtkActor;
class vtkCompositePolyDataMapper2;
class vtkDataObject;
class vtkDelaunay2D;
class vtkLoopSubdivisionFilter;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkSplineFilter;
class vtkTransform;
class vtkTubeFilter;
class vtkXYPlotActor;

// The record of node type 7.
struct Point3DRecord {
  WString name;
  Matrix matrix;  // rows = points: x, y, z, values...
  WStringArray text_lines;
};

class dv_GUIPanel_Point2D : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_Point2D(wxWindow* parent_window);
  ~dv_GUIPanel_Point2D() override;

  void update_view() override;
  // A Matrix (rows = samples, columns = curves); null changes nothing.
  void set_source_data(void* data) override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;
  void destroy_view() override;

  Matrix curves;
  dvt_Color colour;
  dvt_Check show_points;
  dvt_Check show_lines;
  dvt_Check reverse_x;
  dvt_Check reverse_y;
  vtkSmartPointer<vtkXYPlotActor> plot;
  std::vector<vtkSmartPointer<vtkDataObject>> curve_inputs;

 private:
  // One plot input per column of the curve table, coloured in turn.
  void build_curves();
};

class dv_GUIPanel_Point3D : public dv_GUIPanel_Color {
 public:
  explicit dv_GUIPanel_Point3D(wxWindow* parent_window);
  ~dv_GUIPanel_Point3D() override;

  void update_view() override;
  // A Point3DRecord; null changes nothing.
  void set_source_data(void* data) override;
  void build_panel() override;
  void build_pipeline() override;

  // Fills the VTK data and the colour range once, when they do not hold
  // the matrix yet (views call it before they read the data).
  void ensure_points();

  Matrix matrix;
  Point3DColumns columns;
  WStringArray text_lines;
  PointSetData data;
  bool data_filled = false;  // the data hold the matrix
};

// What every view shares: the point set above it, its transparency,
// "Use Colormap" and colour.
class Point3DView {
 public:
  virtual ~Point3DView() = default;

  dvt_Transparency transparency;
  dvt_Check use_colour_map;
  dvt_Color colour;

 protected:
  void define_common();
  // Visibility, the transform, opacity and colouring of actor (by the
  // scalars only while the set has a value per point); polydata takes the
  // scalars then. false when the node is hidden (the actor removed).
  bool show_common(dv_GUIPanel& node, vtkActor* actor, vtkPolyData* polydata);
};

// The point set above a view (its nearest tree node), when it is one.
dv_GUIPanel_Point3D* find_point_set(const BoxGUI* view);

class dvp_Points3D_Point : public dv_GUIPanel_Color, public Point3DView {
 public:
  explicit dvp_Points3D_Point(wxWindow* parent_window);
  ~dvp_Points3D_Point() override;

  void update_view() override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;
  void destroy_view() override;

  dvt_Slider size;
  vtkSmartPointer<vtkPolyData> polydata;
  vtkSmartPointer<vtkPolyDataMapper> mapper;
  vtkSmartPointer<vtkActor> actor;
};

class dvp_Points3D_Line : public dv_GUIPanel, public Point3DView {
 public:
  explicit dvp_Points3D_Line(wxWindow* parent_window);
  ~dvp_Points3D_Line() override;

  void update_view() override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;
  void destroy_view() override;

  dvt_Check tube;
  dvt_Slider width;
  dvt_Slider smoother;
  vtkSmartPointer<vtkPolyData> polydata;
  vtkSmartPointer<vtkSplineFilter> spline;
  vtkSmartPointer<vtkTubeFilter> tube_filter;
  vtkSmartPointer<vtkPolyDataMapper> mapper;
  vtkSmartPointer<vtkActor> actor;
};

class dvp_Points3D_Surf : public dv_GUIPanel, public Point3DView {
 public:
  explicit dvp_Points3D_Surf(wxWindow* parent_window);
  ~dvp_Points3D_Surf() override;

  void update_view() override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;
  void destroy_view() override;

  dvt_Check wireframe;
  dvt_Slider width;
  dvt_Slider smoother;
  dvt_Combo direction;
  vtkSmartPointer<vtkPolyData> polydata;
  vtkSmartPointer<vtkTransform> projection;
  vtkSmartPointer<vtkDelaunay2D> triangulation;
  vtkSmartPointer<vtkLoopSubdivisionFilter> subdivision;
  vtkSmartPointer<vtkPolyDataMapper> mapper;
  vtkSmartPointer<vtkActor> actor;
};

class dvp_Points3D_Sphere : public dvp_Points3D_Point {
 public:
  explicit dvp_Points3D_Sphere(wxWindow* parent_window);
  ~dvp_Points3D_Sphere() override;

  void update_view() override;
  void define_properties() override;
  void build_pipeline() override;
  void destroy_view() override;

  SphereBlocks spheres;
  vtkSmartPointer<vtkCompositePolyDataMapper2> sphere_mapper;
  double applied_size = 0;
  uint64_t rebuild_count = 0;  // sphere rebuilds after the first build
};

// Registers node types 6 to 11 with the node-type registry.
void register_point_set_nodes(NodeTypeRegistry& node_types);
// The 2D matrix nodes (register_matrix2d_nodes) and the point-set nodes
// (types 6 to 11, 13 to 15, 21 and 22), with who creates them.
void register_matrix_point_nodes(NodeTypeRegistry& node_types);
