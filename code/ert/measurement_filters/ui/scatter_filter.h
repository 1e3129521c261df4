#pragma once
// wxErtET_QuadScatter: one measurement quantity against another over the
// measurements in use, with the statistics of both, and the box filter:
// a rectangle drawn on the plot (or typed) whose measurements "Apply"
// skips. Every refresh recounts the box on a copy of the skip flags.
#include <vtkSmartPointer.h>

#include "code/ert/ui/edit_tool_view.h"
#include "code/ert/measurement_filters/filter_rules.h"
#include "code/vtk/chart_gestures.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"
#include "code/wxvtkpanel/tool_frame_size.h"

class ToolRegistry;
class dv_GUIPanel_ErtRoot;
class vtkContextView;
class vtkPlotLine;
class vtkPlotPoints;
class vtkScatChartXY;
class vtkTable;
class wxButton;
class wxFrame;

class wxErtET_QuadScatter : public wxErtET_VTK<wxErtEditTool_, dv_GUIPanel_ErtRoot>, public ScatterChartOwner {
 public:
  static constexpr ToolFrameKind frame_kind = ToolFrameKind::kTableOrChart;
  wxErtET_QuadScatter(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root);
  ~wxErtET_QuadScatter() override;

  void update_view() override;
  void build_scatter();
  uint64_t remove_inside_box(bool dry_run);
  void on_apply();
  void draw_selection_box(double x0, double x1, double y0, double y1) override;
  void on_capture_event(wxCommandEvent&) { on_capture(); }

  double x_minimum_value() override { return x_lower.get_value(); }
  double x_maximum_value() override { return x_upper.get_value(); }
  double y_minimum_value() override { return y_lower.get_value(); }
  double y_maximum_value() override { return y_upper.get_value(); }
  void set_x_minimum_value(double value) override { x_lower.set_value(value); }
  void set_x_maximum_value(double value) override { x_upper.set_value(value); }
  void set_y_minimum_value(double value) override { y_lower.set_value(value); }
  void set_y_maximum_value(double value) override { y_upper.set_value(value); }
  void show_outline(bool shown) override;

  dv_GUIPanel_ErtRoot* project() const;
  // The transformed values of one axis (0 x, 1 y) and its name.
  DoubleArray axis_values(int axis);
  WString axis_name(int axis) const;
  FilterBox box() const;

  WStringArray quantities;
  dvt_Combo x_quantity;
  dvt_Check x_reciprocal, x_absolute, x_log;
  dvt_Combo y_quantity;
  dvt_Check y_reciprocal, y_absolute, y_log;
  dvt_Group remove_group;
  dvt_Value x_lower, x_upper, y_lower, y_upper;
  dvt_Image status_picture;
  dvt_Text status_text;
  dvt_Text statistics;
  wxButton* apply_button = nullptr;
  wxButton* unskip_button = nullptr;

  // The last count and status picture shown (for the status checks).
  uint64_t shown_count = 0;
  RemovalStatus shown_status = RemovalStatus::kNone;

  vtkSmartPointer<vtkTable> point_table;
  vtkSmartPointer<vtkPlotPoints> points;
  vtkSmartPointer<vtkScatChartXY> chart;
  vtkSmartPointer<vtkContextView> context_view;
  vtkSmartPointer<vtkTable> outline_table;
  vtkSmartPointer<vtkPlotLine> outline;

 private:
  void render_view();
};

// Opens the scatter plot of root's project in a new frame titled
// "Scatter Plot", the root owning it; the frame.
wxFrame* open_scatter_filter(dv_GUIPanel_ErtRoot* root);

// Registers the scatter plot as the measurements launcher's "Scatter Plot".
void register_scatter_filter(ToolRegistry& tools);
