// What a seismic project offers through the user's paths: the arrival-time
// settings node under "Mesh and Model" (and the root's menu entry that
// brings it up) with its forward-model button and its settings kept in the
// project file; "Plot" of the seismogram list's menu; the dispersion image
// that the surface-wave inversion shows in the program's image viewer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/progdlg.h>
#include <wx/thread.h>

#include <vtkCornerAnnotation.h>
#include <vtkImageData.h>
#include <vtkImageViewer2.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>

#include "code/ert/ui/topography_nodes.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/seismic/engine/arrival_time_inversion.h"
#include "code/seismic/ui/arrival_time_nodes.h"
#include "code/seismic/engine/project_file_reader.h"
#include "code/seismic/ui/seismic_config_nodes.h"
#include "code/seismic/ui/seismic_launchers.h"
#include "code/seismic/ui/seismic_mesh_nodes.h"
#include "code/seismic/ui/seismic_nodes.h"
#include "code/seismic/ui/seismic_root_node.h"
#include "code/seismic/engine/seg2_file.h"
#include "code/seismic/ui/seismogram_nodes.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/view3d/ui/image_viewer.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "core/progress_node.h"
#include "gui_support/gui_test.h"
#include "gui_support/render_picture.h"
#include "gui_support/scripted_dialogs.h"
#include "seismic_scene_test.h"
#include "tests/code/seismic/dispersive_shot.h"
#include "support/test_support.h"

namespace seismic_offers_gui_test {

namespace {

WString W(const std::string& s) { return wstring_from_narrow(s.c_str()); }
std::string N(const wxString& s) { return s.utf8_string(); }

constexpr double kVp = 500;  // m/s, the homogeneous model

using seismictest::add_point;
using seismictest::dispersive_shot;

// 1 m cells over x 0..10, y 0..2, z -3..0, Vp everywhere kVp.
void homogeneous_grid(SeismicGrid& grid) {
  ASSERT_TRUE(grid.allocate(11, 3, 4, 10, 2, 3));
  for (uint64_t k = 0; k < 4; ++k) {
    for (uint64_t j = 0; j < 3; ++j) {
      for (uint64_t i = 0; i < 11; ++i) {
        const uint64_t n = grid.node_index(i, j, k);
        grid.nodes.at(n, 0) = static_cast<double>(i);
        grid.nodes.at(n, 1) = static_cast<double>(j);
        grid.nodes.at(n, 2) = static_cast<double>(k) - 3.0;
      }
    }
  }
  grid.vs.fill(kVp / 2);
  grid.vp.fill(kVp);
  grid.density.fill(1800);
}

// One source and four receivers on cell centres of one grid row, each
// receiver picked.
void homogeneous_project(SeismicProject& p, const std::string& path) {
  p.path = W(path);
  add_point(p.sources, false, 0, 0.5, 1.5, -0.5);
  for (int r = 0; r < 4; ++r) add_point(p.receivers, true, r, 2.5 + 2 * r, 1.5, -0.5);
  homogeneous_grid(p.grid);
  for (int64_t r = 0; r < 4; ++r) {
    p.arrival_times.source.push_back(0);
    p.arrival_times.receiver.push_back(r);
    p.arrival_times.time_ex.push_back(0.001 * static_cast<double>(r + 1));
    p.arrival_times.time_th.push_back(-1);
  }
}

// A user's click on a button of a node's panel.
bool press(wxWindow* panel, const std::string& label) {
  for (wxWindow* child : panel->GetChildren()) {
    auto* button = dynamic_cast<wxButton*>(child);
    if (button == nullptr || N(button->GetLabel()) != label) continue;
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
    return true;
  }
  return false;
}

// A user's choice of a tree-menu entry.
bool choose(dv_GUIPanel* node, const std::string& label) {
  wxMenu menu;
  node->fill_context_menu(menu);
  for (size_t i = 0; i < menu.GetMenuItemCount(); ++i) {
    wxMenuItem* item = menu.FindItemByPosition(i);
    if (N(item->GetItemLabelText()) != label) continue;
    wxCommandEvent event(wxEVT_MENU, item->GetId());
    menu.ProcessEvent(event);
    return true;
  }
  return false;
}

void click(dvt_Check* check) {
  check->check_box->SetValue(!check->get_value());
  wxCommandEvent event(wxEVT_CHECKBOX, check->check_box->GetId());
  event.SetEventObject(check->check_box);
  check->check_box->GetEventHandler()->ProcessEvent(event);
}

class SeismicOffers : public SeismicSceneTest {
 protected:
  void SetUp() override {
    open_seismic_scene();
  }
  void TearDown() override {
    close_scene();
  }
  dv_GUIPanel_SeismicRoot* make_root(SeismicProject& project) {
    auto* root = dynamic_cast<dv_GUIPanel_SeismicRoot*>(add(kSeismicRootNodeType, home, &project));
    if (root != nullptr) prepare(root);
    return root;
  }
  dv_GUIPanel_SeismicRoot* load(const std::string& path) {
    dv_GUIPanel_SeismicRoot* root =
        load_seismic_project_node(home->GetParent(), tree, renderer, home->find_tree_item(), W(path));
    if (root != nullptr) prepare(root);
    return root;
  }
  // A shorter poll of its runs, then its update cycles.
  void prepare(dv_GUIPanel_SeismicRoot* root) {
    root->run_options.poll_ms = 20;
    settle(root);
  }

