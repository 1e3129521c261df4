// Solver runs from an ERT project root: the real solver of this build on a
// tiny survey (forward model with and without mesh, sensitivity, a short
// inversion with its charts, an abort), and a stand-in program for the
// failure roads. The progress window's modal loop runs for real; its
// buttons are pressed by posted events, message boxes and questions are
// answered by the scripted dialog service.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/stattext.h>

#include <vtkAxis.h>
#include <vtkChartXY.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkStringArray.h>
#include <vtkTable.h>
#include <vtkWindowToImageFilter.h>

#include "code/ert/data_in/ui/ert_data_dialogs.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/run/ui/convergence_charts.h"
#include "code/ert/run/ui/progress_dialog.h"
#include "code/ert/run/ui/run_driver.h"
#include "code/i18n/type_tags.h"
#include "code/wxvtkpanel/settings/recent_files.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "core/path.h"
#include "core/utf8_text.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/scripted_dialogs.h"
#include "gui_support/test_services.h"
#include "support/test_support.h"

namespace run_driver_gui_test {

namespace {

namespace fs = std::filesystem;

WString w8(const std::string& s) { return wstring_from_utf8(s); }
std::string u8(const WString& s) { return to_wx_string(copy_wstring(s)).utf8_string(); }

// Stands in for the root's child node types; the mesh-and-model holder and
// the model views carry their tags so the model views can be made.
class ChildStandIn : public dv_GUIPanel {
 public:
  ChildStandIn(wxWindow* parent_window, bool holder) : dv_GUIPanel(parent_window) {
    if (holder) add_type_tag(wstring_from_utf16(tag_dv_GUIPanel_ER_MeshModel));
  }
};
class ModelStandIn : public dv_GUIPanel, public ErtModelView {
 public:
  explicit ModelStandIn(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
    add_type_tag(wstring_from_utf16(tag_dv_GUIPanel_ER_Model));
  }
  void set_source_data(void* data) override {
    if (data != nullptr) model_key = *static_cast<ModelNodeKey*>(data);
  }
};
const int kChildTypes[] = {38, 74, 75, 76, 77};

// What the watcher saw of the progress window when "Close" came on.
struct Seen {
  bool found = false;
  bool close_enabled_while_running = false;
  std::string message, status, abort_label;
  uint64_t history_rows = 0, data_rows = 0;
  int64_t run_kind = -1;
  long bar_pixels = 0, data_pixels = 0, first_colour_pixels = 0;
  int64_t bar_labels = 0, table_rows = 0;
  std::string value_title, position_title, first_label;
};

// The first colour of the bars' series: the bars of the first trials.
constexpr unsigned char kFirstBarColour[3] = {141, 211, 199};

// Pixels of a chart window that differ from its corner pixel, or (with
// colour) that have that colour.
long drawn_pixels(wxVTKRenderWindowInteractor* window, const unsigned char* colour = nullptr) {
  vtkNew<vtkWindowToImageFilter> capture;
  capture->SetInput(window->GetRenderWindow());
  capture->ReadFrontBufferOff();
  capture->Update();
  vtkImageData* image = capture->GetOutput();
  int dims[3];
  image->GetDimensions(dims);
  auto* p = static_cast<unsigned char*>(image->GetScalarPointer());
  const int n = image->GetNumberOfScalarComponents();
  const unsigned char* wanted = colour != nullptr ? colour : p;
  long count = 0;
  for (int i = 0; i < dims[0] * dims[1]; ++i) {
    bool differs = false;
    for (int c = 0; c < 3; ++c) differs = differs || p[i * n + c] != wanted[c];
    if (differs != (colour != nullptr)) ++count;
  }
  return count;
}

long pixels_of_colour(const wxImage& image, const unsigned char* colour) {
  long count = 0;
  const unsigned char* p = image.GetData();
  for (long i = 0; i < static_cast<long>(image.GetWidth()) * image.GetHeight(); ++i) {
    if (p[3 * i] == colour[0] && p[3 * i + 1] == colour[1] && p[3 * i + 2] == colour[2]) ++count;
  }
  return count;
}

wxERTProgressDialog* open_progress_dialog() {
  for (wxWindow* w : wxTopLevelWindows) {
    if (auto* d = dynamic_cast<wxERTProgressDialog*>(w); d != nullptr && d->IsShown()) return d;
  }
  return nullptr;
}

// A click, handled at once: a queued event waits for the loop to go idle,
// which a busy progress window may hold off until the run has ended.
void press(wxButton* button) {
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->GetEventHandler()->SafelyProcessEvent(event);
}

// Watches for the progress window while the driver waits in its modal
// loop: presses "Abort" first when asked, records what it shows and presses
// "Close" once that is enabled.
class Watcher {
 public:
  explicit Watcher(bool abort) : abort_(abort) {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { look(); });
    timer_.Start(50);
  }
  ~Watcher() { timer_.Stop(); }
  Seen seen;

