#pragma once
// dv_GUIPanel_Matrix3D_Base: the base of every node that shows a 3D model of
// hexahedral cells (the 3D matrix node, the ERT and seismic model nodes).
// It holds the model (matrix3d_model.h), turns it into the two VTK grids
// (matrix3d_pipeline.h), is the colour source of the views below it and
// clips the model to the region a Delimiter child describes. Every view
// below draws get_model_output in each of its updates and keeps none of the
// model's VTK objects: clip_model replaces them all.
//
// A derived node fills the model (counts, values, value range, centres,
// corners) and calls clip_model; to clear it, clear_model then clip_model.
#include "code/objects/matrix/matrix3d_model.h"
#include "code/objects/matrix/ui/matrix3d_pipeline.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/widgets/ui/dvt_value_list.h"
#include "code/wxvtkpanel/nodes/ui/dv_gui_panel_color.h"

class vtkDataSet;

class dv_GUIPanel_Matrix3D_Base : public dv_GUIPanel_Color, public Matrix3DModel {
 public:
  explicit dv_GUIPanel_Matrix3D_Base(wxWindow* parent_window);
  ~dv_GUIPanel_Matrix3D_Base() override;

  void update_view() override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;
  DoubleArray get_scalar_values() override;

  // The "Global Contour Values" group with its value list, on a row of its
  // own below row.
  void attach_contour_group(wxSizer*& row);
  // Rebuilds every VTK object of the model; with values, the colour range
  // and the data range become (value_min, value_max).
  void clip_model();
  // The data set the views draw (see model_output); null before the
  // pipeline exists.
  vtkDataSet* get_model_output();

  bool clip_enabled = false;
  bool clip_reverse = false;
  bool clip_by_loop = false;
  dvt_Group contour_group;
  dvt_EditList contour_values;
  Matrix3DPipeline pipeline;
  dvt_Btn_CentreThis centre_button;
  dvt_Check show_as_cell;
};

// The model node a view belongs to: its nearest tree ancestor when that is
// a model node, else null.
dv_GUIPanel_Matrix3D_Base* find_model_node(BoxGUI* view);
