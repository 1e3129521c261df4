// The processing-step windows on a small project: the windows the Run menu
// opens, their pages and buttons, settings written by the pages' update, the
// handlers applying pending edits first, the output-folder chooser and the
// questions before an inversion, answered by the scripted dialog service.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <wx/menu.h>
#include <wx/thread.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/ert/data_checks/ui/run_checks.h"
#include "code/ert/mesh_settings/ui/mesh_step_pages.h"
#include "code/ert/processing/processing_pages.h"
#include "code/ert/processing/processing_rules.h"
#include "code/ert/processing/ui/processing_window.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json.h"
#include "core/utf8_text.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"
#include "tests/code/ert/ert_scene_fixture.h"
#include "tests/code/ert/ert_test_survey.h"
#include "generated/i18n/catalog/automation_pages.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/data_summary_run_options_and_results.h"
#include "generated/i18n/catalog/inversion.h"
#include "generated/i18n/catalog/mesh_settings.h"
#include "generated/i18n/catalog/run_commands_and_project_prompts.h"
#include "generated/i18n/catalog/sequence_generation.h"
#include "generated/i18n/catalog/topography_mesh_and_model.h"
#include "generated/i18n/catalog/volume_analysis_and_anomalies.h"

namespace processing_window_gui_test {

namespace {

// The text is looked up at the time of the call, so the language must be set first; the fixture
// does that in register_nodes. Comparing through the catalogue keeps the tests free of most
// literal wording.
wxString label(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

std::vector<wxString> tabs_of(ErtAt_Cnfg_All* window) {
  std::vector<wxString> out;
  for (size_t i = 0; i < window->notebook->GetPageCount(); ++i) out.push_back(window->notebook->GetPageText(i));
  return out;
}

// The order is fixed as cancel, optimal values, run, toggle. A window without one of these buttons
// holds null there, so its list is just shorter, and the sequence windows give an empty one.
std::vector<wxString> buttons_of(ErtAt_Cnfg_All* window) {
  std::vector<wxString> out;
  for (wxButton* b : {window->cancel_button, window->optimal_values_button, window->run_button, window->toggle_button})
    if (b != nullptr) out.push_back(b->GetLabel());
  return out;
}

// Gives the first page of the wanted type or of a type derived from it, so asking for the forward
// page's base class finds both the variant with sources and the one without. The result is null if
// the window has no such page.
template <class Page>
Page* page_of(ErtAt_Cnfg_All* window) {
  for (uint64_t i = 0; i < window->pages.count; ++i)
    if (auto* page = dynamic_cast<Page*>(window->pages.data[i])) return page;
  return nullptr;
}

// The conversion works on a copy, so the caller's string, often a live setting of the root, stays
// untouched.
std::string utf8(const WString& s) { return std::string(to_wx_string(copy_wstring(s)).utf8_str()); }
WString w8(const std::string& s) { return wstring_from_utf8(s); }

class ProcessingWindows : public ErtScene {
 protected:
  // The registration order counts: the empty page factories are added last, and a factory a test
  // adds later under the same key takes their place.
  void register_nodes() override {
    current_language.store(kLangEnglish);
    register_processing_windows(services.tools);
    // The program's mesh generation start; the pages other parts build are
    // left out, so the windows show only their own.
    register_mesh_step_pages(services.tools);
    // A factory that returns null adds no tab, so the mesh window opens with an empty notebook
    // until a test registers pages of its own.
    const std::function<ProcessingPageFactory> no_page = [](wxWindow*, ErtAt_Cnfg_All*, dv_GUIPanel_ErtRoot*) {
      return static_cast<BoxGUI*>(nullptr);
    };
    for (ToolKey<ProcessingPageFactory> key : {kSequencePage, kMultisourceSequencePage, kMeshPage, kModelPage})
      services.tools.add(key, no_page);
  }

  // The quadrupole IDs depend on the electrode count; with 13 electrodes they run from 1 to 10,
  // which the sensitivity test relies on.
  dv_GUIPanel_ErtRoot* make_line_project(uint64_t electrodes = 16) {
    fill_line_electrodes(data.electrodes, electrodes);
    fill_dipole_quadrupoles(data.quadrupoles, electrodes);
    return make_root(data);
  }
  // The slot is null while no window is open and the cast passes that on, so this also serves as
  // the test for a closed window.
  ErtAt_Cnfg_All* window_of(dv_GUIPanel_ErtRoot* root) {
    return dynamic_cast<ErtAt_Cnfg_All*>(root->processing_slot.tool);
  }
  // Waits for the window's first update before handing it over, so that a test's edits are not
  // mixed with the values the page sets while opening. It expects an empty slot: with the window
  // already open, the opening call returns null and the first check fails.
  ErtAt_Cnfg_All* open(dv_GUIPanel_ErtRoot* root, const ProcessingStep& step) {
    wxFrame* frame = open_processing_step(root, step);
    EXPECT_NE(frame, nullptr);
    ErtAt_Cnfg_All* window = window_of(root);
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
      EXPECT_TRUE(wait_for_update(window));
    }
    return window;
  }
  // Closing is only requested here. The slot empties later from the event loop, so the events must
  // be pumped before another window can be opened.
  void close_windows(dv_GUIPanel_ErtRoot* root) {
    if (ErtAt_Cnfg_All* window = window_of(root)) close_own_frame(window);
    pump_events_until([&] { return root->processing_slot.tool == nullptr; });
  }

  ErtDataset data;
  testsupport::TempDir dir;
};

TEST_F(ProcessingWindows, EveryRunMenuEntryOpensItsWindowWithItsTabsAndButtons) {
  dv_GUIPanel_ErtRoot* root = make_line_project();
  ASSERT_NE(root, nullptr);
  // The expected title, tabs and buttons of one step, compared as whole lists, so an extra or
  // misplaced entry fails as well.
  struct Case {
    const ProcessingStep* step;
    wxString title;
    std::vector<wxString> tabs;
    std::vector<wxString> buttons;
  };
  const wxString cancel = label(msg_cancel), optimal = label(msg_compute_optimal_values);
  const std::vector<Case> cases = {
      {&kForwardModelStep, label(msg_run_forward_model),
       {label(msg_forward_solver_setup)}, {cancel, optimal, label(msg_run_forward_model)}},
      {&kSensitivityStep, label(msg_run_sensitivity),
       {label(msg_sensitivity), label(msg_forward_solver_setup)}, {cancel, optimal, label(msg_run_sensitivity)}},
      {&kInversionStep, label(msg_run_inversion), {label(msg_inversion)},
       {cancel, optimal, label(msg_run_inversion), label(msg_show_advanced)}},
      {&kMeshGenerationStep, label(msg_run_mesh_generation), {},
       {cancel, optimal, label(msg_run_mesh_generation)}},
      {&kSequenceGenerationStep, label(msg_run_sequence_generation), {}, {}},
      {&kMultisourceSequenceGenerationStep,  label(msg_run_multisource_sequence_generation), {}, {}},
  };
  for (const Case& c : cases) {
    open_processing_window(root, *c.step);
    ErtAt_Cnfg_All* window = window_of(root);
    ASSERT_NE(window, nullptr) << c.title;
    EXPECT_EQ(&window->step, c.step);
    EXPECT_EQ(wxGetTopLevelParent(window)->GetLabel(), c.title);
    EXPECT_TRUE(wxGetTopLevelParent(window)->IsShown());
    // The mesh step's row carries no tabs to compare; the next test gives that window its pages
    // and checks their titles.
    if (c.step != &kMeshGenerationStep) {
      EXPECT_EQ(tabs_of(window), c.tabs) << c.title;
    }
    EXPECT_EQ(buttons_of(window), c.buttons) << c.title;
    // A second opening raises the open window.
    EXPECT_EQ(open_processing_step(root, *c.step), nullptr);
    EXPECT_EQ(window_of(root), window);
    // Each round must leave the slot empty, or the next step would only raise this window.
    close_windows(root);
  }
  // The advanced inversion only through "Show advanced", and back.
  ErtAt_Cnfg_All* simple = open(root, kInversionStep);
  ASSERT_NE(simple, nullptr);
  click(simple->toggle_button);
  // The slot may be empty for a moment between the two windows, so the condition asks for a window
  // that is both present and different. The old pointer is from here on only compared, not
  // followed.
  ASSERT_TRUE(pump_events_until([&] { return window_of(root) != nullptr && window_of(root) != simple; }));
  ErtAt_Cnfg_All* advanced = window_of(root);
  EXPECT_EQ(&advanced->step, &kAdvancedInversionStep);
  EXPECT_EQ(tabs_of(advanced),
            (std::vector<wxString>{label(msg_inversion), label(msg_noise), label(msg_forward_solver_setup)}));
  EXPECT_EQ(buttons_of(advanced), (std::vector<wxString>{cancel, optimal, label(msg_run_inversion),
                                                        label(msg_show_simple)}));
  click(advanced->toggle_button);
  ASSERT_TRUE(pump_events_until([&] { return window_of(root) != nullptr && window_of(root) != advanced; }));
  EXPECT_EQ(&window_of(root)->step, &kInversionStep);
  click(window_of(root)->cancel_button);
  // The cancel button ends the inversion window reached by toggling back, so the test leaves no
  // window open.
  EXPECT_TRUE(pump_events_until([&] { return root->processing_slot.tool == nullptr; }));
}

TEST_F(ProcessingWindows, PageFactoriesFillTheMeshWindowAndItsRunHandler) {
  dv_GUIPanel_ErtRoot* root = make_line_project();
  ASSERT_NE(root, nullptr);
  int runs = 0;
  // The sensitivity page serves for both places because the window accepts any BoxGUI. The tabs
  // still read "Mesh" and "Model", which shows that the titles come from the window and not from
  // the page.
  const std::function<ProcessingPageFactory> page = [](wxWindow* notebook, ErtAt_Cnfg_All* window,
                                                       dv_GUIPanel_ErtRoot* r) {
    return static_cast<BoxGUI*>(new ErtAt_CnfgPan_Sens(notebook, window, r, nullptr));
  };
  services.tools.add(kMeshPage, page);
  services.tools.add(kModelPage, page);
  // The hook only counts its calls, so the closing of the window seen below is the work of the run
  // handler around it.
  services.tools.add(kRunMeshGeneration, std::function<void(ErtAt_Cnfg_All*, dv_GUIPanel_ErtRoot*)>(
                                             [&](ErtAt_Cnfg_All*, dv_GUIPanel_ErtRoot*) { ++runs; }));
  ErtAt_Cnfg_All* window = open(root, kMeshGenerationStep);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(tabs_of(window), (std::vector<wxString>{label(msg_mesh), label(msg_model)}));
  click(window->run_button);
  // The hook has run exactly once by the time the click returns; the frame itself may follow
  // later.
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(pump_events_until([&] { return root->processing_slot.tool == nullptr; }));
}

TEST_F(ProcessingWindows, ForwardPageWritesItsSettingsAfterTheUpdateAndRunButtonsApplyPendingEdits) {
  dv_GUIPanel_ErtRoot* root = make_line_project();
  ASSERT_NE(root, nullptr);
  // The reference goes to the settings inside the root, not to the local dataset, so it shows what
  // the pages write.
  RunSettings& s = root->data.settings;
  ErtAt_Cnfg_All* window = open(root, kForwardModelStep);
  ASSERT_NE(window, nullptr);
  auto* page = page_of<ErtAt_CnfgPan_ForwMod_Base>(window);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->show_sources);
  // "Z Min (m)" to "Neumann": the page's update writes 1, 1, 1, 1, 2, 2.
  page->z_min_combo.set_selection(2);
  schedule_update(&page->z_min_combo);
  // The count is tested before the fifth entry is read, since the array may still be shorter while
  // the update is waiting.
  ASSERT_TRUE(pump_events_until([&] { return s.boundary_conds.count == 6 && s.boundary_conds.data[4] == 2; }));
  EXPECT_EQ(std::vector<int64_t>(s.boundary_conds.data, s.boundary_conds.data + 6),
            (std::vector<int64_t>{1, 1, 1, 1, 2, 2}));
  EXPECT_TRUE(s.boundary_conds.set);
  EXPECT_TRUE(s.forw_tolerance.set);  // every field the page writes

