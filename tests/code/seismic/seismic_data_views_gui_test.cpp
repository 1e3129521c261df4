// A seismic project's data in the scene: source and receiver markers,
// labels and colours; the seismogram list with scripted edits; the plot's
// wiggles at their receivers and as an overlay; the arrival-time curves and
// form; the two-station run; the beta folder tools of the root's menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCellArray.h>
#include <vtkFollower.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkUnstructuredGrid.h>
#include <vtkVectorText.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/ert/ui/topography_nodes.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/seismic/ui/arrival_time_nodes.h"
#include "code/seismic/engine/seg2_file.h"
#include "code/seismic/ui/seismic_nodes.h"
#include "code/seismic/ui/seismic_point_nodes.h"
#include "code/seismic/ui/seismic_root_node.h"
#include "code/seismic/ui/seismogram_nodes.h"
#include "code/seismic/ui/two_station_node.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/scripted_dialogs.h"
#include "seismic_scene_test.h"
#include "support/test_support.h"

namespace seismic_data_views_gui_test {

namespace {

// Opens a small seismic project in a test scene and checks what its nodes draw, list, store and
// write to disk. The fixture fills the project, adds the root node for it and closes the scene
// afterwards; the tests find or add nodes below that root. A test then changes a widget or the
// root's data, lets the update cycle run with settle(), and looks at the actors, cells or settings
// that result. Data written straight into the root's arrays needs a new change stamp before the
// update, because the nodes go by the stamps to see what is newer.
WString W(const std::string& s) { return wstring_from_narrow(s.c_str()); }
std::string N(const wxString& s) { return s.utf8_string(); }

// Appends a point as a copy of the last and then overwrites what differs, so fields not set here
// keep the copied value. Sources have no channel, and the argument is ignored for them.
void add_point(SeismicPointSet& set, bool receivers, int64_t group, int64_t channel, double x, double y) {
  ASSERT_TRUE(set.append_copy_of_last(receivers));
  // The count is at least one here because the append above succeeded, so the unsigned subtraction
  // cannot wrap.
  const uint64_t last = set.point_count() - 1;
  set.group.data[last] = group;
  if (receivers) set.channel.data[last] = channel;
  set.x.data[last] = x;
  set.y.data[last] = y;
  // Numbering follows the group assignment, because a point's number counts within its group: the
  // fourth receiver becomes number 1 of Rec2.
  set.number_within_groups();
}

// Two sources; three receivers of "Rec1" listed with channels 2, 0, 1 and
// one of "Rec2"; one seismogram of three traces (shot.sg2 beside the
// project) and one whose file is missing; picks of two shots.
void fill_project(SeismicProject& p, const testsupport::TempDir& dir) {
  // The seismogram names below carry no folder; they are looked up beside this path, which is why
  // shot.sg2 is written to the same directory.
  p.path = W(dir.file("Survey.data"));
  add_point(p.sources, false, 0, 0, 0, 0);
  add_point(p.sources, false, 0, 0, 0, 10);
  add_point(p.receivers, true, 0, 2, 10, 0);
  add_point(p.receivers, true, 0, 0, 20, 0);
  add_point(p.receivers, true, 0, 1, 30, 0);
  // The second name gets index 1, the group that the next receiver refers to.
  p.receivers.group_names.push_back_copy(W("Rec2"));
  add_point(p.receivers, true, 1, 0, 40, 0);
  for (const char* name : {"shot.sg2", "gone.sg2"}) {
    p.seismograms.names.push_back_copy(W(name));
    p.seismograms.source.push_back(0);
    p.seismograms.receiver_group.push_back(0);
  }
  Matrix traces;
  ASSERT_TRUE(traces.resize(3, 4));
  for (uint64_t r = 0; r < 3; ++r) {
    // The samples change sign at every step and grow with the trace: trace 0 reads 1, -1, 1, -1
    // and trace 2 reads 3, -3, 3, -3.
    for (uint64_t c = 0; c < 4; ++c) traces.at(r, c) = (c % 2 == 0 ? 1.0 : -1.0) * static_cast<double>(r + 1);
  }
  DoubleArray offsets;
  for (int i = 0; i < 3; ++i) offsets.push_back(i);
  ASSERT_TRUE(write_seg2(W(dir.file("shot.sg2")), traces, offsets, 0.001));
  const struct {
    int64_t source, receiver;
    double picked;
  } picks[] = {{0, 2, 0.02}, {0, 0, 0.01}, {1, 1, -1}, {0, 1, 0.015}, {1, 3, 0.03}};
  // The shots are interleaved (0, 0, 1, 0, 1) and the receivers are out of order, so a curve per
  // shot has to collect its own picks. A picked time of -1 stands for none, and no calculated
  // times exist yet.
  for (const auto& pick : picks) {
    p.arrival_times.source.push_back(pick.source);
    p.arrival_times.receiver.push_back(pick.receiver);
    p.arrival_times.time_ex.push_back(pick.picked);
    p.arrival_times.time_th.push_back(-1);
  }
}

// Provides a scene with the filled project under its root node. The temporary folder, the project
// and the scene live for one test.
class SeismicDataScene : public SeismicSceneTest {
 protected:
  void SetUp() override {
    open_seismic_scene();
    // A fatal assertion inside the helper returns from the helper alone, so the failure has to be
    // asked for here before the scene is used.
    if (HasFatalFailure()) return;
    fill_project(project, dir);
    root = dynamic_cast<dv_GUIPanel_SeismicRoot*>(add(kSeismicRootNodeType, home, &project));
    // The cast gives null when the added node is of another type, so this checks the node type as
    // well as the creation.
    ASSERT_NE(root, nullptr);
    settle(root);
  }
  void TearDown() override {
    // The members are destroyed after TearDown, so the scene closes while the project and its
    // folder still exist.
    close_scene();
  }
  // Loads the files, selects the row of shot.sg2 and then adds the plot below the list. The order
  // matters: the plot shows the selected row, and its traces come from the loaded files. The
  // result is null if the new node is not a plot.
  dv_GUIPanel_SR_SeismPlot* plot_of_first_row() {
    auto* list = find<dv_GUIPanel_SR_Seism>(root);
    list->on_load_files();
    list->table->SelectRow(0);
    auto* plot = dynamic_cast<dv_GUIPanel_SR_SeismPlot*>(add(kSeismogramPlotNodeType, list));
    settle(root);
    return plot;
  }

