// The mesh step's two pages on a frame of their own: widgets written into
// the run settings by the update cycle, the status rows, the element-size
// table's edits and colours, the anomaly table and its statistics box, and
// "Run Mesh Generation" with and without an intensification file.
#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include <cmath>

#include "code/ert/mesh_settings/element_size_table.h"
#include "code/ert/mesh_settings/ui/mesh_generation_start.h"
#include "code/ert/mesh_settings/ui/mesh_settings_page.h"
#include "code/ert/mesh_settings/ui/mesh_step_pages.h"
#include "code/ert/data_checks/ui/run_checks.h"
#include "code/ert/processing/processing_pages.h"
#include "code/ert/processing/ui/processing_window.h"
#include "code/ert/mesh_settings/ui/model_settings_page.h"
#include "code/i18n/message_catalog.h"
#include "code/widgets/widget_test_node.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/text_file.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"
#include "tests/code/ert/ert_scene_fixture.h"
#include "tests/code/ert/ert_test_survey.h"

namespace mesh_pages_gui_test {

namespace {

// Backgrounds of a refused cell and of a read-only one. They are compared with the grid's own
// colours, so a change of shade in the page has to be repeated here.
const wxColour kInvalid("#FFAAAA");
const wxColour kGrey(192, 192, 192);

// SetValue changes the box without sending an event, so the event a user's click would cause is
// built and sent by hand; otherwise no handler would run.
void click(dvt_Check& check, bool value) {
  check.check_box->SetValue(value);
  wxCommandEvent event(wxEVT_CHECKBOX, check.check_box->GetId());
  event.SetEventObject(check.check_box);
  event.SetInt(value ? 1 : 0);
  check.check_box->GetEventHandler()->ProcessEvent(event);
}

// Setting the cell text does not count as a user's edit, so the change event is sent as well. Its
// handlers run before this returns, which is why tests can read settings and colours straight
// after it, without an update cycle.
void edit_cell(wxGrid* grid, int row, int column, const wxString& text) {
  grid->SetCellValue(row, column, text);
  wxGridEvent event(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, row, column);
  grid->GetEventHandler()->ProcessEvent(event);
}

void press(dvt_Button& button) {
  wxCommandEvent event(wxEVT_BUTTON, button.control->GetId());
  event.SetEventObject(button.control);
  button.control->GetEventHandler()->ProcessEvent(event);
}

// Puts a page under an owner node on a plain frame, without the processing window. Tests fill data
// before open_root and look at root->data afterwards; the page is created last, since it needs
// both owner and root.
class MeshPages : public ErtScene {
 protected:
  // Fixes the language, because the tests compare labels and messages with their English wording.
  void register_nodes() override { current_language.store(kLangEnglish); }
  void SetUp() override {
    ErtScene::SetUp();
    fill_line_electrodes(data.electrodes, 6);  // x = 0 .. 10 m along y = 0
  }
  // Destroy on a frame only schedules the deletion, so events are pumped to let it happen before
  // the base class takes the scene down. host stays null in tests that work through the processing
  // window.
  void TearDown() override {
    if (host != nullptr) host->Destroy();
    pump_events(20);
    ErtScene::TearDown();
  }
  // The root and an owner node on a frame of its own that hosts the page.
  void open_root() {
    root = make_root(data);
    ASSERT_NE(root, nullptr);
    host = new wxFrame(nullptr, wxID_ANY, "pages", wxDefaultPosition, wxSize(900, 800));
    owner = new CountingNode(host);
  }
  // The owner's update, which runs the page's.
  void run_update_cycle() {
    // Check boxes and text fields reach the settings in this step, whereas grid edits and the
    // Correct buttons are stored by their own events. A test on the former has to run a cycle
    // before it looks.
    owner->update_tree();
    pump_events(10);
  }

