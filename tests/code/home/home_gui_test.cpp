// The Home node in a real main window: its pages and fixed children, the
// run-log viewer, the Action Tool and the project actions it reaches.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "code/ert/data_in/ui/ert_data_dialogs.h"
#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/app/ui/my_app.h"
#include "code/wxvtkpanel/settings/recent_files.h"
#include "code/ert/data_checks/ui/run_checks.h"
#include "code/ert/ui/ert_nodes.h"
#include "code/ert/ert_project_data.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/geotech/ui/penetrometer_node.h"
#include "code/geotech/ui/pradel_node.h"
#include "code/home/background_update.h"
#include "code/home/ui/home_node.h"
#include "code/home/ui/root_tool_list.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/untranslated_texts.h"
#include "code/i18n/type_tags.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/objects/matrix/ui/matrix3d_section.h"
#include "code/objects/graphic/ui/graphic_objects_node.h"
#include "code/seismic/engine/seg2_file.h"
#include "code/seismic/ui/seismic_nodes.h"
#include "code/seismic/ui/seismic_root_node.h"
#include "code/app/ui/tormedaframe.h"
#include "code/view3d/ui/axes_node.h"
#include "code/view3d/ui/camera_node.h"
#include "code/view3d/ui/orientation_node.h"
#include "code/view3d/ui/view_nodes.h"
#include "code/wxvtkpanel/desktop_log.h"
#include "code/wxvtkpanel/nodes/ui/global_node.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/scene/scene_files.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "core/json.h"
#include "core/json_members.h"
#include "core/path.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/scripted_dialogs.h"
#include "gui_support/test_services.h"
#include "gui_support/x_windows.h"
#include "support/test_support.h"
#include "tests/code/home/home_fixture.h"

namespace home_gui_test {

namespace {

WString text(const std::string& s) { return homefixture::text(s); }

// A destroyed wxWidgets frame stays in the list of top-level windows until idle time, so frames
// being deleted are passed over; otherwise a tool that was just closed would still count as open.
wxFrame* shown_frame_titled(const wxString& title) {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* frame = dynamic_cast<wxFrame*>(window);
    if (frame != nullptr && frame->GetTitle() == title && frame->IsShown() && !frame->IsBeingDeleted()) return frame;
  }
  return nullptr;
}

// Uses the same conditions as shown_frame_titled, but counts, so that a second window of the same
// title is noticed.
int shown_frames_titled(const wxString& title) {
  int n = 0;
  for (wxWindow* window : wxTopLevelWindows) {
    auto* frame = dynamic_cast<wxFrame*>(window);
    if (frame != nullptr && frame->GetTitle() == title && frame->IsShown() && !frame->IsBeingDeleted()) ++n;
  }
  return n;
}

// Depth first, the window itself before its children. A null window gives null, so the result of
// shown_frame_titled can be passed on unchecked.
template <class T>
T* find_in(wxWindow* window) {
  if (window == nullptr) return nullptr;
  if (auto* found = dynamic_cast<T*>(window)) return found;
  for (wxWindow* child : window->GetChildren())
    if (T* found = find_in<T>(child)) return found;
  return nullptr;
}

void collect_labels(wxWindow* window, std::vector<std::string>& out) {
  if (auto* s = dynamic_cast<wxStaticText*>(window)) out.push_back(s->GetLabel().ToStdString());
  for (wxWindow* child : window->GetChildren()) collect_labels(child, out);
}

// rfind with position 0 can match at the start only, which makes it a prefix test; the rest of a
// label, such as the later digits of a version, may vary.
bool has_label_starting(wxWindow* window, const std::string& start) {
  std::vector<std::string> labels;
  collect_labels(window, labels);
  for (const auto& l : labels)
    if (l.rfind(start, 0) == 0) return true;
  return false;
}

// The captions of node's items in the tree, in order.
std::vector<std::string> item_captions(wxTreeCtrl* tree, const BoxGUI* node) {
  std::vector<std::string> captions;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId item = tree->GetFirstChild(node->find_tree_item(), cookie); item.IsOk();
       item = tree->GetNextChild(node->find_tree_item(), cookie))
    captions.push_back(tree->GetItemText(item).ToStdString());
  return captions;
}

// Keeps the order of Home's children. An empty slot needs no check of its own, because
// dynamic_cast of a null pointer gives null.
std::vector<dv_GUIPanel_ErtRoot*> ert_roots(dv_GUIPanel* home) {
  std::vector<dv_GUIPanel_ErtRoot*> out;
  for (uint64_t i = 0; i < home->children.count; ++i)
    if (auto* r = dynamic_cast<dv_GUIPanel_ErtRoot*>(home->children.data[i])) out.push_back(r);
  return out;
}

// A small project file with electrodes on a line and two measurements.
void write_survey(const std::string& path) {
  ErtDataset d;
  homefixture::line_of_electrodes(d, 4);
  // Both measurements use the same four electrodes; the second has the ends of each pair swapped,
  // 0 1 2 3 against 1 0 3 2.
  homefixture::set_quadrupoles(d, {{1, 0, 1, 2, 3, 100, 1.0, -0.01, -1, -1}, {2, 1, 0, 3, 2, 100, 1.1, -0.01, -1, -1}});
  // Some tests put the survey in a subfolder that does not exist yet.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(write_dataset_file(d, text(path)));
}

// At namespace scope because the registered opener is a plain function with no test object to
// write to. SetUp empties it.
std::vector<dv_GUIPanel_ErtRoot*> opened;
void record_opening(dv_GUIPanel_ErtRoot* root, const ProcessingStep& step) {
  // Steps are told apart by address, not by content; other steps are ignored.
  if (&step == &kInversionStep) opened.push_back(root);
}

// A seismic project of 24 receivers (channels 1 to 24) recorded by one
// shot gather, with one pick, and the gather beside it with its traces
// (none: no gather file).
void write_seismic_project(const std::string& path, uint64_t traces) {
  // The column settings count from 1 and fit the lines below: in "G 3 3 0 0" the group is column
  // 1, the channel 2 and x, y, z are 3 to 5; in "Src1 1 G 3 0.012" the time is column 5.
  testsupport::write_file_bytes(
      path, "#receivers_group_col= 1\n#receivers_ch_col= 2\n#receivers_x_pos_col= 3\n#receivers_y_pos_col= 4\n"
            "#receivers_z_pos_col= 5\n#arrivaltime_time_ex_col= 5\n#sources_start\n0 0 0\n#sources_end\n" +
                [] {
                  std::string t = "#receivers_start\n";
                  // Channel c stands at x = c.
                  for (int c = 1; c <= 24; ++c) t += "G " + std::to_string(c) + " " + std::to_string(c) + " 0 0\n";
                  return t + "#receivers_end\n";
                }() +
                "#seismograms_start\nshot.sg2 Src1 1 G\n#seismograms_end\n"
                "#arrivaltime_start\nSrc1 1 G 3 0.012\n#arrivaltime_end\n");
  // The project text still names shot.sg2 here, so loading it meets a gather that does not exist.
  if (traces == 0) return;
  Matrix samples;
  // One row per trace with 8 samples; the content does not matter to these tests, the number of
  // traces does.
  ASSERT_TRUE(samples.resize(traces, 8));
  samples.fill(0.5);
  DoubleArray offsets;
  ASSERT_TRUE(offsets.resize(traces));
  // The project names the gather without a folder, so it has to lie beside the project file.
  ASSERT_TRUE(write_seg2(text((std::filesystem::path(path).parent_path() / "shot.sg2").string()), samples, offsets,
                         0.0005));
}

