// The project's menu, the pre-run check and the duplicate analysis with
// scripted answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/menu.h>

#include "code/ert/data_checks/ui/run_checks.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"
#include "tests/code/ert/ert_scene_fixture.h"
#include "tests/code/ert/ert_test_survey.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/data_kinds_and_project_actions.h"
#include "generated/i18n/catalog/data_summary_run_options_and_results.h"
#include "generated/i18n/catalog/duplicated_and_bad_measurements.h"
#include "generated/i18n/catalog/further_error_messages.h"
#include "generated/i18n/catalog/mesh_settings.h"
#include "generated/i18n/catalog/rototranslation_and_sorting.h"
#include "generated/i18n/catalog/run_commands_and_project_prompts.h"
#include "generated/i18n/catalog/seismic_panels_and_pre_run_prompts.h"
#include "generated/i18n/catalog/sequence_generation.h"

namespace run_checks_gui_test {

namespace {

// Steps whose window was requested, in order. It is shared by the recorder and all tests of the
// fixture, and holds addresses so that a test can check for the very step object, such as
// &kInversionStep.
std::vector<const ProcessingStep*> opened;

// Takes the place of the function that opens a processing window. It creates no window, so the
// project still counts as having none and a test can choose a second run entry afterwards.
void record_opening(dv_GUIPanel_ErtRoot*, const ProcessingStep& step) { opened.push_back(&step); }

// The text is looked up in the language current at the time of the call, so expectations built
// with it follow the language, unlike the literal English texts in some tests.
wxString label(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

// Reads the menu by position, so the order is checked as well. Separators become "-" because they
// have no label, and GetItemLabelText drops mnemonics and accelerators, which lets the result
// compare equal to label().
std::vector<wxString> labels_of(wxMenu& menu) {
  std::vector<wxString> out;
  for (size_t i = 0; i < menu.GetMenuItemCount(); ++i) {
    wxMenuItem* item = menu.FindItemByPosition(i);
    out.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
  }
  return out;
}

// Sends the menu event directly, without showing the menu. ProcessEvent returns only after the
// handler has run, so the caller can check dialogs and opened at once. The ASSERT leaves only this
// function; after a missing entry the calling test goes on and fails at its own checks.
void choose(wxMenu& menu, const MessageEntry& entry) {
  const int id = menu.FindItem(label(entry));
  ASSERT_NE(id, wxNOT_FOUND) << label(entry);
  wxCommandEvent chosen(wxEVT_MENU, id);
  menu.ProcessEvent(chosen);
}

class RunChecks : public ErtScene {
 protected:
  // Empties the global list so that no step from an earlier test is seen, registers the recorder
  // as the window opener, and fixes English, on which the literal texts compared below depend.
  void register_nodes() override {
    opened.clear();
    services.tools.add(kProcessingWindow, std::function<ProcessingWindowOpener>(&record_opening));
    current_language.store(kLangEnglish);
  }
  // Holds the exported CSV file of the duplicate analysis.
  testsupport::TempDir dir;
};

TEST_F(RunChecks, MenuHoldsTheDataAndRunEntriesOnlyWithoutAProcessingWindow) {
  ErtDataset data;
  fill_line_electrodes(data.electrodes, 8);
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  {
    wxMenu menu;
    root->fill_context_menu(menu);
    const std::vector<wxString> expected = {
        label(msg_save_as),           label(msg_append_electrodes_and_data),
        label(msg_ert_data_rototranslation), label(msg_append_configuration),
        label(msg_show_log),          label(msg_show_project_info),
        "-",                          label(msg_run_sequence_generation),
        label(msg_run_multisource_sequence_generation), label(msg_run_mesh_generation),
        label(msg_run_inversion),     "-",
        label(msg_run_forward_model), label(msg_run_sensitivity)};
    EXPECT_EQ(labels_of(menu), expected);
  }
  {
    // The window is given the project's processing slot; while it exists, the menu shrinks to the
    // entries that neither change the data nor start a run.
    GlobEdActTool* window = new GlobEdActTool(frame, root, root, &root->processing_slot);
    wxMenu menu;
    root->fill_context_menu(menu);
    const std::vector<wxString> expected = {label(msg_save_as), label(msg_show_log), label(msg_show_project_info),
                                            "-"};
    EXPECT_EQ(labels_of(menu), expected);
    window->Destroy();
    // Destroying a window in wxWidgets can be deferred until events are handled, so they are
    // pumped before the menu is filled again.
    pump_events(20);
  }
  wxMenu menu;
  root->fill_context_menu(menu);
  // The full menu is back: 12 entries and 2 separators, which wxWidgets counts as items.
  EXPECT_EQ(menu.GetMenuItemCount(), 14u);
}

TEST_F(RunChecks, RunEntriesOfAnEmptyProjectSayDataNotFound) {
  ErtDataset data;
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  for (const MessageEntry* entry : {&msg_run_sequence_generation, &msg_run_mesh_generation, &msg_run_inversion,
                                    &msg_run_forward_model, &msg_run_sensitivity}) {
    // A new script for each entry, so that asked holds only the dialogs of that entry.
    ScriptedDialogs dialogs(services);
    dialogs.answer(wxID_OK);
    wxMenu menu;
    root->fill_context_menu(menu);
    choose(menu, *entry);
    ASSERT_EQ(dialogs.asked.size(), 1u) << label(*entry);
    EXPECT_EQ(dialogs.asked[0].message, label(msg_error_data_not_found));
    EXPECT_EQ(dialogs.asked[0].title, "Message");
  }
  // Checked after the loop: none of the five entries went on to a window once the message was
  // closed.
  EXPECT_TRUE(opened.empty());
}

// A regular line without a mesh: Run Inversion offers the auto-filter, then
// the automatic mesh; the inversion window opens with every removal logged.
TEST_F(RunChecks, RunInversionFiltersMeshesAndOpensTheWindow) {
  ErtDataset data;
  fill_line_electrodes(data.electrodes, 24);
  fill_dipole_quadrupoles(data.quadrupoles, 24);
  // Dipole-dipole voltages are negative with this electrode order: positive
  // apparent resistivities.
  data.quadrupoles.voltage.scale_in_place(-1);
  // Changed before make_root, since the checks run on the project held by the root node. The other
  // currents keep the mean high enough for the threshold of 0.1, far above 0.001.
  data.quadrupoles.current.data[3] = 0.001;  // below Q: the current test removes it
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  // Answers are used in the order they are scripted, so the four below must match the order of the
  // dialogs: filter question, its report, mesh question, its report.
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_YES);  // auto-filter
  dialogs.answer(wxID_OK);   // its report
  dialogs.answer(wxID_YES);  // automatic mesh
  dialogs.answer(wxID_OK);   // the mesh report
  wxMenu menu;
  root->fill_context_menu(menu);
  choose(menu, msg_run_inversion);
  ASSERT_EQ(dialogs.asked.size(), 4u);
  EXPECT_EQ(dialogs.unexpected, 0);
  EXPECT_EQ(dialogs.asked[0].message, label(msg_data_can_be_auto_filtered_do_you));
  // 24 electrodes give 21 quadrupoles here; one removed is 1/21 = 4.76%, shown with two
  // significant digits as 4.8%.
  EXPECT_TRUE(dialogs.asked[1].message.StartsWith("Total measurements removed: 1/21 [4.8%]")) << dialogs.asked[1].message;
  EXPECT_EQ(dialogs.asked[2].message, label(msg_mesh_can_be_auto_generated_do_you));
  EXPECT_TRUE(dialogs.asked[3].message.StartsWith("Mesh generated!\r\nReport:\r\n")) << dialogs.asked[3].message;
  EXPECT_EQ(root->data.quadrupoles.skip.data[3], 1);
  EXPECT_GT(root->data.mesh.node_count_x, 0u);
  EXPECT_TRUE(root->data.settings.flat_grid.value);
  const std::u16string log(root->data.log.view());
  // Mean |I| above 10 mA: Q = 0.1.
  EXPECT_NE(log.find(u"Entity= \"I [mA]\";\r\n\t\tMode= \"Inside Limits\"; Min= -0.1; Max= 0.1;\r\n\t\tNumSkip= 1; "),
            std::u16string::npos);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], &kInversionStep);

