#pragma once
// wxErtET_QuadPseudo: the pseudosection of an ERT project's measurements,
// one coloured cell per quadrupole (pseudosection_columns.h), in a chart
// over the whole window with the colour scale of the resistances beside
// it. It is built once, from the data as they are when it opens: later
// changes reach it only when it is opened again.
// A project without measurements gives an empty chart; without a root the
// view stays empty.
#include <vtkSmartPointer.h>

#include "code/ert/ui/edit_tool_view.h"
#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"
#include "code/wxvtkpanel/tool_frame_size.h"

class ToolRegistry;
class dv_GUIPanel_ErtRoot;
class vtkChartXY;
class vtkColorLegend;
class vtkContextView;
class vtkLookupTable;
class vtkPlotQuads;
class vtkTable;
class wxFrame;

class wxErtET_QuadPseudo : public wxErtET_VTK<wxErtEditTool_, dv_GUIPanel_ErtRoot> {
 public:
  static constexpr ToolFrameKind frame_kind = ToolFrameKind::kTableOrChart;
  wxErtET_QuadPseudo(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root);
  ~wxErtET_QuadPseudo() override;

  // Null without a root.
  vtkSmartPointer<vtkTable> table;
  vtkSmartPointer<vtkChartXY> chart;
  vtkSmartPointer<vtkPlotQuads> plot;  // null when there is nothing to plot
  vtkSmartPointer<vtkLookupTable> colours;
  vtkSmartPointer<vtkColorLegend> legend;  // the colours' scale; null with the plot
  vtkSmartPointer<vtkContextView> context_view;
};

// Opens the pseudosection of root's project in a new frame titled
// "Pseudosection" (in every language), the root owning it; the frame.
wxFrame* open_pseudosection(dv_GUIPanel_ErtRoot* root);
// Registers it as the measurements launcher's "Pseudosection".
void register_pseudosection(ToolRegistry& tools);
