// The root actions of the application shell: converter plug-ins built by
// the tests, the file operations dialog with scripted choosers, and batch
// processing of a watched folder (a stand-in run, then the real solver).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/app/ui/batch_dialog.h"
#include "code/app/ui/converter_plugins.h"
#include "code/app/ui/file_operation_dialog.h"
#include "code/app/ui/my_app.h"
#include "code/ert/ert_project_data.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "core/json.h"
#include "core/utf8_text.h"
#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"

namespace root_actions_gui_test {

namespace {

namespace fs = std::filesystem;
using testsupport::read_file_bytes;
using testsupport::write_file_bytes;

WString w(std::u16string_view s) { return wstring_from_utf16(s); }
WString wpath(const std::string& s) { return wstring_from_utf8(s); }

// A scratch folder stands for the program's folder in one test.
class ScratchProgram : public ::testing::Test {
 protected:
  // Runs before dir is destroyed, so events still queued when the test body ends are handled while
  // the scratch folder exists.
  void TearDown() override { pump_events(20); }
  // Ends in a slash, so callers append a file name directly.
  std::string folder() const { return dir.path().string() + "/"; }
  // kind picks one of the plug-ins built for the tests, name is the file it gets here. The part of
  // the name after "Converter_" is what the user sees as the type: "Converter_Bad.so" is offered
  // as "Bad".
  void add_plugin(const std::string& kind, const std::string& name) const {
    fs::copy_file(std::string(BRELITH_TEST_PLUGIN_DIR) + "/test_converter_" + kind + ".so", folder() + name);
  }

  testsupport::TempDir dir;
  // The settings document of the run.
  JsonValue settings;
};

using ConverterPlugins = ScratchProgram;

// Two ways to be unusable, a library without the entry point and a file that is no library at all,
// together give a single message and no file chooser.
TEST_F(ConverterPlugins, WithoutAUsablePluginOnlyTheErrorIsShown) {
  add_plugin("no_entry", "Converter_Missing.so");
  write_file_bytes(folder() + "Converter_Text.so", "not a library");
  ScriptedDialogs dialogs;
  dialogs.answer(wxID_OK);
  load_converter_plugins(nullptr, dialogs, wpath(folder()));
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].message, "Error: Can not load the file ");
}

TEST_F(ConverterPlugins, ASinglePluginConvertsEveryChosenFileWithoutTheTypeQuestion) {
  add_plugin("converts", "Converter_Lippmann.so");
  write_file_bytes(folder() + "a.tx0", "raw a");
  write_file_bytes(folder() + "b.tx0", "raw b");
  ScriptedDialogs dialogs;
  wxString message, filter;
  long style = 0;
  // The chooser is made and closed inside load_converter_plugins, so its message, filter and style
  // are copied into locals while it is open and compared afterwards.
  dialogs.answer_files({wxString::FromUTF8(folder() + "a.tx0"), wxString::FromUTF8(folder() + "b.tx0")}, [&](wxDialog& d) {
    auto& chooser = dynamic_cast<wxFileDialog&>(d);
    message = chooser.GetMessage();
    filter = chooser.GetWildcard();
    style = chooser.GetWindowStyle();
  });
  dialogs.answer(wxID_OK);
  load_converter_plugins(nullptr, dialogs, wpath(folder()));
  // The chooser and the closing "Done" make two dialogs; a question for the type would make a
  // third.
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(message, "Choose the file name");
  EXPECT_EQ(filter, "Lippmann files (*.tx0)|*.tx0|All files (*.*)|*.*");
  EXPECT_TRUE(style & wxFD_MULTIPLE);
  EXPECT_EQ(dialogs.asked[1].message, "Done");
  EXPECT_EQ(read_file_bytes(folder() + "a.tx0.converted"), "converted\n");
  EXPECT_EQ(read_file_bytes(folder() + "b.tx0.converted"), "converted\n");
}