 private:
  void look() {
    wxERTProgressDialog* d = open_progress_dialog();
    if (d == nullptr) return;
    seen.found = true;
    if (d->poll_timer.IsRunning() && d->close_button->IsEnabled()) seen.close_enabled_while_running = true;
    if (abort_ && !aborted_ && d->abort_button->IsEnabled()) {
      aborted_ = true;
      press(d->abort_button);
      return;
    }
    if (!d->close_button->IsEnabled() || closing_) return;
    closing_ = true;
    seen.message = d->message_text->GetLabel().utf8_string();
    seen.status = d->status_text->GetLabel().utf8_string();
    seen.abort_label = d->abort_button->GetLabel().utf8_string();
    seen.history_rows = d->progress.trial_history.rows;
    seen.data_rows = d->progress.data_pairs.rows;
    seen.run_kind = d->run_kind;
    if (d->charts) {
      seen.bar_pixels = drawn_pixels(d->charts->rms_chart_window);
      seen.data_pixels = drawn_pixels(d->charts->data_chart_window);
      seen.first_colour_pixels = drawn_pixels(d->charts->rms_chart_window, kFirstBarColour);
      ConvergenceCharts& charts = *d->charts;
      seen.bar_labels = charts.bar_labels->GetNumberOfValues();
      seen.table_rows = charts.residual_table->GetNumberOfRows();
      seen.value_title = charts.rms_chart->GetAxis(vtkAxis::BOTTOM)->GetTitle();
      seen.position_title = charts.rms_chart->GetAxis(vtkAxis::LEFT)->GetTitle();
      if (seen.bar_labels > 0) seen.first_label = charts.bar_labels->GetValue(0);
    }
    press(d->close_button);
  }
  bool abort_;
  bool aborted_ = false;
  bool closing_ = false;
  wxTimer timer_;
};

struct Stamps {
  uint32_t mesh, electrodes, quadrupoles, grid;
  explicit Stamps(const dv_GUIPanel_ErtRoot& r)
      : mesh(r.data.mesh_stamp), electrodes(r.data.electrode_stamp), quadrupoles(r.data.quadrupole_stamp),
        grid(r.grid_stamp) {}
};
bool newer(uint32_t after, uint32_t before) { return static_cast<int32_t>(after - before) > 0; }

class RunDriver : public OffscreenSceneTest {
 protected:
  void SetUp() override {
    register_ert_root_node(services.node_types);
    register_ert_root_tools(services.tools);
    for (int type : kChildTypes) {
      services.node_types.add(type, type == 77 ? [](wxWindow* p) -> dv_GUIPanel* { return new ChildStandIn(p, true); }
                                          : [](wxWindow* p) -> dv_GUIPanel* { return new ChildStandIn(p, false); });
    }
    services.node_types.add(kErtModelNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new ModelStandIn(p); });
    open_offscreen_scene(64);
    services.settings.paths.solver_program = w8(testsupport::bin_path("Brelith64"));
    unsetenv("BRELITH_STAND_IN");
  }
  void TearDown() override {
    unsetenv("BRELITH_STAND_IN");
    close_scene();
  }