// Gives each test a scene with the real Home node and its own temporary folder. SetUp registers
// the node types and tools and sets a quiet start; a test changes settings, arguments or the start
// state first and then calls open_scene, because the first update acts on them.
class HomeScene : public SceneTest {
 protected:
  void SetUp() override {
    // The types must be known before the scene opens, since Home makes its fixed children,
    // projects and jobs from them.
    register_home_node(services.node_types);
    register_view_nodes(services.node_types);
    register_graphic_object_nodes(services.node_types);
    register_model_view_nodes(services.node_types);
    register_ert_root_node(services.node_types);
    register_ert_root_tools(services.tools);
    register_ert_nodes(services.node_types);
    register_injection_job_nodes(services.node_types);
    register_seismic_nodes(services.node_types);
    // Puts the program's folder inside the temporary folder, so a plug-in file written there lies
    // beside the executable.
    services.settings.paths.executable = text(dir.file("Tormeda"));
    // Requests for a processing window end in record_opening, so a test can check which project
    // asked for the inversion step.
    services.tools.add(kProcessingWindow, std::function<ProcessingWindowOpener>(&record_opening));
    opened.clear();
    HomeStartState& state = services.session.at(kHomeStartState);
    state.pending_command_line = true;
    // The tool stays closed unless a test asks for it, and with the arguments emptied below, the
    // pending command line has no file to open.
    state.pending_action_tool = false;
    services.settings.arguments.release();
  }
  void TearDown() override {
    close_scene();
  }
  // The main window with the real Home node, its first update run.
  void open_scene() {
    SceneTest::open_scene(SceneHome::kRegistered);
    // An assertion in the base function returns from that function only, so its failure has to be
    // looked up here before home is used.
    if (HasFatalFailure()) return;
    // This class's home hides the base member of the same name, hence the qualified name for the
    // general pointer.
    home = dynamic_cast<dv_GUIPanel_Root*>(SceneTest::home);
    ASSERT_NE(home, nullptr);
    // The first update also carries out the command line, so once this returns a project named
    // there is already in the scene.
    ASSERT_TRUE(wait_for_update(home));
  }
  // Saves a job to a file and brings it in again as a user does: Home's
  // import, its chooser answered with that file.
  void save_and_import(dv_GUIPanel* job, ScriptedDialogs& dialogs) {
    // A fixed name: a second call in the same test writes over the first file. The import adds a
    // job and leaves the saved one in place, so both are in the scene afterwards.
    const std::string path = dir.file("job.json");
    ASSERT_TRUE(save_subtree_to_file(job, text(path)));
    // The chooser is modal and is answered from the queue, so the answer must be there before the
    // import starts.
    dialogs.answer_file(path);
    home->import_section();
    pump_events(20);
  }
  wxRootListTool* open_action_tool() {
    home->open_root_tool_list();
    pump_events(20);
    // Null when the tool did not open, either because no such frame is shown or because it holds
    // no list.
    return find_in<wxRootListTool>(shown_frame_titled("Action Tool"));
  }
  // The first entry of the Action Tool's "Recent Files", the load's summary
  // answered OK.
  void open_first_recent_file(ScriptedDialogs& dialogs) {
    wxRootListTool* tool = open_action_tool();
    ASSERT_NE(tool, nullptr);
    wxMenu menu;
    // Building the menu is also what fills recent_ids, so it has to come before the id is taken.
    ASSERT_TRUE(tool->build_recent_menu(menu));
    dialogs.answer(wxID_OK);  // the file summary
    tool->open_recent_item(tool->recent_ids[0]);
    pump_events(50);
  }

  testsupport::TempDir dir;
  // The scene's Home node as its own type.
  dv_GUIPanel_Root* home = nullptr;
};

}  // namespace

TEST_F(HomeScene, PagesTextsAndFixedChildrenWithAndWithoutTheBetaFeatures) {
  for (bool beta : {false, true}) {
    SCOPED_TRACE(beta);
    // Set before the scene opens, because the test button is there or not from the moment the node
    // is built.
    services.settings.beta_features = beta;
    open_scene();
    ASSERT_NE(home->pages.notebook, nullptr);
    ASSERT_EQ(home->pages.notebook->GetPageCount(), 2u);
    EXPECT_EQ(home->pages.notebook->GetPageText(0), "Scene");
    EXPECT_EQ(home->pages.notebook->GetPageText(1), "Settings");
    EXPECT_TRUE(has_label_starting(home, "Tormeda (64bit, running on Linux64)"));
    EXPECT_TRUE(has_label_starting(home, "Special thanks to wxWidgets 3."));
    EXPECT_TRUE(has_label_starting(home, "Special thanks to VTK 9."));
    EXPECT_TRUE(has_label_starting(home, "Version 3.0"));
    // The button pointer stays null when the beta features are off.
    EXPECT_EQ(home->test_button != nullptr, beta);
    EXPECT_EQ(home->language_list.items.count, 6u);
    EXPECT_EQ(home->language_list.store_text, 0);
    EXPECT_EQ(home->recent_seismic_list.store_text, 1);
    // Camera, orientation tools, axes, graphic objects, in this order.
    ASSERT_GE(home->children.count, 4u);
    // The list of children may hold empty slots and nodes that the tree does not show; the order
    // is checked among the shown ones.
    std::vector<BoxGUI*> shown;
    for (uint64_t i = 0; i < home->children.count; ++i)
      if (home->children.data[i] != nullptr && home->children.data[i]->shown_in_tree())
        shown.push_back(home->children.data[i]);
    // Asserted, since the next lines index up to 3.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_NE(dynamic_cast<dv_GUIPanel_Camera*>(shown[0]), nullptr);
    EXPECT_NE(dynamic_cast<dv_GUIPanel_CornerAxes*>(shown[1]), nullptr);
    EXPECT_NE(dynamic_cast<dv_GUIPanel_Axes*>(shown[2]), nullptr);
    EXPECT_NE(dynamic_cast<dv_GUIPanel_Data*>(shown[3]), nullptr);
    // The next round needs a new scene to see the other setting.
    close_scene();
  }
}

TEST_F(HomeScene, TheViewerShowsLoggedLinesAndTheLogGoesWithTheNode) {
  const std::string log = dir.file("Log/20250307_1.log");
  std::filesystem::create_directories(dir.file("Log"));
  // The path has to be set before the scene opens, so that the viewer and the closing of the node
  // deal with this file.
  set_log_file_path(text(log));
  open_scene();
  log_message(std::u16string_view(u"a line for the viewer"));
  // The viewer gets the line through later events, not during log_message, so the events have to
  // run until it appears.
  ASSERT_TRUE(pump_events_until([this] {
    return home->log_view != nullptr && home->log_view->GetValue().Contains("a line for the viewer");
  }));
  EXPECT_TRUE(std::filesystem::exists(log));
  // Closing the scene destroys the Home node, and the log file goes with it.
  close_scene();
  EXPECT_FALSE(std::filesystem::exists(log));
  // The log path outlives the scene, so it is cleared for the tests that follow in the same
  // process.
  set_log_file_path(WString());
}

