#pragma once
// The 2D matrix node (node type 13): a MatrixRecord2D shown as two VTK grids
// (centres with point scalars, corners with cell scalars) and the colour
// source of its views: the matrix view (type 14, below) and the contour
// view (type 15, matrix_contour.h). On creation it adds a colour scale and
// a matrix view; neither it nor its views write a scene record.
#include <vtkSmartPointer.h>

#include "code/objects/matrix/ui/matrix2d_grids.h"
#include "code/objects/matrix/matrix2d_model.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/nodes/ui/dv_gui_panel_color.h"

class NodeTypeRegistry;
class vtkActor;
class vtkDataSetMapper;

class dv_GUIPanel_Matrix2D : public dv_GUIPanel_Color, public Matrix2DModel {
 public:
  explicit dv_GUIPanel_Matrix2D(wxWindow* parent_window);
  ~dv_GUIPanel_Matrix2D() override;

  // A MatrixRecord2D; null changes nothing. A point table that does not fit
  // its counts gives the empty matrix.
  void set_source_data(void* data) override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;

  bool has_cell_scalars() override { return show_as_cell.get_value(); }
  double get_range_min() override { return data_min; }
  double get_range_max() override { return data_max; }
  vtkDataSet* get_point_data_set() override;
  vtkDataSet* get_cell_data_set() override;
  vtkMapperCollection* get_mapper_collection() override;
  DoubleArray get_scalar_values() override;

  // The "View as Matrix" and "View as Contour" buttons.
  dv_GUIPanel* add_matrix_view();
  dv_GUIPanel* add_contour_view();

  WStringArray info_lines;
  Matrix2DGrids grids;
  dvt_Check show_as_cell;

 private:
  // The grids anew from the matrix, the ranges from its values.
  void build_grids();
};

class dvp_Matrix2D_Matrix : public dv_GUIPanel {
 public:
  explicit dvp_Matrix2D_Matrix(wxWindow* parent_window);
  ~dvp_Matrix2D_Matrix() override;

  void update_view() override;
  void build_panel() override;
  void build_pipeline() override;
  void destroy_view() override;

  dvt_Transparency transparency;
  vtkSmartPointer<vtkDataSetMapper> mapper;
  vtkSmartPointer<vtkActor> actor;
};

// Registers the 2D matrix, contour and section-matrix nodes (types 13 to
// 15, 21 and 22) with the node-type registry.
void register_matrix2d_nodes(NodeTypeRegistry& node_types);
