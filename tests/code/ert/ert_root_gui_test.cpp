// The ERT project root in a scene: creation from a dataset, its children,
// its node grid, scene documents with the data file beside them, "Save
// As...", the favourite views and the classification page. Test classes
// stand in for the child node types; the Grid child is the real one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/stattext.h>

#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkStructuredGrid.h>

#include "code/ert/data_in/ui/ert_data_dialogs.h"
#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/wxvtkpanel/settings/recent_files.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/ui/ert_topography_node.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/untranslated_texts.h"
#include "code/i18n/type_tags.h"
#include "code/view3d/ui/grid_node.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/scene/scene_files.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "core/path.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/scripted_dialogs.h"
#include "gui_support/test_services.h"
#include "support/test_support.h"
#include "tests/code/ert/ert_test_survey.h"
#include "generated/i18n/catalog/common_commands_and_words.h"

namespace ert_root_gui_test {

namespace {

std::vector<int> created_types;  // child types in creation order

WString w8(const std::string& s) { return wstring_from_narrow(s.c_str()); }
// Returns an owning copy, so it can be used on a temporary such as the result of file_name and
// compared after that temporary is gone.
std::u16string str(const WString& s) { return std::u16string(s.view()); }

// Stands in for a child type; the mesh-and-model and model types carry
// their tags, the injection job its own.
template <int Type>
class StandIn : public dv_GUIPanel {
 public:
  explicit StandIn(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
    created_types.push_back(Type);
    if (Type == kMeshModelNodeType) add_type_tag(wstring_from_utf16(tag_dv_GUIPanel_ER_MeshModel));
    if (Type == kPradelNodeType) add_type_tag(wstring_from_utf16(tag_dv_GUIPanel_Pradel));
  }
};

// Stands in for a model view. Its tag lets the tests count model nodes below a root, and the key
// it keeps tells one view from another.
class ModelStandIn : public dv_GUIPanel, public ErtModelView {
 public:
  explicit ModelStandIn(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
    add_type_tag(wstring_from_utf16(tag_dv_GUIPanel_ER_Model));
  }
  // The pointer must lead to a ModelNodeKey, since the cast checks nothing. The key is copied, so
  // the caller's object may go afterwards; null leaves the key as it was.
  void set_source_data(void* data) override {
    if (data != nullptr) model_key = *static_cast<ModelNodeKey*>(data);
  }
};

// One function per type number, so the address of each instance can be registered as the maker of
// that type.
template <int Type>
dv_GUIPanel* make_stand_in(wxWindow* parent) {
  return new StandIn<Type>(parent);
}

// A line survey with a 7 × 6 × 5 mesh whose foreground box is the inner
// positions (1..3, 1..2, 0..1).
void fill_survey(ErtDataset& data, const std::string& path, uint64_t electrodes = 10) {
  data.source_path = w8(path);
  fill_line_electrodes(data.electrodes, electrodes);
  fill_dipole_quadrupoles(data.quadrupoles, electrodes);
  fill_box_mesh(data.mesh, 7, 6, 5);
  // Two opposite corners are enough to span the box: i from 1 to 3, j from 1 to 2 and k from 0 to
  // 1, which makes 3 × 2 × 2 = 12 positions.
  flag_inner_position(data.mesh, 1, 1, 0);
  flag_inner_position(data.mesh, 3, 2, 1);
}

class ErtRoot : public OffscreenSceneTest {
 protected:
  // Node types are registered before a test makes its first root, because creating a root also
  // creates its children through these makers.
  void SetUp() override {
    register_ert_root_node(services.node_types);
    register_ert_root_tools(services.tools);
    register_grid_node(services.node_types);
    services.node_types.add(kGraphicObjectsNodeType, &make_stand_in<kGraphicObjectsNodeType>);
    services.node_types.add(kElectrodeNodeType, &make_stand_in<kElectrodeNodeType>);
    services.node_types.add(kQuadrupoleNodeType, &make_stand_in<kQuadrupoleNodeType>);
    services.node_types.add(kErtTopographyNodeType, &make_stand_in<kErtTopographyNodeType>);
    services.node_types.add(kMeshModelNodeType, &make_stand_in<kMeshModelNodeType>);
    services.node_types.add(kPradelNodeType, &make_stand_in<kPradelNodeType>);
    // The return type is spelled out because the lambda would otherwise return ModelStandIn* and
    // not the base pointer that the other makers return.
    services.node_types.add(kErtModelNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new ModelStandIn(p); });
    // The list outlives a single test, so entries left by an earlier one would spoil the
    // comparison of the creation order.
    created_types.clear();
    open_offscreen_scene(64);
  }
  void TearDown() override { close_scene(); }

  // Makes a root below the given tree item, or below the tree's own root when the item is not
  // valid. Null data gives a root without a survey. The first update is awaited, so the grid can
  // be read at once. The result is null if no node was made or the node is of another type.
  dv_GUIPanel_ErtRoot* make_root(ErtDataset* data, wxTreeItemId under = wxTreeItemId()) {
    if (!under.IsOk()) under = tree->GetRootItem();
    auto* node = create_scene_node(frame, tree, renderer, kErtRootNodeType, under, data);
    if (node != nullptr) {
      EXPECT_TRUE(wait_for_update(node));  // the first update
    }
    return dynamic_cast<dv_GUIPanel_ErtRoot*>(node);
  }
  // Reads the text from the tree item and not from the node, so it tests what the tree shows.
  std::string caption(BoxGUI* node) { return tree->GetItemText(node->tree_item).utf8_string(); }

