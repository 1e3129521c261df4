#include "code/ert/measurement_plots/ui/pseudosection_view.h"

#include <wx/frame.h>
#include <wx/splitter.h>

#include <algorithm>
#include <tuple>

#include <vtkAxis.h>
#include <vtkChartXY.h>
#include <vtkColorLegend.h>
#include <vtkCommand.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkFloatArray.h>
#include <vtkLookupTable.h>
#include <vtkRect.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTable.h>

#include "code/ert/ui/ert_root_node.h"
#include "code/ert/measurement_plots/pseudosection_columns.h"
#include "code/ert/measurements/measurement_view_openers.h"
#include "code/vtk/ui/plot_quads.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"

namespace {

constexpr char kResColumn[] = "Res";
constexpr char kElectrodeColumn[] = "Electrode";
constexpr char kDepthColumn[] = "Quad Depth";
// Low resistances blue, high ones red.
constexpr double kHueLow = 0.667;
constexpr double kHueHigh = 0.0;
// Cells without a resistance.
constexpr double kMissingGrey[4] = {0.75, 0.75, 0.75, 1.0};

vtkSmartPointer<vtkFloatArray> column(const char* name, const DoubleArray& values) {
  auto array = vtkSmartPointer<vtkFloatArray>::New();
  array->SetName(name);
  array->SetNumberOfTuples(static_cast<vtkIdType>(values.count));
  for (uint64_t i = 0; i < values.count; ++i) array->SetValue(static_cast<vtkIdType>(i), static_cast<float>(values.data[i]));
  return array;
}

vtkSmartPointer<vtkLookupTable> resistance_colours(const DoubleArray& resistance) {
  const PseudosectionColourRange range = pseudosection_colour_range(resistance);
  auto lut = vtkSmartPointer<vtkLookupTable>::New();
  lut->SetTableRange(range.low, range.high);
  lut->SetHueRange(kHueLow, kHueHigh);
  lut->SetSaturationRange(1, 1);
  lut->SetValueRange(1, 1);
  lut->SetBelowRangeColor(kMissingGrey);
  lut->UseBelowRangeColorOn();
  lut->Build();
  return lut;
}

// The chart fills the view but a strip on the right, where the colour
// legend stands: its bar, its value labels and its title (pixels).
constexpr float kLegendStrip = 120;
constexpr float kLegendBarLeft = 15;
constexpr float kLegendBarWidth = 20;
constexpr float kLegendBottom = 50;
constexpr float kLegendTop = 30;

// Lays the chart and its legend out for the renderer's size before each
// frame (the chart's own layout knows nothing of an item beside it), and
// brings the legend's colour bar up to date: standing in the scene rather
// than in a chart, nothing else does, and it cannot paint without it.
class LegendLayout : public vtkCommand {
 public:
  static LegendLayout* New() { return new LegendLayout; }
  vtkSmartPointer<vtkChartXY> chart;
  vtkSmartPointer<vtkColorLegend> legend;

  void Execute(vtkObject* caller, unsigned long, void*) override {
    auto* renderer = vtkRenderer::SafeDownCast(caller);
    if (renderer == nullptr) return;
    const int* size = renderer->GetSize();
    const auto width = static_cast<float>(size[0]), height = static_cast<float>(size[1]);
    const float chart_width = std::max(1.0f, width - kLegendStrip);
    chart->SetSize(vtkRectf(0, 0, chart_width, height));
    legend->SetPosition(vtkRectf(chart_width + kLegendBarLeft, kLegendBottom, kLegendBarWidth,
                                 std::max(1.0f, height - kLegendBottom - kLegendTop)));
    legend->Update();
  }
};

}  // namespace

wxErtET_QuadPseudo::wxErtET_QuadPseudo(wxWindow* parent_window, BoxGUI*, dv_GUIPanel_ErtRoot* root)
    : wxErtET_VTK<wxErtEditTool_, dv_GUIPanel_ErtRoot>(parent_window, root, root) {
  // The window has no controls: its chart takes the whole width.
  splitter->Unsplit(splitter->GetWindow1());
  if (root == nullptr) return;
  PseudosectionColumns columns;
  pseudosection_columns(root->data.quadrupoles, refresh_quad_derived_values(root).pos_z, columns);
  table = vtkSmartPointer<vtkTable>::New();
  table->AddColumn(column(kResColumn, columns.resistance));
  table->AddColumn(column(kElectrodeColumn, columns.electrode));
  table->AddColumn(column(kDepthColumn, columns.depth));
  chart = vtkSmartPointer<vtkChartXY>::New();
  chart->GetAxis(vtkAxis::BOTTOM)->SetTitle(kElectrodeColumn);
  chart->GetAxis(vtkAxis::LEFT)->SetTitle(kDepthColumn);
  // An empty project gets the chart without a plot: nothing to range over.
  if (columns.resistance.count > 0) {
    colours = resistance_colours(columns.resistance);
    plot = vtkSmartPointer<vtkPlotQuads>::New();
    plot->SetInputData(table, kElectrodeColumn, kDepthColumn);
    plot->SetLookupTable(colours);
    plot->SelectColorArray(kResColumn);
    plot->ScalarVisibilityOn();
    const PseudosectionCellSize size = pseudosection_cell_size(columns);
    plot->QuadWidth = size.width;
    plot->QuadHeight = size.height;
    chart->AddPlot(plot);
    // Every electrode of the line shows, from the first to the last.
    const PseudosectionAxes span = pseudosection_axes(columns, size, root->data.electrodes.count);
    for (auto [axis, low, high] : {std::tuple{vtkAxis::BOTTOM, span.x_min, span.x_max},
                                   std::tuple{vtkAxis::LEFT, span.y_min, span.y_max}}) {
      chart->GetAxis(axis)->SetBehavior(vtkAxis::FIXED);
      chart->GetAxis(axis)->SetRange(low, high);
    }
    legend = vtkSmartPointer<vtkColorLegend>::New();
    legend->SetTransferFunction(colours);
    legend->SetOrientation(vtkColorLegend::VERTICAL);
    legend->SetTitle(kResColumn);
    legend->DrawBorderOn();
  }
  // The chart selects nothing; panning and zooming stay.
  chart->SetActionToButton(vtkChart::SELECT, -1);
  chart->SetActionToButton(vtkChart::SELECT_POLYGON, -1);
  context_view = vtkSmartPointer<vtkContextView>::New();
  context_view->SetRenderWindow(view->GetRenderWindow());
  context_view->GetScene()->AddItem(chart);
  renderer = context_view->GetRenderer();
  if (legend) {
    context_view->GetScene()->AddItem(legend);
    chart->SetAutoSize(false);
    auto layout = vtkSmartPointer<LegendLayout>::New();
    layout->chart = chart;
    layout->legend = legend;
    renderer->AddObserver(vtkCommand::StartEvent, layout);
  }
  main_object = chart;
}

wxErtET_QuadPseudo::~wxErtET_QuadPseudo() = default;

wxFrame* open_pseudosection(dv_GUIPanel_ErtRoot* root) {
  auto* frame = new BoxIntoFrame<wxErtET_QuadPseudo, dv_GUIPanel_ErtRoot>(root, root, wstring_from_utf16(u"Pseudosection"));
  show_tool_frame(frame, ScrollBarChoice::kDefault);
  return frame;
}

void register_pseudosection(ToolRegistry& tools) {
  tools.add(kPseudosectionWindow,
            std::function<MeasurementViewOpener>([](dv_GUIPanel_ErtRoot* root) { open_pseudosection(root); }));
}
