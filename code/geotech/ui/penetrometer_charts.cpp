/*
 * Draws penetrometer tests as VTK bar charts, either one test alone or several tests of a job over
 * each other. Both tools follow the same path: update_view picks the layers, penetrometer_series
 * turns them into mid-depths and shots, fill_bars copies these into a table, and set_axes and
 * render finish the picture. The constructors build the chart and its plots first, then hand the
 * chart to set_up_view, and fill it last. The "Redraw" button runs update_view again, which is how
 * edited layers reach an open chart.
 */
#include "code/geotech/ui/penetrometer_charts.h"

#include <algorithm>

#include <wx/button.h>

#include <vtkAxis.h>
#include <vtkChartXY.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkFloatArray.h>
#include <vtkPlotBar.h>
#include <vtkPlotLine.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTable.h>

#include "code/geotech/penetrometer_chart.h"
#include "code/geotech/ui/penetrometer_node.h"
#include "code/geotech/ui/pradel_node.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/view3d/ui/view_export.h"
#include "code/wxvtkpanel/nodes/ui/window_helpers.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/view3d/view_settings.h"
#include "generated/i18n/catalog/capture.h"
#include "generated/i18n/catalog/injection_jobs_penetrometer_tests_and_core_samples.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

wxString catalogue(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

// The name matters to callers that pick table columns by name, as the foundation line does with
// "X" and "Y".
vtkSmartPointer<vtkFloatArray> named_array(const char* name) {
  auto array = vtkSmartPointer<vtkFloatArray>::New();
  array->SetName(name);
  return array;
}

// The "Capture" and "Redraw" buttons on the tool's control panel.
template <class Tool>
void add_chart_buttons(Tool* tool) {
  wxWindow* panel = tool->control_panel;
  wxSizer* row = panel->GetSizer();
  auto* capture = new wxButton(panel, wxID_ANY, catalogue(msg_capture));
  auto* redraw = new wxButton(panel, wxID_ANY, catalogue(msg_redraw));
  auto* line = new wxBoxSizer(wxHORIZONTAL);
  line->Add(capture, wxSizerFlags(0).Border(wxLEFT | wxTOP, 5));
  line->Add(redraw, wxSizerFlags(0).Border(wxLEFT | wxTOP, 5));
  row->Add(line, wxSizerFlags(0).Expand());
  // The renderer is read from the tool at the click, not here, so the buttons may be created
  // before set_up_view has assigned chart_renderer.
  capture->Bind(wxEVT_BUTTON, [tool](wxCommandEvent&) {
    on_chart_capture(dialog_service(*tool), view_settings(program_services(*tool)), tool, tool->chart_renderer);
  });
  redraw->Bind(wxEVT_BUTTON, [tool](wxCommandEvent&) { tool->update_view(); });
}

// The chart in the tool's view; the view's renderer becomes the tool's.
template <class Tool>
void set_up_view(Tool* tool) {
  // The chart must already exist, since it is added to the scene here. The context view draws into
  // the render window that the tool's view already has, so the chart needs no window of its own.
  tool->context_view = vtkSmartPointer<vtkContextView>::New();
  tool->context_view->SetRenderWindow(tool->view->GetRenderWindow());
  tool->context_view->GetScene()->AddItem(tool->chart);
  tool->chart_renderer = tool->context_view->GetRenderer();
  tool->renderer = tool->chart_renderer;
  tool->main_object = tool->chart;
}

// The bars of one test: n rows of (mid-depth, shots).
void fill_bars(PenetrometerBars& bars, const PenetrometerSeries& s) {
  // Setting the row count first also drops the rows of an earlier, longer test; with no layers the
  // table ends up empty. The loop runs over the mid-depths and reads shots at the same index, so
  // both arrays must have the same length.
  const auto n = static_cast<vtkIdType>(s.mid_depths.count);
  bars.table->SetNumberOfRows(n);
  for (vtkIdType i = 0; i < n; ++i) {
    bars.table->SetValue(i, 0, s.mid_depths.data[i]);
    bars.table->SetValue(i, 1, s.shots.data[i]);
  }
  // Writing single cells does not reliably mark the table as changed, so the table and the plot
  // are marked by hand to have the bars rebuilt.
  bars.table->Modified();
  bars.plot->SetInputData(bars.table, 0, 1);
  bars.plot->Modified();
}

// Depths are zero or negative, so a range from deepest to 0 puts the ground level at the top. With
// deepest -6 and shot_max 40 the vertical axis runs from -6 up to 0 and the horizontal one from 0
// to 40. The fixed behaviour keeps the chart from replacing these ranges with ones computed from
// the plots.
void set_axes(vtkChartXY* chart, double deepest, double shot_max) {
  vtkAxis* left = chart->GetAxis(vtkAxis::LEFT);
  vtkAxis* bottom = chart->GetAxis(vtkAxis::BOTTOM);
  bottom->SetTitle(to_wx_string(std::u16string_view(tr(msg_shot_number))).utf8_string());
  left->SetTitle(to_wx_string(std::u16string_view(tr(msg_depth_m))).utf8_string());
  left->SetBehavior(vtkAxis::FIXED);
  bottom->SetBehavior(vtkAxis::FIXED);
  left->SetRange(deepest, 0);
  bottom->SetRange(0, shot_max);
}

void render(wxVTKRenderWindowInteractor* view) {
  if (view != nullptr && view->GetRenderWindow() != nullptr) view->GetRenderWindow()->Render();
}

}  // namespace