  testsupport::TempDir dir;
};

TEST_F(ErtRoot, RootFromADatasetHoldsItsCopyAndLendsItsGrid) {
  dv_GUIPanel_ErtRoot* root = nullptr;
  {
    ErtDataset data;
    fill_survey(data, dir.file("Quarry line.data"));
    root = make_root(&data);
  }  // the loader's copy goes; the project keeps its own
  ASSERT_NE(root, nullptr);
  // The caption is the data file's name without folder and extension.
  EXPECT_EQ(caption(root), "Quarry line");
  // The Grid child is missing from this list because it is the real class and does not record
  // itself.
  EXPECT_EQ(created_types, (std::vector<int>{kGraphicObjectsNodeType, kElectrodeNodeType, kQuadrupoleNodeType,
                                            kErtTopographyNodeType, kMeshModelNodeType}));
  EXPECT_TRUE(root->has_type_tag(wstring_from_utf16(tag_dv_GUIPanel_RootCommon)));
  // Starting from a child, the search has to climb to the root that owns it.
  EXPECT_EQ(find_ert_root(root->children.data[0]), root);
  EXPECT_EQ(root->data.electrodes.count, 10u);
  EXPECT_EQ(root->data.quadrupoles.count, 7u);
  EXPECT_LT(root->data.electrode_stamp, root->data.quadrupole_stamp);
  EXPECT_LT(root->data.quadrupole_stamp, root->data.derived_stamp);
  EXPECT_LT(root->data.topography_stamp, root->data.mesh_stamp);
  EXPECT_GT(root->grid_stamp, root->data.mesh_stamp);  // the update rebuilt the grid

  // Foreground only: the box (1..3, 1..2, 0..1), k fastest.
  ASSERT_NE(root->grid_points, nullptr);
  EXPECT_EQ(root->grid_points->GetNumberOfPoints(), 3 * 2 * 2);
  int dims[3];
  root->grid->GetDimensions(dims);
  // In a VTK structured grid the first dimension varies fastest. With k fastest the dimensions
  // therefore read k, j, i: 2, 2, 3 for the box.
  EXPECT_EQ(std::vector<int>(dims, dims + 3), (std::vector<int>{2, 2, 3}));
  double p[3];
  root->grid_points->GetPoint(0, p);
  // Point 0 is the box corner at (1, 1, 0). Point 1 shares its x and y and differs only in depth,
  // -100 against -200, which confirms that k runs fastest.
  EXPECT_EQ(std::vector<double>(p, p + 3), (std::vector<double>{2, 20, -100}));
  root->grid_points->GetPoint(1, p);
  EXPECT_EQ(std::vector<double>(p, p + 3), (std::vector<double>{2, 20, -200}));

  // The whole inner grid once the flag is off and the mesh is newer.
  root->data.plot_only_foreground = false;
  // After the first update the grid stamp is newer than the mesh stamp. A new mesh stamp turns
  // that round, so the next update has a reason to rebuild the points.
  take_change_stamp(root->data.mesh_stamp);
  root->request_update(true, false);
  wait_for_update(root);
  // The outermost nodes on both sides of each axis are left out, so 7 × 6 × 5 nodes give 5 × 4 × 3
  // = 60 points.
  EXPECT_EQ(root->grid_points->GetNumberOfPoints(), 5 * 4 * 3);
}

TEST_F(ErtRoot, RootWithoutDataHasDefaultsAndAnEmptyGrid) {
  dv_GUIPanel_ErtRoot* root = make_root(nullptr);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->data.electrodes.count, 0u);
  EXPECT_EQ(root->data.mesh.node_count_x, 0u);
  // The points object exists even without a mesh; it just holds nothing.
  EXPECT_EQ(root->grid_points->GetNumberOfPoints(), 0);
  EXPECT_FALSE(root->data.settings.data_ip_scale.set);
}

