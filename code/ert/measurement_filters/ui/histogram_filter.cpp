/*
 * Ties one measurement quantity's bar chart to a limit filter that can set skip flags in the
 * project's quadrupole table. update_view drives it: from change stamps and remembered field
 * values it decides whether to reset the limits, restart the preview and redraw the chart. A
 * preview result returns as a queued thread event to on_filter_done, which shows it unless it is
 * stale. apply_filter runs the rule on the real table, takes a new quadrupole stamp and requests a
 * root update, so the next update_view starts over from the changed data. Presets store the same
 * settings as lines of a file and run them later.
 */
#include "code/ert/measurement_filters/ui/histogram_filter.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <vtkAxis.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkFloatArray.h>
#include <vtkPen.h>
#include <vtkPlotBar.h>
#include <vtkPlotLine.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTable.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "code/ert/data_checks/quad_filters.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/measurement_filters/ui/filter_pictures.h"
#include "code/ert/measurement_filters/filter_presets.h"
#include "code/ert/measurement_filters/filter_rules.h"
#include "code/ert/measurement_filters/ui/filter_window_parts.h"
#include "code/ert/measurements/measurement_view_openers.h"
#include "code/i18n/catalogue_text.h"
#include "code/i18n/column_labels.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/vtk/ui/range_charts.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/nodes/ui/program_data_folder.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/change_stamp.h"
#include "core/path.h"
#include <unistd.h>
#include "ert/model/data_columns.h"
#include "generated/i18n/catalog/capture.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/cube_axes_and_value_limits.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/further_error_messages.h"
#include "generated/i18n/catalog/histogram_and_scatter_filters.h"
#include "generated/i18n/catalog/labels_and_colour_scale.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/measurement_columns.h"
#include "generated/i18n/catalog/quadrupole_views_and_multi_unit_sequences.h"

