// The model tool window: which buttons a project gets, and each action once
// through scripted dialogs: what it changes, the stamps it renews, the
// frame it closes and the texts it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/ert/ert_tool_openers.h"
#include "code/ert/ui/mesh_nodes.h"
#include "code/ert/ui/model_node.h"
#include "code/ert/model_tool/ui/model_edit_tool.h"
#include "code/ert/model_tool/model_quantities.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/objects/matrix/ui/matrix3d_volume.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/progress_node.h"
#include "ert/mesh_fixture.h"
#include "ert/project/project_writer.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"
#include "tests/code/ert/ert_scene_fixture.h"
#include "generated/i18n/catalog/updates_restart_and_settings.h"

namespace model_edit_tool_gui_test {

namespace {

using Button = ModelToolButton;

// A driver of the input dialog: choices picked by position, texts typed.
struct Field {
  // Position of the field in the dialog, counted from 0 and handed to field_control().
  int index;
  // Any negative value leaves the choice alone. A text entry written by position must therefore
  // spell it out, as in {0, -1, "Lens"}; otherwise the text would land in this member.
  int choice = -1;        // for a choice field
  const char* text = nullptr;  // for a text field
};

// Builds a driver that fills the fields in the order given once the dialog is up. The list is
// captured by value, because the driver runs during a later press(), when the caller's temporary
// is gone. The casts are unchecked: the dialog must be a wxInputDialog, and each entry must match
// the kind of its control, a combo box for a choice and a text control for a text.
ScriptedDialogs::Driver fill(std::vector<Field> fields) {
  return [fields](wxDialog& d) {
    auto& input = static_cast<wxInputDialog&>(d);
    for (const Field& f : fields) {
      wxWindow* control = input.field_control(static_cast<uint64_t>(f.index));
      if (f.choice >= 0) {
        auto* list = static_cast<wxComboBox*>(control);
        list->SetSelection(f.choice);
        // SetSelection() changes the list without sending an event, so the event a user's click
        // would cause is made by hand. Without it, handlers bound to the choice would not run.
        // SetValue() on a text control sends its own event and needs no such help.
        wxCommandEvent chosen(wxEVT_COMBOBOX, list->GetId());
        chosen.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(chosen);
      }
      if (f.text != nullptr) static_cast<wxTextCtrl*>(control)->SetValue(f.text);
    }
  };
}

// Picks the file type by its position in the file dialog's list. In these tests 0 goes with
// project files, and 2 with the value tables on import and with the virtual core on export.
ScriptedDialogs::Driver filter(int index) {
  return [index](wxDialog& d) { static_cast<wxFileDialog&>(d).SetFilterIndex(index); };
}

wxString catalogue(const MessageEntry& e) { return to_wx_string(std::u16string_view(tr(e))); }

bool report_2d_offered(dv_GUIPanel_ErtRoot*) { return true; }
// Starts at -1, which is no valid choice, so a value of 0 or more shows that the hook ran and
// which kind it was given. Nothing resets it between tests.
int report_2d_kind = -1;
void show_report_2d(wxWindow*, dv_GUIPanel_ErtRoot*, int kind) { report_2d_kind = kind; }

class ModelTool : public ErtScene {
 protected:
  // The tool's opener has to be registered here as well as the nodes, since open() looks it up in
  // services.tools. The view nodes are needed by the test that adds a volume below a model.
  void register_nodes() override {
    register_mesh_nodes(services.node_types);
    register_model_node(services.node_types);
    register_model_view_nodes(services.node_types);
    register_color_bar_node(services.node_types);
    register_model_tool(services.tools);
  }
  void SetUp() override {
    ErtScene::SetUp();
    // The tests compare several messages with English literals such as "Are You sure?", so the
    // language is fixed first.
    current_language = 0;
    fixture::BoxMesh box;
    box.cx = box.cy = box.cz = 3;
    // Conductivity is stored as the reciprocal of resistivity: cell 0 has resistivity 10 and
    // conductivity 0.1, cell 26 has 36 and 1/36.
    ASSERT_TRUE(fixture::make_box_mesh(data.mesh, box));  // 27 cells of 1 m^3, resistivity 10 + c
    ASSERT_TRUE(fixture::make_line_electrodes(data.electrodes, 4));
  }
  // Some tests end with the tool still open, so its frame is closed here while the root still
  // exists. The events pumped afterwards let the closing finish before the base class takes the
  // scene down. The root is null if a test stopped before making it.
  void TearDown() override {
    if (root != nullptr && root->model_tool_slot.tool != nullptr) close_own_frame(root->model_tool_slot.tool);
    pump_events(20);
    ErtScene::TearDown();
  }