TEST_F(ErtRoot, ScenesSaveLoadAndSaveAgainWithTheirDataFile) {
  ErtDataset data;
  fill_survey(data, dir.file("Line.data"));
  dv_GUIPanel_ErtRoot* root = make_root(&data);
  ASSERT_NE(root, nullptr);
  // The scene gets a folder of its own, apart from the one in the survey's source path, so a data
  // file found there can only come from saving the scene.
  const std::string scene_folder = (dir.path() / "scene").string();
  std::filesystem::create_directories(scene_folder);
  const WString scene = w8(scene_folder + "/scene.json");
  // The helper takes a list of lines, built here on the spot. It puts a prefix ending in "] "
  // before the text, which is why the later search starts with that bracket.
  append_project_log(root, [] {
    WStringArray t;
    t.push_back_copy(wstring_from_utf16(u"Filter applied"));
    return t;
  }());
  ASSERT_TRUE(save_subtree_to_file(root, scene));
  // The data file is written beside the document and takes its name from the survey's source path.
  EXPECT_TRUE(std::filesystem::exists(scene_folder + "/Line.data"));

  // Loaded into a fresh root that already holds a log line.
  dv_GUIPanel_ErtRoot* loaded = make_root(nullptr);
  // Gives the fresh root a log of its own, so that the load has two logs to join and their order
  // can be seen.
  loaded->data.log = wstring_from_utf16(u"earlier\r\n");
  ASSERT_TRUE(load_subtree_from_file(loaded, scene));
  EXPECT_EQ(loaded->data.electrodes.count, 10u);
  EXPECT_EQ(loaded->data.quadrupoles.count, 7u);
  EXPECT_EQ(loaded->data.mesh.node_count_x, 7u);
  EXPECT_EQ(caption(loaded), "Line");
  const std::u16string log(loaded->data.log.view());
  EXPECT_NE(log.find(u"] Filter applied\r\n"), std::u16string::npos);
  // "earlier" and its line end are 7 + 2 = 9 characters, so this compares exactly the tail of the
  // joined log.
  EXPECT_EQ(log.substr(log.size() - 9), u"earlier\r\n");  // the stored log comes first
  EXPECT_EQ(str(file_name(loaded->data.source_path)), u"Line");

  // Saved again: the identical data file is reused.
  ASSERT_TRUE(save_subtree_to_file(loaded, scene));
  // The content decides, not the name: a data file with the same bytes is kept, so no numbered
  // copy appears.
  EXPECT_FALSE(std::filesystem::exists(scene_folder + "/Line_1.data"));
  // Other data under the same name go to "_1".
  fill_line_electrodes(loaded->data.electrodes, 12);
  ASSERT_TRUE(save_subtree_to_file(loaded, scene));
  EXPECT_TRUE(std::filesystem::exists(scene_folder + "/Line_1.data"));
  // No temporary file stays in the folder.
  for (const auto& entry : std::filesystem::directory_iterator(scene_folder)) {
    EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
  }
}

TEST_F(ErtRoot, DocumentWhoseDataFileFailsToReadLeavesTheProjectAsItWas) {
  ErtDataset data;
  fill_survey(data, dir.file("Line.data"));
  dv_GUIPanel_ErtRoot* root = make_root(&data);
  const std::string scene_folder = (dir.path() / "scene").string();
  std::filesystem::create_directories(scene_folder);
  const std::string scene = scene_folder + "/scene.json";
  ASSERT_TRUE(save_subtree_to_file(root, w8(scene)));
  // The same document pointing at other data file names.
  const std::string saved = testsupport::read_file_bytes(scene);
  // This file exists and can be opened, but its text is not a project, so the failure comes from
  // reading its content.
  testsupport::write_file_bytes(scene_folder + "/Broken.data", "no project here\r\n");
  // A readable project outside the scene folder. Since its content is good, "../x.data" can be
  // turned down only because of where it points; if it were read, the target would end up with 10
  // electrodes.
  testsupport::write_file_bytes(dir.file("x.data"), testsupport::read_file_bytes(scene_folder + "/Line.data"));
  for (const char* stored : {"Broken.data", "../x.data", "..", "Missing.data"}) {
    std::string bytes = saved;
    // Swap the stored name in the UTF-16 text.
    auto utf16 = [](const std::string& s) {
      std::string out;
      for (char c : s) {
        out += c;
        out += '\0';
      }
      return out;
    };
    // The quotes belong to the search text, so only a complete string value is matched and not a
    // longer path that ends in the same name.
    const std::string from = utf16("\"Line.data\"");
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos);
    std::string quoted = "\"";
    quoted += stored;
    quoted += '"';
    bytes.replace(at, from.size(), utf16(quoted));
    const std::string other = scene_folder + "/other.json";
    testsupport::write_file_bytes(other, bytes);

    dv_GUIPanel_ErtRoot* target = make_root(nullptr);
    ErtDataset small;
    // Five electrodes give 5 - 3 = 2 quadrupoles, against 10 and 7 in the saved document, so the
    // counts below show whose data the target holds.
    fill_survey(small, dir.file("Kept.data"), 5);
    target->set_source_data(&small);
    target->data.log = wstring_from_utf16(u"kept\r\n");
    // Read after the small survey is in place, so a later difference could come only from the
    // load.
    const uint32_t electrode_stamp = target->data.electrode_stamp;
    // The earlier rounds' roots stay in the tree: each new one is named apart.
    const std::string kept_caption = caption(target);
    // A search with rfind from position 0 matches only at the start. It accepts "Kept" with or
    // without an addition that keeps it apart from the earlier roots.
    EXPECT_EQ(kept_caption.rfind("Kept", 0), 0u) << stored;
    load_subtree_from_file(target, w8(other));
    EXPECT_EQ(target->data.electrodes.count, 5u) << stored;
    EXPECT_EQ(target->data.quadrupoles.count, 2u) << stored;
    // The document's log must stay out as well: joining it to the kept one would leave the log
    // telling of data that did not arrive.
    EXPECT_EQ(str(target->data.log), u"kept\r\n") << stored;
    EXPECT_EQ(str(file_name(target->data.source_path)), u"Kept") << stored;
    EXPECT_EQ(target->data.electrode_stamp, electrode_stamp) << stored;
    EXPECT_EQ(caption(target), kept_caption) << stored;
  }
}

