#pragma once
// The Volume node (node type 18): the model of its parent model node drawn
// as a solid coloured volume, optionally kept to the cells (cells shown) or
// the part of the volume (points) whose value lies between two thresholds,
// with an optional smoothing of the thresholded surface. Saved under
// "volume".
#include <vtkSmartPointer.h>

#include "code/i18n/catalogue_text.h"
#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"

class vtkActor;
class vtkCleanPolyData;
class vtkClipDataSet;
class vtkDataSetMapper;
class vtkGeometryFilter;
class vtkLoopSubdivisionFilter;
class vtkThreshold;
class vtkTriangleFilter;

class dvp_Matrix3D_Matrix : public dv_GUIPanel {
 public:
  explicit dvp_Matrix3D_Matrix(wxWindow* parent_window);
  ~dvp_Matrix3D_Matrix() override;

  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void update_view() override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;
  void destroy_view() override;

  vtkSmartPointer<vtkClipDataSet> lower_clipper;
  vtkSmartPointer<vtkClipDataSet> upper_clipper;
  vtkSmartPointer<vtkThreshold> threshold;
  vtkSmartPointer<vtkGeometryFilter> geometry_filter;
  vtkSmartPointer<vtkTriangleFilter> triangle_filter;
  vtkSmartPointer<vtkCleanPolyData> cleaner;
  vtkSmartPointer<vtkLoopSubdivisionFilter> subdivision;
  vtkSmartPointer<vtkDataSetMapper> mapper;
  vtkSmartPointer<vtkActor> actor;
  dvt_Transparency transparency;
  dvt_Check apply_threshold;
  dvt_Value threshold_min;
  dvt_Value threshold_max;
  dvt_Check colour_limits_as_threshold;
  dvt_Slider smoother;

};
