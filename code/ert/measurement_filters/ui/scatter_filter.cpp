/*
 * Plots two measurement quantities against each other and skips the measurements that fall inside
 * a box of x and y limits. Each update_view runs the box rule on a scratch copy of the ids and
 * skip flags to show what would be removed, then rebuilds the plot; unlike the histogram it uses
 * no worker thread and no window stamp. on_apply runs the same remove_inside_box on the project's
 * own table and requests a root update if something was marked. Values, axis titles and box limits
 * share the transforms ticked for each axis.
 */
#include "code/ert/measurement_filters/ui/scatter_filter.h"

#include <wx/button.h>
#include <wx/frame.h>

#include <vtkAxis.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkFloatArray.h>
#include <vtkPlotLine.h>
#include <vtkPlotPoints.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTable.h>

#include "code/ert/data_checks/quad_filters.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/measurement_filters/ui/filter_pictures.h"
#include "code/ert/measurement_filters/ui/filter_window_parts.h"
#include "code/ert/measurement_filters/ui/histogram_filter.h"
#include "code/ert/measurements/measurement_view_openers.h"
#include "code/i18n/catalogue_text.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/vtk/ui/range_charts.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "core/change_stamp.h"
#include "generated/i18n/catalog/capture.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/histogram_and_scatter_filters.h"
#include "generated/i18n/catalog/measurement_columns.h"
#include "generated/i18n/catalog/quadrupole_views_and_multi_unit_sequences.h"

namespace {

constexpr double kOutlineColour[3] = {252, 78, 42};

}  // namespace