TEST_F(ErtRoot, EmptyDataFileNameRestoresWidgetsAndLogOnly) {
  ErtDataset data;
  fill_survey(data, dir.file("Line.data"));
  dv_GUIPanel_ErtRoot* root = make_root(&data);
  root->data.log = wstring_from_utf16(u"stored\r\n");
  // With this flag set, saving writes the document alone and stores an empty data file name in it.
  // The flag stays on the root until it is cleared, hence the reset after the save.
  root->suppress_data_file = true;
  const WString scene = w8(dir.file("scene.json"));
  ASSERT_TRUE(save_subtree_to_file(root, scene));
  root->suppress_data_file = false;
  // fill_survey only names this path and writes no file, so it would exist now only if the save
  // had written it beside the document.
  EXPECT_FALSE(std::filesystem::exists(dir.file("Line.data")));

  dv_GUIPanel_ErtRoot* loaded = make_root(nullptr);
  ASSERT_TRUE(load_subtree_from_file(loaded, scene));
  EXPECT_EQ(caption(loaded), "Line");
  EXPECT_EQ(str(loaded->data.log), u"stored\r\n");
  // No data file was named, so the root keeps the empty tables it was made with, while caption and
  // log came from the document itself.
  EXPECT_EQ(loaded->data.electrodes.count, 0u);
}

TEST_F(ErtRoot, SaveAsWritesProjectFileAndSceneDocumentAndUpdatesRecentList) {
  ErtDataset data;
  fill_survey(data, dir.file("Line.data"));
  dv_GUIPanel_ErtRoot* root = make_root(&data);
  // The "saved" folder does not exist yet, so the save has to create it too.
  const std::string project = dir.file("saved/Survey.data");
  {
    ScriptedDialogs dialogs(services);
    dialogs.answer_file(wxString::FromUTF8(project));
    // An empty path means that the name is asked for; the answer was queued beforehand because the
    // dialog opens inside this call.
    root->save_data_file(WString());
    EXPECT_EQ(dialogs.asked.size(), 1u);
  }
  EXPECT_TRUE(std::filesystem::exists(project));
  EXPECT_TRUE(std::filesystem::exists(dir.file("saved/Survey.json")));
  // The document's name replaces the extension of the data file: Survey.data gives Survey.json,
  // not Survey.data.json.
  EXPECT_FALSE(std::filesystem::exists(dir.file("saved/Survey.data.json")));
  const WStringArray recent = read_setting(services.settings.document, setting_recent_ert);
  ASSERT_GE(recent.count, 1u);
  EXPECT_EQ(str(recent.data[0]), str(w8(project)));
  // Left set, the flag would make later scene saves leave out the data file.
  EXPECT_FALSE(root->suppress_data_file);

  // Opening the project file again restores the document beside it.
  root->data.log = wstring_from_utf16(u"line one\r\n");
  ASSERT_TRUE(root->save_project_file(w8(project)));
  // Only the path is set and no tables are filled, so the log can reach the new root only through
  // the document beside the project file.
  ErtDataset reopened;
  reopened.source_path = w8(project);
  dv_GUIPanel_ErtRoot* again = make_root(&reopened);
  EXPECT_EQ(str(again->data.log), u"line one\r\n");

  // A project file that cannot be written leaves the recent list alone.
  testsupport::write_file_bytes(dir.file("blocker"), "x");
  EXPECT_FALSE(root->save_project_file(w8(dir.file("blocker/Other.data"))));
  const WStringArray after = read_setting(services.settings.document, setting_recent_ert);
  EXPECT_EQ(str(after.data[0]), str(w8(project)));
}

// A name typed without extension in "Choose the DATA file name" becomes a
// DATA file, which "Load" offers; a DATA file of that name already there is
// replaced only after the question, and No writes nothing.
TEST_F(ErtRoot, ANameTypedWithoutExtensionIsSavedAsADataFile) {
  ErtDataset data;
  fill_survey(data, dir.file("Line.data"));
  dv_GUIPanel_ErtRoot* root = make_root(&data);
  std::filesystem::create_directories(dir.file("typed"));
  const std::string typed = dir.file("typed/saved_all");
  // One script serves the whole test, so the count of dialogs asked runs on from step to step.
  ScriptedDialogs dialogs(services);
  dialogs.answer_file(wxString::FromUTF8(typed));
  EXPECT_TRUE(root->save_data_file(WString()));
  EXPECT_TRUE(std::filesystem::exists(typed + ".data"));
  EXPECT_TRUE(std::filesystem::exists(typed + ".json"));
  EXPECT_FALSE(std::filesystem::exists(typed));
  EXPECT_EQ(dialogs.asked.size(), 1u);

  // Replaces the saved project with a short marker, so that any overwriting shows in the bytes.
  testsupport::write_file_bytes(typed + ".data", "kept");
  // No has to come first: after Yes the marker is gone and a refusal could no longer be seen.
  for (int answer : {wxID_NO, wxID_YES}) {
    dialogs.answer_file(wxString::FromUTF8(typed));
    // Second answer of the round: the first goes to the file dialog, this one to the question
    // about overwriting.
    dialogs.answer(answer);
    EXPECT_EQ(root->save_data_file(WString()), answer == wxID_YES);
    EXPECT_EQ(dialogs.asked.back().message, "The file already exists. Do you want to overwrite it?");
    // Both sides are truth values: the marker must still be there exactly when the answer was No.
    EXPECT_EQ(testsupport::read_file_bytes(typed + ".data") == "kept", answer == wxID_NO);
  }
  // A name with an extension of its own stays as typed.
  dialogs.answer_file(wxString::FromUTF8(dir.file("typed/Line.txt")));
  EXPECT_TRUE(root->save_data_file(WString()));
  EXPECT_TRUE(std::filesystem::exists(dir.file("typed/Line.txt")));
  // One dialog for the first save, two in each of the two overwrite rounds and one for the name
  // with its own extension: 1 + 4 + 1 = 6.
  EXPECT_EQ(dialogs.asked.size(), 6u);
  EXPECT_EQ(dialogs.unexpected, 0);
}