namespace {

constexpr int kDefaultBars = 50;
constexpr double kOutlineColour[3] = {252, 78, 42};

// Compares by signed difference, so the order survives the counter wrapping round: a = 2 against b
// = 0xFFFFFFFE gives 4, which is newer. Equal stamps are not newer, and the answer holds only
// while the two are less than half the 32-bit range apart.
bool stamp_newer(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

}  // namespace

wxErtET_QuadHist::wxErtET_QuadHist(wxWindow* parent_window, BoxGUI*, dv_GUIPanel_ErtRoot* root)
    : wxErtET_VTK<wxErtEditTool_, dv_GUIPanel_ErtRoot>(parent_window, root, root),
      preview([this](const FilterPreviewResult& r) {
        // The result may be ready on the worker thread, where widgets must not be touched.
        // wxQueueEvent may be called from there; it takes ownership of the event and has
        // on_filter_done run on the GUI thread.
        auto* event = new wxThreadEvent(wxEVT_THREAD, wxID_ANY);
        event->SetPayload(r);
        wxQueueEvent(this, event);
      }) {
  add_type_tag(wstring_from_utf16(tag_wxErtET_QuadHist));
  take_change_stamp(window_stamp);
  if (root != nullptr) {
    refresh_quad_derived_values(root);
    quantities = filter_quantity_list(root->data, FilterWindow::kHistogram);
  }
  // Preselects apparent resistivity when the list has it; otherwise the first entry stays chosen.
  uint64_t first = 0;
  for (uint64_t i = 0; i < quantities.count; ++i) {
    if (quantities.data[i].view() == translated_column_label(u"App Res [Ohm*m]").view()) first = i;
  }
  WStringArray items;
  items.assign(quantities);
  quantity.setup(catalogue_text(msg_measurement_type), std::move(items), first, false);
  reciprocal.setup(wstring_from_utf16(u"1/x"), false);
  absolute.setup(catalogue_text(msg_abs), false);
  bar_count.setup(catalogue_text(msg_number_of_bars), kDefaultBars, 2, 100, true, false, true, 99);
  log_scale.setup(catalogue_text(msg_log_scale), false);
  remove_group.setup(catalogue_text(msg_remove_data));
  WStringArray modes;
  for (int m = 0; m < 4; ++m) modes.push_back_copy(quad_filter_mode_text(m));
  mode.setup(catalogue_text(msg_mode), std::move(modes), 0, false);
  mode_picture.set_bitmap(filter_mode_picture(0));
  lower.setup(catalogue_text(msg_min), 0);
  upper.setup(catalogue_text(msg_max), 0);
  preset_group.setup(catalogue_text(msg_preset));
  button->setup(catalogue_text(msg_capture));

  wxSizer* row = control_panel->GetSizer();
  next_sizer_row(row);
  attach_tool(&quantity, control_panel, row);
  attach_tool(&reciprocal, control_panel, row);
  attach_tool(&absolute, control_panel, row);
  next_sizer_row(row);
  attach_tool(&bar_count, control_panel, row);
  next_sizer_row(row);
  attach_tool(&log_scale, control_panel, row);
  next_sizer_row(row);
  attach_tool(&remove_group, control_panel, row);
  wxSizer* group_row = remove_group.add_row();
  attach_tool_to_window(&mode, remove_group.get_box(), group_row);
  attach_tool_to_window(&mode_picture, remove_group.get_box(), group_row);
  group_row = remove_group.add_row();
  attach_tool_to_window(&lower, remove_group.get_box(), group_row);
  attach_tool_to_window(&upper, remove_group.get_box(), group_row);
  group_row = remove_group.add_row();
  apply_button = add_filter_button(remove_group.get_box(), group_row, catalogue_text(msg_apply), [this] { on_apply(); });
  attach_tool_to_window(&status_picture, remove_group.get_box(), group_row);
  attach_tool_to_window(&status_text, remove_group.get_box(), group_row);
  next_sizer_row(row);
  attach_tool(&preset_group, control_panel, row);
  group_row = preset_group.add_row();
  save_button = add_filter_button(preset_group.get_box(), group_row, catalogue_text(msg_save_append),
                                  [this] { on_save_preset(); });
  execute_button = add_filter_button(preset_group.get_box(), group_row, catalogue_text(msg_execute),
                                     [this] { apply_preset(); });
  view_button = add_filter_button(preset_group.get_box(), group_row, catalogue_text(msg_view_ellipsis),
                                  [this] { edit_preset(); });
  next_sizer_row(row);
  unskip_button = add_filter_button(control_panel, row, catalogue_text(msg_unskip_all), [this] { on_unskip_all(); });
  attach_tool(button, control_panel, row);
  button->bind_handler(control_panel, wxEVT_BUTTON, &wxErtET_QuadHist::on_capture_event, this);
  next_sizer_row(row);
  attach_tool(&statistics, control_panel, row);

  bar_table = vtkSmartPointer<vtkTable>::New();
  bar_table->AddColumn(float_column("ArrayX", DoubleArray()));
  bar_table->AddColumn(float_column("ArrayY", DoubleArray()));
  bars = vtkSmartPointer<vtkPlotBar>::New();
  bars->SetInputData(bar_table, 0, 1);
  bars->SetColor(0, 0, 255, 255);
  bars->SetWidth(1);
  chart = vtkSmartPointer<vtkHistChartXY>::New();
  // The chart keeps a plain pointer to this window for reading and setting the limits, so the
  // destructor has to clear it.
  chart->set_owner(this);
  // No mouse button has the number -1, so the chart's built-in select action is switched off.
  chart->SetActionToButton(vtkChart::SELECT, -1);
  chart->AddPlot(bars);
  context_view = vtkSmartPointer<vtkContextView>::New();
  context_view->SetRenderWindow(view->GetRenderWindow());
  context_view->GetScene()->AddItem(chart);
  renderer = context_view->GetRenderer();
  main_object = chart;
  selection_table = vtkSmartPointer<vtkTable>::New();
  // Four points make an open-topped outline: down the left limit, across at -1, up the right
  // limit. draw_selection_range later replaces these starting numbers.
  selection_table->AddColumn(float_column("X", doubles_of({0, 0, 1, 1})));
  selection_table->AddColumn(float_column("Y", doubles_of({100, -1, -1, 100})));
  selection = vtkSmartPointer<vtkPlotLine>::New();
  selection->SetInputData(selection_table, 0, 1);
  selection->SetColor(kOutlineColour[0], kOutlineColour[1], kOutlineColour[2], 255);
  selection->SetWidth(2);

  // build_histogram ends by calling draw_selection_range, so the selection plot and its table must
  // exist before this call.
  build_histogram();
  // Added after the bars so that the outline is painted over them.
  chart->AddPlot(selection);
  hide_selection_range();
  Bind(wxEVT_THREAD, &wxErtET_QuadHist::on_filter_done, this);
  // Close events go to the top-level frame, not to this child, so the handler is bound there to
  // stop the worker as soon as the frame begins to close.
  close_source_ = wxGetTopLevelParent(this);
  if (close_source_ != nullptr) close_source_->Bind(wxEVT_CLOSE_WINDOW, &wxErtET_QuadHist::on_close, this);
  Layout();
}

wxErtET_QuadHist::~wxErtET_QuadHist() {
  // No worker outlives the window: it reads the job the window owns.
  preview.stop();
  // The frame's binding points at this object and has to go before the object does.
  if (close_source_ != nullptr) close_source_->Unbind(wxEVT_CLOSE_WINDOW, &wxErtET_QuadHist::on_close, this);
  // The chart is reference counted and can outlive this window through another holder, so it must
  // not keep the pointer.
  if (chart != nullptr) chart->set_owner(nullptr);
}

// Stops the worker, then passes the event on with Skip; without that the frame's own close
// handling would not run. The destructor calls stop again, so stop has to tolerate a second call.
void wxErtET_QuadHist::on_close(wxCloseEvent& event) {
  preview.stop();
  event.Skip();
}

dv_GUIPanel_ErtRoot* wxErtET_QuadHist::project() const {
  // The owner's destruction cuts the parent link before its frame closes.
  return parent != nullptr ? static_cast<dv_GUIPanel_ErtRoot*>(root_node) : nullptr;
}

// Without a project the folder comes from default program paths, so the preset dialogs still have
// a place to look.
WString wxErtET_QuadHist::preset_folder() const {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return data_folder_of(ProgramPaths{});
  return data_folder_of(program_services(*root).settings.paths);
}

WString wxErtET_QuadHist::quantity_name() const {
  return filter_quantity_at(quantities, static_cast<int64_t>(quantity.selection));
}

// Values are fetched with all three transforms off because each caller deals with them itself:
// update_view and build_histogram call transform_filter_values, while start_preview and
// apply_filter hand the flags on with the raw values. Switching a flag on here would transform the
// values twice.
DoubleArray wxErtET_QuadHist::raw_values() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return DoubleArray();
  return filter_values(root->data, quantity_name(), false, false, false);
}

