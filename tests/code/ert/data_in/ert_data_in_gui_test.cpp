// Bringing data into an ERT project through the root's commands with
// scripted dialogs: appending with the offer of local coordinates, the
// rototranslation command with its log entry and stamps, what it moves in
// the scene, cancelled dialogs, the append of a configuration and the
// multi-transmitter merge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "code/ert/data_in/data_summary.h"
#include "code/ert/data_in/ui/ert_data_dialogs.h"
#include "code/ert/ui/mesh_nodes.h"
#include "code/ert/ui/model_node.h"
#include "code/ert/root_transform_notice.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/objects/matrix/ui/matrix3d_delimiter.h"
#include "code/objects/matrix/ui/matrix3d_section.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/progress_node.h"
#include "ert/project/project_loading.h"
#include "ert/project/project_writer.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"
#include "tests/code/ert/ert_scene_fixture.h"
#include "tests/code/ert/ert_test_survey.h"
#include "tests/ert/instrument_fixtures.h"
#include "tests/ert/wide_text.h"
#include "generated/i18n/catalog/data_kinds_and_project_actions.h"
#include "generated/i18n/catalog/rototranslation_and_sorting.h"

namespace ert_data_in_gui_test {

namespace {

using widetext::narrow;
using widetext::wide;

// A project file of four electrodes on cable "Group" from x0 along x.
std::string write_line_file(const testsupport::TempDir& dir, const std::string& name, double x0, double y0) {
  RunSettings settings;
  ElectrodeTable e;
  QuadrupoleTable q;
  SurfaceSet s;
  MeshModel m;
  e.cable_names.push_back_copy(wstring_from_utf16(u"Group"));
  for (int i = 0; i < 4; ++i) {
    ElectrodeRow row;
    // The electrodes stand 2 apart: x0 = 500010 gives 500010 to 500016.
    row.x = x0 + 2 * i;
    row.y = y0;
    row.electrode_id = i;
    add_electrode(e, row);
  }
  QuadrupoleRow row;
  row.id = 1, row.a = 0, row.b = 1, row.m = 2, row.n = 3;
  row.voltage = 0.1, row.current = 10;
  add_quadrupole(q, row);
  const std::string path = dir.file(name);
  ProgressNode progress;
  // The file is written in the project's own format, so the append commands can read it back.
  // EXPECT is used as the function must still return the path.
  EXPECT_TRUE(save_configuration(progress, wide(path), false, settings, e, q, s, m));
  return path;
}

// Flips the box rather than setting it, so a second call would clear it. The field has to be a
// check box, since the cast is not checked.
void tick(wxInputDialog& input, uint64_t field) {
  auto* box = static_cast<wxCheckBox*>(input.field_control(field));
  box->SetValue(!box->GetValue());
  // wxCheckBox::SetValue sends no event, so the dialog's handlers would miss the change without
  // this one.
  wxCommandEvent toggled(wxEVT_CHECKBOX, box->GetId());
  toggled.SetEventObject(box);
  box->GetEventHandler()->ProcessEvent(toggled);
}

void type_text(wxInputDialog& input, uint64_t field, const wxString& text) {
  wxWindow* control = input.field_control(field);
  // A combo box takes the text as one of its entries, so it must match an entry exactly. Selecting
  // from code sends no event, so it is sent by hand; for a text field, SetValue sends its own.
  if (auto* box = dynamic_cast<wxComboBox*>(control)) {
    box->SetStringSelection(text);
    wxCommandEvent chosen(wxEVT_COMBOBOX, box->GetId());
    chosen.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(chosen);
  } else {
    static_cast<wxTextCtrl*>(control)->SetValue(text);
  }
}

// A node standing for a kind built elsewhere, known here only by its tag.
class TaggedNode : public dv_GUIPanel {
 public:
  TaggedNode(BoxGUI* above, const char16_t* tag) : dv_GUIPanel(above) {
    // The tag is set before the node joins its parent, so it can be recognised by kind as soon as
    // it is in the tree.
    add_type_tag(wstring_from_utf16(tag));
    parent = above;
    above->add_child(this);
  }
  void update_view() override {}
  // Reads one number of the node's placement. The tests below use 0 and 1 for the X and Y offset,
  // 5 for the turn in degrees and 8 for a scale.
  double value(int k) const {
    DoubleArray v;
    transform_widget->get_values(v);
    return v.data[k];
  }
};

// Drops whatever precedes "] " on a log line and keeps the text up to "\r\n". The search resumes
// at the line's end, so a second "] " inside an entry does not split it. Without a final line end
// the rest of the text becomes the last entry, and the loop stops.
std::vector<std::string> log_entries(const WString& log) {
  std::vector<std::string> out;
  const std::string text = narrow(log);
  for (size_t at = 0; (at = text.find("] ", at)) != std::string::npos;) {
    const size_t end = text.find("\r\n", at);
    out.push_back(text.substr(at + 2, end - at - 2));
    at = end;
  }
  return out;
}

class ErtDataIn : public ErtScene {
 protected:
  // The rototranslation test looks for the model, delimiter and section nodes below the root, so
  // their kinds have to be registered.
  void register_nodes() override {
    register_mesh_nodes(services.node_types);
    register_model_node(services.node_types);
    register_model_view_nodes(services.node_types);
    register_color_bar_node(services.node_types);
  }
  void SetUp() override {
    ErtScene::SetUp();
    fill_line_electrodes(data.electrodes, 4);
    // The files written above use the same cable name, so appending one away from these electrodes
    // meets a name already taken.
    data.electrodes.cable_names.data[0] = wstring_from_utf16(u"Group");
  }

