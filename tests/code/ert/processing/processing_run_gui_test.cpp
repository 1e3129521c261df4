// The run buttons of the processing-step windows with the real solver of
// this build on a tiny survey: the forward model and a short inversion
// start from their buttons with the settings the pages show, bring results
// back and close the window's frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <wx/button.h>
#include <wx/timer.h>

#include "code/ert/processing/ui/processing_window.h"
#include "code/ert/run/ui/progress_dialog.h"
#include "code/ert/run/run_folder.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/utf8_text.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"
#include "tests/code/ert/ert_scene_fixture.h"

namespace processing_run_gui_test {

namespace {

namespace fs = std::filesystem;

WString w8(const std::string& s) { return wstring_from_utf8(s); }

// The root's children and model views, without their views.
class ChildStandIn : public dv_GUIPanel {
 public:
  // The tag marks the panel as the holder of mesh and model; the other child types are built
  // without it.
  ChildStandIn(wxWindow* parent_window, bool holder) : dv_GUIPanel(parent_window) {
    if (holder) add_type_tag(wstring_from_utf16(tag_dv_GUIPanel_ER_MeshModel));
  }
};
class ModelStandIn : public dv_GUIPanel, public ErtModelView {
 public:
  explicit ModelStandIn(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
    add_type_tag(wstring_from_utf16(tag_dv_GUIPanel_ER_Model));
  }
  // The pointer is cast without a check, so a caller must pass a ModelNodeKey. The key is copied,
  // and null leaves the previous key as it was.
  void set_source_data(void* data) override {
    if (data != nullptr) model_key = *static_cast<ModelNodeKey*>(data);
  }
};

// Presses "Close" of the progress window once the run has ended.
class Closer {
 public:
  // The click on a run button returns only after the progress window is gone, so the test body
  // cannot press "Close" itself. A timer can, because its events are still handled while that
  // window waits.
  Closer() {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { look(); });
    timer_.Start(50);
  }
  // The timer's handler holds this object's address, so the ticking ends before the object goes.
  ~Closer() { timer_.Stop(); }
  bool seen = false;

 private:
  void look() {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* d = dynamic_cast<wxERTProgressDialog*>(w);
      if (d == nullptr || !d->IsShown()) continue;
      seen = true;
      // While the run goes on the button is disabled; this tick then does nothing and one of the
      // next ones, 50 ms apart, looks again.
      if (!d->close_button->IsEnabled()) return;
      wxCommandEvent event(wxEVT_BUTTON, d->close_button->GetId());
      // The event is sent by code, so the button is entered as its source by hand, as a real click
      // would have it.
      event.SetEventObject(d->close_button);
      d->close_button->GetEventHandler()->SafelyProcessEvent(event);
    }
  }
  wxTimer timer_;
};

class ProcessingRuns : public ErtScene {
 protected:
  void register_nodes() override {
    current_language.store(kLangEnglish);
    // Of the child types only 77 becomes the tagged holder. The choice is made here at
    // registration, since neither creating function captures anything.
    for (int type : {38, 74, 75, 76, 77}) {
      services.node_types.add(type, type == 77 ? [](wxWindow* p) -> dv_GUIPanel* { return new ChildStandIn(p, true); }
                                          : [](wxWindow* p) -> dv_GUIPanel* { return new ChildStandIn(p, false); });
    }
    services.node_types.add(kErtModelNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new ModelStandIn(p); });
    services.settings.paths.solver_program = w8(testsupport::bin_path("Brelith64"));
  }
  dv_GUIPanel_ErtRoot* tiny_project() {
    EXPECT_TRUE(read_dataset_file(data, w8(testsupport::data_path("code/ert/run/tiny_survey.data"))));
    // A homogeneous start: no question before the inversion.
    data.mesh.conductivity.fill(0.01);
    return make_root(data);
  }
  // Finds the folder a run left behind by the end of its name, or gives an empty string, which the
  // tests check before building a path from it. The first match is enough because each test has
  // its own temporary folder and makes one run.
  std::string run_folder(const std::string& suffix) {
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return entry.path().string();
    }
    return std::string();
  }
  ErtAt_Cnfg_All* window_of(dv_GUIPanel_ErtRoot* root) {
    return dynamic_cast<ErtAt_Cnfg_All*>(root->processing_slot.tool);
  }

  ErtDataset data;
  testsupport::TempDir dir;
};