// The classification page exists only below an injection job, with its
// fixed Italian labels; its values travel in the node's record.
TEST_F(ErtRoot, ClassificationPageOnlyBelowAnInjectionJob) {
  auto labels_of = [](wxWindow* window) {
    std::vector<std::string> labels;
    // Visits the window and everything below it, depth first. A std::function is used because the
    // lambda has to call itself by name.
    std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
      // wxDynamicCast gives null for a window of another class, so other controls are passed over
      // and only their children are visited.
      if (auto* text = wxDynamicCast(w, wxStaticText)) labels.push_back(text->GetLabel().utf8_string());
      if (auto* check = wxDynamicCast(w, wxCheckBox)) labels.push_back(check->GetLabel().utf8_string());
      for (wxWindow* child : w->GetChildren()) walk(child);
    };
    walk(window);
    return labels;
  };
  auto has = [](const std::vector<std::string>& labels, const std::string& label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
  };
  dv_GUIPanel_ErtRoot* plain = make_root(nullptr);
  // A root outside an injection job has no notebook at all, not one with a single page.
  EXPECT_EQ(plain->tab.notebook, nullptr);
  EXPECT_FALSE(has(labels_of(plain), "Accettato"));

  // English is chosen before the root is built, so the Italian labels found below cannot come from
  // the current language.
  current_language.store(kLangEnglish);
  dv_GUIPanel* job = create_scene_node(frame, tree, renderer, kPradelNodeType, tree->GetRootItem(), nullptr);
  // The place in the tree decides: the same call with the same null data gives the two pages only
  // because the root is made below the job.
  dv_GUIPanel_ErtRoot* below = make_root(nullptr, job->tree_item);
  ASSERT_NE(below->tab.notebook, nullptr);
  ASSERT_EQ(below->tab.notebook->GetPageCount(), 2u);
  EXPECT_EQ(below->tab.notebook->GetPageText(0).utf8_string(), "Pradel");
  EXPECT_EQ(below->tab.notebook->GetPageText(1).utf8_string(), "Info Generali");
  const auto labels = labels_of(below);
  for (const char* label : {"Classificazione", "Accettato", "Motivo se non accettato", "Rumore % sui dati",
                            "N. misure eliminate per 'Potential'", "N. misure eliminate per 'App. Res.'",
                            "% di misure rimosse", "Motivo % misure rimosse", "Gradiente verificato"}) {
    EXPECT_TRUE(has(labels, label)) << label;
  }

  const double view[kViewValueCount] = {1, 2, 3, 4, 5, 6, 0, 0, 1};
  ASSERT_TRUE(add_favourite_view(below->favourite_views.views, wstring_from_utf16(u"North"), view));
  below->accepted.set_value(true);
  below->noise_percent.set_value(3.5);
  below->suppress_data_file = true;
  const WString scene = w8(dir.file("job.json"));
  ASSERT_TRUE(save_subtree_to_file(below, scene));
  // This root is not below a job and so lacks the page, yet the values are expected to arrive:
  // they are kept in the node and not only in the controls.
  dv_GUIPanel_ErtRoot* loaded = make_root(nullptr);
  ASSERT_TRUE(load_subtree_from_file(loaded, scene));
  EXPECT_TRUE(loaded->accepted.value);
  EXPECT_EQ(loaded->noise_percent.value, 3.5);
  ASSERT_EQ(loaded->favourite_views.views.count(), 1u);
  EXPECT_EQ(str(loaded->favourite_views.views.names.data[0]), u"North");

  // The record's keys in their order.
  JsonValue record;
  WString record_key;
  below->suppress_data_file = true;
  // Called directly, without the scene writer, so the record can be inspected before it becomes
  // text. The folder is passed with its closing slash.
  ASSERT_TRUE(below->save_record(record_key, record, w8(dir.path().string() + "/")));
  std::vector<std::u16string> names;
  for (uint64_t i = 0; i < record.names.count; ++i) names.emplace_back(record.names.data[i].view());
  // "favpov" appears once because one view was added above; the count of these entries follows the
  // count of views. The data file name comes last and is listed even when no data file is written.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"name", u"visible", u"rototranslation", u"favpov", u"log",
                                                u"pradel_classificazione", u"pradel_accettato",
                                                u"pradel_motivononaccettato", u"pradel_rumorepercdati",
                                                u"pradel_numfilt_pot", u"pradel_numfilt_cur", u"pradel_numfilt_k",
                                                u"pradel_numfilt_appres", u"pradel_percrem",
                                                u"pradel_motivopercrem", u"pradel_gradiente", u"datafilename"}));
}

