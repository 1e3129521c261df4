#pragma once
// The Section node (node type 19) and the Fence Section (node type 20, the
// same class with its fence flag set). A section cuts the model of its
// parent model node with a plane (a fence: with a vertical curtain hung
// from a polyline) and shows the cut as a coloured surface, contour lines
// with labels, banded fill and, for a plane, two axes measured inside it.
// It is the colour source of the views below it, forwarding to its model.
//
// Global sections (below a Global node) build no view: their update makes
// the same-named sections of the scene redraw. With the beta features a
// section below an injection job may take every display setting from the
// job's same-named global section ("Use global").
#include <wx/textctrl.h>

#include <vtkSmartPointer.h>

#include "code/extras/ui/polyline_editor.h"
#include "code/i18n/catalogue_text.h"
#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/view3d/ui/dvt_section.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/widgets/ui/dvt_value_list.h"
#include "code/wxvtkpanel/nodes/ui/dv_gui_panel_color.h"
#include "core/matrix.h"

class dv_GUIPanel_Matrix3D_Base;
class vtkActor;
class vtkActor2D;
class vtkAxisActor2D;
class vtkBandedPolyDataContourFilter;
class vtkCellArray;
class vtkCellDataToPointData;
class vtkCleanPolyData;
class vtkClipPolyData;
class vtkContourFilter;
class vtkCutter;
class vtkDataSetMapper;
class vtkGeometryFilter;
class vtkImplicitPolyDataDistance;
class vtkLabeledDataMapper;
class vtkLinearExtrusionFilter;
class vtkLoopSubdivisionFilter;
class vtkMaskPoints;
class vtkPlane;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkPolyDataNormals;
class vtkPolyLine;
class vtkRibbonFilter;
class vtkSplineFilter;
class vtkTransform;
class vtkTransformFilter;
class vtkTransformPolyDataFilter;

class dvp_Matrix3D_Section : public dv_GUIPanel_ColorWrapper {
 public:
  explicit dvp_Matrix3D_Section(wxWindow* parent_window);
  ~dvp_Matrix3D_Section() override;

  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void update_view() override;
  // A SectionRequest; null changes nothing.
  void set_source_data(void* data) override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;
  void destroy_view() override;

  bool has_cell_scalars() override;
  vtkScalarsToColors* get_lookup_table() override;
  double get_range_min() override;
  double get_range_max() override;
  vtkDataSet* get_point_data_set() override;
  vtkDataSet* get_cell_data_set() override;
  vtkMapperCollection* get_mapper_collection() override;

  bool is_global() const;
  // The "PolylineEditor" button: closes this node's editor, or opens one
  // unless an editor is open anywhere.
  void open_polyline_editor();
  // The "Run" button: one picture of the view per value of the capture list.
  void on_auto_capture();
  // The section whose widgets give the display settings (this one unless
  // "Use global" finds the job's global section).
  dvp_Matrix3D_Section* settings_source();

  bool fence = false;
  dvt_Check use_global;
  dvt_Tab notebook;
  dvt_Btn_CentreThis centre_button;
  dvt_Section section_control;
  dvt_Check spline;
  dvt_Group fence_line_group;
  dvt_Transparency fence_line_transparency;
  dvt_Color fence_line_colour;
  dvt_Slider fence_line_width;
  dvt_Slider smoother;
  dvt_Group line_group;
  dvt_Visible line_visible;
  dvt_Transparency line_transparency;
  dvt_Visible line_use_colour_map;
  dvt_Color line_colour;
  dvt_Slider line_width;
  dvt_Group label_group;
  dvt_Visible label_visible;
  dvt_Color label_colour;
  dvt_Slider label_size;
  dvt_Check label_bold;
  dvt_Slider label_decimals;
  dvt_Slider label_number;
  dvt_Group fill_group;
  dvt_Visible fill_visible;
  dvt_Transparency fill_transparency;
  dvt_Visible fill_use_colour_map;
  dvt_Color fill_colour;
  dvt_Check banded;
  dvt_Group values_group;
  dvt_EditList values;
  dvt_Group axes_group;
  dvt_Visible axis_shown[2];
  dvt_Check axis_flipped[2];
  dvt_Color axis_colour;
  dvt_Slider axis_label_size;
  dvt_Value axis_origin[3];
  Matrix fence_polyline;
  uint32_t polyline_stamp = 0;
  PolylineEditorSlot editor;
  wxTextCtrl* capture_text = nullptr;
  BoxGUI* section_page = nullptr;
  BoxGUI* contour_page = nullptr;