  // Tests may still add to this before handing it to make_root, as the mesh test does; after that
  // they check root->data.
  ErtDataset data;
  testsupport::TempDir dir;
};

TEST_F(ErtDataIn, AppendUnderApplyToAllMovesEveryBigFileToTheFirstOrigin) {
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  const std::string a = write_line_file(dir, "a.data", 500010, 4000020);
  const std::string b = write_line_file(dir, "b.data", 500100, 4000100);
  const uint32_t electrode_stamp = root->data.electrode_stamp;
  // Answers are used up in the order they are queued, so the script must follow the order in which
  // the command opens its dialogs.
  ScriptedDialogs dialogs(services);
  dialogs.answer_files({a, b});
  dialogs.answer(wxID_OK, [](wxDialog& d) { tick(static_cast<wxInputDialog&>(d), 0); });  // "Apply to All"
  dialogs.answer(wxID_OK);  // the proposal as it stands
  dialogs.answer(wxID_OK);  // the summary
  append_electrodes_and_data(root);
  // File choice, offer, main dialog and summary. The second file opens nothing, as "Apply to All"
  // carries the first answer over to it.
  ASSERT_EQ(dialogs.asked.size(), 4u);
  EXPECT_EQ(dialogs.unexpected, 0);
  EXPECT_EQ(dialogs.asked[1].title, "Message");
  EXPECT_EQ(dialogs.asked[2].title, "ERT Data Rototranslation");
  const ErtProjectData& d = root->data;
  EXPECT_EQ(dialogs.asked[3].message.ToStdString(),
            narrow(data_summary_text(d.settings, d.electrodes, d.quadrupoles, d.topography, d.mesh, false)));
  EXPECT_EQ(d.electrodes.count, 12u);
  // Indices 4 and 8 are the first electrodes of the two files. The shift of -500000 and -4000000
  // takes (500010, 4000020) to (10, 20), and (500100, 4000100) to (100, 100).
  EXPECT_EQ(d.electrodes.x.data[4], 10);
  EXPECT_EQ(d.electrodes.y.data[4], 20);
  EXPECT_EQ(d.electrodes.x.data[8], 100);
  EXPECT_EQ(d.electrodes.y.data[8], 100);
  EXPECT_NE(d.electrode_stamp, electrode_stamp);
  const std::vector<std::string> expected = {
      "Appending: " + a, "Roto-translation: Angle= 0; X= -500000; Y= -4000000; Z= 0",
      "Appending: " + b, "Roto-translation: Angle= 0; X= -500000; Y= -4000000; Z= 0"};
  EXPECT_EQ(log_entries(d.log), expected);
  // The shift outlives the command in the session's memory.
  EXPECT_EQ(services.session.at(kRototranslationMemory).last_local.x, -500000);
}

TEST_F(ErtDataIn, RefusedOfferKeepsTheFileWhereItIsAndAskingGoesOnPerFile) {
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  const std::string a = write_line_file(dir, "a.data", 500010, 4000020);
  const std::string b = write_line_file(dir, "b.data", 600000, 4000000);
  ScriptedDialogs dialogs(services);
  dialogs.answer_files({a, b});
  dialogs.answer(wxID_CANCEL);  // not for the first
  dialogs.answer(wxID_OK);      // the second: asked again, accepted
  dialogs.answer(wxID_CANCEL);  // but its main dialog cancelled
  dialogs.answer(wxID_OK);      // summary
  append_electrodes_and_data(root);
  // File choice, an offer for each file, the cancelled main dialog and the summary.
  EXPECT_EQ(dialogs.asked.size(), 5u);
  EXPECT_EQ(root->data.electrodes.x.data[4], 500010);
  // Accepting the offer is not enough: cancelling the main dialog leaves the file's coordinates as
  // read, and the file is appended all the same.
  EXPECT_EQ(root->data.electrodes.x.data[8], 600000);
  EXPECT_EQ(log_entries(root->data.log), (std::vector<std::string>{"Appending: " + a, "Appending: " + b}));
  // Neither a refused offer nor a cancelled main dialog may enter the history.
  EXPECT_EQ(services.session.at(kRototranslationMemory).history.count, 0u);
}

TEST_F(ErtDataIn, FailedReadStopsWithoutSummaryButStillRefreshesTheRoot) {
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  const std::string a = write_line_file(dir, "a.data", 100, 0);
  const std::string bad = dir.file("bad.data");
  testsupport::write_file_bytes(bad, "no reader takes this\n");
  const std::string c = write_line_file(dir, "c.data", 200, 0);
  ScriptedDialogs dialogs(services);
  dialogs.answer_files({a, bad, c});
  append_electrodes_and_data(root);
  // The dialogs are searched by text, so this does not depend on how the failed read itself is
  // reported.
  for (const AskedDialog& asked : dialogs.asked) EXPECT_EQ(asked.message.Find("File Summary"), wxNOT_FOUND);
  // Four electrodes of the project and four of a.data; c.data would have made twelve.
  EXPECT_EQ(root->data.electrodes.count, 8u);
  // The refresh may be running already or still waiting on the timer, and either counts.
  EXPECT_TRUE(root->busy != 0 || root->update_timer.IsRunning());
  EXPECT_TRUE(wait_for_update(root));
}

TEST_F(ErtDataIn, CancelledFileDialogChangesNothing) {
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  const uint32_t stamp = root->data.electrode_stamp;
  ScriptedDialogs dialogs(services);
  // One cancel is queued per command, and the total of two shows that each command stops at its
  // first dialog.
  dialogs.answer(wxID_CANCEL);
  append_electrodes_and_data(root);
  dialogs.answer(wxID_CANCEL);
  append_configuration(root);
  EXPECT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(root->data.electrode_stamp, stamp);
  EXPECT_EQ(root->data.electrodes.count, 4u);
  EXPECT_TRUE(root->data.log.is_empty_text());
}

TEST_F(ErtDataIn, RootMenuEntriesReachTheSummaryAndTheRototranslation) {
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);
  dialogs.answer(wxID_CANCEL);
  for (const MessageEntry* entry : {&msg_show_project_info, &msg_ert_data_rototranslation}) {
    // The menu is built anew for each entry and the item found by its translated label, so the
    // test follows the route of a real click instead of calling the command directly.
    wxMenu menu;
    root->fill_context_menu(menu);
    const int id = menu.FindItem(to_wx_string(std::u16string_view(tr(*entry))));
    ASSERT_NE(id, wxNOT_FOUND);
    wxCommandEvent chosen(wxEVT_MENU, id);
    menu.ProcessEvent(chosen);
  }
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_TRUE(dialogs.asked[0].message.StartsWith("File Summary\r\n\r\nElectrodes: 4 items\r\n"));
  EXPECT_EQ(dialogs.asked[1].title, "ERT Data Rototranslation");
}

// "Show Project Info" in each language: the box keeps its caption and the
// summary's catalogue words follow the language.
TEST_F(ErtDataIn, TheFileSummaryIsCaptionedAndSpeaksTheLanguage) {
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  const struct Case {
    uint32_t language;
    const char* start;  // UTF-8
  } cases[] = {
      {0, "File Summary\r\n\r\nElectrodes: 4 items\r\n"},
      {1, "Riepilogo File\r\n\r\nElettrodi: 4 items\r\n"},
      {2, "R\u00e9sum\u00e9 du fichier\r\n\r\n\u00c9lectrodes: 4 items\r\n"},
  };
  for (const Case& c : cases) {
    // A new script for each language, so the count of one dialog holds for every case.
    ScriptedDialogs dialogs(services);
    dialogs.answer(wxID_OK);
    // The menu labels and the label searched for must be made in the same language, or FindItem
    // finds nothing.
    current_language.store(c.language);
    wxMenu menu;
    root->fill_context_menu(menu);
    const int id = menu.FindItem(to_wx_string(std::u16string_view(tr(msg_show_project_info))));
    // Back to 0 before the ASSERT, which leaves the test on failure and would otherwise pass the
    // language on to later tests.
    current_language.store(0);
    ASSERT_NE(id, wxNOT_FOUND);
    // Set again because the summary text is made when the command runs, not when the menu is
    // filled.
    current_language.store(c.language);
    wxCommandEvent chosen(wxEVT_MENU, id);
    menu.ProcessEvent(chosen);
    current_language.store(0);
    ASSERT_EQ(dialogs.asked.size(), 1u) << c.language;
    EXPECT_EQ(dialogs.asked[0].title, "Message") << c.language;
    EXPECT_TRUE(dialogs.asked[0].message.StartsWith(wxString::FromUTF8(c.start))) << dialogs.asked[0].message;
  }
}

TEST_F(ErtDataIn, AppendConfigurationTakesOnlyTheSettings) {
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  const std::string path = dir.file("conf.data");
  {
    RunSettings settings;
    settings.max_num_iterations_rho.store(3);
    // Both tables stay empty in this file, so the four electrodes found at the end are the
    // project's own, neither replaced nor cleared.
    ElectrodeTable e;
    QuadrupoleTable q;
    SurfaceSet s;
    MeshModel m;
    ProgressNode progress;
    ASSERT_TRUE(save_configuration(progress, wide(path), false, settings, e, q, s, m));
  }
  ScriptedDialogs dialogs(services);
  dialogs.answer_file(path);
  append_configuration(root);
  EXPECT_EQ(root->data.settings.max_num_iterations_rho.value, 3);
  EXPECT_EQ(root->data.electrodes.count, 4u);
}

TEST_F(ErtDataIn, RototranslationLogsRestampsAndMovesTheSceneNodes) {
  // The mesh and its conductivity have to be in place before make_root, as the test expects the
  // model node and its delimiter and section in the new tree.
  fill_box_mesh(data.mesh, 5, 5, 5);
  data.mesh.conductivity.fill(0.01);
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  auto* model = first_node<dv_GUIPanel_ER_Model>(root);
  ASSERT_NE(model, nullptr);
  auto* delimiter = first_node<dv_GUIPanel_Matrix3D_Delimiter>(model);
  auto* section = first_node<dvp_Matrix3D_Section>(model);
  ASSERT_NE(delimiter, nullptr);
  ASSERT_NE(section, nullptr);
  auto* fence = dynamic_cast<dvp_Matrix3D_Section*>(dv_GUIPanel_Matrix3D::add_fence_section(model));
  ASSERT_NE(fence, nullptr);
  ASSERT_TRUE(fence->fence_polyline.resize(2, 3));
  const double fence_rows[2][3] = {{1, 0, 0}, {2, 0, 0}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) fence->fence_polyline.at(r, c) = fence_rows[r][c];
  }
  ASSERT_TRUE(delimiter->polyline.resize(1, 3));
  delimiter->polyline.at(0, 0) = 3, delimiter->polyline.at(0, 1) = 0, delimiter->polyline.at(0, 2) = 0;
  // A pointer into the section itself, so the checks at the end read the moved centre through it.
  double* centre = section->section_control.section.centre;
  centre[0] = 4, centre[1] = 0, centre[2] = -1;
  // A turn about the vertical axis must leave the normal's Z component as it was, hence the value
  // kept from before.
  const double section_normal = section->section_control.section.normal[2];
  // Stand-ins for the graphic-objects node and the pictures draped on the
  // first topography layer (the second layer's picture stays).
  auto* objects = new TaggedNode(root, tag_dv_GUIPanel_Data);
  auto* layer = new TaggedNode(root, tag_dv_GUIPanel_SR_TopoLayer);
  auto* draped = new TaggedNode(layer, tag_dvp_ImageTex);
  auto* map = new TaggedNode(layer, tag_dvp_GMapImageTex);
  auto* other_layer = new TaggedNode(root, tag_dv_GUIPanel_SR_TopoLayer);
  auto* elsewhere = new TaggedNode(other_layer, tag_dvp_ImageTex);
  // All four stamps must change, even though this dataset has neither quadrupoles nor topography.
  const uint32_t stamps[4] = {root->data.electrode_stamp, root->data.quadrupole_stamp, root->data.topography_stamp,
                              root->data.mesh_stamp};
  const uint32_t fence_stamp = fence->polyline_stamp;
  const uint32_t delimiter_stamp = delimiter->polyline_stamp;