  testsupport::TempDir dir;
  SeismicProject project;
  dv_GUIPanel_SeismicRoot* root = nullptr;
};

}  // namespace

TEST_F(SeismicDataScene, SourcesAndReceiversShowMarkersLabelsAndTheirColours) {
  auto* receivers = find<dv_GUIPanel_SR_RX>(root);
  auto* sources = find<dv_GUIPanel_SR_TX>(root);
  ASSERT_NE(receivers, nullptr);
  ASSERT_NE(sources, nullptr);
  ASSERT_EQ(receivers->markers.size(), 4u);
  ASSERT_EQ(sources->markers.size(), 2u);
  // Markers follow the order of the points and not their channels: the third receiver, on channel
  // 1, is at x = 30.
  EXPECT_EQ(receivers->markers[2]->GetCenter()[0], 30.0);
  for (auto& actor : receivers->marker_actors) EXPECT_TRUE(renderer->HasViewProp(actor));
  uint64_t rgb[3];
  receivers->colour.get_rgb(rgb);
  EXPECT_EQ(std::vector<uint64_t>(rgb, rgb + 3), (std::vector<uint64_t>{255, 128, 64}));
  sources->colour.get_rgb(rgb);
  EXPECT_EQ(std::vector<uint64_t>(rgb, rgb + 3), (std::vector<uint64_t>{255, 255, 128}));

  receivers->label_mode.set_selection(1);
  receivers->request_update(true, false);
  settle(root);
  ASSERT_EQ(receivers->label_texts.size(), 4u);
  // The label shows the number within the group and not the channel: this receiver is second in
  // Rec1 but listens on channel 0.
  EXPECT_STREQ(receivers->label_texts[1]->GetText(), "Rec1 - 2");
  EXPECT_STREQ(receivers->label_texts[3]->GetText(), "Rec2 - 1");
  EXPECT_TRUE(renderer->HasViewProp(receivers->label_actors[0]));

  // New receiver positions move only the receiver markers.
  root->receivers.x.data[0] = 11;
  // A write to the array leaves no trace by itself; the new stamp is what marks the receivers as
  // changed. The stamp of the sources stays as it is.
  take_change_stamp(root->receivers_stamp);
  root->request_update(true, false);
  settle(root);
  EXPECT_EQ(receivers->markers[0]->GetCenter()[0], 11.0);
  EXPECT_EQ(sources->markers[1]->GetCenter()[1], 10.0);
}

TEST_F(SeismicDataScene, SeismogramGridOffersTheProjectAndTakesScriptedEdits) {
  auto* list = find<dv_GUIPanel_SR_Seism>(root);
  ASSERT_NE(list, nullptr);
  wxGrid* grid = list->table;
  ASSERT_NE(grid, nullptr);
  // Two seismograms and the empty row at the end that takes new entries.
  ASSERT_EQ(grid->GetNumberRows(), 3);
  EXPECT_EQ(N(grid->GetCellValue(0, 1)), "Src1 - 1");
  EXPECT_EQ(N(grid->GetCellValue(0, 2)), "Rec1");
  EXPECT_EQ(colour_of(grid, 0, 0), "#FFFFFF");
  EXPECT_EQ(colour_of(grid, 1, 0), "#FFAAAA");  // gone.sg2 is not in the folder

  edit_cell(grid, 1, 1, "Src1 - 2");
  // The label counts from one and the stored index from zero, so "Src1 - 2" is source 1.
  EXPECT_EQ(root->seismograms.source.data[1], 1);
  EXPECT_EQ(colour_of(grid, 1, 1), "#FFFFFF");
  edit_cell(grid, 1, 2, "Nowhere");
  // A name that matches no group leaves the stored index alone and marks the cell, so the project
  // keeps a valid reference while the table shows the rejected text.
  EXPECT_EQ(root->seismograms.receiver_group.data[1], 0);
  EXPECT_EQ(colour_of(grid, 1, 2), "#FFAAAA");
  settle(root);
  EXPECT_EQ(colour_of(grid, 1, 2), "#FFAAAA");  // the update cycle finds nothing newer

  edit_cell(grid, 2, 2, "Rec2");  // the empty last row makes an entry
  ASSERT_EQ(root->seismograms.names.count, 3u);
  EXPECT_EQ(root->seismograms.receiver_group.data[2], 1);
  // Filling the empty row used it up, so a new one follows: three entries and one spare row.
  EXPECT_EQ(grid->GetNumberRows(), 4);

  // A project whose list changes under the table shows its own rows at the
  // next update; an entry whose source is gone shows an empty marked cell.
  root->seismograms.source.data[0] = 9;
  // Source 9 does not exist among the two. The stamp makes the table read the project again
  // instead of keeping the text it shows.
  take_change_stamp(root->seismograms_stamp);
  root->request_update(true, false);
  settle(root);
  EXPECT_EQ(N(grid->GetCellValue(0, 1)), "");
  EXPECT_EQ(colour_of(grid, 0, 1), "#FFAAAA");
}

TEST_F(SeismicDataScene, PlotWigglesFollowTheirReceiversThenMoveToTheOverlay) {
  dv_GUIPanel_SR_SeismPlot* plot = plot_of_first_row();
  ASSERT_NE(plot, nullptr);
  ASSERT_EQ(plot->traces_3d.size(), 3u);
  // Trace r sits at the Rec1 receiver whose channel is r.
  const double expected_x[3] = {20, 30, 10};
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(plot->traces_3d[r].actor->GetPosition()[0], expected_x[r]) << r;
    EXPECT_TRUE(renderer->HasViewProp(plot->traces_3d[r].actor));
  }
  EXPECT_EQ(plot->traces_3d[0].grid->GetNumberOfCells(), 4 + 2);