  // An edit followed at once by the run button: the run reads the new value.
  page->omega_value.set_value(1.3);
  // The update is only requested and no events are pumped before the click, so the new value can
  // reach the settings only if the run button applies waiting updates itself.
  schedule_update(&page->omega_value);
  ScriptedDialogs dialogs(services);
  // The cancelled chooser stops the run before a solver starts, yet the settings have already been
  // written by then.
  dialogs.answer(wxID_CANCEL);  // the output-folder chooser
  click(window->run_button);
  EXPECT_DOUBLE_EQ(s.forw_ssor_omega.value, 1.3);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].class_name, "wxDirDialog");
  // A cancelled chooser leaves the window open.
  EXPECT_EQ(window_of(root), window);
  close_windows(root);
}

TEST_F(ProcessingWindows, OutputFolderChooserRefusesPathsTheRunCannotCarryUntilAGoodOneIsPicked) {
  dv_GUIPanel_ErtRoot* root = make_line_project();
  ASSERT_NE(root, nullptr);
  ErtAt_Cnfg_All* window = open(root, kForwardModelStep);
  ASSERT_NE(window, nullptr);
  auto* page = page_of<ErtAt_CnfgPan_ForwMod_Base>(window);
  ASSERT_NE(page, nullptr);
  const std::string good = dir.path().string() + "/runs";
  std::filesystem::create_directories(good);
  // Kept for the end of the test, where the root is set back to it to show where the next window
  // takes its folder from.
  const WString before = copy_wstring(root->output_folder);
  {
    // The scripted answers live in their own scope, so the cancel case further down starts with an
    // empty record of its own.
    ScriptedDialogs dialogs(services);
    for (const char* bad : {"/tmp/it's", "/tmp/a\"b", "/tmp/a\tb"}) {
      dialogs.answer_file(wxString::FromUTF8(bad));
      dialogs.answer(wxID_OK);  // the refusal
    }
    dialogs.answer_file(wxString::FromUTF8("/tmp/\xd0\xa0un"));  // a character above 255
    dialogs.answer(wxID_OK);
    dialogs.answer_file(wxString::FromUTF8(good));
    EXPECT_TRUE(page->choose_output_folder());
    // Each of the four refused paths costs a chooser and a message, and the accepted one a last
    // chooser: 4 * 2 + 1 = 9.
    ASSERT_EQ(dialogs.asked.size(), 9u);
    // Each refusal names the character found.
    const char* named[] = {"'", "\"", "U+0009", "\xd0\xa0"};
    // The messages stand at the odd places 1, 3, 5 and 7, and i / 2 turns these into 0 to 3, the
    // places of the characters in the list above.
    for (size_t i = 1; i < 9; i += 2) {
      EXPECT_EQ(dialogs.asked[i].message,
                wxString::FromUTF8(std::string("Please avoid the character ") + named[i / 2] + " in the path used"))
          << i;
      EXPECT_EQ(dialogs.asked[i].title, "Message");
    }
    EXPECT_EQ(dialogs.asked[0].class_name, "wxDirDialog");
  }
  // The picked path had no separator at its end; the kept one has.
  EXPECT_EQ(utf8(root->output_folder), good + "/");
  JsonItem item;
  uint64_t start = 0;
  // The accepted folder is also stored in the program's settings document, which outlasts this
  // window and this root.
  ASSERT_TRUE(find_json_member(services.settings.document, wstring_from_utf16(u"TempDataFolderERT"), item, start));
  ASSERT_NE(item.string(), nullptr);
  EXPECT_EQ(utf8(*item.string()), good + "/");
  {
    // Cancelling keeps the folder.
    ScriptedDialogs dialogs(services);
    dialogs.answer(wxID_CANCEL);
    EXPECT_FALSE(page->choose_output_folder());
    EXPECT_EQ(utf8(root->output_folder), good + "/");
  }
  // A forward page opened later starts from the remembered folder.
  close_windows(root);
  // The root forgets the picked folder, so finding it again after the next opening proves that it
  // came from the settings document. The sensitivity window has a forward-solver page too, and
  // that page does the reading.
  root->output_folder = copy_wstring(before);
  ASSERT_NE(open(root, kSensitivityStep), nullptr);
  EXPECT_EQ(utf8(root->output_folder), good + "/");
  close_windows(root);
}

