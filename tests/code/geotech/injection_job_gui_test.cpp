// The injection job on the display: the job node made through the node
// factory with its file saved and imported, "Next" staging, the injection
// node's bulbs, pipes and labels, and both injection tables with their
// edits.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkActor2DCollection.h>
#include <vtkActorCollection.h>
#include <vtkCylinderSource.h>
#include <vtkDoubleArray.h>
#include <vtkLabeledDataMapper.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkTextProperty.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/ert/ui/ert_nodes.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/run/ui/run_driver.h"
#include "code/geotech/ui/injection_node.h"
#include "code/geotech/ui/injection_tools.h"
#include "code/geotech/ui/pradel_node.h"
#include "code/objects/graphic/ui/graphic_objects_node.h"
#include "code/i18n/scene_keys.h"
#include "code/i18n/type_tags.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/scene/scene_files.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/scripted_dialogs.h"
#include "gui_support/test_services.h"
#include "tests/code/geotech/job_scene_support.h"
#include "support/test_support.h"
#include "tests/code/ert/ert_scene_fixture.h"
#include "tests/code/ert/ert_test_survey.h"

namespace injection_job_gui_test {

namespace {

WString w(const char16_t* s) { return wstring_from_utf16(s); }

// A node without a name widget reads as an empty name, so callers can compare without checking for
// one. The node itself must not be null.
std::u16string name_of(BoxGUI* node) {
  return node->name_widget != nullptr ? std::u16string(node->name_widget->name.view()) : std::u16string();
}

// The bytes of a UTF-16 little-endian file after its mark, as text.
std::u16string utf16_file(const std::string& path) {
  // The loop starts behind the two mark bytes and joins each pair low byte first, so 41 00 gives
  // 0x0041. Going through unsigned char stops a byte such as E9 from being sign-extended over the
  // high half, and a single byte left at the end is dropped.
  const std::string bytes = testsupport::read_file_bytes(path);
  std::u16string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return text;
}

// Every test gets a fresh fixture, and with it its own scene and temporary directory. The helpers
// create nodes through the factory, as the application does, and return null if the node is of
// another type.
class InjectionJob : public OffscreenSceneTest {
 protected:
  // The node types are registered first, because the tests create their nodes by type name. The
  // scene's frame then becomes the application's top window, so code that asks wxWidgets for that
  // window gets this frame.
  void SetUp() override {
    register_job_scene_nodes(services);
    open_offscreen_scene(200);
    previous_top = wxTheApp->GetTopWindow();
    wxTheApp->SetTopWindow(frame);
  }
  // The former top window is put back before the scene closes, so the application does not go on
  // pointing at a closed frame. Events are pumped last so that work queued by the closing can
  // still run.
  void TearDown() override {
    wxTheApp->SetTopWindow(previous_top);
    close_scene();
    pump_events(10);
  }

  dv_GUIPanel_Pradel* make_job() {
    return dynamic_cast<dv_GUIPanel_Pradel*>(
        create_scene_node(frame, tree, renderer, kPradelNodeType, tree->GetRootItem(), nullptr));
  }
  dv_GUIPanel_Inj* add_injections(BoxGUI* parent) {
    return dynamic_cast<dv_GUIPanel_Inj*>(
        create_scene_node(frame, tree, renderer, kInjectionNodeType, parent->tree_item, nullptr));
  }
  // Waits until the node's own update timer has stopped, then runs the update once more directly,
  // so the tables show the current record. Running out of time is not reported here; it shows up
  // in the checks that follow.
  void settle(BoxGUI* node) {
    pump_events_until([&] { return !node->update_timer.IsRunning(); }, 3000);
    node->update_tree();
  }
  // Names and factors are two parallel lists in the settings, matched by position, so both must be
  // written with the same length.
  void use_vehicle(double factor) {
    WStringArray names;
    names.append(w(u"Camion"));
    DoubleArray factors;
    factors.push_back(factor);
    write_setting(services.settings.document, setting_job_vehicle_names, names);
    write_setting(services.settings.document, setting_job_vehicle_factors, factors);
  }