TEST_F(ConverterPlugins, TheChosenTypesFailuresAreReportedPerFile) {
  add_plugin("converts", "Converter_Good.so");
  add_plugin("fails", "Converter_Bad.so");
  add_plugin("no_entry", "Converter_None.so");
  write_file_bytes(folder() + "x.dat", "raw");
  ScriptedDialogs dialogs;
  // Answers the type question. The ASSERT lines leave only this callback, not the test, so the
  // checks after the load still run.
  dialogs.answer(wxID_OK, [](wxDialog& d) {
    auto* input = dynamic_cast<wxInputDialog*>(&d);
    ASSERT_NE(input, nullptr);
    auto* list = static_cast<wxComboBox*>(input->field_control(0));
    ASSERT_EQ(list->GetCount(), 2u);  // the plug-in without entry point is left out
    // Setting the selection from code sends no event in wxWidgets, so the event a user's choice
    // would send is made by hand below.
    list->SetStringSelection("Bad");
    wxCommandEvent chosen(wxEVT_COMBOBOX, list->GetId());
    chosen.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(chosen);
  });
  // Only x.dat was written; long.dat exists in name alone. The failing plug-in replies to each
  // with a text of its own, which the messages below must carry.
  dialogs.answer_files({wxString::FromUTF8(folder() + "x.dat"), wxString::FromUTF8(folder() + "long.dat")});
  // Three messages follow the type question and the chooser: one failure for each of the two
  // files, then "Done". That makes the five dialogs counted below, at indices 0 to 4.
  dialogs.answer(wxID_OK);
  dialogs.answer(wxID_OK);
  dialogs.answer(wxID_OK);
  load_converter_plugins(nullptr, dialogs, wpath(folder()));
  ASSERT_EQ(dialogs.asked.size(), 5u);
  EXPECT_EQ(dialogs.asked[0].title, "Data converter");
  EXPECT_EQ(dialogs.asked[2].message,
            wxString::FromUTF8("Bad\r\nFile: x.dat\r\n\r\nUnknown format: " + folder() + "x.dat"));
  // The text for long.dat is 999 letters x, checking that a long reply reaches the message.
  EXPECT_EQ(dialogs.asked[3].message, "Bad\r\nFile: long.dat\r\n\r\n" + wxString('x', 999));
  // "Done" closes the conversion even when every file failed; the failures are told only by the
  // messages before it.
  EXPECT_EQ(dialogs.asked[4].message, "Done");
  EXPECT_FALSE(fs::exists(folder() + "x.dat.converted"));
}

using FileOperations = ScratchProgram;

TEST_F(FileOperations, ChosenFilesGiveAResultThatLoadsBackAndFailuresKeepTheDialog) {
  const std::string survey = testsupport::data_path("code/ert/run/tiny_survey.data");
  ErtDataset second;
  ASSERT_TRUE(read_dataset_file(second, wpath(survey)));
  // One value in every cell makes the expected ratio at the end of the test depend on the first
  // file alone.
  second.mesh.conductivity.fill(0.04);
  ASSERT_TRUE(write_dataset_file(second, wpath(folder() + "second.data")));
  write_file_bytes(folder() + "broken.data", "nothing\n");

  ScriptedDialogs dialogs;
  wxErtFileOperation dialog(nullptr, dialogs, settings);
  dialogs.answer(wxID_OK);
  dialog.run_operation();  // nothing chosen yet
  EXPECT_EQ(dialogs.asked.back().message, "Error: a parameter is missing");

  dialogs.answer_file(wxString::FromUTF8(survey));
  dialog.choose_file(wxErtFileOperation::kFile1);
  dialogs.answer_file(wxString::FromUTF8(folder() + "broken.data"));
  dialog.choose_file(wxErtFileOperation::kFile2);
  dialogs.answer_file(wxString::FromUTF8(folder() + "out.data"));
  dialog.choose_file(wxErtFileOperation::kOutput);
  // The label shows the bare file name, the tooltip the whole path.
  EXPECT_EQ(dialog.file_texts[wxErtFileOperation::kFile2]->GetLabel(), "broken.data");
  EXPECT_EQ(dialog.file_texts[wxErtFileOperation::kFile2]->GetToolTipText(),
            wxString::FromUTF8(folder() + "broken.data"));
  dialogs.answer(wxID_OK);
  // The first file loads and the second does not, so the operation stops with the second's name
  // and before any output is written.
  dialog.run_operation();
  EXPECT_EQ(dialogs.asked.back().message, "Error loading the file: broken.data");
  EXPECT_FALSE(fs::exists(folder() + "out.data"));
  // A failed run keeps the paths already chosen, so below only the second file is chosen again
  // before the next run.
  EXPECT_EQ(dialog.paths[wxErtFileOperation::kFile1].view(), wpath(survey).view());

  dialogs.answer_file(wxString::FromUTF8(folder() + "second.data"));
  dialog.choose_file(wxErtFileOperation::kFile2);
  dialog.operation->SetSelection(2);
  // The count is taken before the run because success is told by the absence of a new message.
  const size_t asked = dialogs.asked.size();
  dialog.run_operation();
  EXPECT_EQ(dialogs.asked.size(), asked);  // no message: the dialog ended with OK
  ErtDataset result, first;
  ASSERT_TRUE(read_dataset_file(result, wpath(folder() + "out.data")));
  ASSERT_TRUE(read_dataset_file(first, wpath(survey)));
  // The count is unsigned: with fewer than two names the subtraction below would wrap round to a
  // huge index.
  ASSERT_GE(result.mesh.entity_names.count, 2u);
  // The operation's values are expected in the last column but one: with 5 names, base is 3.
  const uint64_t base = result.mesh.entity_names.count - 2;
  EXPECT_EQ(result.mesh.entity_names.data[base].view(), u"Conductivity_Operation");
  // Operation 2 gives the second file's value as a percentage of the first's. If the first cell
  // held 0.01, the result would be 0.04 / 0.01 * 100 = 400.
  EXPECT_NEAR(result.mesh.entity_values.at(0, base), 0.04 / first.mesh.conductivity.data[0] * 100, 1e-6);
}