  ScriptedDialogs dialogs(services);
  // The angle field is left alone: the 90 passed to log_rototranslation is already in it and
  // reaches the log.
  dialogs.answer(wxID_OK, [](wxDialog& d) {
    auto& input = static_cast<wxInputDialog&>(d);
    type_text(input, 1, "10");  // X
    type_text(input, 2, "20");  // Y
  });
  log_rototranslation(root, 90);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(log_entries(root->data.log),
            (std::vector<std::string>{"Roto-translation: Angle= 90; X= 10; Y= 20; Z= 0"}));
  const uint32_t now[4] = {root->data.electrode_stamp, root->data.quadrupole_stamp, root->data.topography_stamp,
                           root->data.mesh_stamp};
  for (int k = 0; k < 4; ++k) EXPECT_NE(now[k], stamps[k]) << k;
  EXPECT_NEAR(root->data.electrodes.x.data[1], 10, 1e-9);  // (2, 0) turned to (0, 2), moved
  EXPECT_NEAR(root->data.electrodes.y.data[1], 22, 1e-9);
  // A turn by 90 degrees takes (x, y) to (-y, x), and the shift is added after it: (3, 0) becomes
  // (0, 3), then (10, 23). The fence point (2, 0) ends at (10, 22) and the section centre (4, 0)
  // at (10, 24).
  EXPECT_NEAR(delimiter->polyline.at(0, 0), 10, 1e-9);
  EXPECT_NEAR(delimiter->polyline.at(0, 1), 23, 1e-9);
  // The polyline's own stamp has to change along with its points, and the same is asked of the
  // fence.
  EXPECT_NE(delimiter->polyline_stamp, delimiter_stamp);
  EXPECT_NEAR(fence->fence_polyline.at(1, 1), 22, 1e-9);
  EXPECT_NE(fence->polyline_stamp, fence_stamp);
  EXPECT_NEAR(centre[0], 10, 1e-9);
  EXPECT_NEAR(centre[1], 24, 1e-9);
  EXPECT_EQ(centre[2], -1);
  EXPECT_EQ(section->section_control.section.normal[2], section_normal);
  // These nodes hold no survey coordinates, so the move shows in their placement: offset (10, 20)
  // and a turn of 90.
  for (TaggedNode* moved : {objects, draped, map}) {
    EXPECT_EQ(moved->value(0), 10);
    EXPECT_EQ(moved->value(1), 20);
    EXPECT_EQ(moved->value(5), 90);
  }
  EXPECT_EQ(elsewhere->value(0), 0);
  EXPECT_EQ(elsewhere->value(5), 0);
  EXPECT_TRUE(wait_for_update(root));
}