  plot->plot_3d.set_value(false);
  plot->area_mode.set_selection(2);
  plot->request_update(true, false);
  settle(root);
  // Leaving the 3D view drops its traces altogether, while hiding the node further down keeps the
  // overlay traces and takes their actors out of the renderer.
  EXPECT_TRUE(plot->traces_3d.empty());
  ASSERT_EQ(plot->traces_2d.size(), 3u);
  for (auto& t : plot->traces_2d) EXPECT_TRUE(renderer->HasViewProp(t.actor));
  EXPECT_EQ(plot->traces_2d[2].data->GetNumberOfLines(), 2);
  // One polygon for each of the four samples, whose signs alternate.
  EXPECT_EQ(plot->traces_2d[2].data->GetNumberOfPolys(), 4);

  plot->visible_widget->set_value(false);
  plot->request_update(true, false);
  settle(root);
  for (auto& t : plot->traces_2d) EXPECT_FALSE(renderer->HasViewProp(t.actor));
  plot->visible_widget->set_value(true);
  plot->request_update(true, false);
  settle(root);
  // Showing the node again has to put the same kind of actors back, so this guards both directions
  // of the switch.
  for (auto& t : plot->traces_2d) EXPECT_TRUE(renderer->HasViewProp(t.actor));
}

TEST_F(SeismicDataScene, ArrivalTimesHangBelowTheReceiversAndTheFormKeepsItsSettings) {
  auto* form = dynamic_cast<dv_GUIPanel_SR_ArrivalTime*>(add(kArrivalTimeNodeType, root));
  ASSERT_NE(form, nullptr);
  settle(root);
  std::vector<dv_GUIPanel_SR_ArrivalTime_ExTh*> views;
  for (uint64_t i = 0; i < form->children.count; ++i) {
    views.push_back(dynamic_cast<dv_GUIPanel_SR_ArrivalTime_ExTh*>(form->children.data[i]));
  }
  // The form brings its own two children, the picked times first and the calculated ones second.
  // The checks below rely on that order.
  ASSERT_EQ(views.size(), 2u);
  ASSERT_TRUE(views[0] != nullptr && views[0]->is_picked);
  ASSERT_TRUE(views[1] != nullptr && !views[1]->is_picked);
  vtkPolyData* picked = views[0]->data;
  EXPECT_EQ(picked->GetNumberOfPoints(), 5);
  // The five picks belong to two shots, so there are two lines, one through three points and one
  // through two.
  EXPECT_EQ(picked->GetLines()->GetNumberOfCells(), 2);
  double at[3];
  picked->GetPoint(0, at);
  // The vertical scale is 500 units per second: 0.02 x 500 = 10 downwards. The first point belongs
  // to the first pick, so points keep the table's order.
  EXPECT_EQ(at[2], -10.0);  // 0.02 s below receiver 2
  picked->GetPoint(2, at);
  // The third pick has the time -1, which the scale would otherwise put 500 above the receiver.
  EXPECT_EQ(at[2], 0.0);  // a negative time sits at the receiver
  EXPECT_TRUE(renderer->HasViewProp(views[0]->actor));

  views[0]->transparency.set_value(0.3);
  views[0]->request_update(true, false);
  settle(root);
  // Opacity is one minus transparency, compared with a tolerance because of rounding.
  EXPECT_NEAR(views[0]->actor->GetProperty()->GetOpacity(), 0.7, 1e-9);

  // A typed 12.7 is stored as 12; a settings stamp of the root wins later.
  auto* iterations = dynamic_cast<dvt_Value*>(form->widget(3));
  ASSERT_NE(iterations, nullptr);
  // In wxWidgets, SetValue on a text control sends the same text event as typing, so this runs the
  // form's own handler.
  iterations->control->SetValue("12.7");
  settle(root);
  EXPECT_EQ(root->settings.atinv_max_num_iterations, 12u);
  iterations->control->SetValue("-3");
  settle(root);
  // A negative count is not taken over, and the setting keeps its last good value.
  EXPECT_EQ(root->settings.atinv_max_num_iterations, 12u);
  root->settings.atinv_max_num_iterations = 40;
  take_change_stamp(root->settings_stamp);
  root->request_update(true, false);
  settle(root);
  // The stamped change is newer than the typed text, so the control takes 40 over its -3. The next
  // check makes sure that the form does not write an old value back.
  EXPECT_EQ(iterations->get_value(), 40.0);
  EXPECT_EQ(root->settings.atinv_max_num_iterations, 40u);
}

