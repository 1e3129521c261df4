// The electrode node's points added on the project's grid and its point
// grid: with "Pick" on, a left click on the shown grid of the project adds
// an electrode there (snapped to a grid node on request, several along the
// way with "Step [m]" and "Num"), and "Pick" off gives the view back; a
// point grid lent to the node shows the electrodes, stores typed cells and
// deletes and moves the selected rows with their measurements.
#include <gtest/gtest.h>

#include <wx/grid.h>

#include <vtkCellPicker.h>
#include <vtkInteractorObserver.h>
#include <vtkRenderWindowInteractor.h>

#include "code/ert/data_in/ui/ert_data_dialogs.h"
#include "code/ert/ui/electrode_node.h"
#include "code/ert/electrode_point_grid.h"
#include "code/ert/electrode_table_edits.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/view3d/ui/grid_node.h"
#include "code/view3d/ui/grid_pick.h"
#include "code/view3d/main_view_fixture.h"
#include "code/view3d/ui/view_helpers.h"
#include "code/view3d/ui/view_nodes.h"
#include "gui_support/scripted_dialogs.h"
#include "tests/code/ert/electrode_edit_fixture.h"
#include "tests/code/ert/ert_scene_fixture.h"
#include "tests/code/ert/ert_test_survey.h"

namespace electrode_grid_pick_gui_test {

namespace {

// An ERT project of three electrodes (x = 0, 2, 4) in the main window.
class ElectrodePicking : public MainView {
 protected:
  void SetUp() override {
    MainView::SetUp();
    register_view_nodes(services.node_types);
    register_ert_root_node(services.node_types);
    register_ert_root_tools(services.tools);
    register_electrode_node(services.node_types);
    ErtDataset data;
    fill_line_electrodes(data.electrodes, 3);
    root = dynamic_cast<dv_GUIPanel_ErtRoot*>(add(kErtRootNodeType, home, &data));
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(wait_for_update(root));
    grid = dynamic_cast<dv_GUIPanel_Grid*>(root->grid_node);
    electrodes = first_node<dv_GUIPanel_ER_Elec>(root);
    ASSERT_TRUE(grid != nullptr && electrodes != nullptr);
    // The project's grid is built hidden; the user shows it, 10 x 10 from the origin.
    grid->visible_widget->set_value(true);
    grid->centred.set_value(false);
    update(root);
    view_from_plus_z(renderer);
    view->Render();
  }
  void TearDown() override {
    MainView::TearDown();
  }
  void update(BoxGUI* node) {
    node->request_update(true, false);
    ASSERT_TRUE(wait_for_update(node));
  }
  const ElectrodeTable& table() const { return root->data.electrodes; }