TEST_F(ErtRoot, ModelViewsFollowTheMeshValues) {
  ErtDataset data;
  fill_survey(data, dir.file("Line.data"));
  data.mesh.chargeability.fill(0.0);
  // One value that differs is enough for the chargeability to count as varying; with zeros
  // throughout there would be no IP view.
  data.mesh.chargeability.data[3] = 0.2;  // IP present, so metal factor too
  // The same value everywhere gives no sensitivity view.
  data.mesh.sensitivity.fill(-1.0);       // no sensitivity
  dv_GUIPanel_ErtRoot* root = make_root(&data);
  ensure_model_nodes(root->children.data[0]);  // from any node below the root
  EXPECT_TRUE(root->find_model_node(kModelResistivity, 0));
  EXPECT_TRUE(root->find_model_node(kModelIp, 0));
  EXPECT_TRUE(root->find_model_node(kModelMetalFactor, 0));
  EXPECT_FALSE(root->find_model_node(kModelSensitivity, 0));
  const auto models = root->find_descendants_with_tag(wstring_from_utf16(tag_dv_GUIPanel_ER_Model));
  // Resistivity, IP and metal factor make three; sensitivity is the one left out.
  EXPECT_EQ(models.count, 3u);
  root->ensure_model_nodes();  // nothing twice
  EXPECT_EQ(root->find_descendants_with_tag(wstring_from_utf16(tag_dv_GUIPanel_ER_Model)).count, 3u);
}

// Opened from a data file alone (as the solver saves it, no scene document),
// the project shows the model views its values hold.
TEST_F(ErtRoot, ModelViewsOfTheDataComeWithTheProject) {
  struct Case {
    const char* name;
    bool ip_varies;
    // Three stands for resistivity, IP and metal factor, one for resistivity alone.
    uint64_t models;
  } cases[] = {{"varying IP", true, 3}, {"constant IP", false, 1}};
  for (const Case& c : cases) {
    ErtDataset data;
    fill_survey(data, dir.file(std::string(c.name) + ".data"));
    data.mesh.chargeability.fill(0.0);
    if (c.ip_varies) data.mesh.chargeability.data[3] = 0.2;
    // Nothing here asks for the model nodes, so those found below must have been made while the
    // root was created.
    dv_GUIPanel_ErtRoot* root = make_root(&data);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->find_model_node(kModelIp, 0), c.ip_varies) << c.name;
    EXPECT_EQ(root->find_model_node(kModelMetalFactor, 0), c.ip_varies) << c.name;
    // The search covers only what lies below this root, so the views of the earlier round's root
    // are not counted.
    EXPECT_EQ(root->find_descendants_with_tag(wstring_from_utf16(tag_dv_GUIPanel_ER_Model)).count, c.models) << c.name;
  }
}

// The project-root base builds the standing panel and the Grid child; the
// root keeps its own children after it and lends the base its data's path.
TEST_F(ErtRoot, GridChildAndProjectPathComeFromTheBase) {
  ErtDataset data;
  fill_survey(data, dir.file("Line.data"));
  dv_GUIPanel_ErtRoot* root = make_root(&data);
  ASSERT_NE(root, nullptr);
  auto* grid = dynamic_cast<dv_GUIPanel_Grid*>(root->grid_node);
  ASSERT_NE(grid, nullptr);
  // The Grid child plus the five kinds of children that the project adds itself.
  ASSERT_EQ(root->children.count, 6u);
  EXPECT_EQ(root->children.data[0], grid);  // before the project's own children
  EXPECT_FALSE(grid->visible_widget->get_value());  // starts hidden
  EXPECT_EQ(find_ert_root(grid), root);
  EXPECT_NE(root->centre_button.control, nullptr);
  EXPECT_EQ(str(root->project_path), str(w8(dir.file("Line.data"))));

  // A scene saved and loaded again keeps one Grid child, its settings
  // restored, and the project path follows the data file read.
  grid->visible_widget->set_value(true);
  const std::string scene_folder = (dir.path() / "scene").string();
  std::filesystem::create_directories(scene_folder);
  const WString scene = w8(scene_folder + "/scene.json");
  ASSERT_TRUE(save_subtree_to_file(root, scene));
  dv_GUIPanel_ErtRoot* loaded = make_root(nullptr);
  const std::u16string default_path = str(loaded->project_path);
  EXPECT_FALSE(default_path.empty());  // a root made from nothing keeps the default folder
  ASSERT_TRUE(load_subtree_from_file(loaded, scene));
  // The fresh root already built a Grid child and the document describes one too. Loading has to
  // put the stored settings into the existing child; adding another would give two.
  uint64_t grids = 0;
  for (uint64_t i = 0; i < loaded->children.count; ++i) {
    if (dynamic_cast<dv_GUIPanel_Grid*>(loaded->children.data[i]) != nullptr) ++grids;
  }
  EXPECT_EQ(grids, 1u);
  EXPECT_TRUE(loaded->grid_node->visible_widget->get_value());
  // The path now names the copy in the scene folder, not the place the survey first came from.
  EXPECT_EQ(str(loaded->project_path), str(w8(scene_folder + "/Line.data")));
}