// A watched folder beside the scratch program.
class BatchProcessing : public ScratchProgram {
 protected:
  std::string watched() const { return folder() + "watched/"; }
  void SetUp() override {
    ScratchProgram::SetUp();
    fs::create_directories(watched());
  }
  // A data file whose last change lies well in the past.
  void drop_survey(const std::string& name) const {
    fs::copy_file(testsupport::data_path("code/ert/run/tiny_survey.data"), watched() + name);
    // The copy is a new file with the present time, so its time is set back after copying.
    fs::last_write_time(watched() + name, fs::file_time_type::clock::now() - std::chrono::seconds(30));
  }
  // The log's messages without their time stamps, in the order written. A missing log gives an
  // empty list, and a last line without its line end is left out.
  std::vector<std::string> log_messages() const {
    std::vector<std::string> messages;
    const std::string log = fs::exists(watched() + "Log.txt") ? read_file_bytes(watched() + "Log.txt") : "";
    size_t at = 0;
    while (at < log.size()) {
      const size_t end = log.find("\r\n", at);
      if (end == std::string::npos) break;
      // The stamp with its brackets and blank is 22 characters. For a first line holding "Done",
      // at is 0 and end is 26, so 26 - 0 - 22 = 4 characters are kept.
      messages.push_back(log.substr(at + 22, end - at - 22));  // after "[YYYY/MM/DD hh:mm:ss] "
      at = end + 2;
    }
    return messages;
  }
  // Must be called before the dialog is built: the dialog then starts with its folder known and
  // "Run" enabled.
  void store_folder() {
    set_json_member_text(settings, w(setting_batch_folder.key), wpath(watched()), true);
  }
};

TEST_F(BatchProcessing, FolderChoiceRunPauseAndASystemCloseActingAsPause) {
  int runs = 0;
  ScriptedDialogs dialogs;
  wxErtBatchProcessing dialog(
      nullptr, dialogs,
      [&](ErtDataset&, const WString&) {
        ++runs;
        return BatchRunOutcome::results;
      },
      settings);
  EXPECT_FALSE(dialog.run_button->IsEnabled());
  // Chosen without a trailing slash; the settings must hold the folder with one, as the comparison
  // with watched() shows.
  dialogs.answer_file(wxString::FromUTF8(folder() + "watched"));
  dialog.on_choose_output_folder();
  EXPECT_TRUE(dialog.run_button->IsEnabled());
  EXPECT_EQ(batch_folder_from_settings(settings).view(), wpath(watched()).view());

  drop_survey("s1.data");
  dialog.on_run();
  EXPECT_EQ(dialog.run_button->GetLabel(), "Pause");
  EXPECT_FALSE(dialog.browse_button->IsEnabled());
  EXPECT_FALSE(dialog.close_button->IsEnabled());
  // The first scan comes one second after "Run"; once a scan has ended the timer waits ten
  // seconds.
  EXPECT_EQ(dialog.timer.GetInterval(), 1000);
  ASSERT_TRUE(pump_events_until([&] { return runs == 1 && dialog.timer.IsRunning(); }, 10000));
  EXPECT_EQ(dialog.timer.GetInterval(), 10000);
  EXPECT_EQ(log_messages(), (std::vector<std::string>{"Monitoring the folder " + watched(),
                                                      "Found the file " + watched() + "s1.data", "Done"}));

  // The system's close request pauses; the dialog stays.
  wxCloseEvent close(wxEVT_CLOSE_WINDOW, dialog.GetId());
  // A veto counts only on an event that allows one, and the veto is what keeps the dialog open.
  close.SetCanVeto(true);
  dialog.GetEventHandler()->ProcessEvent(close);
  EXPECT_TRUE(close.GetVeto());
  EXPECT_FALSE(dialog.timer.IsRunning());
  EXPECT_EQ(dialog.run_button->GetLabel(), "Run");
  EXPECT_TRUE(dialog.close_button->IsEnabled());
  EXPECT_EQ(log_messages().back(), "Stopped!");
  EXPECT_NE(dialog.status_area->GetValue().Find("] Stopped!"), wxNOT_FOUND);

  dialog.on_run();
  EXPECT_EQ(dialog.timer.GetInterval(), 1000);
  // The same method starts and pauses: called while the timer runs, it stops the monitoring and
  // logs "Stopped!".
  dialog.on_run();
  EXPECT_EQ(log_messages().back(), "Stopped!");

  dialogs.answer(wxID_NO);
  dialog.on_stop();
  EXPECT_EQ(dialogs.asked.back().message, "Are You sure?");
  EXPECT_FALSE(dialog.timer.IsRunning());
  dialogs.answer(wxID_YES);
  dialog.on_stop();
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
}