// Three places are tried in turn: the root's working folder, the remembered one, then the folder
// of the project file. A path that is empty or names no existing folder is passed over, as the
// rows with /missing/ and /gone/ show.
TEST_F(ProcessingWindows, OutputFolderChooserOpensInTheWorkingTheRememberedOrTheProjectFolder) {
  dv_GUIPanel_ErtRoot* root = make_line_project();
  ASSERT_NE(root, nullptr);
  ErtAt_Cnfg_All* window = open(root, kForwardModelStep);
  ASSERT_NE(window, nullptr);
  auto* page = page_of<ErtAt_CnfgPan_ForwMod_Base>(window);
  ASSERT_NE(page, nullptr);
  const std::string base = dir.path().string();
  for (const char* folder : {"/work", "/remembered", "/project"}) std::filesystem::create_directories(base + folder);
  // Only the folder of this path exists; the file itself is not made, since just its directory is
  // used as a start.
  root->project_path = w8(base + "/project/line.data");
  const struct Case {
    const char* working;     // the root's working folder
    const char* remembered;  // "TempDataFolderERT"
    const char* start;
  } cases[] = {
      {"/work/", "/remembered/", "/work/"},
      {"", "/remembered/", "/remembered/"},  // a window without a forward-solver page
      {"/missing/", "/remembered/", "/remembered/"},
      {"", "", "/project/"},
      {"/missing/", "/gone/", "/project/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // An empty entry must become an empty string. Joined to the base it would name the temporary
    // folder, which exists, and the chooser would start there instead of passing it over. The
    // remembered folder below is handled the same way.
    root->output_folder = *c.working != 0 ? w8(base + c.working) : WString();
    write_setting(services.settings.document, setting_temp_data_folder_ert,
                  *c.remembered != 0 ? w8(base + c.remembered) : WString());
    ScriptedDialogs dialogs(services);
    // Cancelling is enough, because only the path the chooser was opened with matters; it also
    // returns false, as a run without a folder must not go on.
    dialogs.answer(wxID_CANCEL);
    EXPECT_FALSE(page->choose_output_folder());
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].path.utf8_string(), base + c.start);
  }
  close_windows(root);
}