// The order of the columns is a rule: fill_bars writes mid-depths to column 0 and shots to column
// 1. The horizontal orientation lays column 0 along the vertical axis and lets the bars extend
// sideways. The blue is a default that the comparison replaces with the chosen colours.
PenetrometerBars::PenetrometerBars()
    : depths(named_array("Depth")),
      shots(named_array("Shots")),
      table(vtkSmartPointer<vtkTable>::New()),
      plot(vtkSmartPointer<vtkPlotBar>::New()) {
  table->AddColumn(depths);
  table->AddColumn(shots);
  plot->SetOrientation(vtkPlotBar::HORIZONTAL);
  plot->SetColor(0, 0, 255, 255);
}

PenetrometerBars::~PenetrometerBars() = default;

// The position in this list is what a choice in the comparison refers to, so the constructor and
// update_view there must both take their tests from here. A null job gives an empty list, and
// found boxes of another class are skipped.
DynArray<dv_GUIPanel_DPM*> job_penetrometer_nodes(BoxGUI* job) {
  DynArray<dv_GUIPanel_DPM*> nodes;
  if (job == nullptr) return nodes;
  const DynArray<BoxGUI*> found = job->find_descendants_with_tag(wstring_from_utf16(tag_dv_GUIPanel_DPM));
  for (uint64_t i = 0; i < found.count; ++i)
    if (auto* node = dynamic_cast<dv_GUIPanel_DPM*>(found.data[i])) nodes.push_back(node);
  return nodes;
}

// ---- one test ----

wxDPM_Plot::wxDPM_Plot(wxWindow* parent_window, BoxGUI*, dv_GUIPanel_DPM* node)
    : wxErtET_VTK<wxErtEditToolDPM, dv_GUIPanel_DPM>(parent_window, node, node), owner_node(node) {
  // Without a node the chart stays null, which update_view checks before it draws.
  if (owner_node == nullptr) return;
  add_chart_buttons(this);
  chart = vtkSmartPointer<vtkChartXY>::New();
  chart->AddPlot(bars.plot);
  set_up_view(this);
  fill_chart(owner_node->layers);
}

wxDPM_Plot::~wxDPM_Plot() = default;

void wxDPM_Plot::update_view() {
  if (owner_node != nullptr && chart) fill_chart(owner_node->layers);
}

void wxDPM_Plot::fill_chart(const Matrix& layers) {
  const PenetrometerSeries s = penetrometer_series(layers);
  fill_bars(bars, s);
  set_axes(chart, s.deepest, s.shot_axis_max);
  render(view);
}

// ---- the comparison of a job's tests ----

