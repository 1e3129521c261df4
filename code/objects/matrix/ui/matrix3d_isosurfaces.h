#pragma once
// The Isosurfaces node (node type 23): isosurfaces of the model of its
// parent model node at a list of values, coloured through the model's
// colour map or in one colour. With the model's cells shown the values are
// first averaged onto the grid corners. Saved under "isosurface".
#include <vtkSmartPointer.h>

#include "code/i18n/catalogue_text.h"
#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/widgets/ui/dvt_value_list.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"

class vtkActor;
class vtkCellDataToPointData;
class vtkContourFilter;
class vtkPolyDataMapper;

class dvp_Matrix3D_Contour : public dv_GUIPanel {
 public:
  explicit dvp_Matrix3D_Contour(wxWindow* parent_window);
  ~dvp_Matrix3D_Contour() override;

  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void update_view() override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;

  dvt_Transparency transparency;
  dvt_Visible use_colour_map;
  dvt_Color colour;
  dvt_EditList values;
  vtkSmartPointer<vtkContourFilter> contour_filter;
  vtkSmartPointer<vtkCellDataToPointData> point_converter;
  vtkSmartPointer<vtkPolyDataMapper> mapper;
  vtkSmartPointer<vtkActor> actor;

};