TEST_F(ProcessingWindows, SensitivityPageKeepsPositiveUniqueIdsAndForcesAbsForSeveral) {
  dv_GUIPanel_ErtRoot* root = make_line_project(13);  // quadrupole IDs 1..10
  ASSERT_NE(root, nullptr);
  ErtAt_Cnfg_All* window = open(root, kSensitivityStep);
  ASSERT_NE(window, nullptr);
  auto* page = page_of<ErtAt_CnfgPan_Sens>(window);
  ASSERT_NE(page, nullptr);
  // These options belong to the root and not to the page, so the effect of each edit can be read
  // from them after the page's update.
  SensitivityOptions& options = root->run_options.sensitivity;
  // Opened with the smallest ID.
  EXPECT_EQ(std::vector<int64_t>(options.quad_ids.data, options.quad_ids.data + options.quad_ids.count),
            (std::vector<int64_t>{1}));
  struct Case {
    const char* text;
    bool all;
    std::vector<int64_t> ids;
    bool abs_enabled;
  };
  // The list goes through rounding, dropping of repeats and dropping of IDs not in the project. In
  // "7 12" the 12 lies above the largest ID 10, so one ID is left and the absolute-value box stays
  // free; two IDs, or the 0 of an unusable list, lock it.
  const Case cases[] = {
      {"3 1.6 3 0", false, {3, 2}, false},
      {"7", false, {7}, true},
      {"7 12", false, {7}, true},
      {"", false, {0}, false},
      {"0", false, {0}, false},
      {"4 5", true, {0}, false},
  };
  for (const Case& c : cases) {
    // The plain text holds only digits, points and blanks, so each char can be widened to one
    // UTF-16 unit.
    page->quad_ids_list.set_text(wstring_from_utf16(std::u16string(c.text, c.text + std::strlen(c.text))));
    page->all_quads_check.set_value(c.all);
    // No update cycle: the run-button road applies it.
    window->apply_pending_updates();
    EXPECT_EQ(std::vector<int64_t>(options.quad_ids.data, options.quad_ids.data + options.quad_ids.count), c.ids)
        << c.text;
    EXPECT_EQ(page->abs_check.check_box->IsEnabled(), c.abs_enabled) << c.text;
    // A locked box must stand for true. While the box is free the choice is the user's, so no
    // value is expected then.
    if (!c.abs_enabled) {
      EXPECT_TRUE(options.absolute) << c.text;
    }
    // With all quadrupoles chosen the list has no effect and is made read-only; its text is not
    // needed for the result, which is 0 in that row.
    EXPECT_EQ(page->quad_ids_list.control->IsEditable(), !c.all) << c.text;
  }
  close_windows(root);
}

