// A seismic project in the scene: loading a project file makes the root
// with its children; the settings forms take the loaded settings over and
// keep them through update cycles and a save; grid edits; mesh generation,
// the mesh and model nodes; "Show Modulus", "Compute Difference", the XYZ
// export and the three launchers, all through the scripted dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/grid.h>
#include <wx/thread.h>
#include <wx/textctrl.h>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkCoordinate.h>
#include <vtkImageData.h>
#include <vtkOutlineFilter.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkStructuredGrid.h>
#include <vtkWindowToImageFilter.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/wxvtkpanel/settings/recent_files.h"
#include "code/ert/ui/topography_nodes.h"
#include "code/i18n/untranslated_texts.h"
#include "code/i18n/type_tags.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/objects/matrix/ui/matrix3d_section.h"
#include "code/seismic/engine/arrival_time_inversion.h"
#include "code/seismic/engine/project_file_reader.h"
#include "code/seismic/engine/project_file_writer.h"
#include "code/seismic/ui/seismic_config_nodes.h"
#include "code/seismic/ui/seismic_launchers.h"
#include "code/seismic/ui/seismic_mesh_nodes.h"
#include "code/seismic/ui/seismic_nodes.h"
#include "code/seismic/ui/seismic_root_node.h"
#include "code/app/ui/tormedaframe.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/scene/scene_files.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "core/json.h"
#include "core/progress_node.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/scripted_dialogs.h"
#include "seismic_scene_test.h"
#include "support/test_support.h"