TEST_F(HomeScene, TheActionToolOpensOnceAtStartAndARightClickOnlyFocusesIt) {
  // Changed after SetUp and before the scene opens, which is when the request is read.
  services.session.at(kHomeStartState).pending_action_tool = true;
  open_scene();
  ASSERT_TRUE(pump_events_until([] { return shown_frame_titled("Action Tool") != nullptr; }));
  wxMenu menu;
  // A right click asks for a context menu; Home adds no entries to it and turns to the tool that
  // is already open, so the count stays at 1.
  home->fill_context_menu(menu);
  pump_events(50);
  EXPECT_EQ(menu.GetMenuItemCount(), 0u);
  EXPECT_EQ(shown_frames_titled("Action Tool"), 1);
  // A later update does not open another.
  home->schedule_own_update();
  ASSERT_TRUE(wait_for_update(home));
  EXPECT_EQ(shown_frames_titled("Action Tool"), 1);
}

TEST_F(HomeScene, ActionToolCellsFollowTheirConditions) {
  struct Case {
    bool beta;
    bool converter;
  };
  // Both conditions are switched together, so each cell is seen once absent and once present.
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.beta);
    services.settings.beta_features = c.beta;
    const std::string plugin = dir.file("Converter_Test.so");
    // The cell depends on a file with a converter's name beside the program, not on whether it
    // loads, so plain text is enough.
    if (c.converter) testsupport::write_file_bytes(plugin, "not a library");
    open_scene();
    wxRootListTool* tool = open_action_tool();
    ASSERT_NE(tool, nullptr);
    // The number of rows is fixed. A cell whose condition fails is a null pointer in its usual
    // place, so the indices below hold in both cases.
    ASSERT_EQ(tool->rows.size(), 7u);
    for (size_t r : {0, 1, 2}) EXPECT_EQ(tool->rows[r].size(), 3u) << r;
    EXPECT_EQ(tool->rows[2][0]->GetLabel(), "New 4D Project");
    EXPECT_EQ(tool->rows[2][1] != nullptr, c.beta);
    if (c.beta) {
      EXPECT_EQ(tool->rows[2][1]->GetLabel(), "Batch Processing");
    }
    EXPECT_EQ(tool->rows[2][2]->GetLabel(), "Multi TX converter");
    ASSERT_EQ(tool->rows[3].size(), 1u);
    EXPECT_EQ(tool->rows[3][0] != nullptr, c.converter);
    EXPECT_EQ(tool->rows[6][0]->GetLabel(), "Online manual");
    close_scene();
    // Removing a file that is not there is no error, so this also suits the round without a
    // plug-in.
    std::filesystem::remove(plugin);
  }
}

TEST_F(HomeScene, TheRecentMenuOpensThePathOfItsItemEvenWithAnAmpersand) {
  // The ampersand marks a shortcut letter in wxWidgets menu labels. Unless the menu doubles it,
  // "R&D" would lose it in the label.
  const std::string path = dir.file("R&D survey/line.data");
  write_survey(path);
  open_scene();
  wxRootListTool* tool = open_action_tool();
  ASSERT_NE(tool, nullptr);
  // A separate menu for the empty list, since build_recent_menu adds items to the menu it is
  // given.
  wxMenu empty;
  EXPECT_FALSE(tool->build_recent_menu(empty));
  add_recent_file(services.settings.document, setting_recent_ert, text(path));
  wxMenu menu;
  ASSERT_TRUE(tool->build_recent_menu(menu));
  ASSERT_EQ(menu.GetMenuItemCount(), 1u);
  // GetItemLabelText gives the label with its shortcut marks resolved, so it must equal the plain
  // path.
  EXPECT_EQ(menu.FindItemByPosition(0)->GetItemLabelText(), wxString::FromUTF8(path));
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);  // the file summary
  // The item is opened by its id, so the escaped label plays no part in finding the file.
  tool->open_recent_item(tool->recent_ids[0]);
  pump_events(50);
  const auto roots = ert_roots(home);
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->data.source_path.view(), text(path).view());
  EXPECT_EQ(roots[0]->data.quadrupoles.count, 2u);
  // Opening an entry also closes the tool.
  EXPECT_EQ(shown_frame_titled("Action Tool"), nullptr);
}

TEST_F(HomeScene, AnEmptyRecentListShowsADisabledNoneInTheLanguage) {
  open_scene();
  wxRootListTool* tool = open_action_tool();
  ASSERT_NE(tool, nullptr);
  const struct Case {
    uint32_t language;
    const char* label;
  } cases[] = {{0, "None"}, {1, "Nessuno"}, {4, "Keine"}};
  for (const Case& c : cases) {
    // The language is shared by the whole program. It is put back right after the menu is built
    // and before the assertions, because a failed ASSERT would leave the test with the language
    // still changed.
    current_language.store(c.language);
    wxMenu menu;
    const bool has_paths = tool->build_recent_menu(menu);
    current_language.store(0);
    EXPECT_FALSE(has_paths);
    ASSERT_EQ(menu.GetMenuItemCount(), 1u) << c.label;
    EXPECT_EQ(menu.FindItemByPosition(0)->GetItemLabelText(), c.label);
    EXPECT_FALSE(menu.FindItemByPosition(0)->IsEnabled());
    // With no ids there is nothing that the "None" entry could open.
    EXPECT_TRUE(tool->recent_ids.empty());
  }
}

// The shown window with that title as the X server places it; id 0 when
// there is none.
XTopWindow x_window_titled(const std::string& title) {
  // Reads what the X server reports and not what wxWidgets believes, since the window manager may
  // place a window elsewhere.
  for (const XTopWindow& w : shown_x_windows())
    if (w.title == title) return w;
  return {};
}