wxErtET_QuadScatter::wxErtET_QuadScatter(wxWindow* parent_window, BoxGUI*, dv_GUIPanel_ErtRoot* root)
    : wxErtET_VTK<wxErtEditTool_, dv_GUIPanel_ErtRoot>(parent_window, root, root) {
  add_type_tag(wstring_from_utf16(tag_wxErtET_QuadScatter));
  if (root != nullptr) {
    refresh_quad_derived_values(root);
    quantities = filter_quantity_list(root->data, FilterWindow::kScatter);
  }
  WStringArray items;
  items.assign(quantities);
  x_quantity.setup(catalogue_text(msg_x_axe_measurement_type), std::move(items), 0, false);
  // The first setup moved the list away, so it is filled again. The y axis starts on entry 1,
  // which makes the first plot compare two different quantities.
  items.assign(quantities);
  y_quantity.setup(catalogue_text(msg_y_axe_measurement_type), std::move(items), 1, false);
  for (dvt_Check* c : {&x_reciprocal, &y_reciprocal}) c->setup(wstring_from_utf16(u"1/x"), false);
  for (dvt_Check* c : {&x_absolute, &y_absolute}) c->setup(catalogue_text(msg_abs), false);
  for (dvt_Check* c : {&x_log, &y_log}) c->setup(catalogue_text(msg_log10), false);
  remove_group.setup(catalogue_text(msg_remove_data));
  x_lower.setup(catalogue_text(msg_x), 0);
  x_upper.setup(WString(), 0);
  y_lower.setup(catalogue_text(msg_y), 0);
  y_upper.setup(WString(), 0);
  button->setup(catalogue_text(msg_capture));

  wxSizer* row = control_panel->GetSizer();
  next_sizer_row(row);
  for (dv_Tool* w : std::initializer_list<dv_Tool*>{&x_quantity, &x_reciprocal, &x_absolute, &x_log}) {
    attach_tool(w, control_panel, row);
  }
  next_sizer_row(row);
  for (dv_Tool* w : std::initializer_list<dv_Tool*>{&y_quantity, &y_reciprocal, &y_absolute, &y_log}) {
    attach_tool(w, control_panel, row);
  }
  next_sizer_row(row);
  attach_tool(&remove_group, control_panel, row);
  wxSizer* group_row = remove_group.add_row();
  attach_tool_to_window(&x_lower, remove_group.get_box(), group_row);
  attach_tool_to_window(&x_upper, remove_group.get_box(), group_row);
  group_row = remove_group.add_row();
  attach_tool_to_window(&y_lower, remove_group.get_box(), group_row);
  attach_tool_to_window(&y_upper, remove_group.get_box(), group_row);
  group_row = remove_group.add_row();
  apply_button = add_filter_button(remove_group.get_box(), group_row, catalogue_text(msg_apply), [this] { on_apply(); });
  attach_tool_to_window(&status_picture, remove_group.get_box(), group_row);
  attach_tool_to_window(&status_text, remove_group.get_box(), group_row);
  next_sizer_row(row);
  unskip_button = add_filter_button(control_panel, row, catalogue_text(msg_unskip_all),
                                    [this] { unskip_all_measurements(project()); });
  attach_tool(button, control_panel, row);
  button->bind_handler(control_panel, wxEVT_BUTTON, &wxErtET_QuadScatter::on_capture_event, this);
  next_sizer_row(row);
  attach_tool(&statistics, control_panel, row);

  point_table = vtkSmartPointer<vtkTable>::New();
  point_table->AddColumn(float_column("ArrayX", DoubleArray()));
  point_table->AddColumn(float_column("ArrayY", DoubleArray()));
  points = vtkSmartPointer<vtkPlotPoints>::New();
  points->SetInputData(point_table, 0, 1);
  points->SetColor(0, 0, 255, 255);
  points->SetWidth(1);
  chart = vtkSmartPointer<vtkScatChartXY>::New();
  // The chart holds a plain pointer back to this window, which the destructor clears.
  chart->set_owner(this);
  chart->SetActionToButton(vtkChart::SELECT, -1);
  chart->AddPlot(points);
  context_view = vtkSmartPointer<vtkContextView>::New();
  context_view->SetRenderWindow(view->GetRenderWindow());
  context_view->GetScene()->AddItem(chart);
  renderer = context_view->GetRenderer();
  main_object = chart;
  outline_table = vtkSmartPointer<vtkTable>::New();
  // Both points lie at the origin, so the outline has no extent until draw_selection_box gives it
  // corners.
  outline_table->AddColumn(float_column("X", doubles_of({0, 0})));
  outline_table->AddColumn(float_column("Y", doubles_of({0, 0})));
  outline = vtkSmartPointer<vtkPlotLine>::New();
  outline->SetInputData(outline_table, 0, 1);
  outline->SetColor(kOutlineColour[0], kOutlineColour[1], kOutlineColour[2], 255);
  outline->SetWidth(2);
  // Needs the chart, the point table and the points to exist. The outline is added only afterwards
  // so that it is painted over the points.
  build_scatter();
  chart->AddPlot(outline);
  Layout();
}

wxErtET_QuadScatter::~wxErtET_QuadScatter() {
  // Another holder of the reference-counted chart could keep it alive longer than this window.
  if (chart != nullptr) chart->set_owner(nullptr);
}

// Every user of the project goes through this check, since the owner can go away while the window
// still exists.
dv_GUIPanel_ErtRoot* wxErtET_QuadScatter::project() const {
  return parent != nullptr ? static_cast<dv_GUIPanel_ErtRoot*>(root_node) : nullptr;
}

// Axis 0 is x; any other number means y. axis_values follows the same rule.
WString wxErtET_QuadScatter::axis_name(int axis) const {
  const dvt_Combo& combo = axis == 0 ? x_quantity : y_quantity;
  return filter_quantity_at(quantities, static_cast<int64_t>(combo.selection));
}

// Unlike the histogram's raw_values, this returns values already transformed, so the box limits
// are compared in plotted units. With Log10 ticked a value of 100 lies at 2, and a limit meant to
// meet it must be 2 as well.
DoubleArray wxErtET_QuadScatter::axis_values(int axis) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return DoubleArray();
  const bool x = axis == 0;
  return filter_values(root->data, axis_name(axis), (x ? x_reciprocal : y_reciprocal).get_value(),
                       (x ? x_absolute : y_absolute).get_value(), (x ? x_log : y_log).get_value());
}