  // Runs the registered opener for the node and then reads the tool back from the root's slot. The
  // result is null if the slot is empty or holds another type, so callers check it before use.
  wxErtModelEditTool* open(dv_GUIPanel* node) {
    services.tools.at(kErtModelTool)(node, root);
    pump_events(10);
    return dynamic_cast<wxErtModelEditTool*>(root->model_tool_slot.tool);
  }
  // Returns the first node of that kind, or null if there is none. The index of an entity is not
  // compared, so this cannot tell two entity nodes apart.
  dv_GUIPanel_ER_Model* model_node(int kind) {
    for (auto* m : nodes_below<dv_GUIPanel_ER_Model>(root)) {
      if (m->model_key.kind == kind) return m;
    }
    return nullptr;
  }
  // Makes the root from the prepared dataset and opens the tool on its resistivity node. From here
  // on the tests read and change root->data, which is where the tool's results are checked.
  wxErtModelEditTool* open_from_model() {
    root = make_root(data);
    return root != nullptr ? open(model_node(kModelResistivity)) : nullptr;
  }
  // Buttons are collected in the order of the enum, so an expected list must be written in that
  // order too.
  std::vector<Button> shown(wxErtModelEditTool* tool) {
    std::vector<Button> out;
    for (int b = 0; b < static_cast<int>(Button::kCount); ++b) {
      if (tool->button(static_cast<Button>(b)) != nullptr) out.push_back(static_cast<Button>(b));
    }
    return out;
  }
  // The handler runs inside ProcessEvent(), dialogs included, so every answer must be queued
  // before this call. If the button is missing, the assertion leaves press() but not the test that
  // called it.
  static void press(wxErtModelEditTool* tool, Button which) {
    wxButton* b = tool->button(which);
    ASSERT_NE(b, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, b->GetId());
    event.SetEventObject(b);
    b->GetEventHandler()->ProcessEvent(event);
  }
  // Closing takes effect through the event loop, so events are pumped until the slot is empty or
  // the time runs out. After a true result the old tool pointer must not be used again; the tests
  // open a new tool.
  bool frame_closed() {
    return pump_events_until([this] { return root->model_tool_slot.tool == nullptr; }, 3000);
  }
  // The model's stamp moved on since before.
  bool stamped_since(uint32_t before) const {
    // The signed difference keeps the order right when the counter wraps: from 0xFFFFFFFF to 0 it
    // is 1, which counts as later, while a plain comparison would say earlier.
    return static_cast<int32_t>(root->data.mesh_stamp - before) > 0;
  }

  ErtDataset data;
  dv_GUIPanel_ErtRoot* root = nullptr;
  testsupport::TempDir dir;
};

}  // namespace

TEST_F(ModelTool, ButtonsFollowTheProjectAndTheOwner) {
  // Twelve buttons in enum order. The 2D report is absent because its hooks are not registered
  // yet.
  const std::vector<Button> all_but_report = {
      Button::kShowEntity, Button::kSetTo,  Button::kClone,           Button::kNegativeIp,    Button::kVolumeAnalysis,
      Button::kDelete,     Button::kImport, Button::kExport,          Button::kAddSection,    Button::kAddFenceSection,
      Button::kAddIsosurface, Button::kAddVolume};
  wxErtModelEditTool* tool = open_from_model();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(shown(tool), all_but_report);
  close_own_frame(tool);
  ASSERT_TRUE(frame_closed());

  // From the mesh-and-model node: no views to add.
  tool = open(first_node<dv_GUIPanel_ER_MeshModel>(root));
  ASSERT_NE(tool, nullptr);
  // The twelve buttons less the four that add a section, a fence section, an isosurface or a
  // volume.
  EXPECT_EQ(shown(tool).size(), 8u);
  EXPECT_EQ(tool->button(Button::kAddVolume), nullptr);
  close_own_frame(tool);
  ASSERT_TRUE(frame_closed());

  // Every view there: no "Show entity"; the 2D report with its hooks, the
  // beta features and measurements.
  for (int kind = 0; kind < 5; ++kind) root->ensure_model_node(kind, 0);
  // The loop above has made nodes for kinds 0 to 4 and the model has no entity columns, so nothing
  // is left for "Show entity" to offer.
  ASSERT_TRUE(fixture::make_quadrupoles(root->data.quadrupoles, 4));
  services.settings.beta_features = true;
  services.tools.add(kReport2dOffered, std::function<bool(dv_GUIPanel_ErtRoot*)>(&report_2d_offered));
  services.tools.add(kShowReport2d, std::function<void(wxWindow*, dv_GUIPanel_ErtRoot*, int)>(&show_report_2d));
  tool = open(model_node(kModelResistivity));
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->button(Button::kShowEntity), nullptr);
  ASSERT_NE(tool->button(Button::kReport2D), nullptr);
  ScriptedDialogs dialogs(services);
  // Picks the second choice of the first field, which must reach the hook as kind 1.
  dialogs.answer(wxID_OK, fill({{0, 1}}));
  press(tool, Button::kReport2D);
  EXPECT_EQ(report_2d_kind, 1);
  EXPECT_TRUE(frame_closed());
}