// The Action Tool as the X server shows it, at a bare start and over a
// project opened from the command line, then again from a right click on
// Home: within the screen, clear of the 3D view where the screen has room
// beside the main window, and the main window left where and as large as it
// was.
TEST_F(HomeScene, TheActionToolLeavesTheMainWindowAndFitsTheScreen) {
  const std::string path = dir.file("start/line.data");
  write_survey(path);
  // The place is x, y, width and height. The first window ends at y = 640 and leaves room under
  // it; the second reaches to 1700 across and 1040 down, so an overlap with the view is accepted
  // there.
  const struct Case {
    int place[4];
    bool room_below;
  } cases[] = {{{100, 40, 1000, 600}, true}, {{100, 40, 1600, 1000}, false}};
  for (const Case& c : cases) {
    for (bool with_project : {false, true}) {
      close_scene();
      // The layout is read when the main window is made, so it has to be stored while no scene is
      // open.
      store_window_layout(services.settings.document, c.place, 560, 330);
      // The start state is used up by each opening and must be set again for each round, or the
      // second one would open neither project nor tool.
      HomeStartState& state = services.session.at(kHomeStartState);
      state.pending_command_line = true;
      state.pending_action_tool = true;
      services.settings.arguments.release();
      if (with_project) {
        services.settings.arguments.append(text("sorvane"));
        services.settings.arguments.append(text(path));
      }
      open_scene();
      // Named apart: the other display tests show main windows of the same
      // title on the same server.
      frame->SetTitle(wxString::Format("Tormeda %ld", static_cast<long>(getpid())));
      const std::string what = std::to_string(c.place[2]) + "x" + std::to_string(c.place[3]) +
                               (with_project ? " with a project" : " bare");
      ASSERT_TRUE(pump_events_until([] { return shown_frame_titled("Action Tool") != nullptr; })) << what;
      EXPECT_EQ(ert_roots(home).size(), with_project ? 1u : 0u);
      // The first pass looks at the tool that came up at the start, the second closes it and lets
      // a right click on Home open a new one.
      for (bool right_click : {false, true}) {
        if (right_click) {
          // The weak reference turns null once the frame is destroyed, so it can be watched safely
          // across the event loop.
          wxWeakRef<wxWindow> closed = shown_frame_titled("Action Tool");
          closed->Close(false);
          // Waits for the wxWidgets object and the X window to go. If the old X window were still
          // listed, the checks below could measure it in place of the new tool.
          ASSERT_TRUE(pump_events_until([&] { return !closed && x_window_titled("Action Tool").id == 0; })) << what;
          wxMenu menu;
          home->fill_context_menu(menu);
          EXPECT_EQ(menu.GetMenuItemCount(), 0u);
        }
        // The X server takes the stored place a while after the window maps,
        // longer under load: wait for it, bounded; a main window moved or
        // resized by the tool never gets there.
        const wxRect stored(c.place[0], c.place[1], c.place[2], c.place[3]);
        XTopWindow tool, main;
        // The result is not asserted here: when the wait runs out, the checks below fail with the
        // actual positions in their messages.
        pump_events_until([&] {
          tool = x_window_titled("Action Tool");
          main = x_window_titled(frame->GetTitle().ToStdString());
          return tool.id != 0 && main.id != 0 && wxRect(main.x, main.y, main.width, main.height) == stored;
        });
        ASSERT_NE(tool.id, 0ul) << what;
        ASSERT_NE(main.id, 0ul) << what;
        // Lets late moves arrive and then reads both windows again, so a main window that was
        // right for a moment and then shifted is still caught.
        pump_events(100);
        tool = x_window_titled("Action Tool");
        main = x_window_titled(frame->GetTitle().ToStdString());
        const std::string when = what + (right_click ? ", right click on Home" : ", start");
        EXPECT_EQ(wxRect(main.x, main.y, main.width, main.height), stored) << when;
        const wxRect view = frame->view()->GetScreenRect();
        const wxRect placed(tool.x, tool.y, tool.width, tool.height);
        if (c.room_below) {
          EXPECT_FALSE(placed.Intersects(view)) << when << ": tool " << tool.x << "," << tool.y << " " << tool.width
                                                << "x" << tool.height << ", view " << view.x << "," << view.y << " "
                                                << view.width << "x" << view.height;
        }
        const wxRect screen = wxDisplay(0u).GetGeometry();
        // The whole frame as the X server has it must lie on the screen, in both window sizes.
        EXPECT_TRUE(screen.Contains(placed)) << when << ": tool " << tool.x << "," << tool.y << " " << tool.width << "x"
                                             << tool.height << ", screen " << screen.width << "x" << screen.height;
      }
    }
  }
}

TEST_F(HomeScene, TheCommandLineOpensItsFileOnceAndThenTheActionTool) {
  const std::string path = dir.file("start/line.data");
  write_survey(path);
  HomeStartState& state = services.session.at(kHomeStartState);
  // The keyword is accepted with blanks around it and in any case; the other tests pass it as
  // "sorvane" and "SORVANE".
  services.settings.arguments.append(text(" Sorvane "));
  services.settings.arguments.append(text(path));
  state.pending_action_tool = true;
  // Home's first update takes the file first; the tool comes up afterwards, so the project must be
  // there by the time the tool is shown.
  open_scene();
  ASSERT_TRUE(pump_events_until([] { return shown_frame_titled("Action Tool") != nullptr; }));
  EXPECT_EQ(ert_roots(home).size(), 1u);
  EXPECT_FALSE(state.pending_command_line);
  // The arguments are still in the settings, so without the cleared flag this second update would
  // load the file again.
  home->schedule_own_update();
  ASSERT_TRUE(wait_for_update(home));
  EXPECT_EQ(ert_roots(home).size(), 1u);
}

// The working folder of a test, given back at the end.
class InFolder {
 public:
  // The working folder belongs to the whole process. The old one is kept before the change and set
  // again by the destructor, so nested objects unwind in reverse order.
  explicit InFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

// Started in one folder with a path relative to it, the program keeps the
// project's whole path: "Recent Files" opens it from any other folder.
TEST_F(HomeScene, ARelativeCommandLinePathOpensAgainFromAnotherFolder) {
  const std::string started_in = dir.file("survey");
  write_survey(started_in + "/start/line.data");
  std::filesystem::create_directories(dir.file("elsewhere"));
  // Declared before the others and so undone last. It also gives the inner block a folder to
  // return to from which "./start/line.data" does not resolve.
  InFolder back_home(dir.path());
  {
    // Only the start runs in this folder. The scene stays open after the block, while the working
    // folder has already changed back.
    InFolder start(started_in);
    services.settings.arguments.append(text("SORVANE"));
    services.settings.arguments.append(text("./start/line.data"));
    open_scene();
  }
  ASSERT_EQ(ert_roots(home).size(), 1u);
  // The temporary path may lead through a link, whereas the current folder is reported resolved;
  // canonical makes the expected text match. The "./" of the argument must be gone too.
  const std::string whole = std::filesystem::canonical(started_in).string() + "/start/line.data";
  const WStringArray recent = read_setting(services.settings.document, setting_recent_ert);
  ASSERT_EQ(recent.count, 1u);
  EXPECT_EQ(recent.data[0].view(), text(whole).view());
  EXPECT_EQ(ert_roots(home)[0]->data.source_path.view(), text(whole).view());

  InFolder elsewhere(dir.file("elsewhere"));
  ScriptedDialogs dialogs(services);
  open_first_recent_file(dialogs);
  ASSERT_EQ(ert_roots(home).size(), 2u);
  // The two measurements show that the file was really read again and that the entry did not just
  // add an empty project.
  EXPECT_EQ(ert_roots(home)[1]->data.quadrupoles.count, 2u);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.unexpected, 0);
}

// A load shows its summary while the busy notice is up: the notice makes
// way for it, and the summary is asked with no notice over it.
TEST_F(HomeScene, NoBusyNoticeCoversTheSummaryOfALoad) {
  const std::string path = dir.file("busy/line.data");
  write_survey(path);
  open_scene();
  add_recent_file(services.settings.document, setting_recent_ert, text(path));
  ScriptedDialogs dialogs(services);
  open_first_recent_file(dialogs);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  // The count is taken at the moment the question comes up, so a notice that is hidden afterwards
  // would still show here.
  EXPECT_EQ(dialogs.asked[0].busy_notices_shown, 0);
}