namespace seismic_project_gui_test {

namespace {

WString W(const std::string& s) { return wstring_from_narrow(s.c_str()); }
// Gives UTF-8, so captions with accented letters compare with literals written as UTF-8 bytes.
std::string N(const wxString& s) { return s.utf8_string(); }

// ---- settings compared member by member ----

template <class T>
bool same_member(const T& a, const T& b) {
  // The branch is chosen at compile time, because the member types have no comparison in common.
  if constexpr (std::is_arithmetic_v<T>) {
    return a == b;
  } else if constexpr (std::is_same_v<T, Matrix>) {
    // The shape is compared first: a 2 x 3 and a 3 x 2 matrix hold equally many values, and the
    // flat loop below relies on both having the same size.
    if (a.rows != b.rows || a.cols != b.cols) return false;
    for (uint64_t i = 0; i < a.rows * a.cols; ++i) {
      if (a.data[i] != b.data[i]) return false;
    }
    return true;
  } else if constexpr (std::is_same_v<T, WStringArray>) {
    if (a.count != b.count) return false;
    for (uint64_t i = 0; i < a.count; ++i) {
      if (a.data[i].view() != b.data[i].view()) return false;
    }
    return true;
  } else {
    // Two empty lists count as equal without a call of equals; lists of different length differ at
    // once.
    return a.count == b.count && (a.count == 0 || a.equals(b));
  }
}

// The names of the members that differ.
std::vector<std::string> settings_differences(const SeismicSettings& a, const SeismicSettings& b) {
  std::vector<std::string> out;
// SEISMIC_SETTINGS_MEMBERS expands this once for each member it lists, so a member added there is
// compared here without further work. The trailing arguments are not needed and are swallowed.
#define SEISMIC_COMPARE(type, name, ...) \
  if (!same_member<type>(a.name, b.name)) out.push_back(#name);
  SEISMIC_SETTINGS_MEMBERS(SEISMIC_COMPARE)
#undef SEISMIC_COMPARE
  return out;
}

// Reads through the engine's reader without any scene, which gives the tests a second view of a
// file to hold against what the nodes show. The callers pass a newly made project.
bool load_project(const std::string& path, SeismicProject& p) {
  ProgressNode progress;
  return load_seismic_project(progress, W(path), p.settings, p.sources, p.receivers, p.seismograms, p.arrival_times,
                              p.surfaces, p.grid);
}

// The date is fixed, so the written file does not depend on the day the test runs.
bool save_project(const std::string& path, const SeismicProject& p) {
  ProgressNode progress;
  return save_seismic_project(progress, W(path), ProjectDate{2024, 3, 5}, p.settings, p.sources, p.receivers,
                              p.seismograms, p.arrival_times, p.surfaces, p.grid);
}

void add_row(Matrix& m, std::initializer_list<double> values) {
  DoubleArray row;
  for (double v : values) row.push_back(v);
  m.append_row(row);
}

// The fixture: every setting the forms show away from its default, lists
// of several elements, anomalies of two kinds (one with the to-flat-grid
// mark), one source and three receivers; a 6 x 4 x 3 m foreground of 1 m
// cells and a Vs anomaly in the top layer only.
void fill_fixture(SeismicProject& p) {
  SeismicSettings& s = p.settings;
  s.flat_grid = true;
  s.use_obj_in_topography = false;
  s.update_z_surface_obj = false;
  s.flat_z_bottom = true;
  s.adapt_grid_to_obj = false;
  s.adsorbing_layer_num = 3;
  // The forms show only the first element of such a list. The second one is there to reveal a form
  // that writes its single value back over the whole list.
  s.dim_grid_x = make_array<double>({1, 2});
  s.dim_grid_y = make_array<double>({1});
  s.dim_grid_z = make_array<double>({1, 1.5});
  s.foreground_x_min = 0;
  s.foreground_x_max = make_array<double>({6, 9});
  s.foreground_y_min = 0;
  s.foreground_y_max = make_array<double>({4});
  s.foreground_z_min = -3;
  s.foreground_z_max = make_array<double>({0});
  s.background_vs = make_array<double>({105, 300});
  s.background_vp = make_array<double>({400, 800});
  s.background_dens = make_array<double>({1600, 1900});
  // An anomaly row holds the to-flat-grid mark, the box as x, y and z pairs of minimum and
  // maximum, and the value. This box, -1 to 7 by -1 to 5, covers the whole 6 x 4 m foreground but
  // only the depth from -1 to 0.
  add_row(s.vs_anomaly, {0, -1, 7, -1, 5, -1, 0, 900});
  // The mark in the first column is 1 here; the edit test expects it to turn 0 once the anomaly
  // table has been edited.
  add_row(s.dens_anomaly, {1, 0, 1, 0, 1, -1, 0, 1800});
  s.time_step = 0.00005;
  s.source_central_freq = 35;
  s.addictional_gaussing_nodes = 2;
  s.use_high_resolution = false;
  s.max_num_iterations = 7;
  s.inv_triad_angle = 25;
  s.inv_filterdata = false;
  s.inv_freq_max = 60;
  s.fl_ips = 1;
  s.M_tX = 3;
  s.wndp = 0.002;
  s.maximum_checkpoints_buffer_dim = 150;
  // Called on an empty set, this makes the first point, whose coordinates are then overwritten in
  // place.
  p.sources.append_copy_of_last(false);
  p.sources.x.data[0] = 0.5;
  p.sources.y.data[0] = 0.5;
  // The receivers stand at x 1.5, 2.5 and 3.5, in one line with the source at 0.5.
  for (int r = 0; r < 3; ++r) {
    p.receivers.append_copy_of_last(true);
    p.receivers.x.data[r] = 1.5 + r;
    p.receivers.y.data[r] = 0.5;
  }
}

// Settings whose mesh is plain: 1 m cells over the 6 x 4 x 3 m foreground,
// no absorbing layers, one background value per property.
void plain_mesh_settings(SeismicSettings& s) {
  // The y step and y extent need no change, as they are single values already. The resulting mesh
  // has 6 x 4 x 3 = 72 cells, a count the tests below use.
  s.adsorbing_layer_num = 0;
  s.dim_grid_x = make_array<double>({1});
  s.dim_grid_z = make_array<double>({1});
  s.foreground_x_max = make_array<double>({6});
  s.background_vs = make_array<double>({105});
  s.background_vp = make_array<double>({400});
  s.background_dens = make_array<double>({1600});
}

// Opens the seismic scene for each test and writes the fixture project to a temporary folder, so
// every test loads its project from a real file and may change the loaded copy freely.
class SeismicProjectScene : public SeismicSceneTest {
 protected:
  void SetUp() override {
    open_seismic_scene();
    // A failed ASSERT inside open_seismic_scene returns only from that function, so SetUp has to
    // look for it before it goes on.
    if (HasFatalFailure()) return;
    fixture_path = dir.file("Quarry seismic.data");
    SeismicProject fixture;
    fill_fixture(fixture);
    ASSERT_TRUE(save_project(fixture_path, fixture));
  }
  // Runs before the members are destroyed, so the temporary folder still exists while the scene
  // closes.
  void TearDown() override {
    close_scene();
  }

  // Loads a project under the home node and settles it before handing it out. Returns null when
  // the load fails, which one test expects, so callers check the result before using it.
  dv_GUIPanel_SeismicRoot* load(const std::string& path) {
    dv_GUIPanel_SeismicRoot* root =
        load_seismic_project_node(home->GetParent(), tree, renderer, home->find_tree_item(), W(path));
    if (root == nullptr) return nullptr;
    // The short poll interval has to be in place before a test starts one of the launchers.
    root->run_options.poll_ms = 20;
    settle(root);
    return root;
  }
  // The captions of the direct children in tree order; grandchildren are not included. The cookie
  // carries the position from one wxTreeCtrl call to the next.
  std::vector<std::string> child_captions(BoxGUI* node) {
    std::vector<std::string> out;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(node->tree_item, cookie); c.IsOk(); c = tree->GetNextChild(node->tree_item, cookie)) {
      out.push_back(N(tree->GetItemText(c)));
    }
    return out;
  }
  // Finds the model node of one property anywhere below root, or null if there is none. "Show
  // Modulus" adds such nodes later, so look them up again after it.
  dv_GUIPanel_SR_Model* model_node(BoxGUI* root, int code) {
    std::vector<dv_GUIPanel_SR_Model*> found;
    collect(root, found);
    for (auto* m : found) {
      if (m->property_code == code) return m;
    }
    return nullptr;
  }
  // Walks the node tree depth first, a parent before its children.
  void collect(BoxGUI* node, std::vector<dv_GUIPanel_SR_Model*>& out) {
    if (auto* m = dynamic_cast<dv_GUIPanel_SR_Model*>(node)) out.push_back(m);
    for (uint64_t i = 0; i < node->children.count; ++i) collect(node->children.data[i], out);
  }
  // A user's edit of a number entry.
  static void type_into(dv_Tool* widget, const char* text) {
    // A null widget or one of another kind gives null here. The ASSERT then leaves only this
    // helper; the calling test records the failure and runs on.
    auto* value = dynamic_cast<dvt_Value*>(widget);
    ASSERT_NE(value, nullptr);
    // SetValue of a wxTextCtrl raises the text event just as typing does, which ChangeValue would
    // not.
    value->control->SetValue(text);
  }

  testsupport::TempDir dir;
  std::string fixture_path;
};

TEST_F(SeismicProjectScene, LoadedProjectHasItsChildrenAndKeepsEverySettingThroughUpdatesAndSave) {
  dv_GUIPanel_SeismicRoot* root = load(fixture_path);
  ASSERT_NE(root, nullptr);
  // The root is captioned with the file name without its folder and extension.
  EXPECT_EQ(N(tree->GetItemText(root->tree_item)), "Quarry seismic");
  EXPECT_EQ(child_captions(root),
            (std::vector<std::string>{"Receivers", "Sources", "Seismograms", "Topography", "Mesh and Model"}));
  auto* mesh_model = find<dv_GUIPanel_SR_MeshModel>(root);
  ASSERT_NE(mesh_model, nullptr);
  // Only Vs and Vp have model nodes at first; the density and the moduli come with "Show Modulus".
  const std::vector<std::string> forms = {"Mesh Configuration",          "Model Configuration",
                                          "Mesh",                        "Model Vs",
                                          "Model Vp",                    "Forward Model Configuration",
                                          "Inverse Model Configuration", "Arrival Times",
                                          "Private Configuration",       "Svshell Inversion"};
  EXPECT_EQ(child_captions(mesh_model), forms);

  // The forms show the loaded values, not the defaults they were built with.
  auto* mesh_form = find<dv_GUIPanel_SR_CnfgMesh>(root);
  auto* model_form = find<dv_GUIPanel_SR_CnfgModel>(root);
  auto* forward = find<dv_GUIPanel_SR_CnfgForwMod>(root);
  ASSERT_TRUE(mesh_form && model_form && forward);
  EXPECT_EQ(mesh_form->absorbing_layers.get_value(), 3);
  EXPECT_TRUE(mesh_form->checks[0].get_value());
  // Row 0 is the x axis. Its cells show the first elements of the step list {1, 2} and of the
  // maximum list {6, 9}.
  EXPECT_EQ(N(mesh_form->grid->GetCellValue(0, 1)), "1");
  EXPECT_EQ(N(mesh_form->grid->GetCellValue(0, 2)), "6");
  EXPECT_EQ(model_form->background[0].get_value(), 105);
  // One row for the Vs anomaly, one for the density anomaly and the empty row for a new one.
  EXPECT_EQ(model_form->grid->GetNumberRows(), 3);
  EXPECT_EQ(N(model_form->grid->GetCellValue(1, 0)), "Density");
  EXPECT_EQ(dynamic_cast<dvt_Value*>(forward->widget(3))->get_value(), 0.00005);

  // Update cycles, then save: every setting as loaded.
  for (int i = 0; i < 3; ++i) {
    // Each cycle gives the forms a chance to write their widgets back; repeating it would reveal a
    // value that is lost or drifts.
    root->request_update(true, false);
    settle(root);
  }
  const std::string saved = dir.file("saved.data");
  ASSERT_TRUE(root->save_project_file(W(saved)));
  // Both files go through the same reader, so values are compared and not the text they are
  // written as. A failure prints the names of the differing members.
  SeismicProject before, after;
  ASSERT_TRUE(load_project(fixture_path, before));
  ASSERT_TRUE(load_project(saved, after));
  EXPECT_EQ(settings_differences(before.settings, after.settings), std::vector<std::string>{});
  // The live settings are checked as well, since a save could write the right values while the
  // forms had changed the ones in memory.
  EXPECT_EQ(settings_differences(before.settings, root->settings), std::vector<std::string>{});
  WStringArray recent = read_setting(services.settings.document, setting_recent_seism);
  ASSERT_GE(recent.count, 1u);
  // A successful save puts its path at the head of the recent list.
  EXPECT_EQ(std::u16string(recent.data[0].view()), std::u16string(W(saved).view()));

  // A scene document of the whole scene holds nothing of the project.
  const std::string scene = dir.file("scene.json");
  ASSERT_TRUE(save_subtree_to_file(home, W(scene)));
  const std::string document = testsupport::read_file_bytes(scene);
  EXPECT_EQ(document.find("Quarry"), std::string::npos);
  EXPECT_EQ(document.find("Mesh"), std::string::npos);
}

TEST_F(SeismicProjectScene, UserEditsReachTheSettingsAndRefusedOnesDoNot) {
  dv_GUIPanel_SeismicRoot* root = load(fixture_path);
  ASSERT_NE(root, nullptr);
  auto* forward = find<dv_GUIPanel_SR_CnfgForwMod>(root);
  auto* inverse = find<dv_GUIPanel_SR_CnfgInverse>(root);
  auto* priv = find<dv_GUIPanel_SR_CnfgPrivate>(root);
  auto* mesh_form = find<dv_GUIPanel_SR_CnfgMesh>(root);
  auto* model_form = find<dv_GUIPanel_SR_CnfgModel>(root);
  ASSERT_TRUE(forward && inverse && priv && mesh_form && model_form);

  type_into(forward->widget(3), "0.0001");  // Time Step
  type_into(inverse->widget(0), "2.7");     // Max Num Iterations
  type_into(priv->widget(7), "-2.7");       // M_tX, signed
  type_into(forward->widget(4), "-4");      // Addictional Gaussing Nodes, unsigned: refused
  // The settings are read only after the updates have run.
  settle(root);
  EXPECT_EQ(root->settings.time_step, 0.0001);
  // Whole-number entries cut the fraction off towards zero: 2.7 gives 2 and -2.7 gives -2, where
  // rounding would give 3 and -3.
  EXPECT_EQ(root->settings.max_num_iterations, 2u);
  EXPECT_EQ(root->settings.M_tX, -2);
  // The refused "-4" leaves the 2 that came from the file.
  EXPECT_EQ(root->settings.addictional_gaussing_nodes, 2u);
  // Untouched widgets wrote nothing: the lists keep their elements.
  EXPECT_EQ(root->settings.background_vs.count, 2u);
  EXPECT_EQ(root->settings.dim_grid_z.count, 2u);

  struct Case {
    int row, col;
    const char* text;
    const char* colour;
    double first_step_x;
    uint64_t steps_x;
  };
  // The cases edit one cell in order. "abc" turns it red and keeps the list {1, 2}; "2" replaces
  // the whole list by one element; "2.5abc" is refused although it begins with a number, so 2
  // stays; a decimal comma is accepted and gives 2.5.
  const Case cases[] = {{0, 1, "abc", "#FFAAAA", 1, 2}, {0, 1, "2", "#FFFFFF", 2, 1}, {0, 1, "2.5abc", "#FFAAAA", 2, 1},
                        {0, 1, "2,5", "#FFFFFF", 2.5, 1}};
  for (const Case& c : cases) {
    edit_cell(mesh_form->grid, c.row, c.col, c.text);
    EXPECT_EQ(colour_of(mesh_form->grid, c.row, c.col), c.colour) << c.text;
    EXPECT_EQ(root->settings.dim_grid_x.data[0], c.first_step_x) << c.text;
    EXPECT_EQ(root->settings.dim_grid_x.count, c.steps_x) << c.text;
  }

  // A new anomaly typed into the empty row: stored at once, the grid grows
  // a new empty row and marks the new row's empty box and value.
  edit_cell(model_form->grid, 2, 1, "5");
  // The new row appears only once events have been handled, so the test pumps them until it is
  // there.
  pump_events_until([&] { return model_form->grid->GetNumberRows() == 4; });
  ASSERT_EQ(model_form->grid->GetNumberRows(), 4);
  // Grid row 2 is the second Vs anomaly, because a new row starts as Vs and the density anomaly
  // above it is kept in its own matrix. Column 1 of the grid is column 1 of the matrix.
  EXPECT_EQ(root->settings.vs_anomaly.rows, 2u);
  EXPECT_EQ(root->settings.vs_anomaly.at(1, 1), 5);
  EXPECT_EQ(colour_of(model_form->grid, 2, 0), "#FFFFFF");
  EXPECT_EQ(colour_of(model_form->grid, 2, 1), "#FFAAAA");
  EXPECT_EQ(colour_of(model_form->grid, 2, 7), "#FFAAAA");
  // A complete row stays white; only cells that still need a value are marked.
  EXPECT_EQ(colour_of(model_form->grid, 0, 7), "#FFFFFF");
  // The stored density anomaly lost its to-flat-grid mark, nothing else.
  ASSERT_EQ(root->settings.dens_anomaly.rows, 1u);
  EXPECT_EQ(root->settings.dens_anomaly.at(0, 0), 0);
  EXPECT_EQ(root->settings.dens_anomaly.at(0, 7), 1800);

  // Moving a background slider makes its list one element.
  model_form->background[1].set_value(500);
  model_form->background[1].stamp();
  root->request_update(true, false);
  settle(root);
  ASSERT_EQ(root->settings.background_vp.count, 1u);
  EXPECT_EQ(root->settings.background_vp.data[0], 500);
  // Only the list of the moved slider shrinks to one element; the Vs list beside it keeps both.
  EXPECT_EQ(root->settings.background_vs.count, 2u);
}

TEST_F(SeismicProjectScene, GeneratedMeshIsDrawnAndItsTopLayerShowsOnTop) {
  dv_GUIPanel_SeismicRoot* root = load(fixture_path);
  ASSERT_NE(root, nullptr);
  auto* mesh_model = find<dv_GUIPanel_SR_MeshModel>(root);
  auto* mesh = find<dv_GUIPanel_SR_Mesh>(root);
  dv_GUIPanel_SR_Model* vs = model_node(root, kQuantityVs);
  ASSERT_TRUE(mesh_model && mesh && vs);
  EXPECT_EQ(vs->model_values.count, 0u);  // no model in the file
  // Stamps only grow, so a later value greater than this one proves that the model was announced
  // as changed.
  const uint32_t model_stamp = root->model_stamp;
  // Written straight into the settings, past the forms, before the mesh is generated from them.
  plain_mesh_settings(root->settings);
  mesh_model->on_generate_mesh();
  settle(root);
  EXPECT_GT(root->model_stamp, model_stamp);
  ASSERT_NE(root->grid, nullptr);
  // The points are the nodes, one more than the cells along each axis: 7 x 5 x 4 = 140 for 6 x 4 x
  // 3 cells.
  EXPECT_EQ(root->grid->GetNumberOfPoints(), static_cast<vtkIdType>(root->model.nx * root->model.ny * root->model.nz));
  double bounds[6];
  // Without absorbing layers the drawn mesh ends exactly at the foreground box.
  mesh->actor->GetBounds(bounds);
  EXPECT_NEAR(bounds[0], 0, 1e-9);
  EXPECT_NEAR(bounds[1], 6, 1e-9);
  EXPECT_NEAR(bounds[2], 0, 1e-9);
  EXPECT_NEAR(bounds[3], 4, 1e-9);
  EXPECT_NEAR(bounds[4], -3, 1e-9);
  EXPECT_NEAR(bounds[5], 0, 1e-9);
  // The filter has to be updated before its output is read. The outline of a box has 12 edges.
  mesh->outline->Update();
  EXPECT_EQ(mesh->outline->GetOutput()->GetNumberOfLines(), 12);

  // Vs: 105 below, 900 in the top layer (the anomaly).
  EXPECT_EQ(vs->cells_x * vs->cells_y * vs->cells_z, 6u * 4u * 3u);
  EXPECT_EQ(vs->data_min, 105);
  EXPECT_EQ(vs->data_max, 900);
  EXPECT_EQ(vs->range_min, 105);
  EXPECT_EQ(vs->range_max, 900);
  // The values begin in the top layer and end in the bottom one, so the first carries the anomaly
  // and the last the background.
  EXPECT_EQ(vs->model_values.data[0], 900);
  EXPECT_EQ(vs->model_values.data[vs->model_values.count - 1], 105);

  // The ZX section seen along y: the top band in the anomaly's colour, the
  // bottom in the background's.
  vs->visible_widget->set_value(true);
  // The mesh and the other sections would be drawn over or in front of the ZX section and change
  // the sampled pixels.
  mesh->visible_widget->set_value(false);
  for (auto* s : std::vector<BoxGUI*>(vs->children.data, vs->children.data + vs->children.count)) {
    if (auto* section = dynamic_cast<dvp_Matrix3D_Section*>(s)) {
      const std::u16string name(section->name_widget->name.view());
      section->visible_widget->set_value(name == u"Section ZX");
    }
  }
  root->request_update(true, false);
  settle(root);
  renderer->SetBackground(0, 0, 0);
  vtkCamera* camera = renderer->GetActiveCamera();
  camera->SetFocalPoint(3, 2, -1.5);
  // The camera stands at negative y with z up and looks along y. ResetCamera then only fits the
  // distance to the box and keeps this direction.
  camera->SetPosition(3, -40, -1.5);
  camera->SetViewUp(0, 0, 1);
  renderer->ResetCamera(0, 6, 0, 4, -3, 0);
  frame->view()->Render();
  auto grab = vtkSmartPointer<vtkWindowToImageFilter>::New();
  grab->SetInput(renderer->GetRenderWindow());
  // Reads the back buffer, where the image was rendered, so the result does not depend on what the
  // window shows on the screen.
  grab->ReadFrontBufferOff();
  grab->Update();
  vtkImageData* image = grab->GetOutput();
  int dims[3];
  image->GetDimensions(dims);
  const auto* pixels = static_cast<const unsigned char*>(image->GetScalarPointer());
  const int comps = image->GetNumberOfScalarComponents();
  // Projects a world point at y 2 to the display and reads the pixel there. Display and image rows
  // both count from the bottom, so the row is not flipped: the offset is components times (row
  // times width plus column).
  auto pixel_at = [&](double x, double z, double rgb[3]) {
    auto coordinate = vtkSmartPointer<vtkCoordinate>::New();
    coordinate->SetCoordinateSystemToWorld();
    coordinate->SetValue(x, 2, z);
    // The returned pointer belongs to the coordinate object, which therefore has to live until the
    // pixel has been read.
    const int* d = coordinate->GetComputedDisplayValue(renderer);
    const unsigned char* p = pixels + comps * (d[1] * dims[0] + d[0]);
    for (int c = 0; c < 3; ++c) rgb[c] = p[c];
  };
  double top[3], bottom[3], high[3], low[3];
  // Depths -0.5 and -2.5 are the middles of the top and bottom cell layers, and x 3.2 keeps clear
  // of the cell border at 3.
  pixel_at(3.2, -0.5, top);
  pixel_at(3.2, -2.5, bottom);
  vs->transfer_function->GetColor(900, high);
  vs->transfer_function->GetColor(105, low);
  for (int c = 0; c < 3; ++c) {
    // The transfer function gives channels from 0 to 1 and the image bytes up to 255; the
    // tolerance leaves room for small differences in rendering.
    EXPECT_NEAR(top[c], high[c] * 255, 12) << "top, channel " << c;
    EXPECT_NEAR(bottom[c], low[c] * 255, 12) << "bottom, channel " << c;
  }
}

TEST_F(SeismicProjectScene, ShowModulusOnceComputeDifferenceAndExport) {
  dv_GUIPanel_SeismicRoot* root = load(fixture_path);
  ASSERT_NE(root, nullptr);
  auto* mesh_model = find<dv_GUIPanel_SR_MeshModel>(root);
  ASSERT_NE(mesh_model, nullptr);
  plain_mesh_settings(root->settings);
  mesh_model->on_generate_mesh();
  settle(root);

  ScriptedDialogs dialogs(services);
  // The first call adds the seven nodes and needs no answer. The second finds nothing to add and
  // says so, which is why one answer is queued before it.
  mesh_model->on_show_modulus();
  settle(root);
  dialogs.answer(wxID_OK);
  mesh_model->on_show_modulus();
  std::vector<std::string> captions = child_captions(mesh_model);
  const std::vector<std::string> added = {"Model Density",
                                          "Model G (Shear modulus)",
                                          "Model K (Bulk modulus)",
                                          "Model v (Poisson's ratio)",
                                          "Model L (Lam\xc3\xa9's first parameter)",
                                          "Model E (Young's modulus)",
                                          "Model M (P-wave modulus)"};
  ASSERT_GE(captions.size(), added.size());
  // The new nodes are appended after the existing children, so the last seven captions are
  // compared.
  EXPECT_EQ(std::vector<std::string>(captions.end() - 7, captions.end()), added);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(N(dialogs.asked[0].message), "Nothing more to show");
  EXPECT_EQ(N(dialogs.asked[0].title), "Message");
  // A node added after the model's last change shows it all the same.
  dv_GUIPanel_SR_Model* g = model_node(root, kQuantityShearModulus);
  ASSERT_NE(g, nullptr);
  // One value for each of the 72 cells.
  EXPECT_EQ(g->model_values.count, 72u);
  // The last cell is plain background, with density 1600 and Vs 105. The modulus is density times
  // Vs squared, scaled by 1e-5: 17640000 becomes 176.4.
  EXPECT_NEAR(g->model_values.data[g->model_values.count - 1], 1600 * 105.0 * 105 * 1e-5, 1e-9);

  // Export: the XYZ text of every cell, then a refused write says so.
  const std::string xyz = dir.file("model.xyz");
  dialogs.answer_file(xyz);
  mesh_model->on_export_xyz();
  const std::string text = testsupport::read_file_bytes(xyz);
  // The 72 cell lines are separated by 71 line breaks, with none after the last.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 71);
  const std::string blocked = dir.file("folder.xyz");
  // A folder already stands at the target path, so the file cannot be written there.
  std::filesystem::create_directory(blocked);
  // Answers are used in the order the dialogs open: first the file chooser, then the error
  // message.
  dialogs.answer_file(blocked);
  dialogs.answer(wxID_OK);
  mesh_model->on_export_xyz();
  // The list counts file choosers too: the first message, two choosers and the error make four, so
  // the error is at index 3.
  ASSERT_EQ(dialogs.asked.size(), 4u);
  EXPECT_EQ(N(dialogs.asked[3].message), "Error: Can not save the file " + blocked);

  // Compute Difference against the saved project: Vs and Vp become 0; a
  // model of other node counts changes nothing.
  const std::string same = dir.file("same.data");
  // Saved while the model still holds 105 and 900, so this file later serves as an equal model to
  // subtract.
  ASSERT_TRUE(root->save_project_file(W(same)));
  SeismicProject other;
  fill_fixture(other);
  ASSERT_TRUE(other.grid.allocate(2, 2, 2, 1, 1, 1));
  other.grid.nodes.fill(0.0);
  other.grid.vs.fill(100.0);
  other.grid.vp.fill(200.0);
  other.grid.density.fill(1500.0);
  // The node counts in the settings have to agree with the allocated grid, as both go into the
  // file.
  other.settings.mesh_node_x_size = other.settings.mesh_node_y_size = other.settings.mesh_node_z_size = 2;
  const std::string other_path = dir.file("other.data");
  ASSERT_TRUE(save_project(other_path, other));
  SeismicProject other_read;
  // Shows that the file itself loads, so the unchanged model below is due to its node counts and
  // not to a failed read.
  ASSERT_TRUE(load_project(other_path, other_read));
  EXPECT_EQ(other_read.grid.nx, 2u);
  const uint32_t stamp = root->model_stamp;
  dialogs.answer_file(other_path);
  root->on_compute_difference();
  EXPECT_EQ(root->model_stamp, stamp);
  EXPECT_EQ(root->model.vs.data[0], 900);
  dialogs.answer_file(same);
  root->on_compute_difference();
  EXPECT_GT(root->model_stamp, stamp);
  // Each value minus its equal in the saved file is exactly 0, so no tolerance is needed.
  for (uint64_t i = 0; i < root->model.vs.count; ++i) {
    ASSERT_EQ(root->model.vs.data[i], 0) << i;
    ASSERT_EQ(root->model.vp.data[i], 0) << i;
  }
  settle(root);
  dv_GUIPanel_SR_Model* vs = model_node(root, kQuantityVs);
  EXPECT_EQ(vs->data_min, 0);
  EXPECT_EQ(vs->data_max, 0);
  EXPECT_EQ(dialogs.asked.size(), 6u);  // the two choosers, no message

  // A file that does not load says why and leaves the model as it was.
  const std::string refused = dir.file("refused.data");
  // Only 1 and 2 are allowed for flat_grid, so the reader stops at this line and its message must
  // reach the user.
  testsupport::write_file_bytes(refused, "#flat_grid= 0\n");
  dialogs.answer_file(refused);
  dialogs.answer(wxID_OK);
  const uint32_t before_refused = root->model_stamp;
  root->on_compute_difference();
  // The chooser and the error bring the count from six to eight.
  ASSERT_EQ(dialogs.asked.size(), 8u);
  EXPECT_EQ(N(dialogs.asked[7].message),
            "Loading project: " + refused + "\nError: Only 1 and 2 values allowed for flat_grid");
  // No busy notice may still be up when the error dialog opens.
  EXPECT_EQ(dialogs.asked[7].busy_notices_shown, 0);
  EXPECT_EQ(root->model_stamp, before_refused);
  EXPECT_EQ(root->model.vs.data[0], 0);
}

TEST_F(SeismicProjectScene, FailedLoadAndFailedSaveLeaveSceneAndRecentListAlone) {
  // A failed load must not leave a half-built root behind, so the number of tree items is
  // compared.
  const uint64_t items = tree->GetCount();
  EXPECT_EQ(load(dir.file("missing.data")), nullptr);
  EXPECT_EQ(tree->GetCount(), items);

  dv_GUIPanel_SeismicRoot* root = load(fixture_path);
  ASSERT_NE(root, nullptr);
  // Taken after the load, so that only the failed save could make a difference.
  const WStringArray before = read_setting(services.settings.document, setting_recent_seism);
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);
  const std::string blocked = dir.file("blocked.data");
  // A folder of that name makes the save fail.
  std::filesystem::create_directory(blocked);
  EXPECT_FALSE(root->save_project_file(W(blocked)));
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(N(dialogs.asked[0].message), "Error: Can not save the file " + blocked);
  const WStringArray after = read_setting(services.settings.document, setting_recent_seism);
  // The lengths have to agree before the entries are compared index by index.
  ASSERT_EQ(after.count, before.count);
  for (uint64_t i = 0; i < after.count; ++i) EXPECT_EQ(after.data[i].view(), before.data[i].view());
}

TEST_F(SeismicProjectScene, LaunchersEndWithTerminatedAndTheirStamps) {
  dv_GUIPanel_SeismicRoot* root = load(fixture_path);
  ASSERT_NE(root, nullptr);
  // One processor is the lowest case for the thread count, checked after the loop.
  services.processor_count = [] { return 1; };
  struct Case {
    const char* name;
    // A pointer to member function, so that one loop can run all three launchers.
    void (dv_GUIPanel_SeismicRoot::*run)();
    bool arrival_stamp;
    bool refuse_thread;
    const char16_t* engine_error;  // said before "Process terminated", or null
  };
  // The fixture has no picks: the arrival-time inversion is refused.
  const Case cases[] = {
      {"forward model", &dv_GUIPanel_SeismicRoot::RunArrivalTime_ForwModel, true, false, nullptr},
      {"arrival-time inversion", &dv_GUIPanel_SeismicRoot::RunArrivalTime_Inversion, true, false,
       kNoObservedTimesText},
      {"surface-wave inversion", &dv_GUIPanel_SeismicRoot::RunFullWaveformInversion, false, false, nullptr},
      {"thread refused", &dv_GUIPanel_SeismicRoot::RunArrivalTime_ForwModel, true, true, nullptr},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so the list of asked dialogs starts empty.
    ScriptedDialogs dialogs(services);
    if (c.refuse_thread) {
      dialogs.answer(wxID_OK);
      // Reports that the thread was not started and runs nothing, which takes the launcher down
      // its failure path.
      root->run_options.start = [](std::thread&, std::function<void()>) { return false; };
    }
    if (c.engine_error != nullptr) dialogs.answer(wxID_OK);
    // "Process terminated" closes every run, the refused ones too, so its answer is queued last.
    dialogs.answer(wxID_OK);
    const uint32_t arrival = root->arrival_time_stamp, model = root->model_stamp;
    (root->*c.run)();
    std::vector<std::string> messages;
    for (const AskedDialog& a : dialogs.asked) messages.push_back(N(a.message));
    std::vector<std::string> expected;
    if (c.refuse_thread) expected.push_back("Can't create thread!");
    if (c.engine_error != nullptr) expected.push_back(N(to_wx_string(std::u16string_view(c.engine_error))));
    expected.push_back("Process terminated");
    EXPECT_EQ(messages, expected) << c.name;
    // The two arrival-time launchers raise this stamp even when they fail; the surface-wave
    // inversion leaves it alone.
    EXPECT_EQ(root->arrival_time_stamp > arrival, c.arrival_stamp) << c.name;
    // The model stamp rises in every case, including the one whose thread never started.
    EXPECT_GT(root->model_stamp, model) << c.name;
    EXPECT_EQ(dialogs.unexpected, 0) << c.name;
    // Puts the real thread start back, as the same root is used for the next case.
    root->run_options.start = start_std_thread;
    settle(root);
  }
  // The inversion takes one thread fewer than there are processors but at least one: 1 gives 1,
  // and 8 below gives 7.
  EXPECT_EQ(root->last_surface_wave_threads, 1u);
  services.processor_count = [] { return 8; };
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);
  root->RunFullWaveformInversion();
  EXPECT_EQ(root->last_surface_wave_threads, 7u);
}