TEST_F(ModelTool, DeleteAsksThenEmptiesTheModelAndTheToolShrinks) {
  wxErtModelEditTool* tool = open_from_model();
  ASSERT_NE(tool, nullptr);
  ScriptedDialogs dialogs(services);
  // Refusing must leave both the 27 cells and the window in place, which is why the same tool
  // pointer can be pressed again below.
  dialogs.answer(wxID_NO);
  press(tool, Button::kDelete);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].message, "Are You sure?");
  EXPECT_EQ(root->data.mesh.cell_count(), 27u);
  const uint32_t before = root->data.mesh_stamp;
  dialogs.answer(wxID_YES);
  press(tool, Button::kDelete);
  EXPECT_EQ(root->data.mesh.cell_count(), 0u);
  EXPECT_TRUE(stamped_since(before));
  ASSERT_TRUE(frame_closed());
  update(root);
  tool = open(first_node<dv_GUIPanel_ER_MeshModel>(root));
  ASSERT_NE(tool, nullptr);
  // With no cells left, the buttons that work on existing values are gone. Those that can bring a
  // model in, by cloning or importing, remain.
  EXPECT_EQ(shown(tool), (std::vector<Button>{Button::kShowEntity, Button::kClone, Button::kImport}));
}

TEST_F(ModelTool, NegativeIpRemovalAndSetToStampAndClose) {
  wxErtModelEditTool* tool = open_from_model();
  ASSERT_NE(tool, nullptr);
  // One negative value is planted in cell 4. The dialog is then accepted with its offered minimum
  // of 0, which lifts -0.5 to 0.
  root->data.mesh.chargeability.data[4] = -0.5;
  uint32_t before = root->data.mesh_stamp;
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);  // "Min Value" 0
  press(tool, Button::kNegativeIp);
  EXPECT_EQ(root->data.mesh.chargeability.data[4], 0.0);
  EXPECT_TRUE(stamped_since(before));
  ASSERT_TRUE(frame_closed());

  // "Set to ...": a new entity, then Cancel: the entity stays with zeros.
  tool = open(model_node(kModelResistivity));
  ASSERT_NE(tool, nullptr);
  dialogs.answer(wxID_OK, fill({{0, 3}}));               // "Entity Type: New"
  dialogs.answer(wxID_OK, fill({{0, -1, "Lens"}}));      // its name
  // The entity column is created once its name is accepted, before the values are asked for.
  // Cancelling here does not take it back, so one entity with zeros remains.
  dialogs.answer(wxID_CANCEL);                           // "Set to ..."
  press(tool, Button::kSetTo);
  ASSERT_EQ(root->data.mesh.entity_names.count, 1u);
  EXPECT_EQ(root->data.mesh.entity_values.at(5, 0), 0.0);
  EXPECT_NE(root->model_tool_slot.tool, nullptr);  // still open: nothing finished

  // Conductivity 10 everywhere.
  before = root->data.mesh_stamp;
  // The second choice is conductivity. It is typed in thousandths of the stored unit, so 10
  // becomes 10 / 1000 = 0.01. The first choice of the second field makes the value reach all 27
  // cells.
  dialogs.answer(wxID_OK, fill({{0, 1}}));
  dialogs.answer(wxID_OK, fill({{0, -1, "10"}, {1, 0}}));
  press(tool, Button::kSetTo);
  for (uint64_t c = 0; c < 27; ++c) EXPECT_DOUBLE_EQ(root->data.mesh.conductivity.data[c], 0.01) << c;
  EXPECT_TRUE(stamped_since(before));
  EXPECT_TRUE(frame_closed());
}