TEST_F(ProcessingWindows, InversionPageAppliesThePresetAndTheRhoSwitch) {
  dv_GUIPanel_ErtRoot* root = make_line_project();
  ASSERT_NE(root, nullptr);
  RunSettings& s = root->data.settings;
  // 4, 1 without the simple flag opens as "Simple"; the update sets the flag.
  s.rough_trials_iter.clear();
  s.rough_trials_iter.push_back(4);
  s.rough_trials_iter.push_back(1);
  s.simple_inversion.value = false;
  ErtAt_Cnfg_All* window = open(root, kInversionStep);
  ASSERT_NE(window, nullptr);
  auto* page = page_of<ErtAt_CnfgPan_Inv_Simple>(window);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->inversion_type_combo.selection, static_cast<uint64_t>(InversionType::simple));
  window->apply_pending_updates();
  EXPECT_TRUE(s.simple_inversion.value);
  EXPECT_TRUE(s.simple_inversion.set);
  // "Rho" ticked while its slider shows 0: 15 iterations.
  page->rho_iterations_slider.set_value(0);
  page->invert_rho_check.set_value(true);
  window->apply_pending_updates();
  EXPECT_TRUE(root->run_options.invert_rho);
  EXPECT_EQ(s.max_num_iterations_rho.value, 15);
  // "Balanced" with the larger iteration count 5.
  page->invert_ip_check.set_value(false);
  page->rho_iterations_slider.set_value(5);
  page->inversion_type_combo.set_selection(static_cast<uint64_t>(InversionType::balanced));
  window->apply_pending_updates();
  EXPECT_EQ(std::vector<int64_t>(s.rough_trials_iter.data, s.rough_trials_iter.data + s.rough_trials_iter.count),
            (std::vector<int64_t>{4, 1, 1, 1, 4}));
  EXPECT_FALSE(s.simple_inversion.value);
  EXPECT_EQ(page->trials_per_iteration_text.control->GetValue(), "4 1 1 1 4 ");
  // "Custom": the list text counts, numbers above 100 dropped.
  page->inversion_type_combo.set_selection(static_cast<uint64_t>(InversionType::custom));
  // The change of type is applied before the text is entered, so the next update already treats
  // the list as the source of the pattern.
  window->apply_pending_updates();
  // The 150 is left out without a message and the rest of the list is kept, giving 4 2.
  page->rough_trials_list.set_text(wstring_from_utf16(u"4 2 150"));
  window->apply_pending_updates();
  EXPECT_EQ(std::vector<int64_t>(s.rough_trials_iter.data, s.rough_trials_iter.data + s.rough_trials_iter.count),
            (std::vector<int64_t>{4, 2}));
  EXPECT_TRUE(page->rough_trials_list.control->IsEditable());
  // Clearing "Rho": slider to 0, disabled; the data-error entries follow.
  page->invert_rho_check.set_value(false);
  window->apply_pending_updates();
  // Zero iterations is how the settings say that a quantity is not inverted, so the tick has no
  // separate value there to get out of step with.
  EXPECT_EQ(s.max_num_iterations_rho.value, 0);
  EXPECT_FALSE(page->rho_iterations_slider.slider->IsEnabled());
  // The data-error group follows the switch in the update the change requested.
  EXPECT_TRUE(pump_events_until([&] { return !page->rho_percent_error_value.control->IsEnabled(); }));
  EXPECT_TRUE(s.res_noise_percent.set);  // written although disabled
  close_windows(root);
}

TEST_F(ProcessingWindows, InversionAsksAboutANotHomogeneousStartAndTheReferenceFlag) {
  dv_GUIPanel_ErtRoot* root = make_line_project();
  ASSERT_NE(root, nullptr);
  RunSettings& s = root->data.settings;
  // One cell differs from its neighbours, which is enough for the model to count as not
  // homogeneous. Resistivity must also be inverted, hence the tick further down.
  root->data.mesh.conductivity.clear();
  for (double v : {0.01, 0.02, 0.01}) root->data.mesh.conductivity.push_back(v);
  s.constrain_to_ref.value = false;
  ErtAt_Cnfg_All* window = open(root, kInversionStep);
  ASSERT_NE(window, nullptr);
  auto* page = page_of<ErtAt_CnfgPan_Inv_Simple>(window);
  page->invert_rho_check.set_value(true);
  {
    // No: nothing starts.
    ScriptedDialogs dialogs(services);
    // The order of the dialogs is fixed: summary, question about the start, question about the
    // reference flag, then the output folder. Each block below answers as many of them as its path
    // reaches.
    dialogs.answer(wxID_OK);  // summary
    dialogs.answer(wxID_NO);
    click(window->run_button);
    // Two dialogs mean that "No" ended the attempt before the chooser. The window stays open,
    // which lets the following blocks use its run button again.
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].message,
              "Please note that the inversion is starting from a not homogenous model. Do you want to continue?");
    EXPECT_EQ(dialogs.unexpected, 0);
  }
  {
    // Yes, then Yes to the flag, then a cancelled chooser.
    ScriptedDialogs dialogs(services);
    dialogs.answer(wxID_OK);
    dialogs.answer(wxID_YES);
    dialogs.answer(wxID_YES);
    dialogs.answer(wxID_CANCEL);
    click(window->run_button);
    ASSERT_EQ(dialogs.asked.size(), 4u);
    EXPECT_EQ(dialogs.asked[2].message, wxString("Do you want to enable the flag:\r\n") +
                                            label(msg_constrain_to_reference_model));
    EXPECT_EQ(dialogs.asked[3].class_name, "wxDirDialog");
    // The flag is set as soon as the question is answered, so it stays on although the chooser
    // after it was cancelled. The next block relies on this.
    EXPECT_TRUE(s.constrain_to_ref.value);
    EXPECT_TRUE(s.constrain_to_ref.set);
  }
  {
    // With the flag on, Yes asks nothing more.
    ScriptedDialogs dialogs(services);
    dialogs.answer(wxID_OK);
    dialogs.answer(wxID_YES);
    dialogs.answer(wxID_CANCEL);
    click(window->run_button);
    // Summary, question about the start and chooser: the flag question is gone because there is
    // nothing left to enable.
    EXPECT_EQ(dialogs.asked.size(), 3u);
    EXPECT_EQ(dialogs.unexpected, 0);
  }
  // A homogeneous start asks no question.
  root->data.mesh.conductivity.clear();
  for (double v : {0.01, 0.01}) root->data.mesh.conductivity.push_back(v);
  {
    ScriptedDialogs dialogs(services);
    dialogs.answer(wxID_OK);
    dialogs.answer(wxID_CANCEL);
    click(window->run_button);
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].class_name, "wxDirDialog");
  }
  close_windows(root);
}