  testsupport::TempDir dir;
};

TEST_F(SeismicOffers, ArrivalTimesAreOfferedAndTheirForwardButtonGivesTheCalculatedTimes) {
  SeismicProject project;
  homogeneous_project(project, dir.file("Homogeneous.data"));
  dv_GUIPanel_SeismicRoot* root = make_root(project);
  ASSERT_NE(root, nullptr);

  // Under "Mesh and Model", beside the inversion's settings; the root's
  // menu brings its panel up.
  auto* mesh_model = find<dv_GUIPanel_SR_MeshModel>(root);
  ASSERT_NE(mesh_model, nullptr);
  auto* settings_node = find<dv_GUIPanel_SR_ArrivalTime>(mesh_model);
  ASSERT_NE(settings_node, nullptr);
  EXPECT_EQ(settings_node->parent, mesh_model);
  EXPECT_EQ(N(tree->GetItemText(settings_node->tree_item)), "Arrival Times");
  EXPECT_EQ(N(tree->GetItemText(tree->GetPrevSibling(settings_node->tree_item))), "Inverse Model Configuration");
  ASSERT_TRUE(choose(root, "Arrival Times"));
  EXPECT_EQ(tree->GetSelection(), settings_node->tree_item);
  ASSERT_EQ(settings_node->children.count, 2u);
  auto* calculated = dynamic_cast<dv_GUIPanel_SR_ArrivalTime_ExTh*>(settings_node->children.data[1]);
  ASSERT_TRUE(calculated != nullptr && !calculated->is_picked);
  EXPECT_EQ(N(tree->GetItemText(calculated->tree_item)), "Theoretical");

  // The button runs the engine's forward model on the root's project.
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);
  const uint32_t stamp = root->arrival_time_stamp;
  ASSERT_TRUE(press(settings_node, "Run Forward Model"));
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(N(dialogs.asked[0].message), "Process terminated");
  EXPECT_GT(root->arrival_time_stamp, stamp);
  ASSERT_EQ(root->arrival_times.time_th.count, 4u);
  for (uint64_t r = 0; r < 4; ++r) {
    // Along a grid line from a cell centre: distance over Vp.
    EXPECT_NEAR(root->arrival_times.time_th.data[r], (2.0 + 2.0 * static_cast<double>(r)) / kVp, 1e-12) << r;
  }