// "Save As..." of the context menu is the base's entry, first in the menu,
// writing through the root's project writer.
TEST_F(ErtRoot, SaveAsEntryOfTheBaseWritesTheProject) {
  ErtDataset data;
  fill_survey(data, dir.file("Line.data"));
  dv_GUIPanel_ErtRoot* root = make_root(&data);
  ASSERT_NE(root, nullptr);
  wxMenu menu;
  root->fill_context_menu(menu);
  ASSERT_GE(menu.GetMenuItemCount(), 1u);
  wxMenuItem* entry = menu.FindItemByPosition(0);
  // Compared with the translated text, so the check holds in whichever language is set.
  EXPECT_EQ(entry->GetItemLabelText(), to_wx_string(std::u16string_view(tr(msg_save_as))));

  const std::string project = dir.file("menu/Survey.data");
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_CANCEL);
  // Stands for the user's click: the event carries the entry's id, and handing it to the menu runs
  // the same handler.
  wxCommandEvent chosen(wxEVT_MENU, entry->GetId());
  menu.ProcessEvent(chosen);
  EXPECT_FALSE(std::filesystem::exists(project));  // cancelled: nothing written
  dialogs.answer_file(wxString::FromUTF8(project));
  // The same event is sent again, so a cancelled attempt must leave the entry usable.
  menu.ProcessEvent(chosen);
  // One dialog for the cancelled attempt and one for the answered attempt.
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_NE(dialogs.asked.back().class_name.Find("FileDialog"), wxNOT_FOUND) << dialogs.asked.back().class_name;
  EXPECT_TRUE(std::filesystem::exists(project));
  EXPECT_TRUE(std::filesystem::exists(dir.file("menu/Survey.json")));
  const WStringArray recent = read_setting(services.settings.document, setting_recent_ert);
  ASSERT_GE(recent.count, 1u);
  EXPECT_EQ(str(recent.data[0]), str(w8(project)));
}

// The favourite views are the root's own widget: stored from the camera,
// written under "favpov", and a loaded document's views replace those the
// root held and move the camera again.
TEST_F(ErtRoot, FavouriteViewsTravelThroughSceneDocuments) {
  ErtDataset data;
  fill_survey(data, dir.file("Line.data"));
  dv_GUIPanel_ErtRoot* root = make_root(&data);
  ASSERT_NE(root, nullptr);
  dvt_Pov& pov = root->favourite_views;
  EXPECT_NE(pov.view_list.control, nullptr);  // shown on the root's panel
  vtkCamera* camera = renderer->GetActiveCamera();
  // Sets position, focal point and up direction together, so that no part of a stored view is left
  // over from an earlier camera.
  auto place = [&](double x, double y, double z) {
    camera->SetPosition(x, y, z);
    camera->SetFocalPoint(0, 0, 0);
    camera->SetViewUp(0, 0, 1);
  };
  // Queues an OK whose action first types the name into the input dialog. It has to be called
  // before save_current_view, which opens that dialog.
  auto name_the_view = [](ScriptedDialogs& dialogs, const char* name) {
    dialogs.answer(wxID_OK, [name](wxDialog& d) {
      auto* input = dynamic_cast<wxInputDialog*>(&d);
      ASSERT_NE(input, nullptr);
      static_cast<wxTextCtrl*>(input->field_control(0))->SetValue(name);
    });
  };
  {
    ScriptedDialogs dialogs(services);
    // The view is taken from the camera at the moment of saving, so the camera is placed first.
    place(10, -250, 40);
    name_the_view(dialogs, "North");
    pov.save_current_view();
    place(300, 5, 60);
    name_the_view(dialogs, "East");
    pov.save_current_view();
  }
  ASSERT_EQ(pov.views.count(), 2u);

  JsonValue record;
  WString record_key;
  root->suppress_data_file = true;
  ASSERT_TRUE(root->save_record(record_key, record, w8(dir.path().string() + "/")));
  root->suppress_data_file = false;
  // Every view is an entry of its own under the same key, so the key occurs as often as there are
  // views. A lookup by name would not show that; the names are counted instead.
  uint64_t stored = 0;
  for (uint64_t i = 0; i < record.names.count; ++i) stored += record.names.data[i].view() == u"favpov" ? 1 : 0;
  EXPECT_EQ(stored, 2u);

  const WString scene = w8(dir.file("views.json"));
  ASSERT_TRUE(save_subtree_to_file(root, scene));
  dv_GUIPanel_ErtRoot* loaded = make_root(nullptr);
  const double old_view[kViewValueCount] = {1, 1, 1, 0, 0, 0, 0, 0, 1};
  // This view must go when the document comes in: a load that only added would give three views
  // instead of two.
  ASSERT_TRUE(add_favourite_view(loaded->favourite_views.views, wstring_from_utf16(u"Old"), old_view));
  for (int round = 0; round < 2; ++round) {  // loading twice adds nothing
    ASSERT_TRUE(load_subtree_from_file(loaded, scene));
    ASSERT_EQ(loaded->favourite_views.views.count(), 2u) << round;
  }
  dvt_Pov& back = loaded->favourite_views;
  ASSERT_EQ(back.view_list.items.count, 2u);
  EXPECT_EQ(str(back.view_list.items.data[0]), u"North");
  EXPECT_EQ(str(back.view_list.items.data[1]), u"East");

  // Moves the camera far away, so the position read at the end can come only from applying the
  // stored view.
  place(0, 0, 999);
  back.view_list.set_selection(0);
  back.apply_view();
  double p[3];
  camera->GetPosition(p);
  // Compared exactly: whole numbers of this size must come through the document without any
  // rounding.
  EXPECT_EQ(std::vector<double>(p, p + 3), (std::vector<double>{10, -250, 40}));
}