// The language change over an open project: an unchanged project restarts
// at once; a changed one is offered for saving first, and a No or a
// cancelled save keeps the program running with the project.
TEST_F(HomeScene, ALanguageChangeOffersToSaveAChangedProjectAndNoKeepsIt) {
  const std::string path = dir.file("lang/line.data");
  const std::string saved = dir.file("lang/saved.data");
  write_survey(path);
  // Keeps settings that are written during the restart inside the temporary folder.
  services.settings.paths.settings_file = text(dir.file("Tormeda.json"));
  // The test services report a successful start and count it, so no second program has to run.
  services.program_starts = true;
  const struct Case {
    const char* name;
    bool changed;
    // Given in the order the questions come. Choosing Yes for a changed project leads on to the
    // file dialog, which is answered separately.
    std::vector<int> answers;  // restart question, then the project's
    bool save_chosen;          // the file dialog: saved.data, else cancelled
    bool restarts;
  } cases[] = {
      {"unchanged", false, {wxID_YES}, false, true},
      {"changed, No", true, {wxID_YES, wxID_NO}, false, false},
      {"changed, save cancelled", true, {wxID_YES, wxID_YES}, false, false},
      {"changed, saved", true, {wxID_YES, wxID_YES}, true, true},
  };
  for (const Case& c : cases) {
    close_scene();
    std::filesystem::remove(saved);
    // The counter and the close question are reset because the cases share one set of services.
    services.programs_started = 0;
    services.settings.close_confirmation = true;
    HomeStartState& state = services.session.at(kHomeStartState);
    state.pending_command_line = true;
    services.settings.arguments.release();
    services.settings.arguments.append(text("SORVANE"));
    services.settings.arguments.append(text(path));
    open_scene();
    ASSERT_EQ(ert_roots(home).size(), 1u) << c.name;
    dv_GUIPanel_ErtRoot* root = ert_roots(home)[0];
    // A project that was just loaded counts as unchanged, which is what lets the first case
    // restart without a second question.
    EXPECT_FALSE(root->changed_since_saved()) << c.name;
    // What every edit of the electrodes does.
    if (c.changed) take_change_stamp(root->data.electrode_stamp);
    // Tells later whether the main window was destroyed, without reading a pointer that may be
    // stale.
    wxWeakRef<wxWindow> open = frame;
    {
      ScriptedDialogs dialogs(services);
      for (int answer : c.answers) dialogs.answer(answer);
      if (c.save_chosen) {
        dialogs.answer_file(wxString::FromUTF8(saved));
      } else if (c.answers.size() > 1 && c.answers[1] == wxID_YES) {
        // A Yes with no file chosen still opens the file dialog; cancelling it has to count as not
        // saved and so stop the restart.
        dialogs.answer(wxID_CANCEL);
      }
      // The questions run inside this call, so all answers are queued beforehand. Language 1
      // differs from the current 0, so there is a change to make.
      set_language(services, home, 1);
      EXPECT_EQ(dialogs.unexpected, 0) << c.name;
      // At least as many, because the file dialog may add one to the questions listed in the case.
      ASSERT_GE(dialogs.asked.size(), c.answers.size()) << c.name;
      if (c.changed) {
        EXPECT_EQ(dialogs.asked[1].message.ToStdString(wxConvUTF8),
                  "The project has changed since it was loaded or saved.\r\nSave it and restart? No: the program "
                  "keeps running with the project open.\r\nProject: " + path)
            << c.name;
      }
    }
    EXPECT_EQ(services.programs_started, c.restarts ? 1 : 0) << c.name;
    EXPECT_EQ(std::filesystem::exists(saved), c.save_chosen) << c.name;
    if (c.restarts) {
      EXPECT_EQ(current_language, 1u) << c.name;
      // The old window goes at a later idle time, not when set_language returns.
      pump_events_until([&] { return !open; });
      EXPECT_FALSE(open) << c.name;
      // The window is destroyed, so the fixture must not close it again through this pointer.
      frame = nullptr;
    } else {
      pump_events(50);
      EXPECT_TRUE(open) << c.name;
      EXPECT_EQ(current_language, 0u) << c.name;
      ASSERT_EQ(ert_roots(home).size(), 1u) << c.name;
      // The same object and not a reloaded copy, so unsaved edits survive the refusal.
      EXPECT_EQ(ert_roots(home)[0], root) << c.name;
      EXPECT_TRUE(root->changed_since_saved()) << c.name;
      // The close question must be on again after a refused restart, or a later close would lose
      // the changes unasked.
      EXPECT_TRUE(services.settings.close_confirmation) << c.name;
    }
    // Back to the first language for the next case, whose change to 1 would otherwise be no
    // change.
    current_language = 0;
  }
}

TEST_F(HomeScene, OpeningDataFilesByExtension) {
  const std::string project = dir.file("p/line.data");
  write_survey(project);
  // The same project text under other names: the name decides the reader.
  const std::string bytes = testsupport::read_file_bytes(project);
  const std::string plain = dir.file("p/line");
  const std::string binx = dir.file("p/SURVEY.BINX");
  const std::string viewer = dir.file("p/line.vwer");
  const std::string junk = dir.file("p/junk.txt");
  testsupport::write_file_bytes(plain, bytes);
  testsupport::write_file_bytes(binx, bytes);
  testsupport::write_file_bytes(viewer, bytes);
  testsupport::write_file_bytes(junk, "nothing here\r\n");
  struct Case {
    std::string path;
    bool opens;
  };
  // ".data" and a name without extension go to the project reader. ".BINX", here in capitals, and
  // ".vwer" go to readers that refuse this text, and the text file holds no project.
  const Case cases[] = {{project, true}, {plain, true}, {binx, false}, {viewer, false}, {junk, false}};
  open_scene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ScriptedDialogs dialogs(services);
    // More answers than a load needs, since the number of messages differs between the readers and
    // is not checked here.
    for (int i = 0; i < 4; ++i) dialogs.answer(wxID_OK);  // readers' messages
    // Empties the settings, so the recent list starts at 0 for each file and a count of 1 means
    // that this very load was recorded.
    JsonValue::init_text_buffers(services.settings.document);
    const size_t before = ert_roots(home).size();
    dv_GUIPanel_ErtRoot* root = home->open_ert_data_file(text(c.path), false);
    pump_events(20);
    EXPECT_EQ(root != nullptr, c.opens);
    EXPECT_EQ(ert_roots(home).size(), before + (c.opens ? 1 : 0));
    const WStringArray recent = read_setting(services.settings.document, setting_recent_ert);
    EXPECT_EQ(recent.count, c.opens ? 1u : 0u);
  }
}

TEST_F(HomeScene, TheSameFileTwiceMakesTwoProjectsAndOneRecentEntry) {
  const std::string project = dir.file("p/line.data");
  write_survey(project);
  open_scene();
  ScriptedDialogs dialogs(services);
  // One answer for the summary of each of the two loads.
  dialogs.answer(wxID_OK);
  dialogs.answer(wxID_OK);
  EXPECT_NE(home->open_ert_data_file(text(project), true), nullptr);
  EXPECT_NE(home->open_ert_data_file(text(project), true), nullptr);
  // Told apart in the tree, as the factory's captions were.
  std::vector<std::string> names;
  for (auto* root : ert_roots(home)) names.push_back(tree->GetItemText(root->find_tree_item()).utf8_string());
  EXPECT_EQ(names, (std::vector<std::string>{"line", "line 1"}));
  const WStringArray recent = read_setting(services.settings.document, setting_recent_ert);
  // The second load finds its path in the list already and does not add it twice.
  ASSERT_EQ(recent.count, 1u);
  EXPECT_EQ(recent.data[0].view(), text(project).view());
  // The summary of each load, captioned "Message".
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].title, "Message");
  // A plain survey does not ask for the inversion window; the output of a background update does.
  EXPECT_TRUE(opened.empty());
}