  // A root holding the tiny survey (8 electrodes, 12 measurements, a mesh of
  // 24 x 10 x 10 nodes), its working folder in the test's folder.
  dv_GUIPanel_ErtRoot* make_root(bool with_mesh = true) {
    ErtDataset data;
    EXPECT_TRUE(read_dataset_file(data, w8(testsupport::data_path("code/ert/run/tiny_survey.data"))));
    if (!with_mesh) data.mesh.clear();
    EXPECT_EQ(data.mesh.node_count_x, with_mesh ? 26u : 0u);  // 24 inner nodes and the border
    auto* node = add(kErtRootNodeType, nullptr, &data);
    auto* root = dynamic_cast<dv_GUIPanel_ErtRoot*>(node);
    if (root == nullptr) return nullptr;
    pump_events_until([&] { return !root->update_timer.IsRunning(); });
    root->output_folder = w8(dir.path().string() + "/");
    root->run_options.sensitivity.quad_ids.push_back(0);
    return root;
  }
  // The one run folder made in the test's folder.
  std::string run_folder(const std::string& suffix) {
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return entry.path().string() + "/";
      }
    }
    return std::string();
  }
  bool run(RunRequest& request, Seen& seen, bool abort = false) {
    Watcher watcher(abort);
    const bool result = request.run_solver(dialogs);
    seen = watcher.seen;
    return result;
  }

  testsupport::TempDir dir;
  ScriptedDialogs dialogs{services};
};

TEST_F(RunDriver, ForwardModelWithAndWithoutMeshBringsCalculatedDataBack) {
  for (bool with_mesh : {true, false}) {
    SCOPED_TRACE(with_mesh ? "with mesh" : "without mesh");
    dv_GUIPanel_ErtRoot* root = make_root(with_mesh);
    ASSERT_NE(root, nullptr);
    const double v0 = root->data.quadrupoles.voltage.data[0];
    const uint64_t nx = root->data.mesh.node_count_x;
    root->data.quadrupoles.calc_voltage.fill(-1.0);
    const Stamps before(*root);
    dialogs.answer(wxID_OK);  // "Process completed !"
    RunRequest request = run_request_for(*root, forward_model);
    Seen seen;
    ASSERT_TRUE(run(request, seen));
    ASSERT_TRUE(seen.found);
    EXPECT_FALSE(seen.close_enabled_while_running);
    EXPECT_TRUE(request.results_applied());
    const std::string folder = run_folder("_FWM");
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(u8(request.output_folder), folder);
    for (const char* f : {"Input.data", "info.json", "Script.txt", "Output.data", "ProcessingLog.txt"}) {
      EXPECT_TRUE(fs::exists(folder + f)) << f;
    }
    EXPECT_EQ(seen.message, "Results in: " + folder);
    EXPECT_EQ(seen.status.rfind("Electrodes Done: ", 0), 0u) << seen.status;
    ASSERT_FALSE(dialogs.asked.empty());
    EXPECT_EQ(dialogs.asked.back().message.utf8_string().rfind("Process completed !\r\n[ ", 0), 0u);
    // The run itself went through the dialog service, which let it run.
    ASSERT_EQ(dialogs.ran.size(), 1u);
    EXPECT_EQ(dialogs.ran[0].title, "Progress");
    const QuadrupoleTable& q = root->data.quadrupoles;
    EXPECT_EQ(q.voltage.data[0], v0);  // measured data stay
    for (uint64_t i = 0; i < q.count; ++i) EXPECT_NE(q.calc_voltage.data[i], -1.0) << i;
    EXPECT_EQ(q.calc_voltage_weight.data[0], 0.0);
    EXPECT_EQ(root->data.mesh.node_count_x, nx);  // a forward model brings no mesh back
    EXPECT_TRUE(newer(root->data.mesh_stamp, before.mesh));
    EXPECT_TRUE(newer(root->data.quadrupole_stamp, before.quadrupoles));
    EXPECT_EQ(root->data.electrode_stamp, before.electrodes);
    fs::remove_all(folder);
    dialogs.asked.clear();
    dialogs.ran.clear();
  }
}