// Passes the limits on as typed, without sorting them, so that update_view can mark a reversed
// box.
FilterBox wxErtET_QuadScatter::box() const {
  return FilterBox{x_lower.get_value(), x_upper.get_value(), y_lower.get_value(), y_upper.get_value()};
}

void wxErtET_QuadScatter::render_view() {
  if (view != nullptr && view->IsShownOnScreen()) view->Render();
}

// Puts the check boxes in order first, because the dry run and the redraw both read them through
// axis_values.
void wxErtET_QuadScatter::update_view() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  for (int axis = 0; axis < 2; ++axis) {
    dvt_Check& abs = axis == 0 ? x_absolute : y_absolute;
    dvt_Check& log = axis == 0 ? x_log : y_log;
    // A logarithm needs positive input, so it is offered only together with the absolute value.
    // Unticking Abs clears Log10 before the box is greyed out; otherwise it would stay in force
    // where the user could not change it.
    if (!abs.get_value() && log.get_value()) log.set_value(false);
    log.set_disabled(!abs.get_value());
  }
  const bool reversed = box().reversed();
  for (dvt_Value* v : {&x_lower, &x_upper, &y_lower, &y_upper}) v->set_error_colour(reversed);
  // The dry run leaves the project's skip flags alone, so showing the count on every update has no
  // effect on the data.
  shown_count = remove_inside_box(true);
  status_text.set_text(removal_status_text(static_cast<int64_t>(shown_count)));
  const QuadrupoleTable& table = root->data.quadrupoles;
  // The picture weighs the count against all distinct ids and those already skipped, while the
  // text above uses the count alone.
  shown_status = removal_status(static_cast<int64_t>(shown_count), count_distinct_quadrupole_ids(table),
                                count_distinct_skipped_ids(table));
  const StatusPicture picture = status_picture_of(shown_status);
  status_picture.set_bitmap(filter_status_picture(picture));
  status_picture.show(picture != StatusPicture::kEmpty);
  build_scatter();
}

// Rebuilds points, axes and statistics from the project. The box outline is not touched, as its
// corners come through draw_selection_box.
void wxErtET_QuadScatter::build_scatter() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  const DoubleArray x = axis_values(0), y = axis_values(1);
  // Points are paired by row, so both axes need the same non-zero number of values. Otherwise the
  // previous plot and statistics stay as they are.
  if (x.count == 0 || y.count == 0 || x.count != y.count) return;
  chart->GetAxis(vtkAxis::BOTTOM)->SetTitle(
      to_utf8_string(filter_axis_title(axis_name(0), x_reciprocal.get_value(), x_absolute.get_value(), x_log.get_value())));
  chart->GetAxis(vtkAxis::LEFT)->SetTitle(
      to_utf8_string(filter_axis_title(axis_name(1), y_reciprocal.get_value(), y_absolute.get_value(), y_log.get_value())));
  const QuadrupoleTable& table = root->data.quadrupoles;
  DoubleArray px, py;
  px.make_room(x.count);
  py.make_room(y.count);
  for (uint64_t i = 0; i < x.count; ++i) {
    // Rows past the end of the skip flags count as in use. With x values 1, 2, 3 and flags 0, 1,
    // the points for 1 and 3 are plotted.
    if (i < table.skip.count && table.skip.data[i] != 0) continue;
    px.push_back(x.data[i]);
    py.push_back(y.data[i]);
  }
  fill_float_column(point_table, 0, px);
  fill_float_column(point_table, 1, py);
  points->SetInputData(point_table, 0, 1);
  // Takes the full arrays with the skip flags, since the flags are indexed by table row and would
  // not line up with the shortened px and py.
  const ValueStatistics sx = active_value_statistics(x, table.skip);
  const ValueStatistics sy = active_value_statistics(y, table.skip);
  // Nothing plotted: the axes keep a unit range.
  const double wx = sx.count > 0 ? sx.max - sx.min : 1.0, wy = sy.count > 0 ? sy.max - sy.min : 1.0;
  // Leaves a tenth of the spread free on each side so that the outermost points do not sit on the
  // frame: values from 10 to 60 give an axis from 5 to 65.
  set_axis_range(chart->GetAxis(vtkAxis::BOTTOM), sx.min - 0.1 * wx, sx.max + 0.1 * wx);
  set_axis_range(chart->GetAxis(vtkAxis::LEFT), sy.min - 0.1 * wy, sy.max + 0.1 * wy);
  point_table->Modified();
  points->Modified();
  statistics.set_text(
      scatter_statistics_text(sx, sy, count_distinct_quadrupole_ids(table), count_distinct_skipped_ids(table)));
  render_view();
}