  ErtDataset data;
  dv_GUIPanel_ErtRoot* root = nullptr;
  wxFrame* host = nullptr;
  CountingNode* owner = nullptr;
  testsupport::TempDir dir;
};

TEST_F(MeshPages, ACheckChangeIsWrittenByTheUpdateCycleAndTurnsTheZRowsOver) {
  open_root();
  auto* page = new ErtAt_CnfgPan_Mesh(owner, owner, root, nullptr);
  RunSettings& s = root->data.settings;
  EXPECT_FALSE(s.flat_grid.value);
  EXPECT_EQ(page->table->GetCellBackgroundColour(kRowDepth, 1), kGrey);  // flat bottom: depth row read-only
  EXPECT_TRUE(page->table->IsReadOnly(kRowDepth, 2));
  click(page->flat_z_bottom, false);
  run_update_cycle();
  EXPECT_FALSE(s.flat_z_bottom.value);
  // set is raised along with the value and tells a setting that was written from an untouched
  // default.
  EXPECT_TRUE(s.flat_z_bottom.set);
  EXPECT_FALSE(page->table->IsReadOnly(kRowDepth, 2));
  EXPECT_TRUE(page->table->IsReadOnly(kRowZ, 2));
  click(page->flat_grid, true);
  run_update_cycle();
  EXPECT_TRUE(s.flat_grid.value);
  // In a flat grid there is neither a bottom to choose nor a topography to place electrodes in, so
  // both checks are disabled.
  EXPECT_FALSE(page->flat_z_bottom.check_box->IsEnabled());
  EXPECT_FALSE(page->electrodes_in_topography.check_box->IsEnabled());
  // A pad list: values outside 1..1000000 never reach the settings.
  page->pads[1].control->SetValue("0 1.5 2 2000000");
  run_update_cycle();
  // 0 and 2000000 are dropped and 1.5 is cut to 1, which leaves {1, 2}. The field at index 1
  // belongs to pads_x_min.
  ASSERT_EQ(s.pads_x_min.count, 2u);
  EXPECT_EQ(s.pads_x_min.get().data[0], 1);
  EXPECT_EQ(s.pads_x_min.get().data[1], 2);
}

TEST_F(MeshPages, StatusRowsShowTheirIconsTextsAndCorrectButtons) {
  ElectrodeRow outside;
  // x = -3 lies below the default foreground start of 0, well past the tolerance, so the lower x
  // bound gets the star.
  outside.x = -3;
  outside.y = 0;
  ASSERT_TRUE(add_electrode(data.electrodes, outside));
  open_root();
  auto* page = new ErtAt_CnfgPan_Mesh(owner, owner, root, nullptr);
  host->Show();
  run_update_cycle();
  EXPECT_EQ(page->foreground_bounds.text.text.view(), u"Bounds [m]: X=(0*, 10) Y=(0, 10)");
  EXPECT_TRUE(page->foreground_bounds.button.control->IsShown());
  EXPECT_TRUE(page->foreground_bounds.image.control->IsShown());
  EXPECT_TRUE(page->mesh_size.text.control->IsShown());
  EXPECT_FALSE(page->mesh_size.image.control->IsShown());  // well under a million nodes
  EXPECT_FALSE(page->homogeneity.text.control->IsShown());
  // The button stores the electrodes' extent at once, but the row is worded anew by the next
  // update. Then -3 is itself the bound and there is nothing left to correct.
  press(page->foreground_bounds.button);
  EXPECT_EQ(root->data.settings.foreground_x_min.value, -3);
  EXPECT_EQ(root->data.settings.foreground_x_max.get().data[0], 10);
  run_update_cycle();
  EXPECT_FALSE(page->foreground_bounds.button.control->IsShown());

  // Cells of very different shapes.
  edit_cell(page->table, kRowZ, 1, "5");
  // 5 m in z against 0.5 m in x and y is a ratio of 10, above the limit of 8. The edit refreshes
  // this row by itself; no update cycle runs in between.
  EXPECT_TRUE(page->homogeneity.text.control->IsShown());
  EXPECT_EQ(page->homogeneity.text.text.view(), u"Suggested more homogeneous cell dimensions");
}

TEST_F(MeshPages, ARotationIsSuggestedForADiagonalSurveyAndItsCorrectOpensTheRototranslation) {
  // The fixture's line runs along y = 0 and would give no rotation, so it is replaced by six
  // electrodes from (0, 0) to (10, 10), at 45 degrees to both axes.
  data.electrodes.clear();
  data.electrodes.cable_names.push_back_copy(wstring_from_utf16(u"Line"));
  for (int i = 0; i < 6; ++i) {
    ElectrodeRow e;
    e.x = e.y = 2.0 * i;
    e.electrode_id = i;
    ASSERT_TRUE(add_electrode(data.electrodes, e));
  }
  open_root();
  auto* page = new ErtAt_CnfgPan_Mesh(owner, owner, root, nullptr);
  host->Show();
  run_update_cycle();
  EXPECT_EQ(std::fabs(page->suggested_rotation), 45);
  EXPECT_TRUE(page->rotation.text.control->IsShown());
  EXPECT_TRUE(page->rotation.text.text.view().starts_with(u"A rotation may optimize the mesh generation [deg]: "));
  EXPECT_TRUE(page->rotation.button.control->IsShown());
  EXPECT_TRUE(page->rotation.image.control->IsShown());
  ScriptedDialogs dialogs(services);
  // Answers are queued before the press, since the dialog opens and is answered while press is
  // still running.
  dialogs.answer(wxID_CANCEL);
  press(page->rotation.button);
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(root->data.electrodes.x.data[1], 2);  // cancelled: nothing turned
}

TEST_F(MeshPages, ARemoteElectrodeBeyondThePadsIsMarkedAndThePadsCorrected) {
  ElectrodeRow remote;
  remote.x = 400;
  remote.y = 5;
  remote.remote = 1;
  ASSERT_TRUE(add_electrode(data.electrodes, remote));
  open_root();
  auto* page = new ErtAt_CnfgPan_Mesh(owner, owner, root, nullptr);
  host->Show();
  run_update_cycle();
  EXPECT_EQ(page->background_bounds.text.text.view(), u"Bounds [m]: X=(-32, 42*) Y=(-32, 42) ");
  EXPECT_TRUE(page->background_bounds.button.control->IsShown());
  press(page->background_bounds.button);
  run_update_cycle();
  const RunSettings& s = root->data.settings;
  ASSERT_GT(s.pads_x_max.count, 0u);
  // The new bound is the foreground edge plus the last pad times the cell size. To take in x = 400
  // the last pad must exceed (400 - 10) / 0.5 = 780 cells.
  EXPECT_GT(10 + 0.5 * static_cast<double>(s.pads_x_max.get().data[s.pads_x_max.count - 1]), 400);
  EXPECT_EQ(page->background_bounds.text.text.view().find(u'*'), std::u16string_view::npos)
      << to_wx_string(copy_wstring(page->background_bounds.text.text)).utf8_str();
  EXPECT_FALSE(page->background_bounds.button.control->IsShown());
}

TEST_F(MeshPages, SurfaceElevationCheckIsOffWhileEveryElectrodeLiesOnItsTerrain) {
  open_root();
  auto* page = new ErtAt_CnfgPan_Mesh(owner, owner, root, nullptr);
  run_update_cycle();
  EXPECT_FALSE(page->surface_elevation.check_box->IsEnabled());
  EXPECT_FALSE(root->data.settings.update_z_surface_electrodes.value);
  // An electrode moved off its terrain leaves the check as it is.
  root->data.electrodes.z.data[2] = 1;
  run_update_cycle();
  // The heights now give keep, which changes nothing, so the check stays disabled from the cycle
  // before.
  EXPECT_FALSE(page->surface_elevation.check_box->IsEnabled());
  // Not placing the electrodes in the topography is what enables the check again, even though
  // electrode 2 is still off its terrain.
  click(page->electrodes_in_topography, false);
  run_update_cycle();
  EXPECT_TRUE(page->surface_elevation.check_box->IsEnabled());
}

TEST_F(MeshPages, TableEditsStoreValidCellsAndColourTheRefusedOnes) {
  open_root();
  auto* page = new ErtAt_CnfgPan_Mesh(owner, owner, root, nullptr);
  RunSettings& s = root->data.settings;
  edit_cell(page->table, kRowX, 2, "0");  // not above the start
  EXPECT_EQ(page->table->GetCellBackgroundColour(kRowX, 2), kInvalid);
  // The refused text stays visible and coloured in the grid while the settings keep the last valid
  // end, so the two differ until the cell is corrected.
  EXPECT_EQ(s.foreground_x_max.get().data[0], 10);
  edit_cell(page->table, kRowX, 2, "12");
  EXPECT_EQ(page->table->GetCellBackgroundColour(kRowX, 2), *wxWHITE);
  EXPECT_EQ(s.foreground_x_max.get().data[0], 12);
  // A Z size goes to the depth row too.
  edit_cell(page->table, kRowZ, 1, "0.25");
  EXPECT_EQ(page->table->GetCellValue(kRowDepth, 1), "0.25");
  EXPECT_EQ(s.dim_grid_z.get().data[0], 0.25);
  // Expanding X offers a further segment; its end is appended.
  page->table->SetGridCursor(kRowX, 1);
  wxCommandEvent expand(wxEVT_MENU, wxID_ZOOM_IN);
  // The handler gets no row in its event and works on the row under the grid cursor, so the cursor
  // has to be on x before this call.
  page->on_expand_row(expand);
  // One stored segment takes 3 columns and the offered one adds a size and an end.
  ASSERT_EQ(page->table->GetNumberCols(), 5);
  EXPECT_FALSE(page->table->IsReadOnly(kRowX, 4));
  // Typing the end is enough, because the size cell beside it was prefilled when the row was
  // expanded.
  edit_cell(page->table, kRowX, 4, "20");
  ASSERT_EQ(s.foreground_x_max.count, 2u);
  EXPECT_EQ(s.foreground_x_max.get().data[1], 20);
  // The stored second segment now fills the 5 columns by itself. A flag left on would make the row
  // offer a third segment.
  EXPECT_FALSE(page->expand_rows[kRowX]);
}

TEST_F(MeshPages, ThreeIllustrationClicksCycleTheMeshKinds) {
  open_root();
  auto* page = new ErtAt_CnfgPan_Mesh(owner, owner, root, nullptr);
  RunSettings& s = root->data.settings;
  // The handler is called directly and writes the settings itself, so no click position and no
  // update cycle are needed.
  wxMouseEvent up(wxEVT_LEFT_UP);
  page->on_mesh_kind_click(up);  // flat bottom -> following the topography
  EXPECT_FALSE(s.flat_grid.value);
  EXPECT_FALSE(s.flat_z_bottom.value);
  page->on_mesh_kind_click(up);
  EXPECT_TRUE(s.flat_grid.value);
  page->on_mesh_kind_click(up);
  EXPECT_FALSE(s.flat_grid.value);
  EXPECT_TRUE(s.flat_z_bottom.value);
}

TEST_F(MeshPages, ModelTableKeepsRowsAndMatricesInStep) {
  DoubleArray box;
  // After a first number come three pairs of min and max, starting with x from 1 to 2, and then
  // the value 50. The table keeps column 0 for the kind, so matrix column c appears in table
  // column c + 1.
  for (double v : {0.0, 1.0, 2.0, 0.0, 1.0, -1.0, 0.0, 50.0}) box.push_back(v);
  ASSERT_TRUE(data.settings.res_anomaly.append_row(box));
  ASSERT_TRUE(data.settings.res_anomaly.append_row(box));
  ASSERT_TRUE(data.settings.ip_anomaly.append_row(box));
  open_root();
  auto* page = new ErtAt_CnfgPan_Model(owner, owner, root, nullptr);
  // The table lists both matrices one after the other: two rows of res_anomaly, then the one of
  // ip_anomaly.
  ASSERT_EQ(page->table->GetNumberRows(), 3);
  EXPECT_EQ(page->table->GetCellValue(0, 0), "Res");
  EXPECT_EQ(page->table->GetCellValue(2, 0), "IP");
  EXPECT_EQ(page->table->GetColSize(9), 0);
  RunSettings& s = root->data.settings;
  edit_cell(page->table, 1, 0, "IP");
  // Changing the kind moves the whole row to the other matrix, so 2 and 1 rows become 1 and 2 and
  // the sum stays 3.
  EXPECT_EQ(s.res_anomaly.row_count(), 1u);
  EXPECT_EQ(s.ip_anomaly.row_count(), 2u);
  edit_cell(page->table, 0, 3, "1");  // x max = x min
  // The edit was in table column 3, the x max, but the mark is looked for on the x min next to it,
  // since the two are judged as a pair. The matrix keeps its x max of 2.
  EXPECT_EQ(page->table->GetCellBackgroundColour(0, 2), kInvalid);
  EXPECT_EQ(s.res_anomaly.get().at(0, 2), 2);
  wxCommandEvent append(wxEVT_MENU);
  page->on_append_anomaly(append);
  // The new row shows up in the table only with a later update, so the rows are counted after
  // waiting; the same goes for the deletion below.
  EXPECT_TRUE(wait_for_update(page));
  ASSERT_EQ(page->table->GetNumberRows(), 4);
  EXPECT_EQ(page->table->GetCellValue(3, 8), "100");
  page->delete_anomaly(0);
  EXPECT_TRUE(wait_for_update(page));
  EXPECT_EQ(page->table->GetNumberRows(), 3);
  // The background lists are written by the update cycle.
  page->background_res.control->SetValue("-5 50");
  run_update_cycle();
  // -5 is dropped and 50 kept, so one bad number does not cost the rest of the list.
  ASSERT_EQ(s.background_res.count, 1u);
  EXPECT_EQ(s.background_res.get().data[0], 50);
}

TEST_F(MeshPages, StatisticsAreShownInAMessageBox) {
  // Readings for the six electrodes give the statistics something to average.
  fill_dipole_quadrupoles(data.quadrupoles, 6);
  open_root();
  auto* page = new ErtAt_CnfgPan_Model(owner, owner, root, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);
  wxCommandEvent pressed(wxEVT_BUTTON);
  page->on_show_statistics(pressed);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "Message");
  // Only the fixed wording is compared, because the figures depend on the generated readings.
  EXPECT_TRUE(dialogs.asked[0].message.StartsWith("Data Statistics Resistivity:\r\nAverage= ")) << dialogs.asked[0].message;
  EXPECT_TRUE(dialogs.asked[0].message.Contains(" [mV/m]\r\n"));
}

TEST_F(MeshPages, MeshGenerationWithAndWithoutAnIntensificationFile) {
  open_root();
  RunSettings& s = root->data.settings;
  {
    // Each run has its own script in its own block, so asked starts empty and no answer is left
    // over from the run before.
    ScriptedDialogs dialogs(services);
    dialogs.answer(wxID_NO);  // no intensification
    dialogs.answer(wxID_OK);  // the mesh report
    // The return value counts refused refinement lines, so without a file it is 0.
    EXPECT_EQ(run_mesh_generation_step(host, root), 0u);
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[0].message, "Mesh intensification?");
    EXPECT_TRUE(dialogs.asked[1].message.StartsWith("Mesh generated!")) << dialogs.asked[1].message;
  }
  // The node count without refinement, kept as the measure for the refined run.
  const uint64_t plain_x = root->data.mesh.node_count_x;
  ASSERT_GT(plain_x, 0u);
  const std::string path = dir.file("refine.txt");
  // The "!" line is a comment and counts as neither used nor refused. The next asks for 0.1 m
  // cells at (5, 0, -1) growing by a factor of 1.5. With a factor of 1, as in the last, the steps
  // never grow to the zone's size, so that line is refused while the other still works.
  testsupport::write_file_bytes(path, "! around the middle\r\n5 0 -1 0.1 1.5\r\n5 0 -1 0.1 1\r\n");
  {
    ScriptedDialogs dialogs(services);
    dialogs.answer(wxID_YES);
    dialogs.answer_file(wxString::FromUTF8(path));
    dialogs.answer(wxID_OK);  // the refused lines
    dialogs.answer(wxID_OK);  // the mesh report
    EXPECT_EQ(run_mesh_generation_step(host, root), 1u);  // the factor-1 line
    // The file dialog is recorded too, as asked[1], which puts the refusals at index 2 and the
    // report at 3.
    ASSERT_EQ(dialogs.asked.size(), 4u);
    EXPECT_EQ(dialogs.asked[2].message, "Refinement lines refused: 1");
    EXPECT_TRUE(dialogs.asked[3].message.StartsWith("Mesh generated!")) << dialogs.asked[3].message;
  }
  EXPECT_GT(root->data.mesh.node_count_x, plain_x);
  // The project's own foreground is back, marked as set.
  ASSERT_EQ(s.dim_grid_x.count, 1u);
  // The refinement works on the settings' own lists, so these checks fail if the kept zones are
  // not put back after the generation.
  EXPECT_EQ(s.dim_grid_x.get().data[0], 0.5);
  EXPECT_EQ(s.foreground_x_max.get().data[0], 10);
  EXPECT_TRUE(s.dim_grid_x.set);
}