  // With a mesh: nothing asked, the window opens at once.
  opened.clear();
  // No answer is scripted, and the new object starts with an empty list, so any question would
  // show in quiet.asked. The menu filled earlier still works because the recorder opened no
  // window.
  ScriptedDialogs quiet(services);
  choose(menu, msg_run_forward_model);
  EXPECT_TRUE(quiet.asked.empty());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], &kForwardModelStep);
}

// Irregular electrodes: no question, only the mesh notice and the mesh window.
TEST_F(RunChecks, WithoutARegularLineOnlyTheMeshWindowOpens) {
  ErtDataset data;
  fill_line_electrodes(data.electrodes, 8);
  // Moves one electrode off the line, which rules out the automatic mesh.
  data.electrodes.y.data[5] = 3;
  fill_dipole_quadrupoles(data.quadrupoles, 8);
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);
  // Called directly, not through the menu, to see the result: false means the requested run must
  // not go on, as the mesh window has been opened in its place.
  EXPECT_FALSE(check_data_before_run(root, true));
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].message, label(msg_before_to_continue_it_is_needed_to));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], &kMeshGenerationStep);
  // The auto-filter wasn't applied: the first row is still in use.
  EXPECT_EQ(root->data.quadrupoles.skip.data[0], 0);
}

TEST_F(RunChecks, DuplicatedTopographyIsThinnedOnYesOnly) {
  // The project has electrodes but no quadrupoles, which is enough for mesh generation to go past
  // the "data not found" message.
  for (int answer : {wxID_NO, wxID_YES}) {
    ErtDataset data;
    fill_line_electrodes(data.electrodes, 4);
    // Builds one surface of three points. The x, y and z lists are parallel, so each gets three
    // values. The points at x = 0 and 0.0005 are close enough to count as duplicates, the one at 5
    // is not, which gives the count of 1 in the message.
    ASSERT_TRUE(data.topography.surface_x.append(DoubleArray::single(0.0)));
    data.topography.surface_x.data[0].push_back(0.0005);
    data.topography.surface_x.data[0].push_back(5);
    ASSERT_TRUE(data.topography.surface_y.append(DoubleArray::single(0.0)));
    data.topography.surface_y.data[0].push_back(0);
    data.topography.surface_y.data[0].push_back(0);
    ASSERT_TRUE(data.topography.surface_z.append(DoubleArray::single(0.0)));
    data.topography.surface_z.data[0].push_back(0);
    data.topography.surface_z.data[0].push_back(1);
    dv_GUIPanel_ErtRoot* root = make_root(data);
    ASSERT_NE(root, nullptr);
    ScriptedDialogs dialogs(services);
    dialogs.answer(answer);
    // register_nodes clears the list only once per test, so the second answer needs it emptied
    // here.
    opened.clear();
    wxMenu menu;
    root->fill_context_menu(menu);
    choose(menu, msg_run_mesh_generation);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].message, label(msg_found_duplicated_points_in_topography) + "1\r\n\r\n" +
                                            label(msg_do_you_want_to_decimate) + "\r\n");
    EXPECT_EQ(root->data.topography.surface_x.data[0].count, answer == wxID_YES ? 2u : 3u);
    // The answer decides only about the thinning; the mesh window opens after No as well as Yes.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], &kMeshGenerationStep);
  }
}