// The constructor already gets here through build_histogram, before the frame is shown, so drawing
// waits until the view is on screen.
void wxErtET_QuadHist::render_view() {
  if (view != nullptr && view->IsShownOnScreen()) view->Render();
}

// Works in three steps: reset the limits if the data or the transform changed, restart the preview
// if the mode or limits changed, and redraw the chart if anything it shows changed. The first and
// last steps both compare with window_stamp, so it may only be renewed in the last one; renewing
// it earlier would hide new data from the redraw.
void wxErtET_QuadHist::update_view() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  refresh_quad_derived_values(root);
  ErtProjectData& data = root->data;
  const int64_t q = static_cast<int64_t>(quantity.selection);
  bool range_new = false;
  // last_quantity starts at -1, which no list entry has, so the first update always enters this
  // branch and fills in the limits.
  if (stamp_newer(data.quadrupole_stamp, window_stamp) || q != last_quantity ||
      reciprocal.get_value() != last_reciprocal || absolute.get_value() != last_absolute) {
    // A new quantity starts with plain values and the first mode. This must come before the boxes
    // are remembered below: if 1/x was ticked, it is cleared here and stored as false, so the next
    // update does not take the clearing for another change.
    if (q != last_quantity) {
      reciprocal.set_value(false);
      absolute.set_value(false);
      log_scale.set_value(false);
      mode.set_selection(0);
    }
    last_quantity = q;
    last_reciprocal = reciprocal.get_value();
    last_absolute = absolute.get_value();
    DoubleArray values = raw_values();
    transform_filter_values(values, last_reciprocal, last_absolute, false);
    double lo = 0, hi = 0;
    // The limits are set to the extremes of the transformed values that are in use. If 2, 5 and 10
    // are the values and 10 is skipped, they become 2 and 5, or 0.2 and 0.5 with 1/x ticked. When
    // no extremes are found, the fields keep their numbers.
    if (active_value_extremes(values, data.quadrupoles.skip, lo, hi)) {
      lower.set_value(lo);
      upper.set_value(hi);
      range_new = true;
    }
  }
  const int64_t m = static_cast<int64_t>(mode.selection);
  // A reset range restarts the preview even if the limits come out unchanged, because the skip
  // flags or the quantity behind them may differ and the old count would no longer fit.
  bool restart = range_new;
  if (m != last_mode) {
    last_mode = m;
    restart = true;
  }
  // start_preview stores the limits it used, so an update with unchanged fields does not restart
  // the worker. The exact comparison is intended: any edit, however small, counts.
  if (restart || lower.get_value() != last_min || upper.get_value() != last_max) start_preview();
  show_mode();
  // The log scale and the bar count appear only in this test: they change the drawing, not the
  // values, so limits the user has typed are kept. Editing the limits alone does not rebuild the
  // bars.
  if (stamp_newer(quantity.change_stamp, window_stamp) || stamp_newer(reciprocal.change_stamp, window_stamp) ||
      stamp_newer(absolute.change_stamp, window_stamp) || stamp_newer(log_scale.change_stamp, window_stamp) ||
      stamp_newer(bar_count.change_stamp, window_stamp) || stamp_newer(data.quadrupole_stamp, window_stamp)) {
    take_change_stamp(window_stamp);
    build_histogram();
  }
}