// The mesh step of the processing window with the pages installed.
class MeshStepWindow : public MeshPages {
 protected:
  // Runs the base version first to keep the English texts, then registers the processing window
  // and the mesh step's pages. Both have to be known before open_mesh_window asks for that step.
  void register_nodes() override {
    MeshPages::register_nodes();
    register_processing_windows(services.tools);
    register_mesh_step_pages(services.tools);
  }
  // Closes a window that a test left open and waits until the slot is empty, while the root still
  // exists. After a completed run the slot is already null; the cast then gives null and the wait
  // ends at once.
  void TearDown() override {
    if (root != nullptr) {
      if (auto* window = dynamic_cast<ErtAt_Cnfg_All*>(root->processing_slot.tool)) close_own_frame(window);
      pump_events_until([&] { return root->processing_slot.tool == nullptr; });
    }
    MeshPages::TearDown();
  }
  // Returns null if the root or the window cannot be made, which each test checks first. The wait
  // for an update lets the window finish setting up before a test reads its pages.
  ErtAt_Cnfg_All* open_mesh_window() {
    root = make_root(data);
    if (root == nullptr) return nullptr;
    open_processing_window(root, kMeshGenerationStep);
    auto* window = dynamic_cast<ErtAt_Cnfg_All*>(root->processing_slot.tool);
    if (window != nullptr) {
      EXPECT_TRUE(wait_for_update(window));
    }
    return window;
  }
  // The handlers run inside this call, dialogs and mesh generation included, so the script must be
  // ready beforehand and its results can be read right after.
  static void click_button(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }
};