TEST_F(HomeScene, ABackgroundUpdateOutputOpensWithItsSummaryThenTheInversionWindow) {
  // Two surveys made by the update's own road.
  ErtDataset b, m;
  homefixture::line_of_electrodes(b, 4);
  // The background survey carries calculated voltages and a model, which the new measurement on
  // the same electrodes lacks; the update joins the two into one file.
  homefixture::set_quadrupoles(b, {{1, 0, 1, 2, 3, 100, 1.0, -0.01, 1.2, -0.012}});
  homefixture::one_cell_mesh(b, 0.01, 0.002);
  homefixture::line_of_electrodes(m, 4);
  homefixture::set_quadrupoles(m, {{1, 0, 1, 2, 3, 100, 1.5, -0.02, -1, -1}});
  const std::string output = dir.file("out.data");
  // Both paths are set by hand, because these data sets were made in memory and not read from
  // files.
  b.source_path = text(dir.file("bg.data"));
  m.source_path = text(dir.file("new.data"));
  ASSERT_TRUE(update_from_background(b, m, text(output), 1));
  open_scene();
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);
  dv_GUIPanel_ErtRoot* root = home->open_ert_data_file(text(output), true);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "Message");
  // Exactly one request, and it comes from the project that was just opened.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], root);
}

TEST_F(HomeScene, CancelledChoosersChangeNothing) {
  open_scene();
  const uint64_t children = home->children.count;
  ScriptedDialogs dialogs(services);
  // One answer more than is used. Of the eight calls below, seven open a chooser and one returns
  // without asking, hence the expected count of 7.
  for (int i = 0; i < 8; ++i) dialogs.answer(wxID_CANCEL);
  home->split_sg2_sources();
  home->run_sg2_interferometry();
  home->run_sg2_remi_to_masw();
  home->import_section();
  home->choose_seismic_project_file();
  update_data_from_background(home);
  EXPECT_FALSE(choose_data_files(home, 0));
  EXPECT_FALSE(choose_data_files(home, 7));
  pump_events(20);
  EXPECT_EQ(dialogs.asked.size(), 7u);
  EXPECT_EQ(home->children.count, children);
  // No call may leave an output or a partly written file behind after a cancel.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A section file that cannot be read adds no empty job to the scene and
// names the file.
TEST_F(HomeScene, RefusedSectionFileLeavesTheSceneAsItWas) {
  open_scene();
  const uint64_t children = home->children.count;
  const std::string bad = dir.file("section.json");
  // The text breaks off inside the job, so the reader fails after it has seen the beginning of
  // one.
  testsupport::write_file_bytes(bad, "{\"Job\": {");
  ScriptedDialogs dialogs(services);
  dialogs.answer_file(bad);
  dialogs.answer(wxID_OK);
  home->import_section();
  pump_events(20);
  EXPECT_EQ(home->children.count, children);
  // The chooser is the first and the error message the second.
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[1].message, "Error: Can not load the file " + bad);
}

TEST_F(HomeScene, AJobSceneHasItsSectionsObjectsAndBlankErtProject) {
  open_scene();
  home->create_job_scene();
  pump_events(20);
  dv_GUIPanel_Pradel* job = nullptr;
  for (uint64_t i = 0; i < home->children.count; ++i)
    if (auto* j = dynamic_cast<dv_GUIPanel_Pradel*>(home->children.data[i])) job = j;
  ASSERT_NE(job, nullptr);
  // Global, the ERT project and the graphic objects are the least a new job shows; each is then
  // looked up by type, so further children do no harm.
  ASSERT_GE(item_captions(tree, job).size(), 3u);
  dv_GUIPanel_Globals* globals = nullptr;
  dv_GUIPanel_ErtRoot* ert = nullptr;
  dv_GUIPanel_Data* objects = nullptr;
  for (uint64_t i = 0; i < job->children.count; ++i) {
    // A child matches one of the three types at most, so the order of the children does not matter
    // here.
    if (auto* g = dynamic_cast<dv_GUIPanel_Globals*>(job->children.data[i])) globals = g;
    if (auto* e = dynamic_cast<dv_GUIPanel_ErtRoot*>(job->children.data[i])) ert = e;
    if (auto* o = dynamic_cast<dv_GUIPanel_Data*>(job->children.data[i])) objects = o;
  }
  ASSERT_NE(globals, nullptr);
  ASSERT_NE(ert, nullptr);
  ASSERT_NE(objects, nullptr);
  EXPECT_EQ(item_captions(tree, globals), (std::vector<std::string>{"Section YZ", "Section ZX", "Section XY"}));
  EXPECT_EQ(tree->GetItemText(ert->find_tree_item()), "ERT Bianco");
  bool penetrometer = false;
  // The graphic objects folder comes with a penetrometer among its children; its place in the
  // folder is left open.
  for (uint64_t i = 0; i < objects->children.count; ++i)
    penetrometer = penetrometer || dynamic_cast<dv_GUIPanel_DPM*>(objects->children.data[i]) != nullptr;
  EXPECT_TRUE(penetrometer);
}

// A job file that holds no Global node gets the new job's Global with its
// three sections when it is loaded, before the file's own children.
TEST_F(HomeScene, AJobFileWithoutGlobalGetsTheNewJobsGlobalAndSections) {
  open_scene();
  dv_GUIPanel* written =
      create_scene_node(home->GetParent(), tree, renderer, kPradelNodeType, home->find_tree_item(), nullptr);
  ASSERT_NE(written, nullptr);
  create_scene_node(home->GetParent(), tree, renderer, kGraphicObjectsNodeType, written->find_tree_item(), nullptr);
  ScriptedDialogs dialogs(services);
  // Without this wrapper a failed assertion in the helper would not stop the test, and the lines
  // below would look at the wrong job.
  ASSERT_NO_FATAL_FAILURE(save_and_import(written, dialogs));
  // An import appends to Home's children, so the loaded job is the last; the written one is still
  // there, which the comparison below relies on.
  auto* job = dynamic_cast<dv_GUIPanel_Pradel*>(home->children.data[home->children.count - 1]);
  ASSERT_NE(job, nullptr);
  ASSERT_NE(job, written);
  dv_GUIPanel_Globals* globals = nullptr;
  int folders = 0;
  for (uint64_t i = 0; i < job->children.count; ++i) {
    if (auto* g = dynamic_cast<dv_GUIPanel_Globals*>(job->children.data[i])) globals = g;
    if (dynamic_cast<dv_GUIPanel_Data*>(job->children.data[i]) != nullptr) ++folders;
  }
  // The one folder from the file: loading must not add the folder of a new job on top of it.
  EXPECT_EQ(folders, 1);
  ASSERT_NE(globals, nullptr);
  EXPECT_EQ(item_captions(tree, globals), (std::vector<std::string>{"Section YZ", "Section ZX", "Section XY"}));
  // First, where a new job has it: in the tree and in what a save writes.
  EXPECT_EQ(job->children.data[0], globals);
  wxTreeItemIdValue cookie;
  // The children and the tree items are two separate lists, and both must have Global in front.
  EXPECT_EQ(tree->GetFirstChild(job->find_tree_item(), cookie), globals->find_tree_item());
  EXPECT_EQ(dialogs.unexpected, 0);
}

