#pragma once
// The point-cloud node (type 12, "pointcloud"): points with a value or a
// colour each, drawn as dots and, on request, as a smoothed Delaunay
// surface. Values are coloured through the node's colour scale (values win
// over colours); colours are drawn as they are, clamped to 255. The points
// live in a side file beside the scene (point_cloud_side_file.h).
//
// The VTK arrays are rebuilt only when the data stamp is newer than the
// view stamp: a widget change redraws from the arrays it has.
#include <vtkSmartPointer.h>

#include <cstdint>

#include "code/i18n/catalogue_text.h"
#include "code/objects/point_cloud/point_cloud_data.h"
#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/wxvtkpanel/nodes/ui/dv_gui_panel_color.h"
#include "code/wxvtkpanel/nodes/ui/glob_ed_act_tool.h"

class NodeTypeRegistry;
class vtkActor;
class vtkCellArray;
class vtkCleanPolyData;
class vtkDelaunay2D;
class vtkDoubleArray;
class vtkLoopSubdivisionFilter;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkUnsignedCharArray;

class dvp_PointCloud : public dv_GUIPanel_Color {
 public:
  explicit dvp_PointCloud(wxWindow* parent_window);
  ~dvp_PointCloud() override;

  // Writes the widgets and the side file beside the scene; false when a
  // widget or the side file fails.
  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  // A load whose side file fails keeps the point data as they were.
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void update_view() override;
  // A PointCloudData, taken over (the record is left empty); null changes
  // nothing.
  void set_source_data(void* data) override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;
  // Opens the point-cloud tool window; adds no entry.
  void fill_context_menu(wxMenu& menu) override;
  DoubleArray get_scalar_values() override;

  // Mappers on the lookup table, the range from the values, one colour
  // scale child.
  void set_up_value_colouring();
  // After an edit of data: new data stamp, render request, update timer.
  void commit_data();
  void open_tool_list();

  PointCloudData data;
  uint32_t data_stamp = 0;
  uint32_t view_stamp = 0;
  bool range_taken = false;  // the colour range came from the values once

  dvt_Btn_CentreThis centre_button;
  dvt_Transparency transparency;
  dvt_Check use_colour_map;
  dvt_Color colour;
  dvt_Group point_group;
  dvt_Visible point_visible;
  dvt_Slider point_size;
  dvt_Group surface_group;
  dvt_Visible surface_visible;
  dvt_Slider smoother;
  ToolSlot tool_list_cell;

  vtkSmartPointer<vtkPoints> points;
  vtkSmartPointer<vtkCellArray> cells;
  vtkSmartPointer<vtkUnsignedCharArray> colour_array;
  vtkSmartPointer<vtkDoubleArray> value_array;
  vtkSmartPointer<vtkPolyData> polydata;
  vtkSmartPointer<vtkPolyDataMapper> point_mapper;
  vtkSmartPointer<vtkActor> point_actor;
  vtkSmartPointer<vtkDelaunay2D> triangulation;
  vtkSmartPointer<vtkCleanPolyData> cleaner;
  vtkSmartPointer<vtkLoopSubdivisionFilter> subdivision;
  vtkSmartPointer<vtkPolyDataMapper> surface_mapper;
  vtkSmartPointer<vtkActor> surface_actor;

 private:
  void take_value_range();
  void rebuild_arrays();
  void show_actor(vtkActor* actor, bool shown, bool points_actor);
};

void register_point_cloud_node(NodeTypeRegistry& node_types);