TEST_F(ProcessingWindows, DuplicatedElectrodesAreWarnedBeforeARunThatGoesOn) {
  fill_line_electrodes(data.electrodes, 8);
  fill_dipole_quadrupoles(data.quadrupoles, 8);
  // Electrodes 2 and 5 now lie half a millimetre apart, below the one-millimetre limit, although
  // they are not neighbours in the table. The change is made before the root is built from the
  // data.
  data.electrodes.x.data[5] = data.electrodes.x.data[2] + 0.0005;
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  ErtAt_Cnfg_All* window = open(root, kSensitivityStep);
  ASSERT_NE(window, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);
  dialogs.answer(wxID_CANCEL);
  click(window->run_button);
  // The warning only informs: after it the chooser still appears, and cancelling there keeps the
  // solver from starting.
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].message, label(msg_warning_electrodes_may_be_duplicated));
  EXPECT_EQ(dialogs.asked[1].class_name, "wxDirDialog");
  close_windows(root);
}

TEST_F(ProcessingWindows, ComputeOptimalValuesReplacesTheWindowWithUpdatedSettings) {
  dv_GUIPanel_ErtRoot* root = make_line_project();
  ASSERT_NE(root, nullptr);
  RunSettings& s = root->data.settings;
  // Both values differ from what the updater is expected to set, true against false and 3 against
  // 0, so the change can be seen.
  s.use_exp_std_dev.value = true;
  s.pc_num_core.value = 3;
  // A copy of the stamp from before the click; a different one afterwards shows that the electrode
  // data were marked as changed.
  const uint32_t electrode_stamp = root->data.electrode_stamp;
  ErtAt_Cnfg_All* window = open(root, kForwardModelStep);
  ASSERT_NE(window, nullptr);
  click(window->optimal_values_button);
  // The old window goes and a new one for the same step takes its slot. The settings belong to the
  // root, so the reference to them stays usable across the change.
  ASSERT_TRUE(pump_events_until([&] { return window_of(root) != nullptr && window_of(root) != window; }));
  ErtAt_Cnfg_All* fresh = window_of(root);
  EXPECT_EQ(&fresh->step, &kForwardModelStep);
  EXPECT_EQ(wxGetTopLevelParent(fresh)->GetLabel(), label(msg_run_forward_model));
  EXPECT_FALSE(s.use_exp_std_dev.value);
  EXPECT_TRUE(s.use_exp_std_dev.set);
  // Zero stands for all cores, the same value the tick on the forward page writes.
  EXPECT_EQ(s.pc_num_core.value, 0);
  EXPECT_NE(root->data.electrode_stamp, electrode_stamp);
  close_windows(root);
}

// The mesh and model updaters run if the step is mesh generation or if the project has no mesh
// yet. A solver step on a project with a mesh must leave these settings alone, since they describe
// the mesh already built.
TEST_F(ProcessingWindows, ComputeOptimalValuesRunsTheMeshAndModelUpdatersForTheMeshStepOrWithoutAMesh) {
  struct Case {
    const char* what;
    const ProcessingStep* step;
    bool with_mesh;
    bool mesh_updated;
  };
  const Case cases[] = {{"forward model without mesh", &kForwardModelStep, false, true},
                        {"forward model with a mesh", &kForwardModelStep, true, false},
                        {"mesh step with a mesh", &kMeshGenerationStep, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own dataset and root, so values written in one round cannot pass for
    // results of the next.
    ErtDataset project;
    fill_line_electrodes(project.electrodes, 16);
    fill_dipole_quadrupoles(project.quadrupoles, 16);
    project.quadrupoles.voltage.scale_in_place(-1);  // positive apparent resistivities
    if (c.with_mesh) fill_box_mesh(project.mesh, 6, 5, 5);
    dv_GUIPanel_ErtRoot* root = make_root(project);
    ASSERT_NE(root, nullptr);
    RunSettings& s = root->data.settings;
    s.foreground_x_max.clear();
    // The numbers 999 here and 12345 below are markers an updater is not expected to arrive at, so
    // finding either one unchanged means that the updater did not run.
    s.foreground_x_max.push_back(999.0);
    s.background_res.clear();
    s.background_res.push_back(12345.0);
    ErtAt_Cnfg_All* window = open(root, *c.step);
    ASSERT_NE(window, nullptr);
    click(window->optimal_values_button);
    ASSERT_TRUE(pump_events_until([&] { return window_of(root) != nullptr && window_of(root) != window; }));
    EXPECT_EQ(&window_of(root)->step, c.step);
    // Unchanged means still exactly one entry with the marker. The count is tested first, so an
    // emptied array is not read and counts as changed.
    const bool foreground_changed = !(s.foreground_x_max.count == 1 && s.foreground_x_max.data[0] == 999.0);
    const bool background_changed = !(s.background_res.count == 1 && s.background_res.data[0] == 12345.0);
    EXPECT_EQ(foreground_changed, c.mesh_updated);
    EXPECT_EQ(background_changed, c.mesh_updated);
    // The inversion updater of the solver steps leaves the measured noise off.
    EXPECT_EQ(s.use_exp_std_dev.set, c.step != &kMeshGenerationStep);
    close_windows(root);
    // The next round builds another root, so this one is removed here, and the pumping lets events
    // still waiting for it run out first.
    root->Destroy();
    pump_events(20);
  }
}

TEST_F(ProcessingWindows, RunMeshGenerationWithoutAMeshPageHookGeneratesFromTheSettingsAndCloses) {
  dv_GUIPanel_ErtRoot* root = make_line_project();
  ASSERT_NE(root, nullptr);
  // The fixture's services hold no mesh pages.
  EXPECT_EQ(root->data.mesh.node_count_x, 0u);
  ErtAt_Cnfg_All* window = open(root, kMeshGenerationStep);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->notebook->GetPageCount(), 0u);
  ScriptedDialogs dialogs(services);  // the report and the rotation offer: closed
  // No hook for the mesh run is registered here, so the run handler itself generates from the
  // project's settings; the earlier test with a hook covers the other way.
  click(window->run_button);
  EXPECT_GT(root->data.mesh.node_count_x, 0u);
  EXPECT_TRUE(pump_events_until([&] { return root->processing_slot.tool == nullptr; }));
}