TEST_F(MeshStepWindow, TheMeshWindowShowsBothPagesAndRunsTheGenerationWithTheirSettings) {
  ErtAt_Cnfg_All* window = open_mesh_window();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->notebook->GetPageCount(), 2u);
  EXPECT_EQ(window->notebook->GetPageText(0), "Mesh");
  EXPECT_EQ(window->notebook->GetPageText(1), "Model");
  // The pages array follows the order of the notebook tabs, so index 0 is the Mesh page and 1 the
  // Model page.
  auto* mesh_page = dynamic_cast<ErtAt_CnfgPan_Mesh*>(window->pages.data[0]);
  auto* model_page = dynamic_cast<ErtAt_CnfgPan_Model*>(window->pages.data[1]);
  ASSERT_NE(mesh_page, nullptr);
  ASSERT_NE(model_page, nullptr);
  // A change the update cycle has not written yet is applied by the run button.
  click(mesh_page->flat_grid, true);
  model_page->background_res.control->SetValue("250");
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_NO);
  dialogs.answer(wxID_OK);
  click_button(window->run_button);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].message, "Mesh intensification?");
  EXPECT_TRUE(dialogs.asked[1].message.StartsWith("Mesh generated!"));
  EXPECT_TRUE(root->data.settings.flat_grid.value);
  EXPECT_EQ(root->data.settings.background_res.get().data[0], 250);
  EXPECT_GT(root->data.mesh.node_count_x, 0u);
  // The window closes itself after a run, but only as events are handled, so the slot is polled
  // and not read once.
  EXPECT_TRUE(pump_events_until([&] { return root->processing_slot.tool == nullptr; }));
}