TEST_F(ModelTool, ImportsRefuseWhatDoesNotFitAndKeepTheModel) {
  wxErtModelEditTool* tool = open_from_model();
  ASSERT_NE(tool, nullptr);
  std::string rows;
  // One row fewer than the 27 cells, so the count alone is enough for a refusal.
  for (int r = 0; r < 26; ++r) rows += "0 0 0 " + std::to_string(r) + "\n";
  testsupport::write_file_bytes(dir.file("short.xyz"), rows);
  ScriptedDialogs dialogs(services);
  dialogs.answer_file(dir.file("short.xyz"), filter(2));
  press(tool, Button::kImport);
  // The first entry is the file dialog and the second the error message.
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[1].message, "Error: Mesh mismatch\r\nExpected 3x3x3=27\r\nFound 26\r\n");
  // Cell 0 still has 1 / 10, so nothing was written before the row count was checked.
  EXPECT_DOUBLE_EQ(root->data.mesh.conductivity.data[0], 0.1);

  // A project file without a mesh: refused, the model stays.
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  SurfaceSet topography;
  // An empty model, saved with otherwise usable tables, gives a project file that loads but has no
  // mesh to take.
  MeshModel none;
  ASSERT_TRUE(fixture::make_line_electrodes(electrodes, 4));
  ProgressNode progress;
  ASSERT_TRUE(save_configuration(progress, wstring_from_narrow(dir.file("bare.data").c_str()), false, settings,
                                 electrodes, quadrupoles, topography, none));
  // Clearing the record makes the indexes below count from this import. The window is still open
  // after the refusal, so the same tool serves all three imports.
  dialogs.asked.clear();
  dialogs.answer_file(dir.file("bare.data"), filter(0));
  press(tool, Button::kImport);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[1].message, "Error: Data not Found");
  EXPECT_EQ(root->data.mesh.cell_count(), 27u);

  // A table that fits: resistivity 5 everywhere.
  rows.clear();
  // The coordinates are all the same, so only the order of the rows can assign them to cells.
  // Resistivity 5 is stored as 1 / 5 = 0.2, and checking cell 26 shows that the last row was used.
  for (int r = 0; r < 27; ++r) rows += "0 0 0 5\n";
  testsupport::write_file_bytes(dir.file("full.xyz"), rows);
  const uint32_t before = root->data.mesh_stamp;
  dialogs.answer_file(dir.file("full.xyz"), filter(2));
  dialogs.answer(wxID_OK);  // "Resistivity Model"
  press(tool, Button::kImport);
  EXPECT_DOUBLE_EQ(root->data.mesh.conductivity.data[26], 0.2);
  EXPECT_TRUE(stamped_since(before));
  EXPECT_TRUE(frame_closed());
}

TEST_F(ModelTool, ExportWritesTheVirtualCoreOrSaysItCouldNot) {
  wxErtModelEditTool* tool = open_from_model();
  ASSERT_NE(tool, nullptr);
  ScriptedDialogs dialogs(services);
  // A path below an ordinary file cannot be created whatever the user's rights are, so the save
  // fails reliably.
  const std::string blocked = dir.file("core.txt") + "/inside.txt";
  testsupport::write_file_bytes(dir.file("core.txt"), "a file, not a folder");
  dialogs.answer(wxID_OK);  // resistivity, foreground only
  dialogs.answer_file(blocked, filter(2));
  // The point (1.5, 1.5) is the centre of the 3 by 3 grid of 1 m cells, so the core runs down
  // column i = 1, j = 1.
  dialogs.answer(wxID_OK, fill({{0, -1, "1.5"}, {1, -1, "1.5"}}));
  press(tool, Button::kExport);
  // Three scripted dialogs, for the quantity, the file and the position, and then the message that
  // the save failed.
  ASSERT_EQ(dialogs.asked.size(), 4u);
  EXPECT_EQ(dialogs.asked[3].message, catalogue(msg_unable_to_save));
  EXPECT_NE(root->model_tool_slot.tool, nullptr);

  // The failed export left the window open, so the same tool is used again with all three answers
  // queued afresh.
  const std::string path = dir.file("good.txt");
  dialogs.answer(wxID_OK);
  dialogs.answer_file(path, filter(2));
  dialogs.answer(wxID_OK, fill({{0, -1, "1.5"}, {1, -1, "1.5"}}));
  // The file has one row per layer: the elevation of the cell's centre, a tab and the value. Rows
  // are parted by CR LF, with none after the last. In cell numbers the column is 1 + 3 * 1 = 4,
  // then 9 more for each layer down.
  press(tool, Button::kExport);
  // The middle column: cells 4, 13, 22 from the top, resistivity 14, 23, 32.
  EXPECT_EQ(testsupport::read_file_bytes(path), "-0.5\t14\r\n-1.5\t23\r\n-2.5\t32");
  EXPECT_TRUE(frame_closed());
}