TEST_F(ErtDataIn, HistoryChoiceWithReverseAndCancelledDialogsLeaveDataAlone) {
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK, [](wxDialog& d) { type_text(static_cast<wxInputDialog&>(d), 1, "5"); });
  log_rototranslation(root, 0);  // empty history: straight to the main dialog
  ASSERT_EQ(dialogs.asked.size(), 1u);
  // The second electrode stood at x = 2 and moves by 5.
  EXPECT_EQ(root->data.electrodes.x.data[1], 7);
  // Cancel in each of the three dialogs: nothing moves, nothing is logged.
  for (int cancelled = 0; cancelled < 3; ++cancelled) {
    dialogs.asked.clear();
    if (cancelled >= 1) {
      dialogs.answer(wxID_OK, [](wxDialog& d) { type_text(static_cast<wxInputDialog&>(d), 0, "Choose from history"); });
    }
    if (cancelled >= 2) dialogs.answer(wxID_OK);  // the first (only) entry
    dialogs.answer(wxID_CANCEL);
    log_rototranslation(root, 0);
    EXPECT_EQ(dialogs.asked.size(), static_cast<size_t>(cancelled + 1));
    EXPECT_EQ(root->data.electrodes.x.data[1], 7) << cancelled;
    EXPECT_EQ(log_entries(root->data.log).size(), 1u) << cancelled;
  }
  // "Choose from history", the entry, "Reverse" ticked at start: back by 5.
  dialogs.asked.clear();
  dialogs.answer(wxID_OK, [](wxDialog& d) { type_text(static_cast<wxInputDialog&>(d), 0, "Choose from history"); });
  // The text must equal the history entry's label, spaces included, or nothing is selected.
  dialogs.answer(wxID_OK, [](wxDialog& d) { type_text(static_cast<wxInputDialog&>(d), 0, "A=0   X=5   Y=0   Z=0"); });
  dialogs.answer(wxID_OK);
  log_rototranslation(root, 0);
  EXPECT_EQ(dialogs.asked.size(), 3u);
  // The reversed entry moves by -5, so 7 returns to 2. The reverse move is itself recorded, which
  // makes two history entries.
  EXPECT_EQ(root->data.electrodes.x.data[1], 2);
  EXPECT_EQ(services.session.at(kRototranslationMemory).history.count, 2u);
  EXPECT_EQ(log_entries(root->data.log).back(), "Roto-translation: Angle= 0; X= -5; Y= 0; Z= 0");
}