// A section below a new job's Global has no data to cut and so no bounds:
// what is typed into its value box or point boxes applies all the same,
// the slider keeps its own place beside its label, and both come back
// from the saved job.
TEST_F(HomeScene, AGlobalSectionTakesATypedPositionAndKeepsItAfterAReload) {
  open_scene();
  home->create_job_scene();
  pump_events(20);
  // Gathers the sections of one job, counted from 0 in Home's order. It gives an empty list when
  // there is no such job, which the size checks then report.
  auto global_sections = [this](size_t job_index) {
    std::vector<dvp_Matrix3D_Section*> out;
    std::vector<dv_GUIPanel_Pradel*> jobs;
    for (uint64_t i = 0; i < home->children.count; ++i)
      if (auto* j = dynamic_cast<dv_GUIPanel_Pradel*>(home->children.data[i])) jobs.push_back(j);
    // Returned before jobs is indexed, as the second job exists only after the import.
    if (jobs.size() <= job_index) return out;
    for (uint64_t i = 0; i < jobs[job_index]->children.count; ++i) {
      auto* globals = dynamic_cast<dv_GUIPanel_Globals*>(jobs[job_index]->children.data[i]);
      for (uint64_t k = 0; globals != nullptr && k < globals->children.count; ++k)
        if (auto* section = dynamic_cast<dvp_Matrix3D_Section*>(globals->children.data[k])) out.push_back(section);
    }
    return out;
  };
  std::vector<dvp_Matrix3D_Section*> sections = global_sections(0);
  ASSERT_EQ(sections.size(), 3u);
  auto* globals = dynamic_cast<dv_GUIPanel_Globals*>(sections[0]->parent);
  ASSERT_NE(globals, nullptr);
  globals->add_section();
  pump_events(20);
  // The earlier vector is a snapshot and does not grow with the new section, so it is collected
  // again.
  sections = global_sections(0);
  ASSERT_EQ(sections.size(), 4u);

  // Shown and laid out: the slider's row has its width.
  auto show = [this](dvp_Matrix3D_Section* section) {
    // A panel is laid out when its tree item is selected; before that its boxes have no useful
    // size to compare.
    tree->SelectItem(section->find_tree_item());
    const wxTextCtrl* box = section->section_control.value_box;
    pump_events_until([&] { return section->IsShownOnScreen() && box->GetScreenRect().width > 0; }, 2000);
    return section->IsShownOnScreen();
  };
  // SetValue sends the same text event as typing, so the handlers run. The result tells whether
  // the box still had the keyboard at the end.
  auto type_into = [](wxTextCtrl* box, const char* text) {
    box->SetFocus();
    pump_events_until([&] { return wxWindow::FindFocus() == box; }, 1000);
    box->SetValue(text);
    pump_events(20);
    return wxWindow::FindFocus() == box;
  };
  // The standard "Section XY" and the one just added, both "XY": the value
  // box moves z, and so does its point box; x is typed into its point box.
  for (dvp_Matrix3D_Section* section : {sections[2], sections[3]}) {
    ASSERT_TRUE(show(section));
    dvt_Section& c = section->section_control;
    // The value box reads what is typed only while it has the keyboard,
    // which another test's window on the display may take.
    if (type_into(c.value_box, "5")) {
      EXPECT_EQ(c.value_box->GetBackgroundColour(), wxColour("#FFFFFF"));
      EXPECT_EQ(c.section.centre[2], 5);
      EXPECT_EQ(c.point_boxes[2]->GetValue(), "5");
    }
    // The return value is ignored here because the point boxes take their text with or without the
    // keyboard, unlike the value box.
    type_into(c.point_boxes[2], "2.5");
    EXPECT_EQ(c.point_boxes[2]->GetBackgroundColour(), wxColour("#FFFFFF"));
    EXPECT_EQ(c.section.centre[2], 2.5);
    // The link works both ways: the value box follows the z point box, just as that box followed
    // the 5 before.
    EXPECT_EQ(c.value_box->GetValue(), "2.5");
    type_into(c.point_boxes[0], "1.5");
    EXPECT_EQ(c.point_boxes[0]->GetBackgroundColour(), wxColour("#FFFFFF"));
    EXPECT_EQ(c.section.centre[0], 1.5);
    // Text that is no number only colours the box; the centre keeps its last valid y, which is
    // still 0.
    type_into(c.point_boxes[1], "north");
    EXPECT_EQ(c.point_boxes[1]->GetBackgroundColour(), wxColour("#FFAAAA"));
    EXPECT_EQ(c.section.centre[1], 0);
    EXPECT_EQ(c.value_label->GetLabel(), "Z (m)");
    // Compared in screen coordinates, since the controls may have different parents.
    const wxRect slider = c.position_slider->GetScreenRect();
    EXPECT_GT(slider.width, 20);
    EXPECT_FALSE(slider.Intersects(section->visible_widget->check_box->GetScreenRect()));
    EXPECT_FALSE(slider.Intersects(c.value_label->GetScreenRect()));
    EXPECT_FALSE(slider.Intersects(c.value_box->GetScreenRect()));
  }

  auto* job = dynamic_cast<dv_GUIPanel_Pradel*>(globals->parent);
  ASSERT_NE(job, nullptr);
  ScriptedDialogs dialogs(services);
  ASSERT_NO_FATAL_FAILURE(save_and_import(job, dialogs));
  // Index 1 is the imported job; the one it was saved from is still in the scene at index 0.
  const std::vector<dvp_Matrix3D_Section*> reloaded = global_sections(1);
  ASSERT_EQ(reloaded.size(), 4u);
  for (dvp_Matrix3D_Section* section : {reloaded[2], reloaded[3]}) {
    ASSERT_TRUE(show(section));
    dvt_Section& c = section->section_control;
    // These values were typed before the save, so finding them here shows that they went through
    // the file.
    EXPECT_EQ(c.section.centre[0], 1.5);
    EXPECT_EQ(c.section.centre[2], 2.5);
    EXPECT_EQ(c.value_box->GetValue(), "2.5");
    ASSERT_NE(c.position_slider, nullptr);
    EXPECT_TRUE(c.position_slider->IsShownOnScreen());
    EXPECT_GT(c.position_slider->GetScreenRect().width, 20);
  }
}

TEST_F(HomeScene, AnAutoUpdateTextShowsTickedAndTheFirstUpdateWritesTrue) {
  // The member holds text where the setting is a true or false value; "yes" has to be read as
  // ticked.
  set_json_member_text(services.settings.document, text(std::string("AutoUpdate")), text(std::string("yes")));
  open_scene();
  EXPECT_TRUE(home->auto_update_check.get_value());
  EXPECT_TRUE(read_setting(services.settings.document, setting_auto_update));
  uint8_t stored = 0;
  uint64_t position = 0;
  // Reads the stored member as a boolean, which shows that the text itself was replaced and not
  // just understood.
  ASSERT_TRUE(get_json_member_bool(services.settings.document, text(std::string("AutoUpdate")), stored, position));
  EXPECT_EQ(stored, 1);
}

TEST_F(HomeScene, LoadEntriesCloseTheListOnlyAfterAConfirmedChooser) {
  open_scene();
  wxRootListTool* tool = open_action_tool();
  ASSERT_NE(tool, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_CANCEL);
  // The click is built by hand and handed to the button, so it needs neither a pointer nor the
  // focus. The chooser runs inside ProcessEvent, so its answer is queued above.
  wxCommandEvent click(wxEVT_BUTTON, tool->rows[0][0]->GetId());
  tool->rows[0][0]->GetEventHandler()->ProcessEvent(click);
  pump_events(50);
  // The cancelled chooser leaves the list open, so the user can pick another entry.
  EXPECT_NE(shown_frame_titled("Action Tool"), nullptr);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_TRUE(dialogs.asked[0].class_name.Contains("FileDialog"));
}