TEST_F(BatchProcessing, ADroppedSurveyIsInvertedByTheSolverIntoItsResultsFolder) {
  store_folder();
  drop_survey("survey1.data");
  write_file_bytes(watched() + "junk.data", "no survey here\n");
  // Set back by the same 30 seconds as the survey, so that its content alone, not its age, makes
  // it fail.
  fs::last_write_time(watched() + "junk.data", fs::file_time_type::clock::now() - std::chrono::seconds(30));
  fs::create_directories(watched() + "sub");
  // Both this file and notes.txt hold a valid survey; only the subfolder and the extension can
  // keep them from being taken.
  drop_survey("sub/nested.data");
  drop_survey("notes.txt");
  ScriptedDialogs dialogs;
  // Holds dialogs by reference, which is why dialogs is declared before the dialog that keeps the
  // runner.
  const BatchRunner runner = [&dialogs](ErtDataset& data, const WString& results_folder) {
    return run_batch_file_with_driver(dialogs, data, results_folder, 1);
  };
  wxErtBatchProcessing dialog(nullptr, dialogs, runner, settings);
  EXPECT_TRUE(dialog.run_button->IsEnabled());
  dialog.on_run();
  ASSERT_TRUE(pump_events_until(
      [&] {
        const std::vector<std::string> m = log_messages();
        // A message beginning "Error: No" ends the wait early, so a failed run shows in the checks
        // below instead of using up the four minutes. The junk file's "Error: Can not load"
        // matches neither case, so the wait goes on past it.
        return !m.empty() && (m.back() == "Done" || m.back().rfind("Error: No", 0) == 0) && dialog.timer.IsRunning();
      },
      240000));
  const std::vector<std::string> messages = log_messages();
  auto has = [&](const std::string& m) { return std::find(messages.begin(), messages.end(), m) != messages.end(); };
  EXPECT_TRUE(has("Found the file " + watched() + "junk.data"));
  EXPECT_TRUE(has("Error: Can not load the file " + watched() + "junk.data"));
  EXPECT_TRUE(has("Found the file " + watched() + "survey1.data"));
  EXPECT_EQ(messages.back(), "Done");
  const std::string results = watched() + "Results/survey1/";
  EXPECT_TRUE(fs::exists(results + "In/survey1.data"));
  ErtDataset out;
  ASSERT_TRUE(read_dataset_file(out, wpath(results + "Out/survey1.data")));
  EXPECT_GT(out.mesh.conductivity.count, 0u);
  int run_folders = 0;
  for (const auto& e : fs::directory_iterator(results)) {
    const std::string name = e.path().filename().string();
    // The length test comes first because substr would throw for a name shorter than four
    // characters, such as "In".
    if (e.is_directory() && name.size() > 4 && name.substr(name.size() - 4) == "_INV") ++run_folders;
  }
  EXPECT_EQ(run_folders, 1);
  EXPECT_TRUE(fs::exists(watched() + "junk.data"));
  EXPECT_TRUE(fs::exists(watched() + "sub/nested.data"));
  EXPECT_TRUE(fs::exists(watched() + "notes.txt"));
  EXPECT_FALSE(fs::exists(watched() + "Results/nested"));

  // The unloadable file is tried again at the next scan.
  const size_t before = log_messages().size();
  // Scans at once instead of waiting ten seconds for the timer.
  dialog.process_folder();
  const std::vector<std::string> again = log_messages();
  // Exactly two new lines, "Found the file" and the error, both for junk.data: survey1.data is not
  // taken a second time.
  ASSERT_EQ(again.size(), before + 2);
  EXPECT_EQ(again[before + 1], "Error: Can not load the file " + watched() + "junk.data");
  // The timer is still running, so this call pauses, and no scan can start while the test ends.
  dialog.on_run();
  EXPECT_EQ(log_messages().back(), "Stopped!");
}

}  // namespace

}  // namespace root_actions_gui_test
