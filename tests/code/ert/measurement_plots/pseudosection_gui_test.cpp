// The pseudosection window: its table, its chart and cell sizes, a picture
// with coloured cells, the empty cases and "Capture".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/weakref.h>

#include <vtkAbstractArray.h>
#include <vtkAxis.h>
#include <vtkChartXY.h>
#include <vtkColorLegend.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkTable.h>
#include <vtkWindowToImageFilter.h>

#include "code/ert/ui/electrode_node.h"
#include "code/ert/measurement_plots/ui/pseudosection_view.h"
#include "code/ert/measurements/measurement_view_openers.h"
#include "code/ert/measurements/ui/quad_edit_tool.h"
#include "code/ert/ui/quadrupole_node.h"
#include "code/vtk/ui/plot_quads.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "gui_support/scripted_dialogs.h"
#include "support/small_survey.h"
#include "support/test_support.h"
#include "tests/code/ert/ert_scene_fixture.h"
#include "tests/code/ert/ert_test_survey.h"

namespace pseudosection_gui_test {

namespace {

// Fixture for tests that open the window on a root built from a small dataset, then read the
// tool's table, chart and view directly.
class Pseudosection : public ErtScene {
 protected:
  void register_nodes() override {}

  wxErtET_QuadPseudo* open(dv_GUIPanel_ErtRoot* root) {
    wxFrame* opened = open_pseudosection(root);
    // The opener returns a plain frame, so the cast both checks its real type and gives access to
    // the tool inside. EXPECT is used because ASSERT cannot return from a function with a result;
    // callers must therefore assert that the pointer is not null.
    auto* frame = dynamic_cast<BoxIntoFrame<wxErtET_QuadPseudo, dv_GUIPanel_ErtRoot>*>(opened);
    EXPECT_NE(frame, nullptr);
    return frame != nullptr ? frame->tool : nullptr;
  }
};

// Pixels whose colour is strongly saturated (cells and the colour scale,
// not the chart's greys) in the columns from x_from to x_to (shares of the
// width).
long coloured_pixels(wxVTKRenderWindowInteractor* window, double x_from = 0, double x_to = 1) {
  // Rendering first makes the capture show the current state, even if no paint event has been
  // handled yet.
  window->GetRenderWindow()->Render();
  vtkNew<vtkWindowToImageFilter> capture;
  capture->SetInput(window->GetRenderWindow());
  // Reads the back buffer, since the front buffer can hold whatever overlaps the window on screen.
  capture->ReadFrontBufferOff();
  capture->Update();
  vtkImageData* image = capture->GetOutput();
  int dims[3];
  image->GetDimensions(dims);
  auto* p = static_cast<unsigned char*>(image->GetScalarPointer());
  // The component count is the stride from one pixel to the next; only the first three, the colour
  // channels, are compared.
  const int n = image->GetNumberOfScalarComponents();
  long count = 0;
  for (long i = 0; i < static_cast<long>(dims[0]) * dims[1]; ++i) {
    const long x = i % dims[0];
    // The range includes its start but not its end, so neighbouring ranges share no column. At a
    // width of 1000, shares 0 to 0.4 keep columns 0 to 399.
    if (x < x_from * dims[0] || x >= x_to * dims[0]) continue;
    const unsigned char* px = p + i * n;
    const int high = std::max({px[0], px[1], px[2]}), low = std::min({px[0], px[1], px[2]});
    // Greys have nearly equal channels and a spread near 0, while pure red has 255. A pale tint
    // such as (255, 200, 180) spreads only 75 and is not counted.
    if (high - low > 120) ++count;
  }
  return count;
}

}  // namespace

TEST_F(Pseudosection, TableHoldsOneRowPerQuadrupoleInTableOrder) {
  ErtDataset data;
  fill_line_electrodes(data.electrodes, 10);
  fill_dipole_quadrupoles(data.quadrupoles, 10);  // 7 rows
  // Row 3 loses its current, so it must stay in the table with the missing marker; leaving it out
  // would shift every later row.
  data.quadrupoles.current.data[3] = 0;
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  wxErtET_QuadPseudo* tool = open(root);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(wxGetTopLevelParent(tool)->GetLabel(), "Pseudosection");
  ASSERT_TRUE(tool->table);
  ASSERT_EQ(tool->table->GetNumberOfColumns(), 3);
  EXPECT_STREQ(tool->table->GetColumn(0)->GetName(), "Res");
  EXPECT_STREQ(tool->table->GetColumn(1)->GetName(), "Electrode");
  EXPECT_STREQ(tool->table->GetColumn(2)->GetName(), "Quad Depth");
  ASSERT_EQ(tool->table->GetNumberOfRows(), 7);
  for (vtkIdType q = 0; q < 7; ++q) {
    // Row 0 gives 0.01 / 100 * 1000 = 0.1 and row 6 gives 0.7, so a row in the wrong place shows
    // up as a wrong value.
    const double expected = q == 3 ? -1.0 : 0.01 * static_cast<double>(q + 1) / 100 * 1000;
    EXPECT_NEAR(tool->table->GetValue(q, 0).ToDouble(), expected, 1e-6) << q;
    EXPECT_DOUBLE_EQ(tool->table->GetValue(q, 1).ToDouble(), static_cast<double>(q) + 2.5) << q;
    EXPECT_DOUBLE_EQ(tool->table->GetValue(q, 2).ToDouble(), -1.0) << q;
  }
  ASSERT_TRUE(tool->plot);
  EXPECT_DOUBLE_EQ(tool->plot->QuadWidth, 0.95);
  EXPECT_DOUBLE_EQ(tool->plot->QuadHeight, 0.95);
  ASSERT_TRUE(tool->chart);
  EXPECT_EQ(tool->chart->GetNumberOfPlots(), 1);
  // A result of -1 means that no mouse button is bound to selecting.
  EXPECT_EQ(tool->chart->GetActionToButton(vtkChart::SELECT), -1);
  EXPECT_EQ(tool->renderer, tool->context_view->GetRenderer());
  // Closing a top-level window only schedules its deletion, so events are pumped afterwards to let
  // the frame go before the fixture is torn down.
  wxGetTopLevelParent(tool)->Close(true);
  pump_events(50);
}

// A dipole-dipole line of 24 electrodes read at four spacings.
TEST_F(Pseudosection, ChartCoversEveryElectrodeFillsTheWindowAndShowsItsColourScale) {
  ErtDataset data;
  fill_line_electrodes(data.electrodes, 24);
  std::vector<QuadrupoleRow> rows;
  for (int64_t spacing = 1; spacing <= 4; ++spacing) {
    // The last electrode used is a + 2 + spacing, which must stay at or below index 23. The four
    // spacings give 21, 20, 19 and 18 rows, 78 in all.
    for (int64_t a = 0; a + 2 + spacing < 24; ++a) {
      // Ids start at 1 and also scale the voltage, so every row gets its own resistance, from 0.1
      // to 7.8, and the cells spread over the colour scale.
      const auto id = static_cast<int64_t>(rows.size()) + 1;
      rows.push_back(testsupport::quad_row(id, a, a + 1, a + 1 + spacing, a + 2 + spacing,
                                           {.current = 100, .voltage = 0.01 * static_cast<double>(id)}));
    }
  }
  ASSERT_TRUE(testsupport::fill_quadrupole_rows(data.quadrupoles, rows));
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  wxErtET_QuadPseudo* tool = open(root);
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(tool->chart);
  // Polled because the window may need several rounds of events before it has its final size and
  // content; each try renders anew.
  EXPECT_TRUE(pump_events_until([&] { return coloured_pixels(tool->view) > 500; }));
  // Across, from the first electrode to the last, and about no further.
  vtkAxis* across = tool->chart->GetAxis(vtkAxis::BOTTOM);
  // The cell means only run from 2.5 to 22.5, so limits fitted to the cells alone would fail here.
  // Less than one electrode of margin is allowed at either end.
  EXPECT_LE(across->GetMinimum(), 1.0);
  EXPECT_GT(across->GetMinimum(), 0.0);
  EXPECT_GE(across->GetMaximum(), 24.0);
  EXPECT_LT(across->GetMaximum(), 25.0);
  // Down, every whole cell from the shallowest to the deepest.
  double deepest = 0;
  for (vtkIdType q = 0; q < tool->table->GetNumberOfRows(); ++q)
    deepest = std::min(deepest, tool->table->GetValue(q, 2).ToDouble());
  EXPECT_LT(deepest, -1.0);
  vtkAxis* down = tool->chart->GetAxis(vtkAxis::LEFT);
  // Depths are cell centres, so the axis must reach half a cell beyond them; the small tolerance
  // absorbs rounding.
  EXPECT_LE(down->GetMinimum(), deepest - tool->plot->QuadHeight / 2 + 1e-6);
  EXPECT_GE(down->GetMaximum(), -1.0 + tool->plot->QuadHeight / 2 - 1e-6);
  // The colour scale of the resistances stands in the view.
  ASSERT_TRUE(tool->legend);
  // Compares identity, not content: the scale must use the tool's own colour table, or the two
  // could drift apart.
  EXPECT_EQ(tool->legend->GetTransferFunction(), static_cast<vtkScalarsToColors*>(tool->colours));
  bool in_scene = false;
  vtkContextScene* scene = tool->context_view->GetScene();
  // A legend that exists but was not added to the scene would not be drawn, so the scene's items
  // are searched for it.
  for (unsigned int i = 0; i < scene->GetNumberOfItems(); ++i) in_scene |= scene->GetItem(i) == tool->legend;
  EXPECT_TRUE(in_scene);
  // No blank band: the view takes the tool's width, cells stand in its left
  // part, and the legend's colours beside the chart on the right.
  EXPECT_FALSE(tool->splitter->IsSplit());
  // The wxWindow qualifier is needed because the interactor also inherits a GetSize from its VTK
  // base.
  EXPECT_GE(tool->view->wxWindow::GetSize().GetWidth(), tool->GetClientSize().GetWidth() * 95 / 100);
  EXPECT_GT(coloured_pixels(tool->view, 0, 0.4), 200);
  // The chart's width is a floating-point value, so this division gives a share of the view and is
  // not cut to 0. The same share then marks where the legend's columns begin.
  const double chart_right = tool->chart->GetSize().GetWidth() / tool->view->wxWindow::GetSize().GetWidth();
  EXPECT_GT(chart_right, 0.75);
  EXPECT_GT(coloured_pixels(tool->view, chart_right, 1), 200);
  wxGetTopLevelParent(tool)->Close(true);
  pump_events(50);
}

TEST_F(Pseudosection, CellsAreDrawnInColour) {
  ErtDataset data;
  fill_line_electrodes(data.electrodes, 12);
  fill_dipole_quadrupoles(data.quadrupoles, 12);
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  wxErtET_QuadPseudo* tool = open(root);
  ASSERT_NE(tool, nullptr);
  // Kept outside the lambda so that the check after the wait can report the last count if the
  // cells fail to appear.
  long coloured = 0;
  EXPECT_TRUE(pump_events_until([&] {
    coloured = coloured_pixels(tool->view);
    return coloured > 500;
  }));
  EXPECT_GT(coloured, 500);
  wxGetTopLevelParent(tool)->Close(true);
  pump_events(50);
}

TEST_F(Pseudosection, AProjectWithoutMeasurementsShowsAnEmptyChart) {
  ErtDataset data;
  fill_line_electrodes(data.electrodes, 6);
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  wxErtET_QuadPseudo* tool = open(root);
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(tool->chart);
  // With no rows there is a chart and an empty table but no plot, so code using the plot must
  // check it first.
  EXPECT_FALSE(tool->plot);
  EXPECT_EQ(tool->chart->GetNumberOfPlots(), 0);
  EXPECT_EQ(tool->table->GetNumberOfRows(), 0);
  pump_events(100);
  // Zero also rules out a colour scale, whose saturated colours would be counted just like cells.
  EXPECT_EQ(coloured_pixels(tool->view), 0);
  wxGetTopLevelParent(tool)->Close(true);
  pump_events(50);
}

// A null root is accepted: the view is still created, but chart and table stay null.
TEST_F(Pseudosection, WithoutARootTheViewStaysEmpty) {
  auto* frame = new BoxIntoFrame<wxErtET_QuadPseudo, dv_GUIPanel_ErtRoot>(nullptr, nullptr,
                                                                          wstring_from_utf16(u"Pseudosection"));
  show_tool_frame(frame, ScrollBarChoice::kDefault);
  ASSERT_NE(frame->tool, nullptr);
  EXPECT_FALSE(frame->tool->chart);
  EXPECT_FALSE(frame->tool->table);
  EXPECT_NE(frame->tool->view, nullptr);
  pump_events(50);
  frame->Close(true);
  pump_events(50);
}

TEST_F(Pseudosection, CaptureWritesTheViewToTheChosenFile) {
  ErtDataset data;
  fill_line_electrodes(data.electrodes, 10);
  fill_dipole_quadrupoles(data.quadrupoles, 10);
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  wxErtET_QuadPseudo* tool = open(root);
  ASSERT_NE(tool, nullptr);
  pump_events(100);
  testsupport::TempDir dir;
  const std::string path = dir.file("pseudosection.png");
  ScriptedDialogs dialogs(services);
  // The answer has to be in place before the capture starts, because the file question is asked
  // during that call.
  dialogs.answer_file(path);
  tool->on_capture();
  EXPECT_EQ(dialogs.asked.size(), 1u);
  // Asserted before the size is read, since file_size throws when the file does not exist.
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_GT(std::filesystem::file_size(path), 0u);
  wxGetTopLevelParent(tool)->Close(true);
  pump_events(50);
}

TEST_F(Pseudosection, TheLaunchersButtonOpensTheWindowAndClosesTheLauncher) {
  ErtDataset data;
  fill_line_electrodes(data.electrodes, 10);
  fill_dipole_quadrupoles(data.quadrupoles, 10);
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  // Both tools are registered before the launcher opens, so that the launcher can be opened and
  // its button has a window to lead to.
  register_measurements_tool(services.tools);
  register_pseudosection(services.tools);
  open_measurements_tool(nullptr, root);
  auto* launcher = dynamic_cast<wxErtQuadEditTool*>(root->measurements_tool_slot.tool);
  ASSERT_NE(launcher, nullptr);
  // The click destroys this frame. A weak reference turns null when that happens, where a plain
  // pointer would be left dangling and could not be tested.
  wxWeakRef<wxWindow> launcher_frame(wxGetTopLevelParent(launcher));
  wxCommandEvent click(wxEVT_BUTTON, launcher->button(wxErtQuadEditTool::kPseudosection)->GetId());
  click.SetEventObject(launcher->button(wxErtQuadEditTool::kPseudosection));
  // Runs the button's handlers directly, without real mouse input. The launcher may be on its way
  // out afterwards, so it is not touched again.
  launcher->button(wxErtQuadEditTool::kPseudosection)->ProcessWindowEvent(click);
  EXPECT_TRUE(pump_events_until([&] { return !launcher_frame; }, 3000));
  wxErtET_QuadPseudo* opened = nullptr;
  // The click hands back no pointer, so the new window is looked for among the top-level windows,
  // by label first and then by type.
  for (wxWindow* top : wxTopLevelWindows) {
    if (top->GetLabel() != "Pseudosection") continue;
    auto* frame = dynamic_cast<BoxIntoFrame<wxErtET_QuadPseudo, dv_GUIPanel_ErtRoot>*>(top);
    if (frame != nullptr) opened = frame->tool;
  }
  ASSERT_NE(opened, nullptr);
  ASSERT_TRUE(opened->table);
  // Ten electrodes give 10 - 3 = 7 rows, which shows that the launcher passed its own root on to
  // the window.
  EXPECT_EQ(opened->table->GetNumberOfRows(), 7);
  wxGetTopLevelParent(opened)->Close(true);
  pump_events(50);
}

}  // namespace pseudosection_gui_test