// Takes a snapshot of the fields into a request for the worker. The limits are remembered first,
// since update_view compares against them to decide on the next start.
void wxErtET_QuadHist::start_preview() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  last_min = lower.get_value();
  last_max = upper.get_value();
  // Shows the working state at once, so the count for the previous limits does not stand beside
  // the new ones.
  show_removal_status(-1, 0, 0);
  FilterPreviewRequest request;
  request.values = raw_values();
  request.reciprocal = reciprocal.get_value();
  request.absolute = absolute.get_value();
  request.mode = static_cast<int>(mode.selection);
  request.min = last_min;
  request.max = last_max;
  // The returned number ties the status display to this run; on_filter_done replaces it with the
  // number of the result it shows.
  shown_serial = preview.start(std::move(request), root->data.quadrupoles);
}

// Greys out the limit the mode does not use: the lower one for kFilterMax, the upper one for
// kFilterMin. The outside and inside modes use both.
void wxErtET_QuadHist::show_mode() {
  const int64_t m = static_cast<int64_t>(mode.selection);
  const bool range = m == kFilterOutside || m == kFilterInside;
  lower.set_disabled(m == kFilterMax);
  upper.set_disabled(m == kFilterMin);
  // Crossed limits are marked only when both count. A lower limit of 10 with an upper of 5 turns
  // red in the outside and inside modes but not in the one-sided ones; equal limits are accepted.
  const bool reversed = range && lower.get_value() > upper.get_value();
  lower.set_error_colour(reversed);
  upper.set_error_colour(reversed);
  mode_picture.set_bitmap(filter_mode_picture(static_cast<int>(m)));
}

void wxErtET_QuadHist::on_filter_done(wxThreadEvent& event) {
  const FilterPreviewResult r = event.GetPayload<FilterPreviewResult>();
  // A result queued before a newer preview started is stale.
  if (!preview.is_current(r)) return;
  shown_serial = r.serial;
  show_removal_status(r.removed, r.ids_total, r.ids_skipped);
}