TEST_F(MeshStepWindow, AnIntensificationFileRefinesTheGeneratedMeshOnly) {
  ErtAt_Cnfg_All* window = open_mesh_window();
  ASSERT_NE(window, nullptr);
  const std::string path = dir.file("lines.txt");
  // "* *" selects every electrode, each refined to 0.1 m with steps that double.
  testsupport::write_file_bytes(path, "* * 0.1 2\n");
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_YES);
  dialogs.answer_file(wxString::FromUTF8(path));
  dialogs.answer(wxID_OK);
  click_button(window->run_button);
  // Question, file and report; a fourth dialog would mean that the line was refused.
  ASSERT_EQ(dialogs.asked.size(), 3u);
  // 0.5 m cells refined to 0.1 m at each of the six electrodes.
  EXPECT_GT(root->data.mesh.node_count_x, 50u) << root->data.mesh.node_count_x;
  // Refined zones would have left several sizes in this list, so a count of 1 shows that they went
  // into the mesh but not into the project.
  EXPECT_EQ(root->data.settings.dim_grid_x.count, 1u);
  EXPECT_EQ(root->data.settings.dim_grid_x.get().data[0], 0.5);
  EXPECT_TRUE(pump_events_until([&] { return root->processing_slot.tool == nullptr; }));
}