TEST_F(ErtDataIn, MainDialogRefusesAnglesBeyondATurnAndNumbersThatAreNotFinite) {
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  ScriptedDialogs dialogs(services);
  // The dialog is still closed with OK while its fields are invalid. The log shows that none of
  // the typed values was taken: the angle stays at its starting value and the shifts at 0.
  dialogs.answer(wxID_OK, [](wxDialog& d) {
    auto& input = static_cast<wxInputDialog&>(d);
    type_text(input, 0, "400");
    type_text(input, 1, "inf");
    type_text(input, 2, "nan");
    EXPECT_FALSE(input.field_is_valid(0));
    EXPECT_FALSE(input.field_is_valid(1));
    EXPECT_FALSE(input.field_is_valid(2));
  });
  // The starting angle is brought within half a turn: 190 - 360 = -170.
  log_rototranslation(root, 190);  // shown and applied as -170
  EXPECT_EQ(log_entries(root->data.log), (std::vector<std::string>{"Roto-translation: Angle= -170; X= 0; Y= 0; Z= 0"}));
  EXPECT_TRUE(std::isfinite(root->data.electrodes.x.data[1]));
}

TEST_F(ErtDataIn, ZSurfaceWarningAndRootTransformNotice) {
  ElectrodeTable e;
  e.cable_names.push_back_copy(wstring_from_utf16(u"Line"));
  for (double t : {100.0, 100.5}) {
    ElectrodeRow row;
    row.terrain_elevation = t;
    add_electrode(e, row);
  }
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  ScriptedDialogs dialogs(services);
  check_electrode_z_surface(dialogs, e);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].message, "Warning: Found 2 electrodes with bad Z-Surface\nPlease check!");
  warn_if_root_transformed(root);
  EXPECT_EQ(dialogs.asked.size(), 1u);  // the identity: no notice
  // The whole set of values is read and written back with one changed, so the offsets and angles
  // remain those of the identity.
  DoubleArray values;
  root->transform_widget->get_values(values);
  values.data[8] = 2;  // a scale is a placement too
  root->transform_widget->set_values(values);
  warn_if_root_transformed(root);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[1].title, "Message");
}