TEST_F(SeismicDataScene, BetaMenuToolsRunThroughTheScriptedChooserAndInputDialog) {
  wxMenu plain;
  root->fill_context_menu(plain);
  ASSERT_EQ(plain.GetMenuItemCount(), 2u);
  EXPECT_EQ(N(plain.FindItemByPosition(1)->GetItemLabelText()), "Arrival Times");
  // The flag is read when a menu is filled, so a second menu is needed to see the two added tools.
  services.settings.beta_features = true;
  wxMenu menu;
  root->fill_context_menu(menu);
  ASSERT_EQ(menu.GetMenuItemCount(), 4u);
  EXPECT_EQ(N(menu.FindItemByPosition(2)->GetItemLabelText()), "Beta Convert to SEG2");
  EXPECT_EQ(N(menu.FindItemByPosition(3)->GetItemLabelText()), "Beta Filter And Stack");

  testsupport::TempDir field;
  Matrix traces;
  ASSERT_TRUE(traces.resize(2, 50));
  traces.fill(1.0);
  DoubleArray offsets;
  offsets.push_back(1);
  offsets.push_back(2);
  // The two names differ only in the digit after L_101, and the stacked file checked below is
  // called L_101_.sg2.
  for (const char* name : {"L_1011_01.sg2", "L_1012_01.sg2"}) {
    ASSERT_TRUE(write_seg2(W(field.file(name)), traces, offsets, 0.001));
  }
  ScriptedDialogs dialogs(services);
  // The answer has to be queued before the event, because the menu handler opens the chooser and
  // expects a reply while ProcessEvent is still running.
  dialogs.answer_file(wxString::FromUTF8(field.path().string()));
  wxCommandEvent convert(wxEVT_MENU, menu.FindItemByPosition(2)->GetId());
  menu.ProcessEvent(convert);
  EXPECT_TRUE(std::filesystem::exists(field.path() / "ToSeg2" / "L_1011_01.sg2"));

  dialogs.answer_file(wxString::FromUTF8(field.path().string()));
  // The stacking tool asks twice, first for the folder and then for the frequencies, so two
  // answers are queued in that order.
  dialogs.answer(wxID_OK);
  wxCommandEvent stack(wxEVT_MENU, menu.FindItemByPosition(3)->GetId());
  menu.ProcessEvent(stack);
  // One chooser from the conversion, one from the stacking and then the input dialog, which is
  // therefore at index 2.
  ASSERT_EQ(dialogs.asked.size(), 3u);
  EXPECT_EQ(N(dialogs.asked[2].title), "Filter Frequencies");
  EXPECT_TRUE(std::filesystem::exists(field.path() / "1" / "L_101_.sg2"));

  // Cancel in the input dialog writes nothing.
  std::filesystem::remove_all(field.path() / "1");
  dialogs.answer_file(wxString::FromUTF8(field.path().string()));
  dialogs.answer(wxID_CANCEL);
  menu.ProcessEvent(stack);
  // The output folder was removed before this run, so finding none shows that the cancelled run
  // wrote nothing.
  EXPECT_FALSE(std::filesystem::exists(field.path() / "1"));
  EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(SeismicDataScene, TwoStationRunReplacesVsAndStampsTheModel) {
  SeismicGrid& model = root->model;
  // Twelve nodes, 3 x 2 x 2, enclose two cells side by side along x.
  ASSERT_TRUE(model.allocate(3, 2, 2, 2, 1, 1));
  for (uint64_t n = 0; n < model.nodes.rows; ++n) {
    // The node number runs through x first, then y, then z. Node 10 gets x = 10 (10 % 3 = 1), y =
    // 1 (10 / 3 = 3, which is odd) and z = -5 (10 / 6 = 1).
    model.nodes.at(n, 0) = static_cast<double>(n % 3) * 10;
    model.nodes.at(n, 1) = static_cast<double>((n / 3) % 2);
    model.nodes.at(n, 2) = -static_cast<double>(n / 6) * 5;
  }
  auto* node = dynamic_cast<dv_GUIPanel_SR_Svshell*>(add(kTwoStationNodeType, root));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->values[4].get_value(), 70.0);
  // The stamp is read before the run so that the check below can tell that the run itself marked
  // the model as changed.
  const uint32_t before = root->model_stamp;
  node->on_run();
  EXPECT_NE(root->model_stamp, before);
  ASSERT_EQ(model.vs.count, 2u);  // no traces loaded: nothing reaches a cell
  EXPECT_EQ(model.vs.data[0], 0.0);
}

TEST_F(SeismicDataScene, LightSeismicRootHasTwoEmptyPointNodesAndSavesNothing) {
  // No project is passed in, so the root starts without points. Its children come as receivers
  // first and sources second.
  auto* light = dynamic_cast<dv_GUIPanel_STRoot*>(add(kSeismicDataRootNodeType, home));
  ASSERT_NE(light, nullptr);
  settle(light);
  ASSERT_EQ(light->children.count, 2u);
  auto* rx = dynamic_cast<dv_GUIPanel_ST_RX*>(light->children.data[0]);
  auto* tx = dynamic_cast<dv_GUIPanel_ST_TX*>(light->children.data[1]);
  ASSERT_TRUE(rx != nullptr && tx != nullptr);
  EXPECT_TRUE(rx->markers.empty());
  EXPECT_TRUE(tx->marker_actors.empty());
  const std::string path = dir.file("light.data");
  // Saving reports success although it creates no file, so a caller cannot take the result as
  // proof that the file exists.
  EXPECT_TRUE(light->save_project_file(W(path)));
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace seismic_data_views_gui_test