// Serves both the preview and the real removal, so the count shown and the rows skipped follow one
// rule. Returns the count and leaves the update request to on_apply; requesting it here would have
// update_view ask for updates from within an update.
uint64_t wxErtET_QuadScatter::remove_inside_box(bool dry_run) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return 0;
  refresh_quad_derived_values(root);
  ErtProjectData& data = root->data;
  const DoubleArray x = axis_values(0), y = axis_values(1);
  const FilterBox b = box();
  uint64_t count = 0;
  if (dry_run) {
    // The rule reads only the ids and the skip flags.
    QuadrupoleTable copy;
    // If either array cannot be copied the preview reports 0 and does not run the rule on an
    // incomplete table.
    if (!copy.quadrupole_id.assign(data.quadrupoles.quadrupole_id) || !copy.skip.assign(data.quadrupoles.skip)) {
      return 0;
    }
    // The row count is a separate field that assigning the arrays does not set.
    copy.count = data.quadrupoles.count;
    return mark_quads_in_box(x, y, b, copy);
  }
  count = mark_quads_in_box(x, y, b, data.quadrupoles);
  if (count > 0) {
    // Stamp and log entry are made only when something was marked, so an empty box leaves no trace
    // in the project.
    take_change_stamp(data.quadrupole_stamp);
    log_quad_rectangle_filter(data, axis_name(0), x_reciprocal.get_value(), x_absolute.get_value(), x_log.get_value(),
                              axis_name(1), y_reciprocal.get_value(), y_absolute.get_value(), y_log.get_value(), b.x_min,
                              b.x_max, b.y_min, b.y_max, static_cast<int64_t>(count));
  }
  return count;
}

void wxErtET_QuadScatter::on_apply() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  if (remove_inside_box(false) != 0) root->request_update(true, false);
}

// The first corner is repeated to close the line. For x from 1 to 4 and y from 2 to 6 it runs (1,
// 2), (4, 2), (4, 6), (1, 6), (1, 2).
void wxErtET_QuadScatter::draw_selection_box(double x0, double x1, double y0, double y1) {
  fill_float_column(outline_table, 0, doubles_of({x0, x1, x1, x0, x0}));
  fill_float_column(outline_table, 1, doubles_of({y0, y0, y1, y1, y0}));
  // The names must match the columns created in the constructor.
  outline->SetInputData(outline_table, "X", "Y");
  outline_table->Modified();
  outline->Modified();
  render_view();
}

void wxErtET_QuadScatter::show_outline(bool shown) {
  outline->SetVisible(shown);
  outline->Modified();
  render_view();
}

wxFrame* open_scatter_filter(dv_GUIPanel_ErtRoot* root) {
  auto* frame =
      new BoxIntoFrame<wxErtET_QuadScatter, dv_GUIPanel_ErtRoot>(root, root, catalogue_text(msg_scatter_plot));
  show_tool_frame(frame, ScrollBarChoice::kDefault);
  return frame;
}

// The opener returns nothing, so the frame pointer is dropped here.
void register_scatter_filter(ToolRegistry& tools) {
  tools.add(kScatterPlotWindow, std::function<MeasurementViewOpener>([](dv_GUIPanel_ErtRoot* root) {
              open_scatter_filter(root);
            }));
}
