#pragma once
// dv_GUIPanel_ER_Quad (node type 75, "Measurements"): the measured
// quadrupoles of an ERT project, one point per quadrupole at its
// pseudo-position coloured by a chosen quantity, or labels with the rounded
// values, and the rows the quadrupole tool highlights. A colour source for
// its "Colour Scale" child; it never changes the project's data.
#include <cstdint>

#include <vtkSmartPointer.h>

#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_choice.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/wxvtkpanel/nodes/ui/dv_gui_panel_color.h"
#include "core/change_stamp.h"

class NodeTypeRegistry;
class vtkActor;
class vtkActor2D;
class vtkCellArray;
class vtkDoubleArray;
class vtkLabelPlacementMapper;
class vtkPointSetToLabelHierarchy;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkPolyVertex;
class vtkTransform;
class vtkTransformPolyDataFilter;

inline constexpr int kQuadrupoleQuantityCount = 24;

class dv_GUIPanel_ER_Quad : public dv_GUIPanel_Color {
 public:
  explicit dv_GUIPanel_ER_Quad(wxWindow* parent_window);

  void define_properties() override;
  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void build_panel() override;
  void build_pipeline() override;
  void update_view() override;
  void destroy_view() override;
  void fill_context_menu(wxMenu& menu) override;
  DoubleArray get_scalar_values() override;

  void open_measurements_tool();

  bool quantity_chosen = false;
  Int64Array highlight;  // table rows, set by the quadrupole tool
  uint32_t point_stamp = new_change_stamp();

  vtkSmartPointer<vtkPoints> points;
  vtkSmartPointer<vtkPolyVertex> vertex;
  vtkSmartPointer<vtkCellArray> cells;
  vtkSmartPointer<vtkPolyData> data;
  vtkSmartPointer<vtkDoubleArray> scalars;
  vtkSmartPointer<vtkDoubleArray> rounded;  // "Scalar_Extra"
  vtkSmartPointer<vtkPolyDataMapper> mapper;
  vtkSmartPointer<vtkActor> actor;

  vtkSmartPointer<vtkPolyVertex> highlight_vertex;
  vtkSmartPointer<vtkCellArray> highlight_cells;
  vtkSmartPointer<vtkPolyData> highlight_data;
  vtkSmartPointer<vtkPolyDataMapper> highlight_mapper;
  vtkSmartPointer<vtkActor> highlight_actor;

  vtkSmartPointer<vtkTransform> label_transform;
  vtkSmartPointer<vtkTransformPolyDataFilter> label_filter;
  vtkSmartPointer<vtkPointSetToLabelHierarchy> label_hierarchy;
  vtkSmartPointer<vtkLabelPlacementMapper> label_mapper;
  vtkSmartPointer<vtkActor2D> label_actor;

  dvt_Btn_CentreThis centre_button;
  dvt_Transparency transparency;
  dvt_Slider point_size;
  dvt_Visible view_as_label;
  dvt_Slider label_size;
  dvt_Slider digits;
  dvt_Combo quantity;
  dvt_Check show_skipped;

 private:
  DoubleArray quantity_column(const WString& label);
  void rebuild_points(const Int64Array& shown);
  void refresh_values(const Int64Array& shown);
};

void register_quadrupole_node(NodeTypeRegistry& node_types);