TEST_F(RunDriver, SensitivityBringsTheMeshWithItsSensitivityAndRenewsElectrodeAndGridStamps) {
  dv_GUIPanel_ErtRoot* root = make_root();
  ASSERT_NE(root, nullptr);
  const Stamps before(*root);
  dialogs.answer(wxID_OK);
  RunRequest request = run_request_for(*root, sensitivity);
  Seen seen;
  ASSERT_TRUE(run(request, seen));
  EXPECT_TRUE(request.results_applied());
  const std::string folder = run_folder("_SENS");
  const std::string script = testsupport::read_file_bytes(folder + "Script.txt");
  EXPECT_NE(script.find("GENERATESENSITIVITY \"" + folder + "info.json\"\r\n"), std::string::npos);
  EXPECT_EQ(root->data.mesh.node_count_x, 26u);
  EXPECT_EQ(root->data.mesh.sensitivity.count, root->data.mesh.conductivity.count);
  EXPECT_TRUE(root->find_model_node(kModelSensitivity, 0));
  EXPECT_TRUE(newer(root->data.mesh_stamp, before.mesh));
  EXPECT_TRUE(newer(root->data.electrode_stamp, root->data.mesh_stamp));
  EXPECT_TRUE(newer(root->grid_stamp, root->data.electrode_stamp));
}

TEST_F(RunDriver, InversionDrawsChartsAndLeavesOneCombinedImagePerTrial) {
  dv_GUIPanel_ErtRoot* root = make_root();
  ASSERT_NE(root, nullptr);
  root->data.settings.max_num_iterations_rho.store(2);
  const Stamps before(*root);
  dialogs.answer(wxID_OK);
  RunRequest request = run_request_for(*root, inversion);
  Seen seen;
  ASSERT_TRUE(run(request, seen));
  EXPECT_TRUE(request.results_applied());
  EXPECT_EQ(seen.run_kind, 2);
  EXPECT_GT(seen.history_rows, 1u);
  EXPECT_EQ(seen.data_rows, 12u);
  EXPECT_GT(seen.bar_pixels, 0);
  EXPECT_GT(seen.data_pixels, 0);
  // One bar per trial; labels for every planned trial (15 iterations of the
  // default pattern for IP) and every trial received.
  EXPECT_EQ(seen.table_rows, static_cast<int64_t>(seen.history_rows));
  EXPECT_EQ(seen.bar_labels, 48);
  EXPECT_EQ(seen.first_label.rfind("Iteration= 1\r\nTrial= 1\r\nRoughness= 10\r\nResidual= ", 0), 0u) << seen.first_label;
  EXPECT_EQ(seen.value_title, "Log10 Data Residual");
  EXPECT_EQ(seen.position_title, "Global Iteration");
  EXPECT_TRUE(newer(root->data.quadrupole_stamp, before.quadrupoles));
  EXPECT_TRUE(newer(root->grid_stamp, before.grid));
  const std::string folder = run_folder("_INV");
  // One side-by-side image per trial, twice as wide as a chart window.
  int combined = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find("Histogram"), std::string::npos) << name;
    if (name.rfind("RES Iter ", 0) != 0) continue;
    ++combined;
    wxImage image;
    ASSERT_TRUE(image.LoadFile(entry.path().string(), wxBITMAP_TYPE_PNG)) << name;
    EXPECT_GE(image.GetWidth(), 2 * 400) << name;
    EXPECT_EQ(image.GetWidth() % 2, 0) << name;
  }
  EXPECT_EQ(combined, static_cast<int>(seen.history_rows));
  EXPECT_TRUE(fs::exists(folder + "RES Iter 1 Trial 1.png"));
}