wxDPM_PlotCompare::wxDPM_PlotCompare(wxWindow* parent_window, BoxGUI*, dv_GUIPanel_Pradel* job)
    : wxErtET_VTK<wxErtEditToolG, dv_GUIPanel_Pradel>(parent_window, job, job), job_node(job) {
  if (job_node == nullptr) return;
  add_chart_buttons(this);
  const DynArray<dv_GUIPanel_DPM*> tests = job_penetrometer_nodes(job_node);
  WStringArray names;
  // Entry 0 is blank and means no test, so entry i + 1 stands for tests.data[i].
  names.push_back(WString());
  for (uint64_t i = 0; i < tests.count; ++i)
    names.push_back(tests.data[i]->name_widget != nullptr ? copy_wstring(tests.data[i]->name_widget->name)
                                                          : WString());
  wxSizer* row = control_panel->GetSizer();
  for (int k = 0; k < kSeries; ++k) {
    WStringArray items;
    // setup takes its list by move, so each series gets a copy and names stays intact for the next
    // one.
    items.copy_construct(names);
    // The first tests are preselected in order. With three tests, series 0 to 2 start at entries 1
    // to 3, and series 3 and 4 start at the blank entry 0.
    choices[k].setup(wstring_from_utf16(tr(msg_dpm)), std::move(items),
                     static_cast<uint64_t>(k) < tests.count ? static_cast<uint64_t>(k + 1) : 0, false);
    uint8_t rgb[3];
    compare_series_colour(k, rgb);
    colours[k].setup(wstring_from_utf16(tr(msg_colour)), wxColour(rgb[0], rgb[1], rgb[2]));
    auto* line_sizer = new wxBoxSizer(wxHORIZONTAL);
    row->Add(line_sizer, wxSizerFlags(0).Expand());
    attach_tool(&choices[k], control_panel, line_sizer);
    attach_tool(&colours[k], control_panel, line_sizer);
  }
  chart = vtkSmartPointer<vtkChartXY>::New();
  line_x = named_array("X");
  line_y = named_array("Y");
  line_table = vtkSmartPointer<vtkTable>::New();
  line_table->AddColumn(line_x);
  line_table->AddColumn(line_y);
  line_table->SetNumberOfRows(2);
  // These end points only give the line two valid rows to start with; fill_chart overwrites them.
  line_table->SetValue(0, 0, 0.0);
  line_table->SetValue(0, 1, 1.0);
  line_table->SetValue(1, 0, 3.0);
  line_table->SetValue(1, 1, 1.0);
  line = vtkSmartPointer<vtkPlotLine>::New();
  line->SetInputData(line_table, "X", "Y");
  line->SetColor(252, 78, 42, 255);
  line->SetWidth(2.0f);
  // Plots added later are drawn over earlier ones. Adding the series backwards leaves series 0 in
  // front of the other bars, and the foundation line, added last, crosses over them all.
  for (int k = kSeries - 1; k >= 0; --k) chart->AddPlot(series[k].plot);
  chart->AddPlot(line);
  set_up_view(this);
  update_view();
}

wxDPM_PlotCompare::~wxDPM_PlotCompare() = default;

void wxDPM_PlotCompare::update_view() {
  if (!chart) return;
  // The job is looked up from the tool's place in the tree at each refresh; without such an
  // ancestor the chart keeps its last content.
  BoxGUI* job = find_ancestor_with_tag(this, wstring_from_utf16(tag_dv_GUIPanel_Pradel));
  if (job == nullptr) return;
  const DynArray<dv_GUIPanel_DPM*> tests = job_penetrometer_nodes(job);
  std::array<const Matrix*, kSeries> chosen{};
  double foundation = 0;
  for (int k = 0; k < kSeries; ++k) {
    const uint64_t c = choices[k].selection;
    // Selection 0 is the blank entry, and one beyond the present number of tests has no node. Both
    // leave chosen[k] null, which fill_chart shows as a series without bars.
    if (c >= 1 && c <= tests.count) {
      dv_GUIPanel_DPM* test = tests.data[c - 1];
      chosen[k] = &test->layers;
      // Only the first series sets the foundation level; if it has no test, the depth stays 0.
      if (k == 0) foundation = foundation_line_depth(true, test->pradel_quotafond.get_value());
    }
  }
  fill_chart(chosen, foundation);
}

void wxDPM_PlotCompare::fill_chart(const std::array<const Matrix*, kSeries>& tests, double foundation_depth) {
  double shot_max = 0;
  double deepest = 0;
  // Stands in for a missing test, so that an unused series runs through the same steps and loses
  // its old bars.
  const Matrix none;
  for (int k = 0; k < kSeries; ++k) {
    const PenetrometerSeries s = penetrometer_series(tests[k] != nullptr ? *tests[k] : none);
    fill_bars(series[k], s);
    uint64_t rgb[3];
    colours[k].get_rgb(rgb);
    series[k].plot->SetColor(static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
                             static_cast<unsigned char>(rgb[2]), 255);
    series[k].plot->SetVisible(s.mid_depths.count > 0);
    // The axes must hold the largest test. Depths are negative, so the deepest is the minimum: -4
    // and -6.5 give -6.5, while shot limits of 20 and 35 give 35.
    shot_max = std::max(shot_max, s.shot_axis_max);
    deepest = std::min(deepest, s.deepest);
  }
  // The line spans the whole shot range, so it can be written only after the loop has found
  // shot_max.
  line_table->SetValue(0, 0, 0.0);
  line_table->SetValue(0, 1, foundation_depth);
  line_table->SetValue(1, 0, shot_max);
  line_table->SetValue(1, 1, foundation_depth);
  line_table->Modified();
  line->SetInputData(line_table, "X", "Y");
  line->Modified();
  set_axes(chart, deepest, shot_max);
  render(view);
}