// The topography node is built before the root's data come in (from a
// dataset or from a scene document's data file): an empty table still gets
// its first layer, and every layer of the data gets a node that reads its
// points.
TEST_F(ErtRoot, TopographyLayerNodesFollowTheDataThatCameIn) {
  register_topography_nodes(services.node_types);
  register_ert_topography_node(services.node_types);  // in place of the stand-in
  struct Case {
    const char* what;
    bool with_data;
    bool through_document;  // the data reach a fresh root through a scene document
    uint64_t layers;        // in the data
    // The same as the layers in the data, except that zero becomes one: a table without layers is
    // given its first.
    uint64_t expected;
  };
  const Case cases[] = {{"no data", false, false, 0, 1},
                        {"empty table", true, false, 0, 1},
                        {"two layers", true, false, 2, 2},
                        {"two layers from a document", true, true, 2, 2}};
  for (const Case& c : cases) {
    ErtDataset data;
    fill_survey(data, dir.file("Line.data"));
    SurfaceSet& table = data.topography;
    // The four columns run in parallel, one entry per layer, so they must have the same length.
    ASSERT_TRUE(table.surface_x.resize(c.layers) && table.surface_y.resize(c.layers) &&
                table.surface_z.resize(c.layers) && table.is_topography.resize(c.layers));
    for (uint64_t i = 0; i < c.layers; ++i) {
      // Three points per layer, at (0, 0), (20, 0) and (0, 10). The heights grow with the index:
      // layer 0 lies at zero, layer 1 at -1, -2 and -3.
      table.surface_x.data[i] = make_array<double>({0, 20, 0});
      table.surface_y.data[i] = make_array<double>({0, 0, 10});
      table.surface_z.data[i] = make_array<double>({-1.0 * i, -2.0 * i, -3.0 * i});
      table.is_topography.data[i] = i == 0 ? 1 : 0;
    }
    dv_GUIPanel_ErtRoot* root = make_root(c.with_data ? &data : nullptr);
    ASSERT_NE(root, nullptr) << c.what;
    if (c.through_document) {
      const std::string folder = (dir.path() / "document").string();
      std::filesystem::create_directories(folder);
      const WString scene = w8(folder + "/scene.json");
      ASSERT_TRUE(save_subtree_to_file(root, scene)) << c.what;
      // From here on root means the fresh one. Its topography node was built while its table had
      // no data, so the layers must reach that node through the load.
      root = make_root(nullptr);
      ASSERT_TRUE(load_subtree_from_file(root, scene)) << c.what;
    }
    const SurfaceSet& held = root->data.topography;
    ASSERT_EQ(held.surface_count(), c.expected) << c.what;
    // Holds for the layer that was added to an empty table as well as for the first layer of the
    // data.
    EXPECT_EQ(held.is_topography.data[0], 1) << c.what;

    dv_GUIPanel_ER_Topo* group = nullptr;
    // The order of the children is not relied on: the loop takes the first one of the right class
    // and stops there.
    for (uint64_t i = 0; i < root->children.count && group == nullptr; ++i) {
      group = dynamic_cast<dv_GUIPanel_ER_Topo*>(root->children.data[i]);
    }
    ASSERT_NE(group, nullptr) << c.what;
    std::vector<int64_t> indices;
    std::vector<vtkIdType> points;
    for (uint64_t i = 0; i < group->children.count; ++i) {
      if (auto* layer = dynamic_cast<dv_GUIPanel_SR_TopoLayer*>(group->children.data[i])) {
        // The layer is updated and awaited before its points are read; otherwise the count could
        // be that of an earlier state.
        layer->update_tree();
        EXPECT_TRUE(wait_for_update(layer)) << c.what;
        indices.push_back(layer->layer_index);
        // A missing points object is recorded as -1, which keeps it apart from an existing one
        // with zero points.
        points.push_back(layer->points != nullptr ? layer->points->GetNumberOfPoints() : -1);
      }
    }
    std::vector<int64_t> expected_indices;
    for (uint64_t i = 0; i < c.expected; ++i) expected_indices.push_back(static_cast<int64_t>(i));
    EXPECT_EQ(indices, expected_indices) << c.what;
    // Layers from the data have three points each; the layer added to an empty table has a node
    // but no points.
    const std::vector<vtkIdType> expected_points(c.expected, c.layers > 0 ? 3 : 0);
    EXPECT_EQ(points, expected_points) << c.what;
  }
}

}  // namespace

}  // namespace ert_root_gui_test