// With one trial per iteration the chart holds one series: its bars keep
// the series' first colour, on screen and in the saved picture.
TEST_F(RunDriver, OneTrialPerIterationDrawsItsBarsInTheFirstSeriesColour) {
  dv_GUIPanel_ErtRoot* root = make_root();
  ASSERT_NE(root, nullptr);
  root->data.settings.max_num_iterations_rho.store(1);
  root->data.settings.max_num_iterations_ip.store(1);
  dialogs.answer(wxID_OK);
  RunRequest request = run_request_for(*root, inversion);
  Seen seen;
  ASSERT_TRUE(run(request, seen));
  EXPECT_GT(seen.history_rows, 0u);
  EXPECT_GT(seen.first_colour_pixels, 100);
  wxImage image;
  ASSERT_TRUE(image.LoadFile(run_folder("_INV") + "RES Iter 1 Trial 1.png", wxBITMAP_TYPE_PNG));
  EXPECT_GT(pixels_of_colour(image, kFirstBarColour), 100);
}

TEST_F(RunDriver, AbortWithTheRealSolverEndsTheRunAndChangesNoData) {
  dv_GUIPanel_ErtRoot* root = make_root();
  ASSERT_NE(root, nullptr);
  // A long run: the solver looks for the abort file every few seconds.
  root->data.settings.max_num_iterations_rho.store(200);
  root->data.settings.max_internal_pcg_rho.store(400);
  root->data.settings.inv_pcg_tolerance_rho.store(1e-14);
  root->data.quadrupoles.calc_voltage.fill(-1.0);
  const Stamps before(*root);
  dialogs.answer(wxID_OK);
  RunRequest request = run_request_for(*root, inversion);
  Seen seen;
  ASSERT_TRUE(run(request, seen, true));
  EXPECT_EQ(seen.abort_label, "Wait...");
  EXPECT_EQ(request.outcome, RunResultOutcome::unreadable);  // nothing was read
  EXPECT_EQ(root->data.quadrupoles.calc_voltage.data[0], -1.0);
  EXPECT_EQ(root->data.mesh_stamp, before.mesh);
  EXPECT_TRUE(newer(root->data.quadrupole_stamp, before.quadrupoles));  // the views still refresh
  EXPECT_FALSE(fs::exists(run_folder("_INV") + "Abort.txt"));
  const std::string log = testsupport::read_file_bytes(run_folder("_INV") + "ProcessingLog.txt");
  EXPECT_NE(log.find("Aborted"), std::string::npos);  // the solver took it
  EXPECT_FALSE(fs::exists(run_folder("_INV") + "Output.data"));
}