// The text depends on the removed count alone, while the picture also weighs it against the total
// and the already skipped ids. The value -1 is reserved for a running preview and must be handled
// first, before it can be read as a count.
void wxErtET_QuadHist::show_removal_status(int64_t removed, int64_t total, int64_t skipped) {
  shown_removed = removed;
  if (removed == -1) {
    status_text.set_text(catalogue_text(msg_please_wait_working));
    status_picture.set_bitmap(filter_status_picture(StatusPicture::kWorking));
    status_picture.show(true);
    return;
  }
  status_text.set_text(removal_status_text(removed));
  const StatusPicture picture = status_picture_of(removal_status(removed, total, skipped));
  status_picture.set_bitmap(filter_status_picture(picture));
  // The picture is hidden when there is nothing to signal, and has to be shown again here because
  // an earlier status may have hidden it.
  status_picture.show(picture != StatusPicture::kEmpty);
}

// Redraws bars, axes, outline and statistics from the current fields without changing the limits
// or the preview. Only the axis titles are set when the project is gone; the old bars then stay.
void wxErtET_QuadHist::build_histogram() {
  const bool rec = reciprocal.get_value(), abs = absolute.get_value();
  chart->GetAxis(vtkAxis::BOTTOM)->SetTitle(to_utf8_string(filter_axis_title(quantity_name(), rec, abs, false)));
  chart->GetAxis(vtkAxis::LEFT)->SetTitle(log_scale.get_value() ? "Log10(Count)" : "Count");
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  DoubleArray values = raw_values();
  transform_filter_values(values, rec, abs, false);
  const QuadrupoleTable& table = root->data.quadrupoles;
  const HistogramBars h = histogram_bars(values, table.skip, static_cast<int>(bar_count.get_value()),
                                         log_scale.get_value());
  // Both columns come from the same result and must end up equally long, as the plot pairs them
  // row by row.
  fill_float_column(bar_table, 0, h.centres);
  fill_float_column(bar_table, 1, h.heights);
  bars->SetInputData(bar_table, 0, 1);
  bars->SetWidth(static_cast<float>(h.width));
  bar_table->Modified();
  bars->Modified();
  set_axis_range(chart->GetAxis(vtkAxis::BOTTOM), h.stats.min, h.stats.max);
  set_axis_range(chart->GetAxis(vtkAxis::LEFT), h.lowest_height, h.highest_height);
  // Must follow the axis ranges, since the outline takes its height from the left axis maximum.
  draw_selection_range(lower.get_value(), upper.get_value());
  const WString text = histogram_statistics_text(h.stats, count_distinct_quadrupole_ids(table),
                                                 count_distinct_skipped_ids(table));
  // The same statistics go into the tooltips of both limit fields, so they can be read while a
  // limit is being chosen.
  lower.set_tooltip(copy_wstring(text));
  upper.set_tooltip(copy_wstring(text));
  statistics.set_text(copy_wstring(text));
  render_view();
}

// Draws the limits as an open-topped outline. With lo 10, hi 40 and an axis maximum of 25 the
// points are (10, 25), (10, -1), (40, -1) and (40, 25). The height is read at the time of the
// call, so a new axis range needs a new call.
void wxErtET_QuadHist::draw_selection_range(double lo, double hi) {
  const double top = chart->GetAxis(vtkAxis::LEFT)->GetMaximum();
  fill_float_column(selection_table, 0, doubles_of({lo, lo, hi, hi}));
  fill_float_column(selection_table, 1, doubles_of({top, -1, -1, top}));
  // Selects the columns by name, so these must match the names given to them in the constructor.
  selection->SetInputData(selection_table, "X", "Y");
  selection_table->Modified();
  selection->Modified();
  render_view();
}

void wxErtET_QuadHist::show_outline(bool shown) {
  selection->SetVisible(shown);
  selection->Modified();
  render_view();
}

void wxErtET_QuadHist::hide_selection_range() { show_outline(false); }