  dv_GUIPanel_ErtRoot* root = nullptr;
  dv_GUIPanel_Grid* grid = nullptr;
  dv_GUIPanel_ER_Elec* electrodes = nullptr;
};

TEST_F(ElectrodePicking, AClickOnTheGridAddsAnElectrodeThere) {
  vtkRenderWindowInteractor* interactor = view;
  ASSERT_EQ(interactor->GetPicker(), nullptr);
  electrodes->pick.set_value(true);
  electrodes->snap.set_value(true);
  update(electrodes);
  ASSERT_EQ(interactor->GetPicker(), static_cast<vtkAbstractPicker*>(electrodes->grid_pick->picker.GetPointer()));
  EXPECT_FALSE(interactor->GetInteractorStyle()->GetEnabled());  // drags pick instead of turning the camera
  EXPECT_TRUE(electrodes->grid_pick->snap_to_nodes);

  left_click(pixel_of(6.2, 2.9, 0));
  ASSERT_EQ(table().count, 4u);
  EXPECT_DOUBLE_EQ(table().x.data[3], 6);  // snapped to the grid node (6, 3, 0)
  EXPECT_DOUBLE_EQ(table().y.data[3], 3);
  EXPECT_DOUBLE_EQ(table().z.data[3], 0);
  EXPECT_EQ(table().cable_index.data[3], 0);  // a copy of the last electrode
  EXPECT_EQ(table().electrode_id.data[3], 3);
  ASSERT_TRUE(wait_for_update(root));
  EXPECT_EQ(electrodes->marker_actors.size(), 4u);  // the new sphere is drawn
  EXPECT_TRUE(in_renderer(renderer, electrodes->marker_actors[3]));

  // Without snapping, "Num" 2: two electrodes evenly up to the click.
  electrodes->snap.set_value(false);
  electrodes->count.set_value(2);
  update(electrodes);
  left_click(pixel_of(8, 7, 0));
  ASSERT_EQ(table().count, 6u);
  EXPECT_NEAR(table().x.data[4], 7, 0.05);
  EXPECT_NEAR(table().y.data[4], 5, 0.05);
  EXPECT_NEAR(table().x.data[5], 8, 0.05);
  EXPECT_NEAR(table().y.data[5], 7, 0.05);

  // "Pick" off: the view is given back and clicks add nothing.
  electrodes->pick.set_value(false);
  update(electrodes);
  EXPECT_EQ(interactor->GetPicker(), nullptr);
  EXPECT_TRUE(interactor->GetInteractorStyle()->GetEnabled());
  left_click(pixel_of(2, 2, 0));
  EXPECT_EQ(table().count, 6u);
}

TEST_F(ElectrodePicking, AHiddenGridTakesNoPointsAndTheNodeLetsGoWhenItGoes) {
  electrodes->pick.set_value(true);
  update(electrodes);
  grid->visible_widget->set_value(false);
  update(root);
  left_click(pixel_of(3, 3, 0));
  EXPECT_EQ(table().count, 3u);
  electrodes->destroy_view();
  EXPECT_EQ(static_cast<vtkRenderWindowInteractor*>(view)->GetPicker(), nullptr);
}

// The point grid lent to the electrode node.
class ElectrodePointGridView : public ErtScene {
 protected:
  void register_nodes() override { register_electrode_node(services.node_types); }
  void SetUp() override {
    ErtScene::SetUp();
    ErtDataset data;
    fill_two_groups(data.electrodes);
    fill_fixture_quadrupoles(data.quadrupoles);
    root = make_root(data);
    ASSERT_NE(root, nullptr);
    node = first_node<dv_GUIPanel_ER_Elec>(root);
    ASSERT_NE(node, nullptr);
    grid = new wxGrid(frame, wxID_ANY);
    node->set_point_grid(grid);
  }
  // The user typed text into a cell and left it.
  void type_cell(int row, int column, const wxString& text) {
    grid->SetCellValue(row, column, text);
    wxGridEvent changed(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, row, column);
    grid->GetEventHandler()->ProcessEvent(changed);
    update(root);
  }
  void select_rows(std::initializer_list<int> rows) {
    grid->ClearSelection();
    for (int r : rows) grid->SelectRow(r, true);
  }