  vtkSmartPointer<vtkCutter> plane_cutter;
  vtkSmartPointer<vtkPlane> plane;
  vtkSmartPointer<vtkLoopSubdivisionFilter> subdivision;
  vtkSmartPointer<vtkCellDataToPointData> cell_to_point;
  vtkSmartPointer<vtkContourFilter> contour_filter;
  vtkSmartPointer<vtkTransform> offset_transforms[2];
  vtkSmartPointer<vtkTransformFilter> offset_filters[2];
  vtkSmartPointer<vtkDataSetMapper> line_mappers[2];
  vtkSmartPointer<vtkActor> line_actors[2];
  vtkSmartPointer<vtkGeometryFilter> geometry_filter;
  vtkSmartPointer<vtkBandedPolyDataContourFilter> banded_filter;
  vtkSmartPointer<vtkPolyDataMapper> band_mapper;
  vtkSmartPointer<vtkActor> band_actor;
  vtkSmartPointer<vtkMaskPoints> point_mask;
  vtkSmartPointer<vtkTransform> node_transform;
  vtkSmartPointer<vtkTransformPolyDataFilter> label_transform_filter;
  vtkSmartPointer<vtkLabeledDataMapper> label_mapper;
  vtkSmartPointer<vtkActor2D> label_actor;
  vtkSmartPointer<vtkDataSetMapper> fill_mapper;
  vtkSmartPointer<vtkActor> fill_actor;
  vtkSmartPointer<vtkAxisActor2D> axis_actors[2];
  // The fence.
  vtkSmartPointer<vtkPoints> fence_points;
  vtkSmartPointer<vtkPolyLine> fence_line;
  vtkSmartPointer<vtkCellArray> fence_cells;
  vtkSmartPointer<vtkPolyData> fence_data;
  vtkSmartPointer<vtkSplineFilter> fence_spline;
  vtkSmartPointer<vtkLinearExtrusionFilter> curtain;
  vtkSmartPointer<vtkImplicitPolyDataDistance> curtain_distance;
  vtkSmartPointer<vtkCutter> fence_cutter;
  vtkSmartPointer<vtkCleanPolyData> line_cleaner;
  vtkSmartPointer<vtkRibbonFilter> ribbon;
  vtkSmartPointer<vtkCleanPolyData> ribbon_cleaner;
  vtkSmartPointer<vtkLinearExtrusionFilter> slab;
  vtkSmartPointer<vtkPolyDataNormals> slab_normals;
  vtkSmartPointer<vtkImplicitPolyDataDistance> slab_distance;
  vtkSmartPointer<vtkClipPolyData> trimmer;

 private:
  void fan_out_global_update();
  void rebuild_fence(vtkDataSet* output);
  void draw_lines(dvp_Matrix3D_Section* s, dv_GUIPanel_Matrix3D_Base* model, bool shown);
  void draw_bands(dvp_Matrix3D_Section* s, dv_GUIPanel_Matrix3D_Base* model, bool shown);
  void draw_labels(dvp_Matrix3D_Section* s, bool shown);
  void draw_fill(dvp_Matrix3D_Section* s, dv_GUIPanel_Matrix3D_Base* model, bool shown);
  void place_axes(dvp_Matrix3D_Section* s, bool shown);
  DoubleArray contour_values_of(dvp_Matrix3D_Section* s, dv_GUIPanel_Matrix3D_Base* model);
};

class dvp_Matrix3D_CurvSect : public dvp_Matrix3D_Section {
 public:
  explicit dvp_Matrix3D_CurvSect(wxWindow* parent_window);
};