  // The result node draws them: one curve, 500 m per second below each receiver.
  settle(root);
  vtkPolyData* curve = calculated->data;
  ASSERT_EQ(curve->GetNumberOfPoints(), 4);
  EXPECT_EQ(curve->GetLines()->GetNumberOfCells(), 1);
  double at[3];
  curve->GetPoint(3, at);
  EXPECT_NEAR(at[0], 8.5, 1e-12);
  EXPECT_NEAR(at[2], -0.5 - 8.0 / kVp * 500, 1e-9);
  EXPECT_TRUE(renderer->HasViewProp(calculated->actor));
  EXPECT_EQ(dialogs.unexpected, 0);
}

// "Run Inversion" with nothing to fit: the engine refuses and says so, the
// run still closes with "Process terminated", and the model is untouched.
TEST_F(SeismicOffers, ArrivalTimeInversionWithoutObservedTimesIsRefusedAndSaysSo) {
  struct Case {
    const char* name;
    std::function<void(ArrivalTimeTable&)> picks;
  };
  const Case cases[] = {
      {"empty arrival-time table", [](ArrivalTimeTable& t) { t.clear(); }},
      {"no pick observed", [](ArrivalTimeTable& t) { t.time_ex.fill(-1); }},
  };
  for (const Case& c : cases) {
    SeismicProject project;
    homogeneous_project(project, dir.file("Unpicked.data"));
    c.picks(project.arrival_times);
    dv_GUIPanel_SeismicRoot* root = make_root(project);
    ASSERT_NE(root, nullptr) << c.name;
    auto* node = find<dv_GUIPanel_SR_ArrivalTime>(root);
    ASSERT_NE(node, nullptr) << c.name;
    ScriptedDialogs dialogs(services);
    dialogs.answer(wxID_OK);
    dialogs.answer(wxID_OK);
    ASSERT_TRUE(press(node, "Run Inversion")) << c.name;
    std::vector<std::string> messages;
    for (const AskedDialog& a : dialogs.asked) messages.push_back(N(a.message));
    const std::string refused = N(to_wx_string(std::u16string_view(kNoObservedTimesText)));
    EXPECT_EQ(messages, (std::vector<std::string>{refused, "Process terminated"})) << c.name;
    for (uint64_t k = 0; k < root->model.vp.count; ++k) ASSERT_EQ(root->model.vp.data[k], kVp) << c.name;
    EXPECT_EQ(dialogs.unexpected, 0) << c.name;
  }
}

TEST_F(SeismicOffers, ArrivalTimeSettingsTypedInTheNodeAreKeptByTheProjectFile) {
  SeismicProject project;
  homogeneous_project(project, dir.file("Homogeneous.data"));
  dv_GUIPanel_SeismicRoot* root = make_root(project);
  ASSERT_NE(root, nullptr);

  // Untouched: nothing set, nothing written.
  const std::string untouched = dir.file("untouched.data");
  ASSERT_TRUE(root->save_project_file(W(untouched)));
  EXPECT_EQ(testsupport::read_file_bytes(untouched).find("atinv_"), std::string::npos);

  auto* node = find<dv_GUIPanel_SR_ArrivalTime>(root);
  ASSERT_NE(node, nullptr);
  click(dynamic_cast<dvt_Check*>(node->widget(1)));           // atinv_usesourcedelay
  dynamic_cast<dvt_Value*>(node->widget(3))->control->SetValue("12.7");  // atinv_max_num_iterations
  dynamic_cast<dvt_Value*>(node->widget(5))->control->SetValue("2.5");   // atinv_therror
  settle(root);
  const ArrivalTimeKeysSet& set = root->settings.atinv_set;
  EXPECT_TRUE(set.atinv_usesourcedelay && set.atinv_max_num_iterations && set.atinv_therror);
  EXPECT_FALSE(set.atinv_initializemodel || set.atinv_usefastevolution || set.atinv_smooth_factor);
  EXPECT_TRUE(root->settings.atinv_usesourcedelay);
  EXPECT_EQ(root->settings.atinv_max_num_iterations, 12u);

  const std::string saved = dir.file("Saved.data");
  ASSERT_TRUE(root->save_project_file(W(saved)));
  const std::string text = testsupport::read_file_bytes(saved);
  EXPECT_NE(text.find("#atinv_usesourcedelay= 1\r\n"), std::string::npos);
  EXPECT_NE(text.find("#atinv_max_num_iterations= 12\r\n"), std::string::npos);
  EXPECT_NE(text.find("#atinv_therror= 2.5\r\n"), std::string::npos);
  EXPECT_EQ(text.find("atinv_smooth_factor"), std::string::npos);

  // Reopened: the values, their flags and the node's widgets.
  dv_GUIPanel_SeismicRoot* reopened = load(saved);
  ASSERT_NE(reopened, nullptr);
  const ArrivalTimeKeysSet& again = reopened->settings.atinv_set;
  EXPECT_TRUE(again.atinv_usesourcedelay && again.atinv_max_num_iterations && again.atinv_therror);
  EXPECT_FALSE(again.atinv_initializemodel || again.atinv_usefastevolution || again.atinv_smooth_factor);
  EXPECT_TRUE(reopened->settings.atinv_usesourcedelay);
  EXPECT_EQ(reopened->settings.atinv_max_num_iterations, 12u);
  EXPECT_EQ(reopened->settings.atinv_therror, 2.5);
  auto* shown = find<dv_GUIPanel_SR_ArrivalTime>(reopened);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(dynamic_cast<dvt_Check*>(shown->widget(1))->get_value());
  EXPECT_EQ(dynamic_cast<dvt_Value*>(shown->widget(3))->get_value(), 12.0);
}

TEST_F(SeismicOffers, PlotEntryOfTheSeismogramListDrawsTheSelectedShot) {
  SeismicProject project;
  project.path = W(dir.file("Shots.data"));
  for (int r = 0; r < 3; ++r) add_point(project.receivers, true, r, 10.0 * (r + 1), 0, 0);
  add_point(project.sources, false, 0, 0, 0, 0);
  project.seismograms.names.push_back_copy(W("shot.sg2"));
  project.seismograms.source.push_back(0);
  project.seismograms.receiver_group.push_back(0);
  Matrix traces;
  ASSERT_TRUE(traces.resize(3, 40));
  for (uint64_t r = 0; r < 3; ++r) {
    for (uint64_t c = 0; c < 40; ++c) traces.at(r, c) = std::sin(0.5 * static_cast<double>(c)) * 3.0;
  }
  DoubleArray offsets;
  for (int i = 0; i < 3; ++i) offsets.push_back(i);
  ASSERT_TRUE(write_seg2(W(dir.file("shot.sg2")), traces, offsets, 0.001));
  dv_GUIPanel_SeismicRoot* root = make_root(project);
  ASSERT_NE(root, nullptr);
  auto* list = find<dv_GUIPanel_SR_Seism>(root);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(press(list, "Load File(s)"));
  list->table->SelectRow(0);

  ASSERT_TRUE(choose(list, "Plot"));
  settle(root);
  ASSERT_EQ(list->children.count, 1u);
  auto* plot = dynamic_cast<dv_GUIPanel_SR_SeismPlot*>(list->children.data[0]);
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(N(tree->GetItemText(plot->tree_item)), "Plot");
  EXPECT_EQ(tree->GetSelection(), plot->tree_item);
  ASSERT_EQ(plot->traces_3d.size(), 3u);

  // The wiggles on the screen: on a white view, many more pixels drawn
  // with the plot shown than with it hidden (the receivers stay).
  renderer->SetBackground(1, 1, 1);
  renderer->ResetCamera();
  frame->view()->Render();
  const double white[3] = {1, 1, 1};
  const int shown = RenderPicture(renderer->GetRenderWindow()).count_other_than(white);
  plot->visible_widget->set_value(false);
  plot->request_update(true, false);
  settle(root);
  frame->view()->Render();
  const int hidden = RenderPicture(renderer->GetRenderWindow()).count_other_than(white);
  EXPECT_GT(shown, hidden + 50);
  plot->visible_widget->set_value(true);

  // "Plot" again redraws the one plot with the row selected now.
  plot->plot_3d.set_value(false);
  ASSERT_TRUE(choose(list, "Plot"));
  settle(root);
  EXPECT_EQ(list->children.count, 1u);
  EXPECT_TRUE(plot->traces_3d.empty());
  EXPECT_EQ(plot->traces_2d.size(), 3u);
}

TEST_F(SeismicOffers, SurfaceWaveInversionShowsItsDispersionImageAndWaitsForTheWindow) {
  SeismicProject project;
  project.path = W(dir.file("Waves.data"));
  dispersive_shot(project);
  dv_GUIPanel_SeismicRoot* root = make_root(project);
  ASSERT_NE(root, nullptr);
  auto* inverse = find<dv_GUIPanel_SR_CnfgInverse>(root);
  ASSERT_NE(inverse, nullptr);

  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);
  struct Seen {
    bool on_main_thread = false;
    size_t boxes_before_close = 99;
    int image_width = 0, image_height = 0;
    double low = 0, high = 0;
    int drawn = 0;
    size_t colours = 0;
    std::string title, caption, dialog_text;
    bool over_main_window = false;
  } seen;
  // The user looks at the window, then closes it. Meanwhile the program
  // serves its events: the scene tree, refreshed at the first look, is
  // repainted before the window closes.
  std::set<ImageViewerFrame*> windows;
  // Shared with the tree's handler, which outlives this test.
  auto repainted = std::make_shared<bool>(false);
  auto watching = std::make_shared<bool>(false);
  int looks = 0;
  tree->Bind(wxEVT_PAINT, [repainted, watching](wxPaintEvent& event) {
    if (*watching) *repainted = true;
    event.Skip();
  });
  root->dispersion_window_watcher = [&](ImageViewerFrame& window) {
    if (windows.insert(&window).second) {
      seen.on_main_thread = wxThread::IsMain();
      seen.title = N(window.GetTitle());
      seen.over_main_window = window.GetParent() == wxGetTopLevelParent(root);
      seen.caption = window.parts.annotation->GetText(2);
      for (wxWindow* w : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(w)) seen.dialog_text = N(dialog->GetMessage());
      }
      vtkImageData* image = vtkImageData::SafeDownCast(window.parts.viewer->GetInput());
      int dims[3];
      image->GetDimensions(dims);
      seen.image_width = dims[0];
      seen.image_height = dims[1];
      double range[2];
      image->GetScalarRange(range);
      seen.low = range[0];
      seen.high = range[1];
      window.view()->Render();
      const RenderPicture picture(window.view()->GetRenderWindow());
      const double grey[3] = {0.4, 0.4, 0.4};
      seen.drawn = picture.count_other_than(grey);
      seen.colours = picture.distinct_colours();
      *watching = true;
      tree->Refresh();
      return;
    }
    // A bounded look: the run must not hang the test.
    if (!*repainted && ++looks < 100) return;
    *watching = false;
    seen.boxes_before_close = dialogs.asked.size();
    window.Close();
  };

  ASSERT_TRUE(press(inverse, "Full Waveform Inversion"));
  EXPECT_EQ(windows.size(), 1u);
  EXPECT_TRUE(*repainted);
  EXPECT_TRUE(seen.on_main_thread);
  // The window and the progress dialog say what the run waits for.
  EXPECT_EQ(seen.title, "Dispersion image - close this window to continue the inversion");
  EXPECT_EQ(seen.dialog_text, "Waiting until the dispersion image window is closed...");
  EXPECT_TRUE(seen.over_main_window);
  EXPECT_EQ(seen.caption.rfind("Across: frequency 10 - 40 Hz\nUp: phase velocity ", 0), 0u) << seen.caption;
  // Frequencies 10 to 40 Hz: 31 by 31 bins, counts not all alike.
  EXPECT_EQ(seen.image_width, 31);
  EXPECT_EQ(seen.image_height, 31);
  EXPECT_LT(seen.low, seen.high);
  EXPECT_GT(seen.drawn, 1000);
  EXPECT_GT(seen.colours, 2u);
  // The run ended only after the window closed.
  EXPECT_EQ(seen.boxes_before_close, 0u);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(N(dialogs.asked[0].message), "Process terminated");
  EXPECT_EQ(dialogs.unexpected, 0);
}

}  // namespace

}  // namespace seismic_offers_gui_test