  dv_GUIPanel_ErtRoot* root = nullptr;
  dv_GUIPanel_ER_Elec* node = nullptr;
  wxGrid* grid = nullptr;
};

TEST_F(ElectrodePointGridView, TheGridShowsEveryElectrodeAndAnEmptyRowReadOnly) {
  ASSERT_EQ(grid->GetNumberRows(), 8);
  ASSERT_EQ(grid->GetNumberCols(), kPointGridColumnCount);
  EXPECT_EQ(grid->GetColLabelValue(2), "  X  ");
  EXPECT_EQ(grid->GetColLabelValue(8), "Remote");
  EXPECT_EQ(grid->GetCellValue(5, kColGroup), "B");
  EXPECT_EQ(grid->GetCellValue(5, kColId), "2");
  EXPECT_EQ(grid->GetCellValue(5, kColX), "3");
  EXPECT_EQ(grid->GetCellValue(5, kColTx), "true");
  EXPECT_EQ(grid->GetCellValue(7, kColX), "");
  EXPECT_TRUE(grid->IsReadOnly(5, kColX));  // the electrode grid is never editable
  EXPECT_TRUE(grid->IsReadOnly(7, kColGroup));
}

TEST_F(ElectrodePointGridView, TypedCellsChangeTheProjectOrTurnThePinkThatRefuses) {
  const uint32_t stamp = root->data.electrode_stamp;
  type_cell(1, kColX, "7.5");
  EXPECT_EQ(root->data.electrodes.x.data[1], 7.5);
  EXPECT_NE(root->data.electrode_stamp, stamp);
  EXPECT_EQ(grid->GetCellBackgroundColour(1, kColX), wxColour("#FFFFFF"));
  EXPECT_EQ(node->marker_actors.size(), 7u);

  // The empty row: a new electrode, and the grid grows a new empty row.
  type_cell(7, kColY, "-4");
  ASSERT_EQ(root->data.electrodes.count, 8u);
  EXPECT_EQ(root->data.electrodes.y.data[7], -4);
  EXPECT_EQ(grid->GetNumberRows(), 9);
  EXPECT_EQ(node->marker_actors.size(), 8u);

  const uint32_t before_refusal = root->data.electrode_stamp;
  type_cell(8, kColZ, "deep");
  EXPECT_EQ(root->data.electrodes.count, 8u);  // no copy left behind
  EXPECT_EQ(root->data.electrode_stamp, before_refusal);
  EXPECT_EQ(grid->GetCellBackgroundColour(8, kColZ), wxColour("#FFAAAA"));
  type_cell(0, kColId, "9");
  EXPECT_EQ(root->data.electrodes.electrode_id.data[0], 0);
  EXPECT_EQ(grid->GetCellBackgroundColour(0, kColId), wxColour("#FFAAAA"));
}

TEST_F(ElectrodePointGridView, DeletingAsksBeforeMeasurementsGoAndMovingKeepsThem) {
  const std::vector<std::string> measured = endpoints(root->data.electrodes, root->data.quadrupoles);
  select_rows({1, 2});
  node->move_selected_points_up();
  ASSERT_TRUE(wait_for_update(root));
  EXPECT_EQ(xs(root->data.electrodes), (std::vector<double>{2, 4, 0, 6, 1, 3, 5}));
  EXPECT_EQ(endpoints(root->data.electrodes, root->data.quadrupoles), measured);
  EXPECT_EQ(grid->GetCellValue(0, kColX), "2");
  select_rows({5, 6});
  node->move_selected_points_down();  // the last row cannot move, nor the one behind it
  EXPECT_EQ(xs(root->data.electrodes), (std::vector<double>{2, 4, 0, 6, 1, 3, 5}));

  // Electrode x = 6 is measured: the measurement goes only on Yes.
  select_rows({3});
  {
    ScriptedDialogs dialogs(services);
    dialogs.answer(wxID_NO);
    node->delete_selected_points();
    ASSERT_EQ(dialogs.asked.size(), 1u);
  }
  EXPECT_EQ(root->data.electrodes.count, 7u);
  EXPECT_EQ(root->data.quadrupoles.count, 5u);
  {
    ScriptedDialogs dialogs(services);
    dialogs.answer(wxID_YES);
    node->delete_selected_points();
    ASSERT_EQ(dialogs.asked.size(), 1u);
  }
  ASSERT_TRUE(wait_for_update(root));
  EXPECT_EQ(xs(root->data.electrodes), (std::vector<double>{2, 4, 0, 1, 3, 5}));
  for (const std::string& row : endpoints(root->data.electrodes, root->data.quadrupoles)) {
    EXPECT_EQ(row.find("6,0"), std::string::npos) << row;
    EXPECT_EQ(row.find("out"), std::string::npos) << row;
  }
  EXPECT_EQ(grid->GetNumberRows(), 7);
  EXPECT_EQ(node->marker_actors.size(), 6u);
}

}  // namespace

}  // namespace electrode_grid_pick_gui_test
