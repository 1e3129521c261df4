#pragma once
// The penetrometer charts: the bar log of one test (wxDPM_Plot, a tool of
// the test node) and the comparison of up to five tests of a job with a line
// at the foundation level of the first chosen test (wxDPM_PlotCompare, a
// tool of the job node). Depth runs downward on the vertical axis, one
// horizontal bar per layer at its mid-depth, as long as its shot number.
// Neither keeps data: every refresh reads the nodes' layers anew.
#include <array>

#include <vtkSmartPointer.h>

#include "code/ert/ui/edit_tool_view.h"
#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"
#include "code/wxvtkpanel/tool_frame_size.h"
#include "code/widgets/ui/dvt_color.h"
#include "core/matrix.h"

class vtkChartXY;
class vtkContextView;
class vtkFloatArray;
class vtkPlotBar;
class vtkPlotLine;
class vtkRenderer;
class vtkTable;
class dv_GUIPanel_DPM;
class dv_GUIPanel_Pradel;

// One bar series: its two columns (mid-depths, shots), its table and plot.
struct PenetrometerBars {
  PenetrometerBars();
  ~PenetrometerBars();
  vtkSmartPointer<vtkFloatArray> depths;
  vtkSmartPointer<vtkFloatArray> shots;
  vtkSmartPointer<vtkTable> table;
  vtkSmartPointer<vtkPlotBar> plot;
};

class wxDPM_Plot : public wxErtET_VTK<wxErtEditToolDPM, dv_GUIPanel_DPM> {
 public:
  static constexpr ToolFrameKind frame_kind = ToolFrameKind::kTableOrChart;
  wxDPM_Plot(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_DPM* node);
  ~wxDPM_Plot() override;

  void update_view() override;
  // Bars, axis titles and ranges from the layers (columns 0 and 1).
  void fill_chart(const Matrix& layers);

  dv_GUIPanel_DPM* owner_node;
  PenetrometerBars bars;
  vtkSmartPointer<vtkChartXY> chart;
  vtkSmartPointer<vtkContextView> context_view;
  vtkRenderer* chart_renderer = nullptr;
};

class wxDPM_PlotCompare : public wxErtET_VTK<wxErtEditToolG, dv_GUIPanel_Pradel> {
 public:
  static constexpr int kSeries = 5;
  wxDPM_PlotCompare(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_Pradel* job);
  ~wxDPM_PlotCompare() override;

  void update_view() override;
  // Series k takes the layers of tests[k] (null: no bars); the line lies at
  // foundation_depth across the shot range.
  void fill_chart(const std::array<const Matrix*, kSeries>& tests, double foundation_depth);

  dv_GUIPanel_Pradel* job_node;
  std::array<dvt_Combo, kSeries> choices;
  std::array<dvt_Color, kSeries> colours;
  std::array<PenetrometerBars, kSeries> series;
  vtkSmartPointer<vtkFloatArray> line_x;
  vtkSmartPointer<vtkFloatArray> line_y;
  vtkSmartPointer<vtkTable> line_table;
  vtkSmartPointer<vtkPlotLine> line;
  vtkSmartPointer<vtkChartXY> chart;
  vtkSmartPointer<vtkContextView> context_view;
  vtkRenderer* chart_renderer = nullptr;
};

// The job's penetrometer nodes in the order of find_descendants_with_tag.
DynArray<dv_GUIPanel_DPM*> job_penetrometer_nodes(BoxGUI* job);