// Recomputes the rule from the fields as they stand and not from the preview's result, so it works
// while a preview is still running. Returns the count from the marking; on 0 the project gets no
// new stamp, log entry or update.
uint64_t wxErtET_QuadHist::apply_filter() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return 0;
  refresh_quad_derived_values(root);
  const DoubleArray values = raw_values();
  // The marking takes a flag that another thread could set. Here it runs directly on the caller's
  // thread, and the flag stays false throughout.
  const std::atomic<bool> never{false};
  const int m = static_cast<int>(mode.selection);
  const bool rec = reciprocal.get_value(), abs = absolute.get_value();
  const double lo = lower.get_value(), hi = upper.get_value();
  const uint64_t count = mark_quads_by_limits(values, rec, abs, m, lo, hi, root->data.quadrupoles, never);
  if (count == 0) return 0;
  // The new stamp makes update_view treat the table as changed, which resets the limits and
  // redraws the bars.
  take_change_stamp(root->data.quadrupole_stamp);
  // Logs the values read before the marking; the update requested below will overwrite the limit
  // fields with new extremes.
  log_quad_filter(root->data, quantity_name(), rec, abs, m, quad_filter_mode_text(m), lo, hi,
                  static_cast<int64_t>(count));
  root->request_update(true, false);
  return count;
}

void wxErtET_QuadHist::on_apply() { apply_filter(); }

void wxErtET_QuadHist::on_unskip_all() { unskip_all_measurements(project()); }

// Accepts null because project() gives null once the owner is gone. Unlike apply_filter, it
// requests the update without asking whether anything changed.
void unskip_all_measurements(dv_GUIPanel_ErtRoot* root) {
  if (root == nullptr) return;
  unskip_all_quads(root->data);
  root->request_update(true, false);
}

// ---- presets ----

namespace {

// The program of the editor: a path as given, a bare name searched along
// PATH; empty when there is no such executable file.
std::string editor_program(const WString& editor) {
  CharArray utf8;
  // Empty text and a name that cannot be converted both give an empty result, which the caller
  // takes as no editor.
  if (editor.is_empty_text() || !path_to_utf8(editor, utf8)) return std::string();
  const std::string name(utf8.data);
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "";
  size_t at = 0;
  // Walks the entries between colons; an empty one stands for the current directory.
  // "/usr/bin::/opt" is tried as /usr/bin, then ".", then /opt. The test includes the end position
  // so that a trailing colon, or an unset PATH, still gives one "." entry.
  while (at <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', at), dirs.size());
    const std::string dir = end > at ? dirs.substr(at, end - at) : ".";
    const std::string full = dir + "/" + name;
    if (access(full.c_str(), X_OK) == 0) return full;
    at = end + 1;
  }
  return std::string();
}

// The chosen entry of a one-field dialog titled "Save/Append"; false on Cancel.
bool ask_name(DialogService& dialogs, wxWindow* parent, InputFieldValue field, WString& chosen) {
  field.set_text(catalogue_text(msg_name));
  InputFieldArray fields;
  fields.push_back_copy(std::move(field));
  int answer = wxID_CANCEL;
  {
    // The dialog works on fields through a pointer, so fields must outlive it. The inner block
    // destroys the dialog before the answer is read.
    wxInputDialog dialog(parent, dialogs, to_wx_string(catalogue_text(msg_save_append)), &fields, WString(), false);
    answer = dialogs.show_modal(dialog);
  }
  if (answer != wxID_OK) return false;
  chosen = copy_wstring(fields.data[0].text_value);
  return true;
}

}  // namespace

bool start_preset_editor(const WString& editor, const WString& path) {
  const std::string program = editor_program(editor);
  CharArray file;
  if (program.empty() || !path_to_utf8(path, file)) return false;
  // An argument list: the path reaches the editor as one argument, no shell.
  const char* argv[] = {program.c_str(), file.data, nullptr};
  // In asynchronous mode the return value is the new process's id, or 0 on failure. True therefore
  // means that the process was launched, not that the editor managed to open the preset.
  return wxExecute(const_cast<char**>(argv), wxEXEC_ASYNC) > 0;
}

