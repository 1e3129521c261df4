// The project-root base with a test project: its hidden Grid child, the
// point grid rebuilt only after a change, the folder chooser and "Save As..."
// through scripted dialogs, and a grid too large to hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/menu.h>

#include <vtkPoints.h>
#include <vtkStructuredGrid.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/app/ui/tormedaframe.h"
#include "code/view3d/ui/grid_node.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/view3d/ui/view_nodes.h"
#include "code/view3d/view_settings.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/view3d/ui/project_root.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "core/change_stamp.h"
#include "ert/wide_text.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/scripted_dialogs.h"
#include "gui_support/test_services.h"
#include "generated/i18n/catalog/common_commands_and_words.h"

namespace project_root_gui_test {

namespace {

// Any table number serves: the test registers its own class for it.
constexpr int kTestRootType = 42;

// Gives the project-root base a grid that can be worked out by hand: the size comes from a shared
// array, coordinates are the decimal digits of the point index, and a save only notes its path, so
// no file is written.
class TestRoot : public dv_GUIPanel_RootTemplate {
 public:
  explicit TestRoot(wxWindow* parent_window) : dv_GUIPanel_RootTemplate(parent_window) {}
  void get_grid_size(uint64_t& ni, uint64_t& nj, uint64_t& nk) override {
    ni = size[0];
    nj = size[1];
    nk = size[2];
  }
  // The three indices become decimal digits: (1, 2, 3) gives 123, and get_grid_point splits 123
  // back into x = 1, y = 2, z = 3. The two methods must change together, and j and k must stay
  // below 10 or different points would share an index.
  uint64_t get_grid_point_index(uint64_t i, uint64_t j, uint64_t k) override { return (i * 10 + j) * 10 + k; }
  void get_grid_point(uint64_t index, double& x, double& y, double& z) override {
    x = static_cast<double>(index / 100);
    y = static_cast<double>(index / 10 % 10);
    z = static_cast<double>(index % 10);
  }
  // Reports success without touching the disk; the tests read the chosen path from saved.
  bool save_project_file(WString path) override {
    saved.push_back(widetext::narrow(path));
    return true;
  }

