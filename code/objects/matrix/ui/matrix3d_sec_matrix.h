#pragma once
// The section matrix (node type 21): a child of a section that draws the
// section's plane cut as one plain surface through the model's colour map,
// by cell or point scalars as the model shows its cells. It writes no scene
// record.
#include <vtkSmartPointer.h>

#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"

class dvp_Matrix3D_Section;
class vtkActor;
class vtkPolyDataMapper;

class dvp_Matrix3D_SecMatrix : public dv_GUIPanel {
 public:
  explicit dvp_Matrix3D_SecMatrix(wxWindow* parent_window);
  ~dvp_Matrix3D_SecMatrix() override;

  void update_view() override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;
  void destroy_view() override;

  // The section above (the nearest tree node), when it is one.
  dvp_Matrix3D_Section* section() const;

  dvt_Transparency transparency;
  dvt_Visible use_colour_map;
  dvt_Color colour;
  vtkSmartPointer<vtkPolyDataMapper> mapper;
  vtkSmartPointer<vtkActor> actor;
};