// After "Yes" to the close question the main window goes at the next idle
// time, and the Action Tool with it: until then a key or click in the tool
// must not start a file chooser on a closing program.
TEST_F(HomeScene, TheActionToolTakesNoInputOnceTheProgramCloses) {
  open_scene();
  wxRootListTool* tool = open_action_tool();
  ASSERT_NE(tool, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_YES);
  // Without it the window would close without the question that the queued Yes is meant for.
  services.settings.close_confirmation = true;
  frame->Close();
  // No events have run since Close, so the tool still exists and its buttons can be examined.
  ASSERT_EQ(dialogs.asked.size(), 1u);
  int buttons = 0;
  for (const auto& row : tool->rows)
    for (wxWindow* button : row) {
      if (button == nullptr) continue;
      ++buttons;
      EXPECT_FALSE(button->IsEnabled()) << button->GetLabel();
    }
  // Makes sure that the loop really met buttons; with none it would pass without checking
  // anything.
  EXPECT_GT(buttons, 8);
  pump_events(50);
  // The main window has been destroyed by these events, so the fixture must not close it a second
  // time.
  frame = nullptr;
  EXPECT_EQ(shown_frame_titled("Action Tool"), nullptr);
}

TEST_F(HomeScene, NewProjectClosesTheListAndMakesAnErtProjectWithTheDefaults) {
  open_scene();
  wxRootListTool* tool = open_action_tool();
  ASSERT_NE(tool, nullptr);
  // Checks the label first, so that a changed layout of the rows fails here and not through
  // clicking some other button.
  ASSERT_EQ(tool->rows[1][1]->GetLabel(), "New Project");
  wxCommandEvent click(wxEVT_BUTTON, tool->rows[1][1]->GetId());
  tool->rows[1][1]->GetEventHandler()->ProcessEvent(click);
  pump_events(50);
  EXPECT_EQ(shown_frame_titled("Action Tool"), nullptr);
  const auto roots = ert_roots(home);
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->data.source_path.view(), u"C:/");
  // Compared with newly made RunSettings and not with a fixed number, so the test still holds when
  // the default changes.
  EXPECT_EQ(roots[0]->data.settings.max_num_iterations_rho.value, RunSettings().max_num_iterations_rho.value);
  EXPECT_EQ(roots[0]->data.electrodes.count, 0u);
}

TEST_F(HomeScene, SeismicNewMakesASeismicProjectUnderHome) {
  open_scene();
  const uint64_t before = home->children.count;
  home->create_seismic_project_node();
  pump_events(20);
  EXPECT_EQ(home->children.count, before + 1);
  // The new project is appended, so it is the last child.
  EXPECT_NE(find_seismic_root(home->children.data[home->children.count - 1]), nullptr);
}

}  // namespace home_gui_test

namespace home_gui_test {

// Each fault of a seismic project's gather, loaded with the Home node's
// "Load": the message box says which file and why, once the busy notice
// is gone; no root comes and the recent list stays as it was.
TEST_F(HomeScene, ASeismicProjectThatDoesNotLoadSaysWhyAndAddsNothing) {
  // The three faults meet different stages of the load: a readable gather with too few traces, a
  // gather that cannot be read to its end, and one that does not exist.
  enum class Fault { kTooFewChannels, kCut, kMissing };
  const struct {
    const char* name;
    Fault fault;
    const char* reason;
  } kCases[] = {
      {"12 traces for 24 receivers", Fault::kTooFewChannels, "The file loaded has not enough channels"},
      {"a gather cut short", Fault::kCut, "Error: Can not load the file <gather>"},
      {"no gather file", Fault::kMissing, "Error: Can not load the file <gather>"},
  };
  open_scene();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so the gather of one case cannot stand in for the one missing in
    // the next.
    testsupport::TempDir folder;
    const std::string project = folder.file("survey.data");
    const std::string gather = folder.file("shot.sg2");
    // 12 traces fall short of the 24 receivers, 24 make a whole gather to be cut below, and 0
    // writes none.
    write_seismic_project(project, c.fault == Fault::kTooFewChannels ? 12 : c.fault == Fault::kCut ? 24 : 0);
    if (c.fault == Fault::kCut) {
      const std::string whole = testsupport::read_file_bytes(gather);
      // Half the file keeps its beginning and loses the end of its data.
      testsupport::write_file_bytes(gather, whole.substr(0, whole.size() / 2));
    }
    const uint64_t children = home->children.count;
    ScriptedDialogs dialogs(services);
    dialogs.answer_file(project);
    dialogs.answer(wxID_OK);
    home->choose_seismic_project_file();
    pump_events(20);
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].title, "Message");
    std::string reason = c.reason;
    // The path of the gather is known at run time only, so the table holds the 8 characters of
    // "<gather>" in its place.
    if (const size_t at = reason.find("<gather>"); at != std::string::npos) reason.replace(at, 8, gather);
    EXPECT_EQ(dialogs.asked[1].message.utf8_string(),
              "Importing: " + gather + "\n" + reason + "\nError: Can not load the seismogram(s)");
    EXPECT_EQ(dialogs.asked[1].busy_notices_shown, 0);
    EXPECT_EQ(home->children.count, children);
    // A project that did not load must not be offered again from the list.
    EXPECT_EQ(read_setting(services.settings.document, setting_recent_seism).count, 0u);
  }
}

// The same project loaded twice: two roots told apart by their names, and
// the Home node's recent list holds the file at once.
TEST_F(HomeScene, TheSameSeismicProjectTwiceGetsTwoNamesAndTheRecentListAtOnce) {
  const std::string project = dir.file("p/survey.data");
  std::filesystem::create_directories(dir.file("p"));
  write_seismic_project(project, 24);
  open_scene();
  ScriptedDialogs dialogs(services);
  // One answer is enough: the second load takes its path from the recent list and asks nothing.
  dialogs.answer_file(project);
  home->choose_seismic_project_file();
  pump_events(20);
  // Checked before anything else happens, since both the stored items and the control on the page
  // must change with the load itself and not at a later opening.
  ASSERT_EQ(home->recent_seismic_list.items.count, 1u);
  EXPECT_EQ(home->recent_seismic_list.items.data[0].view(), text(project).view());
  ASSERT_NE(home->recent_seismic_list.control, nullptr);
  EXPECT_EQ(home->recent_seismic_list.control->GetCount(), 1u);
  home->load_recent_seismic_project();
  pump_events(20);
  std::vector<std::string> roots;
  for (uint64_t i = 0; i < home->children.count; ++i) {
    // Home's other children give null here and are passed over.
    if (auto* root = find_seismic_root(home->children.data[i])) {
      roots.push_back(tree->GetItemText(root->find_tree_item()).utf8_string());
      // The single pick in the project file, read into each copy separately.
      EXPECT_EQ(root->arrival_times.source.count, 1u);
    }
  }
  EXPECT_EQ(roots, (std::vector<std::string>{"survey", "survey 1"}));
  // Only the chooser of the first load; a message from either load would raise the count.
  EXPECT_EQ(dialogs.asked.size(), 1u);
}

}  // namespace home_gui_test