// Duplicates and a reciprocal: the summary, then export and "Remove
// Duplicated"; the CSV file is written and the repeats skipped.
TEST_F(RunChecks, AnalysisAsksExportsAndRemoves) {
  ErtDataset data;
  fill_line_electrodes(data.electrodes, 8);
  // Each line is id, A, B, M, N. Row 2 swaps the electrodes within both pairs of row 1, which
  // repeats the same measurement; row 3 exchanges the current pair and the potential pair, a
  // reciprocal; row 4 is unrelated. Hence 2 of 4 in the summary, and rows 2 and 3 skipped while
  // the first is kept.
  for (const auto& r : std::vector<std::vector<int64_t>>{{1, 1, 2, 5, 6}, {2, 2, 1, 6, 5}, {3, 5, 6, 1, 2}, {4, 0, 3, 4, 7}}) {
    QuadrupoleRow row;
    row.id = r[0], row.a = r[1], row.b = r[2], row.m = r[3], row.n = r[4];
    row.current = 100;
    row.voltage = 0.01;
    ASSERT_TRUE(add_quadrupole(data.quadrupoles, row));
  }
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  const std::string csv = dir.file("report.csv");
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);  // summary
  // The callback fills in the form before the OK is returned. The casts rely on this being the
  // second dialog and on field 0 being a check box and field 2 a combo box.
  dialogs.answer(wxID_OK, [](wxDialog& d) {
    auto& input = static_cast<wxInputDialog&>(d);
    auto* export_box = static_cast<wxCheckBox*>(input.field_control(0));
    export_box->SetValue(true);
    // SetValue and SetSelection change a control without sending an event, so each event is sent
    // by hand for the form to react as it would to a user.
    wxCommandEvent toggled(wxEVT_CHECKBOX, export_box->GetId());
    toggled.SetEventObject(export_box);
    export_box->GetEventHandler()->ProcessEvent(toggled);
    auto* action = static_cast<wxComboBox*>(input.field_control(2));
    action->SetSelection(1);
    wxCommandEvent chosen(wxEVT_COMBOBOX, action->GetId());
    chosen.SetEventObject(action);
    action->GetEventHandler()->ProcessEvent(chosen);
  });
  // The file question comes after the form is accepted, and it is the third entry in asked.
  dialogs.answer_file(wxString::FromUTF8(csv));
  // A reference, so the checks below see the skips that the analysis writes into the node's own
  // table.
  ErtProjectData& p = root->data;
  analyse_duplicates_reciprocals(dialogs, frame, p.settings, p.electrodes, p.quadrupoles,
                                 refresh_quad_derived_values(root), kDuplicatesInteractive);
  ASSERT_EQ(dialogs.asked.size(), 3u);
  EXPECT_TRUE(dialogs.asked[0].message.StartsWith("Duplicate/Reciprocal= \r\n2/4 (50%) Quadrupoles\r\n"))
      << dialogs.asked[0].message;
  EXPECT_EQ(dialogs.asked[1].title, label(msg_remove_duplicated));
  ASSERT_TRUE(std::filesystem::exists(csv));
  // rfind with position 0 finds the text only at the very start, so this checks that the file
  // begins with the header.
  EXPECT_EQ(testsupport::read_file_bytes(csv).rfind("ID,gA,A,gB,B,gM,M,gN,N,AppRes(Ohm),", 0), 0u);
  EXPECT_EQ(std::vector<uint8_t>(p.quadrupoles.skip.data, p.quadrupoles.skip.data + 4),
            (std::vector<uint8_t>{0, 1, 1, 0}));
  // Removing duplicates must leave the noise setting unset.
  EXPECT_FALSE(p.settings.res_noise_percent.set);

  // Cancel changes nothing.
  ScriptedDialogs cancelled(services);
  cancelled.answer(wxID_OK);
  cancelled.answer(wxID_CANCEL);
  // Clears the two skips left by the first analysis; otherwise the expected zeros couldn't tell
  // whether the cancelled one had skipped anything.
  p.quadrupoles.skip.fill(0);
  analyse_duplicates_reciprocals(cancelled, frame, p.settings, p.electrodes, p.quadrupoles,
                                 refresh_quad_derived_values(root), kDuplicatesInteractive);
  EXPECT_EQ(std::vector<uint8_t>(p.quadrupoles.skip.data, p.quadrupoles.skip.data + 4),
            (std::vector<uint8_t>(4, 0)));
}

}  // namespace

}  // namespace run_checks_gui_test