// The Topography node is built before the project's data come in; the
// layers of a loaded project still get their nodes and points.
TEST_F(SeismicProjectScene, LoadedProjectShowsEveryTopographyLayer) {
  SeismicProject project;
  fill_fixture(project);
  SurfaceSet& table = project.surfaces;
  // The four lists run in parallel, with one element for each layer, so all are given the same
  // length.
  ASSERT_TRUE(table.surface_x.resize(2) && table.surface_y.resize(2) && table.surface_z.resize(2) &&
              table.is_topography.resize(2));
  for (uint64_t i = 0; i < 2; ++i) {
    // Each layer is a triangle of three points, the first at depth 0 and the second one metre
    // lower; only the first is marked as topography.
    table.surface_x.data[i] = make_array<double>({0, 6, 0});
    table.surface_y.data[i] = make_array<double>({0, 0, 4});
    table.surface_z.data[i] = make_array<double>({-1.0 * i, -1.0 * i, -1.0 * i});
    table.is_topography.data[i] = i == 0 ? 1 : 0;
  }
  const std::string path = dir.file("Layered.data");
  ASSERT_TRUE(save_project(path, project));
  dv_GUIPanel_SeismicRoot* root = load(path);
  ASSERT_NE(root, nullptr);
  auto* group = find<dv_GUIPanel_SR_Topo>(root);
  ASSERT_NE(group, nullptr);
  std::vector<int64_t> indices;
  std::vector<vtkIdType> points;
  for (uint64_t i = 0; i < group->children.count; ++i) {
    // Children of other kinds are passed over, so the indices below are those of the layers alone.
    if (auto* layer = dynamic_cast<dv_GUIPanel_SR_TopoLayer*>(group->children.data[i])) {
      // Each layer is updated and waited for on its own before its points are counted.
      layer->update_tree();
      EXPECT_TRUE(wait_for_update(layer));
      indices.push_back(layer->layer_index);
      // A layer without points is recorded as -1, so it fails the comparison below instead of
      // crashing the test.
      points.push_back(layer->points != nullptr ? layer->points->GetNumberOfPoints() : -1);
    }
  }
  // Both layers are there, in table order, and each has its three points.
  EXPECT_EQ(indices, (std::vector<int64_t>{0, 1}));
  EXPECT_EQ(points, (std::vector<vtkIdType>{3, 3}));
}

}  // namespace

}  // namespace seismic_project_gui_test