// Lets the user pick a stored preset and returns its path. An empty result covers a failed
// listing, an empty folder and Cancel alike; only the empty folder brings a message, and callers
// simply stop.
WString wxErtET_QuadHist::fill_preset_list() {
  const WString folder = preset_folder();
  WStringArray names;
  if (!list_presets(folder, names)) return WString();
  if (names.count == 0) {
    show_message(dialog_service(*this), catalogue_text(msg_error_data_not_found));
    return WString();
  }
  InputFieldValue field;
  field.set_kind_choice();
  field.choices.assign(names);
  field.text_value = copy_wstring(names.data[0]);
  WString chosen;
  if (!ask_name(dialog_service(*this), this, std::move(field), chosen)) return WString();
  return preset_file_path(folder, chosen);
}

// Offers the stored presets with "create" placed first; with none stored it goes straight to the
// name dialog. Choosing an existing preset adds another filter line to it.
void wxErtET_QuadHist::on_save_preset() {
  const WString folder = preset_folder();
  WStringArray names;
  if (!list_presets(folder, names)) return;
  WStringArray entries;
  entries.push_back_copy(catalogue_text(msg_create_a_new_preset));
  for (uint64_t i = 0; i < names.count; ++i) entries.push_back_copy(copy_wstring(names.data[i]));
  WString name;
  bool create = true;
  if (names.count > 0) {
    InputFieldValue field;
    field.set_kind_choice();
    field.choices.assign(entries);
    field.text_value = copy_wstring(entries.data[0]);
    if (!ask_name(dialog_service(*this), this, std::move(field), name)) return;
    // The choice comes back as text, so it is compared with the first entry to tell creating from
    // appending.
    create = name.view() == entries.data[0].view();
  }
  // Asks again after a refused name until one is accepted; Cancel leaves without saving.
  while (create) {
    InputFieldValue field;
    field.kind = kFieldRestrictedText;
    if (!ask_name(dialog_service(*this), this, std::move(field), name)) return;
    if (preset_name_accepted(name, entries)) break;
    show_message(dialog_service(*this), catalogue_text(msg_error_invalid_file));
  }
  // Records what decides which measurements go; bar count and log scale are left out, as they only
  // affect the drawing.
  PresetFilter filter;
  filter.label = quantity_name();
  filter.reciprocal = reciprocal.get_value();
  filter.absolute = absolute.get_value();
  filter.mode = static_cast<int>(mode.selection);
  filter.min = lower.get_value();
  filter.max = upper.get_value();
  const WString line = preset_line(filter);
  if (line.is_empty_text()) return;
  if (!append_preset_line(preset_file_path(folder, name), line)) {
    show_message(dialog_service(*this), catalogue_text(msg_error_can_not_save_the_file));
  }
}

// Runs all of the chosen preset on the project, independently of the fields in this window. The
// update is requested only after success.
void wxErtET_QuadHist::apply_preset() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  refresh_quad_derived_values(root);
  const WString path = fill_preset_list();
  if (path.is_empty_text()) return;
  if (!execute_preset_file(root->data, path)) {
    show_message(dialog_service(*this), catalogue_text(msg_error_can_not_load_the_file));
    return;
  }
  root->request_update(true, false);
}

// Falls back to showing the preset's text in a message box when the editor cannot be started, so
// the contents can still be read.
void wxErtET_QuadHist::edit_preset() {
  const WString path = fill_preset_list();
  if (path.is_empty_text()) return;
  if (start_preset_editor(preset_editor, path)) return;
  WString text;
  if (!preset_file_text(path, text)) {
    show_message(dialog_service(*this), catalogue_text(msg_error_can_not_load_the_file));
    return;
  }
  show_message_box(dialog_service(*this), text, wstring_from_utf16(u"Message"), wxOK | wxCENTRE);
}

wxFrame* open_histogram_filter(dv_GUIPanel_ErtRoot* root) {
  auto* frame = new BoxIntoFrame<wxErtET_QuadHist, dv_GUIPanel_ErtRoot>(root, root, catalogue_text(msg_histogram));
  show_tool_frame(frame, ScrollBarChoice::kDefault);
  return frame;
}

// The launcher's callback has no use for the frame, so the returned pointer is dropped.
void register_histogram_filter(ToolRegistry& tools) {
  tools.add(kHistogramWindow, std::function<MeasurementViewOpener>([](dv_GUIPanel_ErtRoot* root) {
              open_histogram_filter(root);
            }));
}