TEST_F(RunDriver, FailureRoadsOfAStandInSolverLeaveTheDataUnchanged) {
  testsupport::TempDir other;
  {  // A result of another mesh size.
    ErtDataset data;
    ASSERT_TRUE(read_dataset_file(data, w8(testsupport::data_path("code/ert/run/tiny_survey.data"))));
    ErtProjectData project;
    install_dataset(project, data, [] { return 1; });
    project.mesh.node_count_x = 0;  // written without mesh: read back with none
    ASSERT_TRUE(write_project_data_file(project, w8(other.file("no_mesh.data"))));
  }
  const std::string not_executable = other.file("not_executable");
  testsupport::write_file_bytes(not_executable, "#!/bin/sh\nexit 0\n");
  struct Case {
    const char* what;
    std::string program;
    std::string mode;
    uint64_t run_mode;
    bool close_when_finished;
    bool abort;
    RunResultOutcome outcome;
    std::string told;  // start of the last message box ("" when none expected after completion)
  };
  const std::string stand_in = testsupport::bin_path("stand_in_solver");
  const Case cases[] = {
      {"exit 1 without a result", stand_in, "exit1", forward_model, false, false, RunResultOutcome::unreadable,
       "The run gave no results"},
      {"a result with another mesh", stand_in, "copy:" + other.file("no_mesh.data"), inversion, false, false,
       RunResultOutcome::mesh_mismatch, "The mesh of the results differs"},
      {"a data line larger than the pipe, then exit", stand_in, "bigidp", forward_model, false, false,
       RunResultOutcome::unreadable, "The run gave no results"},
      {"abort with close when finished", stand_in, "wait_abort", inversion, true, true,
       RunResultOutcome::unreadable, "The run gave no results"},
      {"a file that cannot be executed", not_executable, "", forward_model, false, false,
       RunResultOutcome::unreadable, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dv_GUIPanel_ErtRoot* root = make_root();
    ASSERT_NE(root, nullptr);
    root->data.quadrupoles.calc_voltage.fill(-1.0);
    const uint64_t nx = root->data.mesh.node_count_x, electrodes = root->data.electrodes.count;
    const Stamps before(*root);
    services.settings.paths.solver_program = w8(c.program);
    setenv("BRELITH_STAND_IN", c.mode.c_str(), 1);
    dialogs.asked.clear();
    if (!c.told.empty()) {
      if (!c.close_when_finished) dialogs.answer(wxID_OK);  // the completion
      dialogs.answer(wxID_OK);                              // what the driver tells
    }
    RunRequest request = run_request_for(*root, c.run_mode);
    request.close_when_finished = c.close_when_finished;
    Seen seen;
    if (c.close_when_finished) {
      Watcher watcher(true);  // presses "Abort"; the window ends by itself
      ASSERT_TRUE(request.run_solver(dialogs));
      seen = watcher.seen;
    } else {
      ASSERT_TRUE(run(request, seen, c.abort));
    }
    EXPECT_EQ(request.outcome, c.outcome);
    EXPECT_EQ(root->data.quadrupoles.calc_voltage.data[0], -1.0);
    EXPECT_EQ(root->data.mesh.node_count_x, nx);
    EXPECT_EQ(root->data.electrodes.count, electrodes);
    EXPECT_EQ(root->data.mesh_stamp, before.mesh);
    if (c.told.empty()) {
      // The start failed: "Close" (wxID_CANCEL) and the program named.
      EXPECT_NE(seen.message.find("not_executable"), std::string::npos) << seen.message;
      EXPECT_TRUE(dialogs.asked.empty());
    } else {
      ASSERT_FALSE(dialogs.asked.empty());
      EXPECT_EQ(dialogs.asked.back().message.utf8_string().rfind(c.told, 0), 0u)
          << dialogs.asked.back().message.utf8_string();
    }
    if (c.mode == "bigidp") {
      EXPECT_EQ(seen.data_rows, 20000u);  // the whole line, and the rest after it
      EXPECT_EQ(seen.message.rfind("Results in: ", 0), 0u);
      EXPECT_EQ(seen.status, "Electrodes Done: 1");
    }
    fs::remove_all(run_folder(c.run_mode == inversion ? "_INV" : "_FWM"));
    pump_events_until([&] { return !root->update_timer.IsRunning(); });
  }
}

TEST_F(RunDriver, FolderPathsTheScriptCannotCarryAreRefusedBeforeAnythingIsWritten) {
  dv_GUIPanel_ErtRoot* root = make_root();
  ASSERT_NE(root, nullptr);
  root->output_folder = w8(dir.path().string() + "/o'brien/");
  dialogs.answer(wxID_OK);
  RunRequest request = run_request_for(*root, forward_model);
  EXPECT_FALSE(request.run_solver(dialogs));
  EXPECT_FALSE(fs::exists(dir.path() / "o'brien"));
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].message.utf8_string().rfind("A solver run cannot use this folder", 0), 0u);
  // A missing solver program: false, nothing written, nothing said.
  request.solver_program = w8(dir.file("missing"));
  root->output_folder = w8(dir.path().string() + "/runs/");
  EXPECT_FALSE(request.run_solver(dialogs));
  EXPECT_FALSE(fs::exists(dir.path() / "runs"));
  EXPECT_EQ(dialogs.asked.size(), 1u);
}