// Disabling a control only keeps the user from editing it. The page still writes its value, so an
// entry is not lost while its quantity is switched off.
TEST_F(ProcessingWindows, AdvancedAndNoisePagesDisableTheSwitchedOffQuantityButStillWriteIt) {
  dv_GUIPanel_ErtRoot* root = make_line_project();
  ASSERT_NE(root, nullptr);
  RunSettings& s = root->data.settings;
  ErtAt_Cnfg_All* window = open(root, kAdvancedInversionStep);
  ASSERT_NE(window, nullptr);
  auto* advanced = page_of<ErtAt_CnfgPan_Inv_Advanced>(window);
  auto* noise = page_of<ErtAt_CnfgPan_Noise>(window);
  // The advanced window shows the forward page without its sources, so the controls that belong to
  // that part are not created and their pointers stay null.
  auto* forward = page_of<ErtAt_CnfgPan_ForwMod_Base>(window);
  ASSERT_NE(advanced, nullptr);
  ASSERT_NE(noise, nullptr);
  ASSERT_NE(forward, nullptr);
  EXPECT_FALSE(forward->show_sources);
  EXPECT_EQ(forward->sources_group.box, nullptr);  // no "Modelles Sources" on the hidden variant
  EXPECT_EQ(forward->ip_modeling_check.check_box, nullptr);
  // The PCG sliders run from 1 to 10000 in 10000 steps.
  EXPECT_EQ(advanced->rho_pcg_slider.scale.limit_min, 1);
  EXPECT_EQ(advanced->rho_pcg_slider.scale.limit_max, 10000);
  // Resistivity is off and IP on, so of each pair of controls one must end disabled and the other
  // enabled.
  advanced->invert_rho_check.set_value(false);
  advanced->invert_ip_check.set_value(true);
  advanced->rho_initial_rough_value.set_value(42);
  advanced->z_weight_value.set_value(0.25);
  advanced->reference_check.set_value(true);
  noise->rho_reweight_value.set_value(7);
  noise->measured_std_dev_check.set_value(true);
  window->apply_pending_updates();
  // The switches reach the other pages in the update the change requested.
  ASSERT_TRUE(pump_events_until([&] { return !noise->rho_reweight_value.control->IsEnabled(); }));
  EXPECT_FALSE(advanced->rho_pcg_slider.slider->IsEnabled());
  EXPECT_FALSE(advanced->rho_initial_rough_value.control->IsEnabled());
  EXPECT_TRUE(advanced->ip_initial_rough_value.control->IsEnabled());
  // The z weight belongs to neither quantity alone and stays editable while one of them is
  // inverted.
  EXPECT_TRUE(advanced->z_weight_value.control->IsEnabled());
  EXPECT_TRUE(noise->ip_reweight_value.control->IsEnabled());
  // This control was just found disabled, and still its 42 has reached the settings.
  EXPECT_EQ(s.initial_rough_rho.value, 42);
  EXPECT_TRUE(s.initial_rough_rho.set);
  EXPECT_EQ(s.z_rough_weight.value, 0.25);
  EXPECT_TRUE(s.constrain_to_ref.value);
  EXPECT_EQ(s.reweight_iterations_rho.value, 7);
  EXPECT_TRUE(s.use_exp_std_dev.value);
  // The hidden forward page writes model_ip from the IP switch.
  EXPECT_TRUE(s.model_ip.value);
  close_windows(root);
}