TEST_F(ErtDataIn, MultiTransmitterMergeWritesOnlyFromTwoFilesAndLoadsBack) {
  // Each file holds three records. The last argument is the one thing that sets c.rpp (6) apart
  // from the other two (5).
  auto write = [&](const std::string& name, int32_t second) {
    std::string bytes;
    for (int r = 0; r < 3; ++r) bytes += fixture::rpp_record(fixture::line_measurement(r), 10004, 100 + r, second);
    testsupport::write_file_bytes(dir.file(name), bytes);
    return dir.file(name);
  };
  const std::string a = write("a.rpp", 5), b = write("b.rpp", 5), c = write("c.rpp", 6);
  const std::string out = dir.file("merged.data");
  {
    // Its own block and its own script, so the dialog counted here does not add to the count of
    // the second run.
    ScriptedDialogs dialogs(services);
    dialogs.answer_files({a});
    run_multi_transmitter_merge(dialogs, frame, 0);
    EXPECT_EQ(dialogs.asked.size(), 1u);  // one file: nothing asked, nothing written
  }
  ScriptedDialogs dialogs(services);
  // The file that does not fit stands in the middle: b must still be merged after c is refused.
  dialogs.answer_files({a, c, b});
  dialogs.answer(wxID_OK);  // "Error: Invalid file " for c
  dialogs.answer_file(out);
  run_multi_transmitter_merge(dialogs, frame, 0);
  // File choice, error message and the choice of the output file.
  ASSERT_EQ(dialogs.asked.size(), 3u);
  EXPECT_EQ(dialogs.asked[1].message, "Error: Invalid file " + c);
  ErtDataset back;
  ProgressNode progress;
  ASSERT_TRUE(read_configuration(progress, wide(out), back.settings, back.electrodes, back.quadrupoles,
                                 back.topography, back.mesh, back.sequence, back.extra_columns));
  EXPECT_EQ(back.electrodes.count, 6u);
  // Three measurements from a and three from b; had c been taken as well there would be nine.
  EXPECT_EQ(back.quadrupoles.count, 6u);
}

}  // namespace

}  // namespace ert_data_in_gui_test