TEST_F(ProcessingRuns, RunForwardModelStartsTheSolverWithThePageSettingsAndClosesTheFrame) {
  dv_GUIPanel_ErtRoot* root = tiny_project();
  ASSERT_NE(root, nullptr);
  ASSERT_NE(open_processing_step(root, kForwardModelStep), nullptr);
  ErtAt_Cnfg_All* window = window_of(root);
  ASSERT_NE(window, nullptr);
  auto* page = dynamic_cast<ErtAt_CnfgPan_ForwMod_Base*>(window->pages.data[0]);
  ASSERT_NE(page, nullptr);
  // An edit just before the click reaches the run folder's project file.
  page->max_iterations_value.set_value(3210);
  // Calculated voltages are set to -1 so that a different value afterwards shows that results were
  // read back from the run.
  root->data.quadrupoles.calc_voltage.fill(-1.0);
  ScriptedDialogs dialogs(services);
  // Answers are used in the order they are queued, so they follow the order of the dialogs: folder
  // first, completion message last.
  dialogs.answer_file(wxString::FromUTF8(dir.path().string()));  // the output folder
  dialogs.answer(wxID_OK);                                         // completion
  Closer closer;
  click(window->run_button);
  EXPECT_TRUE(closer.seen);
  const std::string folder = run_folder("_FWM");
  ASSERT_FALSE(folder.empty());
  const std::string input = testsupport::read_file_bytes(folder + "/Input.data");
  EXPECT_NE(input.find("3210"), std::string::npos);
  EXPECT_NE(root->data.quadrupoles.calc_voltage.data[0], -1.0);
  // The frame does not have to be gone when the click returns, so events are pumped until the
  // root's slot is empty.
  EXPECT_TRUE(pump_events_until([&] { return root->processing_slot.tool == nullptr; }));
}

// Here the summary comes before the folder chooser, so its answer is queued first.
TEST_F(ProcessingRuns, RunInversionStartsTheSolverAfterTheSummaryAndClosesTheFrame) {
  dv_GUIPanel_ErtRoot* root = tiny_project();
  ASSERT_NE(root, nullptr);
  ASSERT_NE(open_processing_step(root, kInversionStep), nullptr);
  ErtAt_Cnfg_All* window = window_of(root);
  ASSERT_NE(window, nullptr);
  auto* page = dynamic_cast<ErtAt_CnfgPan_Inv_Simple*>(window->pages.data[0]);
  ASSERT_NE(page, nullptr);
  // Only resistivity is inverted, with two iterations, which keeps the real run short; the same
  // values are then looked for in the settings.
  page->invert_rho_check.set_value(true);
  page->invert_ip_check.set_value(false);
  page->rho_iterations_slider.set_value(2);
  root->data.quadrupoles.calc_voltage.fill(-1.0);
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);                                         // the summary
  dialogs.answer_file(wxString::FromUTF8(dir.path().string()));  // the output folder
  dialogs.answer(wxID_OK);                                         // completion
  Closer closer;
  click(window->run_button);
  EXPECT_TRUE(closer.seen);
  EXPECT_EQ(root->data.settings.max_num_iterations_rho.value, 2);
  EXPECT_FALSE(root->data.settings.model_ip.value);
  ASSERT_FALSE(run_folder("_INV").empty());
  EXPECT_NE(root->data.quadrupoles.calc_voltage.data[0], -1.0);
  EXPECT_TRUE(pump_events_until([&] { return root->processing_slot.tool == nullptr; }));
}

TEST_F(ProcessingRuns, RunSensitivityRightAfterOpeningSendsThePageQuadrupoleList) {
  dv_GUIPanel_ErtRoot* root = tiny_project();
  ASSERT_NE(root, nullptr);
  ASSERT_NE(open_processing_step(root, kSensitivityStep), nullptr);
  ErtAt_Cnfg_All* window = window_of(root);
  ASSERT_NE(window, nullptr);
  // Nothing written yet: the list the solver would refuse.
  root->run_options.sensitivity.quad_ids.clear();
  ScriptedDialogs dialogs(services);
  dialogs.answer_file(wxString::FromUTF8(dir.path().string()));  // the output folder
  dialogs.answer(wxID_OK);                                         // completion
  Closer closer;
  click(window->run_button);
  EXPECT_TRUE(closer.seen);
  const std::string folder = run_folder("_SENS");
  ASSERT_FALSE(folder.empty());
  const std::string info = testsupport::read_file_bytes(folder + "/info.json");
  // The list emptied above has been filled again from the page by the run button, before the
  // solver input was written. The expected text also fixes the line ends and tabs of the JSON
  // file.
  EXPECT_NE(info.find("\"Sensitivity_Quad_ID\": [\r\n\t1\r\n\t]"), std::string::npos) << info;
  // The sensitivities were brought back into the project's mesh, not only written to the run
  // folder.
  EXPECT_GT(root->data.mesh.sensitivity.count, 0u);
  EXPECT_TRUE(pump_events_until([&] { return root->processing_slot.tool == nullptr; }));
}

}  // namespace

}  // namespace processing_run_gui_test