  wxWindow* previous_top = nullptr;
  testsupport::TempDir dir;
};

}  // namespace

TEST_F(InjectionJob, TheJobFileHoldsItsParametersAndChildrenAndImportsIntoANewJob) {
  ScriptedDialogs dialogs(services);
  dv_GUIPanel_Pradel* job = make_job();
  ASSERT_NE(job, nullptr);
  EXPECT_TRUE(job->has_type_tag(w(tag_dv_GUIPanel_Pradel)));
  job->parameters.pradel_param_Committente = w(u"Comune");
  job->parameters.pradel_param_EstensioneFinale = {1, 2, 3, 4};
  auto* objects = create_scene_node(frame, tree, renderer, kGraphicObjectsNodeType, job->tree_item, nullptr);
  dv_GUIPanel_Inj* injections = add_injections(objects);
  // A row holds x, y, the point's height, the surface height, shots, Kg/Shots, the sequence number
  // and the largest subsidence. The resin mass follows as shots / Kg/Shots, here 50 / 2.5 = 20.
  set_points(injections, {{1, 2, -5, 0, 50, 2.5, 1, 1}});
  ErtDataset blank;
  auto* first = create_scene_node(frame, tree, renderer, kErtRootNodeType, job->tree_item, &blank);
  ASSERT_NE(first, nullptr);
  first->name_widget->set_name(w(u"ERT Bianco"));
  pump_events(200);

  const std::string path = dir.file("job.json");
  // Answers are queued before the call that asks for them, since the export opens its dialog and
  // waits for it inside that call.
  dialogs.answer_file(wxString::FromUTF8(path));
  job->export_job_json();
  ASSERT_TRUE(std::filesystem::exists(path));
  const std::u16string text = utf16_file(path);
  // The job's record: name, visible, the 49 parameters, then the children.
  const std::vector<std::u16string> in_order = {u"\"pradel_proj\"", u"\"name\"", u"\"visible\"",
                                                u"\"pradel_param_IDVendita\"", u"\"pradel_param_CoefficienteRigonfiamento\"",
                                                u"\"graphicdata\"", u"\"pradel_injections\"", u"\"ertdata\""};
  // Each search starts where the previous member was found, so the members must appear in this
  // order, not merely be present. The start is the match itself, which works because no name is
  // listed twice.
  size_t at = 0;
  for (const auto& member : in_order) {
    const size_t found = text.find(member, at);
    ASSERT_NE(found, std::u16string::npos) << std::string(member.begin(), member.end());
    at = found;
  }

  dv_GUIPanel_Pradel* imported = make_job();
  // The path is widened character by character, which is right for an ASCII path only.
  ASSERT_TRUE(load_subtree_from_file(imported, w(std::u16string(path.begin(), path.end()).c_str())));
  pump_events(200);
  EXPECT_EQ(std::u16string(imported->parameters.pradel_param_Committente.view()), u"Comune");
  EXPECT_EQ(imported->parameters.pradel_param_EstensioneFinale, (ArticleReals{1, 2, 3, 4}));
  EXPECT_EQ(imported->find_children_with_tag(w(tag_dv_GUIPanel_ErtRoot)).count, 1u);
  // The injection node sits below a Graphic Objects node and not directly below the job, so the
  // search has to go through all levels.
  const std::vector<dv_GUIPanel_Inj*> restored = nodes_below<dv_GUIPanel_Inj>(imported);
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_EQ(restored[0]->points.size(), 1u);
  // The single restored point has 50 shots at 2.5, so 20 kg shows that the values behind the mass
  // came through the file.
  EXPECT_EQ(imported->total_injected_kg(1, true), 20);
  EXPECT_EQ(imported->total_injected_kg(0, false), 0);
  EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(InjectionJob, AFailedJobFileWriteIsReportedAndTheOldFileStays) {
  ScriptedDialogs dialogs(services);
  dv_GUIPanel_Pradel* job = make_job();
  const std::string path = dir.file("kept.json");
  testsupport::write_file_bytes(path, "old");
  // A directory now occupies the name the writer uses for its temporary file, so the write fails
  // before the real file is replaced.
  std::filesystem::create_directory(path + ".~tmp");
  dialogs.answer_file(wxString::FromUTF8(path));
  // The second answer is for the error message; the answers must be queued in the order in which
  // the dialogs appear.
  dialogs.answer(wxID_OK);
  job->export_job_json();
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_TRUE(dialogs.asked[1].message.StartsWith("Error: Can not save the file "));
  EXPECT_EQ(testsupport::read_file_bytes(path), "old");
}

TEST_F(InjectionJob, NextBuildsNumberedStagesFromTheFirstProject) {
  dv_GUIPanel_Pradel* job = make_job();
  ErtDataset data;
  fill_box_mesh(data.mesh, 6, 5, 5);
  // The default background is emptied first, so that 50 is its only value; the stages take their
  // starting model from it.
  data.settings.background_res.release();
  data.settings.background_res.push_back(50);
  fill_line_electrodes(data.electrodes, 4);
  fill_dipole_quadrupoles(data.quadrupoles, 4);
  auto* first = dynamic_cast<dv_GUIPanel_ErtRoot*>(
      create_scene_node(frame, tree, renderer, kErtRootNodeType, job->tree_item, &data));
  ASSERT_NE(first, nullptr);
  pump_events(200);
  job->build_intermediate_ert_model();
  job->build_intermediate_ert_model();
  pump_events(300);
  // The first project and its two stages, in order of creation: index 0 is the project the test
  // made, and the numbering of the stages starts at index 1.
  const DynArray<BoxGUI*> roots = job->find_children_with_tag(w(tag_dv_GUIPanel_ErtRoot));
  ASSERT_EQ(roots.count, 3u);
  EXPECT_EQ(name_of(roots.data[1]), u"ERT Intermedio 1");
  EXPECT_EQ(name_of(roots.data[2]), u"ERT Intermedio 2");
  auto* stage = dynamic_cast<dv_GUIPanel_ErtRoot*>(roots.data[2]);
  ASSERT_NE(stage, nullptr);
  // A new stage takes over the electrodes but none of the measurements, which are still to be
  // made.
  EXPECT_EQ(stage->data.quadrupoles.count, 0u);
  EXPECT_EQ(stage->data.electrodes.count, 4u);
  ASSERT_EQ(stage->data.mesh.entity_names.count, 2u);
  // The project keeps entity names without blanks (they are file tokens).
  EXPECT_EQ(std::u16string(stage->data.mesh.entity_names.data[0].view()), u"Resistivity_Model_REF");
  EXPECT_EQ(std::u16string(stage->data.mesh.entity_names.data[1].view()), u"Resistivity_Model_VAR");
  // The stage starts from the background, 1 / 50 = 0.02, while the first entity keeps the earlier
  // model as resistivity, 1 / 0.01 = 100.
  EXPECT_DOUBLE_EQ(stage->data.mesh.conductivity.data[0], 0.02);
  EXPECT_DOUBLE_EQ(stage->data.mesh.entity_values.data[0], 100);
  // The "_VAR" entity has its model node.
  bool variation_node = false;
  // Entity 1 is the "_VAR" one. The search covers all levels below the stage, so it does not
  // depend on where the model views hang.
  const DynArray<BoxGUI*> models = stage->find_descendants_with_tag(w(tag_dv_GUIPanel_ER_Model));
  for (uint64_t i = 0; i < models.count; ++i)
    if (auto* view = dynamic_cast<ErtModelView*>(models.data[i]))
      variation_node = variation_node || (view->model_key.kind == kModelEntity && view->model_key.index == 1);
  EXPECT_TRUE(variation_node);
  // Each stage brought a Graphic Objects node with a new injection node and
  // a new penetrometer node.
  EXPECT_EQ(job->find_children_with_tag(w(tag_dv_GUIPanel_Pradel)).count, 0u);
  // The test itself added no injection node, so both of these come from the two stages.
  EXPECT_EQ(job_injection_nodes(job).count, 2u);
  int stage_folders = 0;
  // Only a folder with exactly one penetrometer node and one injection node counts, so a stage
  // that put both pairs into one folder would fail here.
  for (dv_GUIPanel_Data* folder : nodes_below<dv_GUIPanel_Data>(job)) {
    if (folder->find_children_with_tag(w(tag_dv_GUIPanel_DPM)).count == 1 &&
        folder->find_children_with_tag(w(tag_dv_GUIPanel_Inj)).count == 1)
      ++stage_folders;
  }
  EXPECT_EQ(stage_folders, 2);
}

TEST_F(InjectionJob, ANextStageSavedAndReopenedStillFindsItsDifferencePairs) {
  ScriptedDialogs dialogs(services);
  dv_GUIPanel_Pradel* job = make_job();
  ErtDataset data;
  fill_box_mesh(data.mesh, 6, 5, 5);  // conductivity 0.01: reference resistivity 100
  data.settings.background_res.release();
  data.settings.background_res.push_back(50);
  fill_line_electrodes(data.electrodes, 4);
  ASSERT_NE(create_scene_node(frame, tree, renderer, kErtRootNodeType, job->tree_item, &data), nullptr);
  pump_events(200);
  job->build_intermediate_ert_model();
  pump_events(300);  // the model views have run their updates

  const std::string path = dir.file("job.json");
  dialogs.answer_file(wxString::FromUTF8(path));
  job->export_job_json();
  ASSERT_TRUE(std::filesystem::exists(path));
  dv_GUIPanel_Pradel* reopened = make_job();
  ASSERT_TRUE(load_subtree_from_file(reopened, w(std::u16string(path.begin(), path.end()).c_str())));
  pump_events(300);

  const DynArray<BoxGUI*> roots = reopened->find_children_with_tag(w(tag_dv_GUIPanel_ErtRoot));
  ASSERT_EQ(roots.count, 2u);
  auto* stage = dynamic_cast<dv_GUIPanel_ErtRoot*>(roots.data[1]);
  ASSERT_NE(stage, nullptr);
  // This is a reference to the stage's own mesh, so the values read further down are those that
  // the difference step has written, not an earlier copy.
  const MeshModel& mesh = stage->data.mesh;
  ASSERT_EQ(mesh.entity_names.count, 2u);
  EXPECT_EQ(std::u16string(mesh.entity_names.data[0].view()), u"Resistivity_Model_REF");
  EXPECT_EQ(std::u16string(mesh.entity_names.data[1].view()), u"Resistivity_Model_VAR");
  // The model after the stage's inversion is the background, 50 ohm m:
  // (50 - 100) / 100 in percent in every cell.
  EXPECT_EQ(apply_difference_step(*stage), 1u);
  // Without this check the loop below would pass on an empty table. Column 0 is the reference
  // entity and column 1 the variation.
  ASSERT_GT(mesh.entity_values.rows, 0u);
  for (uint64_t r = 0; r < mesh.entity_values.rows; ++r) {
    ASSERT_DOUBLE_EQ(mesh.entity_values.at(r, 0), 100) << r;
    ASSERT_DOUBLE_EQ(mesh.entity_values.at(r, 1), -50) << r;
  }

  // The stage's data file opened as a project of its own: its model views
  // take their names from the entities.
  ErtDataset reread;
  ASSERT_TRUE(read_dataset_file(reread, stage->data.source_path));
  auto* project = dynamic_cast<dv_GUIPanel_ErtRoot*>(
      create_scene_node(frame, tree, renderer, kErtRootNodeType, tree->GetRootItem(), &reread));
  ASSERT_NE(project, nullptr);
  // The difference step is run on model views here, so the project's model nodes are made first
  // and given time for their updates.
  project->ensure_model_nodes();
  pump_events(300);
  EXPECT_EQ(apply_difference_step(*project), 1u);
  EXPECT_DOUBLE_EQ(project->data.mesh.entity_values.at(0, 1), -50);
  EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(InjectionJob, BulbsPipesAndLabelsFollowThePoints) {
  dv_GUIPanel_Pradel* job = make_job();
  dv_GUIPanel_Inj* node = add_injections(job);
  ASSERT_NE(node, nullptr);
  // The first point gives 50 / 2.5 = 20 kg and a bulb of radius 2. Its pipe runs from the surface
  // at 0 down to the top of the bulb at -5 + 2 = -3, so it is 3 long with its middle at -1.5.
  set_points(node, {{0, 0, -5, 0, 50, 2.5, 0, 0}, {10, 0, 0, -6, 50, 2.5, 0, 0}, {20, 0, 0, 0, 7, 0, 0, 0}});
  node->update_view();
  ASSERT_EQ(node->sphere_sources.size(), 3u);
  EXPECT_TRUE(node->last_update_rebuilt);
  EXPECT_EQ(node->sphere_sources[0]->GetRadius(), 2);
  EXPECT_DOUBLE_EQ(node->cylinder_sources[0]->GetRadius(), 0.2);
  EXPECT_EQ(node->cylinder_sources[0]->GetHeight(), 3);
  EXPECT_EQ(node->cylinder_sources[0]->GetCenter()[1], -1.5);  // the pipe's middle once turned upright
  EXPECT_EQ(node->cylinder_sources[1]->GetHeight(), 0);        // the surface lies below the point
  EXPECT_EQ(node->sphere_sources[2]->GetRadius(), 0);          // Kg/Shots 0 gives no resin
  EXPECT_EQ(node->label_values->GetValue(0), 20);
  EXPECT_EQ(std::string(node->label_mapper->GetLabelFormat()), "%.1f");
  EXPECT_EQ(node->label_mapper->GetLabelTextProperty()->GetFontSize(), 10);
  EXPECT_TRUE(renderer->GetActors2D()->IsItemPresent(node->label_actor));

  // Metres per kilogram resizes every bulb in place; one point more rebuilds.
  node->meters_per_kg.set_value(0);
  node->update_view();
  EXPECT_FALSE(node->last_update_rebuilt);
  // Two and not three: the third bulb already had radius 0 because its Kg/Shots is 0, so a factor
  // of 0 changes nothing on it.
  EXPECT_EQ(node->last_update_touched, 2u);
  EXPECT_EQ(node->sphere_sources[0]->GetRadius(), 0);
  // The labels show kilograms, which do not depend on the size of the bulbs.
  EXPECT_EQ(node->label_values->GetValue(0), 20);
  // A value changed in place updates only the point it belongs to; a rebuild is needed only when
  // the number of points changes, as with the fourth point below.
  node->points.x.data[1] = 11;
  node->update_view();
  EXPECT_EQ(node->last_update_touched, 1u);
  EXPECT_EQ(node->sphere_sources[1]->GetCenter()[0], 11);
  set_points(node, {{0, 0, -5, 0, 50, 2.5, 0, 0}, {10, 0, 0, -6, 50, 2.5, 0, 0}, {20, 0, 0, 0, 7, 0, 0, 0},
                    {30, 0, 0, 0, 1, 1, 0, 0}});
  node->update_view();
  EXPECT_TRUE(node->last_update_rebuilt);
  EXPECT_EQ(node->sphere_actors.size(), 4u);

  // Hiding: the label check alone, then the node.
  node->label_visible.set_value(false);
  node->update_view();
  EXPECT_FALSE(renderer->GetActors2D()->IsItemPresent(node->label_actor));
  EXPECT_TRUE(renderer->GetActors()->IsItemPresent(node->sphere_actors[0]));
  // The label check is switched on again before the node is hidden, so the missing label below is
  // due to the node's own visibility.
  node->label_visible.set_value(true);
  node->visible_widget->set_value(false);
  node->update_view();
  EXPECT_FALSE(renderer->GetActors2D()->IsItemPresent(node->label_actor));
  EXPECT_FALSE(renderer->GetActors()->IsItemPresent(node->sphere_actors[0]));
  EXPECT_FALSE(renderer->GetActors()->IsItemPresent(node->cylinder_actors[3]));
}

TEST_F(InjectionJob, ARightClickOpensTheToolsAtOnceAndASavedNodeLoadsBack) {
  dv_GUIPanel_Pradel* job = make_job();
  dv_GUIPanel_Inj* node = add_injections(job);
  set_points(node, {{1, 2, 3, 4, 5, 6, 2, 1}});
  wxMenu menu;
  node->fill_context_menu(menu);
  // The menu stays empty because the click leads straight to the tools frame, which appears only
  // once events have been pumped.
  EXPECT_EQ(menu.GetMenuItemCount(), 0u);
  wxFrame* tools = nullptr;
  // The condition also stores the frame it finds, so tools is valid once the wait has succeeded.
  ASSERT_TRUE(pump_events_until([&] { return (tools = frame_titled("Tools")) != nullptr; }, 3000));
  EXPECT_NE(tool_in<wxInjEditTool>(tools), nullptr);
  tools->Close(true);

  WString key;
  JsonValue record;
  ASSERT_TRUE(node->save_record(key, record, WString()));
  dv_GUIPanel_Inj* copy = add_injections(job);
  // The key is moved away here, so the later loads have to name their key themselves.
  ASSERT_TRUE(copy->load_record(std::move(key), record, WString()));
  ASSERT_EQ(copy->points.size(), 1u);
  EXPECT_EQ(copy->points.sequence.data[0], 2u);
  EXPECT_EQ(copy->points.kg_shots.data[0], 6);
  // A shot count of -0.6 empties the node.
  DoubleArray negative;
  negative.push_back(-0.6);
  set_json_member_number_list(record, w(u"pradel_num"), negative, true);
  // The copy held one point from the load before, so a count of 0 shows that the negative number
  // cleared it. The load still reports success, unlike one with a key that belongs to another kind
  // of node.
  ASSERT_TRUE(copy->load_record(w(scene_key_pradel_injections), record, WString()));
  EXPECT_EQ(copy->points.size(), 0u);
  EXPECT_FALSE(copy->load_record(w(u"dpm"), record, WString()));
}

TEST_F(InjectionJob, TheTableEditsTheNodesRecord) {
  ScriptedDialogs dialogs(services);
  use_vehicle(2.5);
  dv_GUIPanel_Pradel* job = make_job();
  job->parameters.pradel_param_MezzoOperativo = 1;
  dv_GUIPanel_Inj* before = add_injections(job);
  // Four points in an earlier node of the same job push the numbering on, so the first row of the
  // table under test must show 5.
  set_points(before, {{0, 0, 0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 1, 1, 0, 0},
                      {0, 0, 0, 0, 1, 1, 0, 0}});
  dv_GUIPanel_Inj* node = add_injections(job);
  // This local frame hides the fixture's frame of the same name; from here on the name means the
  // table's window.
  auto* frame = new BoxIntoFrame<wxInj_Table, dv_GUIPanel_Inj>(node, node, w(u"Table"));
  show_tool_frame(frame, ScrollBarChoice::kNever);
  wxInj_Table* table = frame->tool;
  wxGrid* grid = table->grid;
  EXPECT_EQ(grid->GetNumberRows(), 0);
  EXPECT_EQ(grid->GetNumberCols(), kInjectionColumnCount);

  // Three blank points with the operating vehicle's factor, numbered after
  // the four points of the node before this one.
  table->append_count->SetValue(3);
  table->on_append_item();
  settle(node);
  ASSERT_EQ(grid->GetNumberRows(), 3);
  EXPECT_EQ(grid->GetCellValue(0, kColGlobalIndex), "5");
  EXPECT_EQ(grid->GetCellValue(2, kColKgShots), "2.5");
  // A new point has sequence number 0, which the table shows as the letter A.
  EXPECT_EQ(grid->GetCellValue(2, kColSequence), "A");
  EXPECT_EQ(grid->GetCellValue(2, kColLevel), "");
  EXPECT_EQ(grid->GetCellBackgroundColour(0, kColKgResin), wxColour(192, 192, 192));

  // Cell edits: stored, refused with a message, and the grid rebuilt.
  struct Case {
    int column;
    const char* text;
    const char* shown;
    const char* message;
  };
  // The rows run in order on the same point, so each starts from what the previous one stored:
  // both refused texts leave 12. A comma is taken as the decimal sign. Shots are 50 when Kg/Shots
  // becomes 0, which sets up the resin check after the loop.
  const Case cases[] = {{kColX, "12", "12", nullptr},
                        {kColX, "12abc", "12", "Error: Bad Parameter"},
                        {kColX, "abc", "12", "Error: Bad Parameter"},
                        {kColKgShots, "1,5", "1.5", nullptr},
                        {kColShots, "-4", "0", "The value must be positive"},
                        {kColShots, "50", "50", nullptr},
                        {kColKgShots, "0", "0", nullptr},
                        {kColSequence, "C", "C", nullptr}};
  for (const Case& c : cases) {
    // An answer is queued only where a message is due, so that a message in any other row would
    // meet no prepared answer.
    if (c.message != nullptr) dialogs.answer(wxID_OK);
    const size_t asked = dialogs.asked.size();
    grid->SetCellValue(0, c.column, c.text);
    // Setting a cell value from code sends no change event, so the test builds the event and calls
    // the handler itself.
    wxGridEvent event(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, 0, c.column);
    table->on_cell_changed(event);
    settle(node);
    EXPECT_EQ(grid->GetCellValue(0, c.column), c.shown) << c.text;
    if (c.message != nullptr) {
      ASSERT_EQ(dialogs.asked.size(), asked + 1) << c.text;
      EXPECT_EQ(dialogs.asked.back().message, c.message);
    }
  }
  // 50 shots at a Kg/Shots of 0 show no resin instead of the result of a division by zero.
  EXPECT_EQ(grid->GetCellValue(0, kColKgResin), "0");

  // F7 with rows 0 and 2 selected clones both; Enter on the last row clones it.
  node->points.x.data[1] = 1;
  // The three rows now hold 12, 1 and 2 in x, so each clone can be traced to its source.
  node->points.x.data[2] = 2;
  settle(node);
  grid->SetGridCursor(0, kColX);
  grid->SelectRow(0);
  // The second argument adds the row to the selection; without it row 0 would be dropped again.
  grid->SelectRow(2, true);
  wxKeyEvent f7(wxEVT_KEY_DOWN);
  f7.m_keyCode = WXK_F7;
  table->on_key_down(f7);
  settle(node);
  ASSERT_EQ(node->points.size(), 5u);
  // Clones go to the end in row order: 12 from row 0 and 2 from row 2. The 50 shots of row 0 are
  // not copied, so its clone starts at 0.
  EXPECT_EQ(node->points.x.data[3], 12);
  EXPECT_EQ(node->points.x.data[4], 2);
  EXPECT_EQ(node->points.shots.data[3], 0u);
  grid->ClearSelection();
  grid->SetGridCursor(4, kColX);
  wxKeyEvent enter(wxEVT_KEY_DOWN);
  enter.m_keyCode = WXK_RETURN;
  table->on_key_down(enter);
  // Checked before the update runs: the cursor must already be on the new row 5 when the key
  // handler returns.
  EXPECT_EQ(grid->GetGridCursorRow(), 5);
  settle(node);
  EXPECT_EQ(node->points.size(), 6u);

  // "Set to ..." over five contiguous rows.
  node->points.x.data[1] = 1;
  // The first and last selected rows are the ends of the filling. With 1 and 2 over five rows the
  // step is (2 - 1) / 4 = 0.25.
  node->points.x.data[5] = 2;
  settle(node);
  grid->SetGridCursor(1, kColX);
  grid->SelectBlock(1, kColX, 5, kColX);
  EXPECT_EQ(table->set_to_column(), kColX);
  dialogs.answer(wxID_OK);
  table->on_set_to();
  settle(node);
  // The end pointer lies one past the last value, so this range covers rows 1 to 5 and leaves row
  // 0 out.
  EXPECT_EQ(std::vector<double>(node->points.x.data + 1, node->points.x.data + 6),
            (std::vector<double>{1, 1.25, 1.5, 1.75, 2}));
  grid->SelectBlock(1, kColShots, 2, kColShots);
  EXPECT_EQ(table->set_to_column(), -1);
  // This block spans two columns, so there is no single column to fill and the answer is -1.
  grid->SelectBlock(1, kColX, 1, kColY);
  EXPECT_EQ(table->set_to_column(), -1);

  // Delete with no selection takes the cursor row.
  grid->ClearSelection();
  grid->SetGridCursor(0, kColX);
  table->on_delete_selected();
  settle(node);
  EXPECT_EQ(node->points.size(), 5u);
  EXPECT_EQ(grid->GetNumberRows(), 5);
  // Row 0 held 12; after its deletion the former row 1 with x = 1 has moved up.
  EXPECT_EQ(grid->GetCellValue(0, kColX), "1");
}

// An update of the node that lands while a cell is being typed into (the
// previous edit's, say) leaves the editor standing; ending the edit stores it.
TEST_F(InjectionJob, AnEditUnderWayOutlastsTheTablesRefresh) {
  ScriptedDialogs dialogs(services);
  dv_GUIPanel_Inj* node = add_injections(make_job());
  set_points(node, {{0, 0, 0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 1, 1, 0, 0}});
  auto* frame = new BoxIntoFrame<wxInj_Table, dv_GUIPanel_Inj>(node, node, w(u"Table"));
  show_tool_frame(frame, ScrollBarChoice::kNever);
  wxGrid* grid = frame->tool->grid;
  // Updates still due from opening the table are finished first, so the only one that meets the
  // open editor is the one run below.
  settle(node);
  grid->SetGridCursor(1, kColX);
  grid->EnableCellEditControl();
  ASSERT_TRUE(grid->IsCellEditControlShown());
  wxGridCellEditor* editor = grid->GetCellEditor(1, kColX);
  auto* text = dynamic_cast<wxTextCtrl*>(editor->GetControl());
  // GetCellEditor hands out a counted reference, which must be given back. The control stays
  // usable because the grid holds the editor as well.
  editor->DecRef();
  ASSERT_NE(text, nullptr);
  text->SetValue("7");
  // The update as its timer runs it; no events in between, as a lost focus
  // would end the edit by itself.
  node->update_tree();
  ASSERT_TRUE(grid->IsCellEditControlShown());
  // Closing the editor stores its text. Had the refresh above rebuilt the cell, the typed 7 would
  // be gone by now.
  grid->DisableCellEditControl();
  settle(node);
  EXPECT_EQ(node->points.x.data[1], 7);
  EXPECT_EQ(grid->GetCellValue(1, kColX), "7");
  EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(InjectionJob, TheGlobalTableNumbersThroughAndColoursNineNodes) {
  ScriptedDialogs dialogs(services);
  dv_GUIPanel_Pradel* job = make_job();
  std::vector<dv_GUIPanel_Inj*> nodes;
  // Each node's x equals its position in the list, which tells the rows apart. Nine nodes are
  // needed to see the row colours start over.
  for (int i = 0; i < 9; ++i) {
    nodes.push_back(add_injections(job));
    set_points(nodes.back(), {{static_cast<double>(i), 0, 0, 0, 10, 4, 0, i == 8 ? 1.0 : 0.0}});
  }
  job->open_injection_table();
  wxFrame* frame = nullptr;
  ASSERT_TRUE(pump_events_until([&] { return (frame = frame_titled("Injections")) != nullptr; }, 3000));
  auto* table = tool_in<wxInj_GlobTable>(frame);
  ASSERT_NE(table, nullptr);
  // The table is filled explicitly, so the checks do not depend on when its own refresh would run.
  table->refresh();
  ASSERT_EQ(table->grid->GetNumberRows(), 9);
  // Numbering runs through all nodes: with one point in each, the ninth node's point is number 9.
  EXPECT_EQ(table->grid->GetCellValue(8, kColGlobalIndex), "9");
  EXPECT_EQ(table->grid->GetCellValue(8, kColKgResin), "2.5");
  EXPECT_EQ(table->grid->GetCellValue(8, kColMaxSubsidence), "1");
  EXPECT_EQ(table->grid->GetCellBackgroundColour(0, kColGlobalIndex), wxColour(255, 173, 173));
  // The node at index 8 has the same colour as the one at index 0, while index 1 differs: the
  // palette has started again.
  EXPECT_EQ(table->grid->GetCellBackgroundColour(8, kColGlobalIndex), wxColour(255, 173, 173));
  EXPECT_EQ(table->grid->GetCellBackgroundColour(1, kColGlobalIndex), wxColour(255, 214, 165));

  // The whole-job file and the single-node file number the same points alike.
  const std::string whole = dir.file("job.csv");
  const std::string single = dir.file("node.csv");
  dialogs.answer_file(wxString::FromUTF8(whole));
  table->on_export();
  dialogs.answer_file(wxString::FromUTF8(single));
  // The node at index 4 is exported alone, yet its point must keep the number 5 it has in the
  // whole job and not start at 1.
  export_injections_csv(dialogs, nodes[4], false);
  const std::string whole_bytes = testsupport::read_file_bytes(whole);
  const std::string single_bytes = testsupport::read_file_bytes(single);
  // The line break in front ties the match to the start of a row, so a number that merely ends in
  // 5 cannot pass. The row reads number 5, sequence A, x = 4.
  EXPECT_NE(whole_bytes.find("\r\n5,A,4,"), std::string::npos);
  // The same point in full: 10 shots, 4 Kg/Shots and the resulting 10 / 4 = 2.5 kg, with an empty
  // field kept in its place between the commas.
  EXPECT_NE(single_bytes.find("\r\n5,A,4,0,0,0,,0,0,10,4,2.5,false\r\n"), std::string::npos);
  EXPECT_EQ(dialogs.unexpected, 0);
}

}  // namespace injection_job_gui_test