TEST_F(RunDriver, ProcessingStepMakesAForwardModelRealOnlyWhenResultsArrived) {
  struct Case {
    const char* what;
    const char* stand_in_mode;  // null: the real solver
    bool results;
  };
  const Case cases[] = {{"real solver", nullptr, true}, {"a run without results", "exit1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dv_GUIPanel_ErtRoot* root = make_root();
    ASSERT_NE(root, nullptr);
    const double v0 = root->data.quadrupoles.voltage.data[0];
    if (c.stand_in_mode != nullptr) {
      services.settings.paths.solver_program = w8(testsupport::bin_path("stand_in_solver"));
      setenv("BRELITH_STAND_IN", c.stand_in_mode, 1);
    }
    dialogs.asked.clear();
    dialogs.answer(wxID_OK);  // completion
    if (c.results) {
      dialogs.answer(wxID_CANCEL);  // no noise
      dialogs.answer(wxID_OK);      // make real, delete mesh (ticked)
    } else {
      dialogs.answer(wxID_OK);  // "The run gave no results"
    }
    dialogs.answer(wxID_CANCEL);  // no save
    dialogs.answer(wxID_CANCEL);  // no clean-up
    Watcher watcher(false);
    run_processing_step(root, forward_model, nullptr);
    EXPECT_EQ(dialogs.unexpected, 0);
    EXPECT_EQ(dialogs.asked.size(), c.results ? 5u : 4u);
    const QuadrupoleTable& q = root->data.quadrupoles;
    if (c.results) {
      EXPECT_NE(q.voltage.data[0], v0);  // the calculated data became the data
      EXPECT_EQ(q.calc_voltage.data[0], 0.0);
      EXPECT_EQ(root->data.mesh.node_count_x, 0u);
      EXPECT_TRUE(newer(root->grid_stamp, root->data.mesh_stamp));
    } else {
      EXPECT_EQ(q.voltage.data[0], v0);
      EXPECT_EQ(root->data.mesh.node_count_x, 26u);
    }
    services.settings.paths.solver_program = w8(testsupport::bin_path("Brelith64"));
    unsetenv("BRELITH_STAND_IN");
    pump_events_until([&] { return !root->update_timer.IsRunning(); });
  }
}

// The save dialog proposes the run folder: a project saved there outlives
// "All files and folder", which takes everything else (the folder itself
// goes only when nothing of the user's is in it).
TEST_F(RunDriver, AllFilesAndFolderKeepsTheProjectSavedIntoTheRunFolder) {
  dv_GUIPanel_ErtRoot* root = make_root();
  ASSERT_NE(root, nullptr);
  root->run_options.invert_rho = true;
  root->data.settings.max_num_iterations_rho.store(1);
  std::string folder, saved;
  // The run folder exists once the run completes: the answers after the
  // completion are queued from there.
  dialogs.answer(wxID_OK, [&](wxDialog&) {
    folder = run_folder("_INV");
    saved = folder + "my_result.data";
    dialogs.answer_file(wxString::FromUTF8(saved));
    dialogs.answer(wxID_OK, [](wxDialog& d) {
      auto* list = static_cast<wxComboBox*>(static_cast<wxInputDialog&>(d).field_control(0));
      list->SetStringSelection("All files and folder");
      wxCommandEvent chosen(wxEVT_COMBOBOX, list->GetId());
      chosen.SetEventObject(list);
      list->GetEventHandler()->ProcessEvent(chosen);
    });
  });
  Watcher watcher(false);
  run_processing_step(root, inversion, nullptr);
  EXPECT_EQ(dialogs.unexpected, 0);
  ASSERT_EQ(dialogs.asked.size(), 3u);
  EXPECT_EQ(dialogs.asked[2].title, "Deleting temporary files");
  ASSERT_TRUE(fs::exists(saved));
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"my_result.data", "my_result.json"}));
  // The saved project opens again, and Recent Files leads to it.
  ErtDataset reread;
  EXPECT_TRUE(read_dataset_file(reread, w8(saved)));
  EXPECT_EQ(reread.quadrupoles.count, 12u);
  EXPECT_EQ(reread.mesh.node_count_x, 26u);
  const WStringArray recent = read_setting(services.settings.document, setting_recent_ert);
  ASSERT_GT(recent.count, 0u);
  EXPECT_EQ(u8(recent.data[0]), saved);
  pump_events_until([&] { return !root->update_timer.IsRunning(); });
}

}  // namespace

}  // namespace run_driver_gui_test