TEST_F(ProcessingWindows, AllCoresTickHoldsTheSliderAtZero) {
  // Set before the window is built, because the page puts the reported count into its label when
  // it is made.
  services.processor_count = [] { return wxThread::GetCPUCount(); };
  dv_GUIPanel_ErtRoot* root = make_line_project();
  ASSERT_NE(root, nullptr);
  RunSettings& s = root->data.settings;
  // A count other than 0 opens the page with the tick off and the slider free.
  s.pc_num_core.value = 2;
  ErtAt_Cnfg_All* window = open(root, kForwardModelStep);
  ASSERT_NE(window, nullptr);
  auto* page = page_of<ErtAt_CnfgPan_ForwMod_Base>(window);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->all_cores_check.get_value());
  EXPECT_TRUE(page->cpu_cores_slider.slider->IsEnabled());
  EXPECT_EQ(s.pc_num_core.value, 2);
  const wxString cores = wxString::Format("%d", wxThread::GetCPUCount());
  EXPECT_EQ(page->all_cores_check.check_box->GetLabel(), label(msg_max_value) + " ( " + cores + " )");
  page->all_cores_check.set_value(true);
  window->apply_pending_updates();
  // The tick moves the slider to 0 as well as locking it, so the slider and the stored value
  // agree.
  EXPECT_EQ(page->cpu_cores_slider.get_value(), 0);
  EXPECT_FALSE(page->cpu_cores_slider.slider->IsEnabled());
  EXPECT_EQ(s.pc_num_core.value, 0);
  page->all_cores_check.set_value(false);
  window->apply_pending_updates();
  EXPECT_TRUE(page->cpu_cores_slider.slider->IsEnabled());
  // Removing the tick frees the slider but does not bring back the earlier 2; the value stays 0
  // until the user moves it.
  EXPECT_EQ(s.pc_num_core.value, 0);
  // The "IP Modeling" check of the shown variant decides model_ip.
  page->ip_modeling_check.set_value(true);
  window->apply_pending_updates();
  EXPECT_TRUE(s.model_ip.value);
  close_windows(root);
}

TEST_F(ProcessingWindows, RunMenuEntriesOfAProjectWithAMeshOpenTheirWindows) {
  fill_line_electrodes(data.electrodes, 16);
  fill_dipole_quadrupoles(data.quadrupoles, 16);
  // The sign is turned as in the test of the updaters, where it gives positive apparent
  // resistivities.
  data.quadrupoles.voltage.scale_in_place(-1);
  fill_box_mesh(data.mesh, 6, 5, 5);
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ASSERT_NE(root, nullptr);
  struct Case {
    // A reference suffices because the catalogue entries live as long as the program.
    const MessageEntry& entry;
    const ProcessingStep* step;
  };
  const Case cases[] = {{msg_run_sequence_generation, &kSequenceGenerationStep},
                        {msg_run_multisource_sequence_generation, &kMultisourceSequenceGenerationStep},
                        {msg_run_mesh_generation, &kMeshGenerationStep},
                        {msg_run_inversion, &kInversionStep},
                        {msg_run_forward_model, &kForwardModelStep},
                        {msg_run_sensitivity, &kSensitivityStep}};
  for (const Case& c : cases) {
    ScriptedDialogs dialogs(services);
    wxMenu menu;
    root->fill_context_menu(menu);
    // The entry is found by its text and its event sent with the ID found, so the test does not
    // depend on the menu's numbering.
    const int id = menu.FindItem(label(c.entry));
    ASSERT_NE(id, wxNOT_FOUND) << label(c.entry);
    wxCommandEvent chosen(wxEVT_MENU, id);
    // The event goes straight to the menu, which does not have to pop up for its handlers to run.
    menu.ProcessEvent(chosen);
    EXPECT_EQ(dialogs.unexpected, 0) << label(c.entry);
    ErtAt_Cnfg_All* window = window_of(root);
    ASSERT_NE(window, nullptr) << label(c.entry);
    EXPECT_EQ(&window->step, c.step);
    // While the window is open the menu offers no run entry.
    wxMenu during;
    root->fill_context_menu(during);
    EXPECT_EQ(during.FindItem(label(c.entry)), wxNOT_FOUND);
    // With the window open the run entries are missing from the menu, so it must be closed before
    // the next entry can be looked up.
    close_windows(root);
  }
}

TEST_F(ProcessingWindows, WithoutAProjectRootOnlyCancelActs) {
  for (const ProcessingStep* step : {&kForwardModelStep, &kInversionStep}) {
    auto* host = new wxFrame(nullptr, wxID_ANY, "host");
    ErtAt_Cnfg_All* window = nullptr;
    if (step == &kForwardModelStep) {
      // The windows are built directly without a root, because the usual opening call works on
      // one. With no project they have no pages, and their buttons must cope with that.
      window = new ErtAt_Cnfg_RunForwMod(host, nullptr, nullptr, nullptr);
    } else {
      window = new ErtAt_Cnfg_RunInv_Simple(host, nullptr, nullptr, nullptr);
    }
    EXPECT_EQ(window->notebook->GetPageCount(), 0u);
    ScriptedDialogs dialogs(services);
    for (wxButton* b : {window->optimal_values_button, window->run_button, window->toggle_button}) {
      // The forward window has no toggle button, so its pointer is null and must be tested; the
      // inversion window has one.
      if (b != nullptr) click(b);
    }
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(dialogs.unexpected, 0);
    bool closed = false;
    host->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
      closed = true;
      // Skipping passes the event on to the frame's own handler, which destroys it; without this
      // the frame would stay open.
      event.Skip();
    });
    click(window->cancel_button);
    EXPECT_TRUE(closed);
    // The handler holds a reference to the local flag, so the frame's removal is finished here,
    // before the flag leaves its scope.
    pump_events(20);
  }
}

}  // namespace

}  // namespace processing_window_gui_test