  // Static so that a test can set the size before the node exists: the grid is already built when
  // make_root returns.
  static inline uint64_t size[3] = {2, 3, 4};
  std::vector<std::string> saved;
};

class ProjectRoot : public SceneTest {
 protected:
  // The size is shared by all tests in the process and the too-large test leaves it changed, so it
  // is put back to 2 x 3 x 4 before a root is made.
  void SetUp() override {
    TestRoot::size[0] = 2;
    TestRoot::size[1] = 3;
    TestRoot::size[2] = 4;
    services.node_types.add(kTestRootType, [](wxWindow* parent) -> dv_GUIPanel* { return new TestRoot(parent); });
    register_view_nodes(services.node_types);
    open_scene(SceneHome::kPlain);
  }
  void TearDown() override { close_scene(); }
  // The cast holds because SetUp registered a factory for this number that builds a TestRoot.
  TestRoot* make_root() { return static_cast<TestRoot*>(add(kTestRootType, home)); }
};

// The root brings its own Grid child. After the events have run the child is switched off and grey
// in the tree, and its visibility and transform widgets are linked to those of the root.
TEST_F(ProjectRoot, GridChildStartsHiddenAndFollowsTheRoot) {
  TestRoot* root = make_root();
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->has_type_tag(wstring_from_utf16(tag_dv_GUIPanel_RootCommon)));
  ASSERT_NE(root->grid_node, nullptr);
  EXPECT_EQ(root->grid_node->parent, root);
  pump_events(300);
  EXPECT_EQ(root->grid_node->visible_widget->value, 0);
  EXPECT_EQ(tree->GetItemTextColour(root->grid_node->tree_item), wxColour(180, 180, 180));
  EXPECT_EQ(root->grid_node->visible_widget->parent_visible, root->visible_widget);
  EXPECT_EQ(root->grid_node->transform_widget->parent_transform, root->transform_widget);
  // The project starts in the user's home folder.
  EXPECT_EQ(widetext::narrow(root->project_path), widetext::narrow(default_project_folder()));
}

TEST_F(ProjectRoot, GridHasThirdIndexFastestAndIsRebuiltOnlyAfterAChange) {
  TestRoot* root = make_root();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->grid_points->GetNumberOfPoints(), 24);
  int dims[3];
  // VTK varies the first dimension fastest. As k runs fastest here, the dimensions come out
  // reversed: 4, 3, 2 for a size of 2, 3, 4.
  root->grid->GetDimensions(dims);
  EXPECT_EQ(dims[0], 4);
  EXPECT_EQ(dims[1], 3);
  EXPECT_EQ(dims[2], 2);
  double p[3];
  root->grid_points->GetPoint(1, p);
  EXPECT_EQ(p[2], 1);  // (0, 0, 1)
  // The last of the 2 * 3 * 4 = 24 points is (1, 2, 3), the highest index on each axis.
  root->grid_points->GetPoint(23, p);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[1], 2);
  EXPECT_EQ(p[2], 3);

  // A rebuild makes a new points object, so comparing pointers tells whether one took place.
  // Nothing has changed before the first update, so the object must stay.
  vtkPoints* first = root->grid_points;
  pump_events(300);  // the first update
  EXPECT_EQ(root->grid_points.GetPointer(), first);

  root->project_path = wstring_from_utf16(u"/data/proj/survey.data");
  ScriptedDialogs dialogs(services);
  dialogs.answer_file("/srv/elsewhere");
  // The chooser replaces the folder and keeps the file name survey.data. This counts as a change
  // of the root.
  root->choose_output_folder();
  EXPECT_EQ(widetext::narrow(root->project_path), "/srv/elsewhere/survey.data");
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_NE(dialogs.asked[0].class_name.Find("DirDialog"), wxNOT_FOUND) << dialogs.asked[0].class_name;
  // The rebuild happens in a later update, so events must run before the pointer is compared.
  pump_events(300);
  EXPECT_NE(root->grid_points.GetPointer(), first);

  // A path ending in a folder keeps no file name; a cancelled chooser
  // changes nothing.
  root->project_path = wstring_from_utf16(u"/data/");
  dialogs.answer_file("/mnt/e/data");
  root->choose_output_folder();
  EXPECT_EQ(widetext::narrow(root->project_path), "/mnt/e/data/");
  dialogs.answer(wxID_CANCEL);
  root->choose_output_folder();
  EXPECT_EQ(widetext::narrow(root->project_path), "/mnt/e/data/");
}

// The context menu holds the save entry alone. The path handed to save_data_file is not the one
// written: the writer receives what the dialog returns.
TEST_F(ProjectRoot, SaveAsAsksForTheFileAndCallsTheWriter) {
  TestRoot* root = make_root();
  ASSERT_NE(root, nullptr);
  wxMenu menu;
  root->fill_context_menu(menu);
  ASSERT_EQ(menu.GetMenuItemCount(), 1u);
  EXPECT_EQ(menu.FindItemByPosition(0)->GetItemLabelText(), to_wx_string(std::u16string_view(tr(msg_save_as))));

  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_CANCEL);
  // Cancelling must end the save before save_project_file is reached.
  root->save_data_file(WString());
  EXPECT_TRUE(root->saved.empty());
  dialogs.answer_file("/tmp/out/project.data");
  root->save_data_file(wstring_from_utf16(u"/tmp/start.data"));
  ASSERT_EQ(root->saved.size(), 1u);
  EXPECT_EQ(root->saved[0], "/tmp/out/project.data");
  EXPECT_NE(dialogs.asked.back().class_name.Find("FileDialog"), wxNOT_FOUND) << dialogs.asked.back().class_name;
}

TEST_F(ProjectRoot, GridTooLargeToHoldIsEmpty) {
  // 2^30 points on each axis make 2^90, more than 64 bits can count. The root must still be
  // created, with an empty grid.
  TestRoot::size[0] = TestRoot::size[1] = TestRoot::size[2] = uint64_t{1} << 30;
  TestRoot* root = make_root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->grid_points->GetNumberOfPoints(), 0);
  TestRoot::size[0] = 0;
  // A fresh stamp marks the root as changed, so that the direct rebuild below looks at the new
  // size. One axis of zero also gives no points.
  take_change_stamp(root->change_stamp);
  root->rebuild_grid_points();
  EXPECT_EQ(root->grid_points->GetNumberOfPoints(), 0);
}

}  // namespace

}  // namespace project_root_gui_test