TEST_F(ModelTool, VolumeAnalysisReportsWithoutChangingAnything) {
  wxErtModelEditTool* tool = open_from_model();
  ASSERT_NE(tool, nullptr);
  const uint32_t before = root->data.mesh_stamp;
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);  // "Resistivity Model"
  // Cells 0 to 8 have resistivities 10 to 18 and lie within the limits; cell 9 with 19 does not.
  // That is 9 of 27, or 33.33%, and since each cell is 1 m^3 the volume and the count show the
  // same figures. The lower limit itself counts.
  dialogs.answer(wxID_OK, fill({{0, -1, "10"}, {1, -1, "18.5"}}));
  dialogs.answer(wxID_OK);
  press(tool, Button::kVolumeAnalysis);
  ASSERT_EQ(dialogs.asked.size(), 3u);
  EXPECT_EQ(dialogs.asked[2].message, "Report:\r\n9 / 27 [33.33% ] m^3\r\n9 / 27 [33.33% ] cells\r\n");
  // An analysis only reads the model, so neither the stamp moves nor the window closes.
  EXPECT_EQ(root->data.mesh_stamp, before);
  EXPECT_NE(root->model_tool_slot.tool, nullptr);
}

TEST_F(ModelTool, ShowEntityCloneAndAddViews) {
  wxErtModelEditTool* tool = open_from_model();
  ASSERT_NE(tool, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);  // the first missing kind: "Conductivity Model"
  press(tool, Button::kShowEntity);
  EXPECT_NE(model_node(kModelConductivity), nullptr);
  ASSERT_TRUE(frame_closed());

  // Resistivity cloned from the project itself into a new entity.
  tool = open(model_node(kModelResistivity));
  ASSERT_NE(tool, nullptr);
  dialogs.asked.clear();
  dialogs.answer(wxID_OK);                           // "*** " + this project
  dialogs.answer(wxID_OK);                           // source: resistivity
  // The fifth choice creates a new entity, which is why one more dialog follows for its name.
  dialogs.answer(wxID_OK, fill({{0, 4}}));           // "Entity: *** New ***"
  dialogs.answer(wxID_OK, fill({{0, -1, "Copy"}}));  // its name
  press(tool, Button::kClone);
  ASSERT_EQ(root->data.mesh.entity_names.count, 1u);
  // The column receives resistivity, 10 + 3 = 13 for cell 3, and not the stored conductivity 1 /
  // 13.
  EXPECT_DOUBLE_EQ(root->data.mesh.entity_values.at(3, 0), 13.0);
  EXPECT_TRUE(root->find_model_node(kModelEntity, 0));
  ASSERT_TRUE(frame_closed());

  dv_GUIPanel_ER_Model* owner = model_node(kModelResistivity);
  tool = open(owner);
  ASSERT_NE(tool, nullptr);
  // The count before the press is also the index at which the new child must appear, and the
  // assertion on the new count guards that access.
  const uint64_t children = owner->children.count;
  press(tool, Button::kAddVolume);
  ASSERT_EQ(owner->children.count, children + 1);
  EXPECT_NE(dynamic_cast<dvp_Matrix3D_Matrix*>(owner->children.data[children]), nullptr);
  EXPECT_TRUE(frame_closed());
}

}  // namespace model_edit_tool_gui_test