TEST_F(MeshStepWindow, RefusedRefinementLinesAreCountedToTheUserBeforeTheGeneration) {
  ErtAt_Cnfg_All* window = open_mesh_window();
  ASSERT_NE(window, nullptr);
  const std::string path = dir.file("lines.txt");
  // A usable line, a size of 0, a factor of 1 and a segment far too fine.
  testsupport::write_file_bytes(path, "* * 0.1 2\n5 0 -1 0 2\n5 0 -1 0.1 1\n0 0 0 1000 0 0 0.001 2\n");
  // The last line asks for 1000 / 0.001, about a million points. Together with the size of 0 and
  // the factor of 1 that makes three refused lines out of four.
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_YES);
  dialogs.answer_file(wxString::FromUTF8(path));
  dialogs.answer(wxID_OK);
  dialogs.answer(wxID_OK);
  click_button(window->run_button);
  ASSERT_EQ(dialogs.asked.size(), 4u);
  EXPECT_EQ(dialogs.asked[2].title, "Message");
  EXPECT_EQ(dialogs.asked[2].message, "Refinement lines refused: 3");
  EXPECT_TRUE(dialogs.asked[3].message.StartsWith("Mesh generated!"));
  // The usable line still refines the mesh.
  EXPECT_GT(root->data.mesh.node_count_x, 50u) << root->data.mesh.node_count_x;
  // A file whose lines are all usable adds no message.
  ErtAt_Cnfg_All* again = nullptr;
  // Both windows use the root's one processing slot, so the first has to be gone before the step
  // is opened again.
  ASSERT_TRUE(pump_events_until([&] { return root->processing_slot.tool == nullptr; }));
  open_processing_window(root, kMeshGenerationStep);
  again = dynamic_cast<ErtAt_Cnfg_All*>(root->processing_slot.tool);
  ASSERT_NE(again, nullptr);
  testsupport::write_file_bytes(path, "* * 0.1 2\n");
  // The second script keeps its own list of dialogs, so the counts below belong to the second run
  // alone.
  ScriptedDialogs quiet(services);
  quiet.answer(wxID_YES);
  quiet.answer_file(wxString::FromUTF8(path));
  quiet.answer(wxID_OK);
  click_button(again->run_button);
  // One dialog fewer than before: with nothing refused, the report follows the file dialog
  // directly.
  ASSERT_EQ(quiet.asked.size(), 3u);
  EXPECT_TRUE(quiet.asked[2].message.StartsWith("Mesh generated!"));
  EXPECT_EQ(quiet.unexpected, 0);
}

}  // namespace

}  // namespace mesh_pages_gui_test
