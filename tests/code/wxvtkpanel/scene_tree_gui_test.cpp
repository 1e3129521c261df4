// The scene tree with real nodes: update cycle, item colours and boxes,
// captions, item images, check events, deletion and scene files. Test node
// classes stand in for the table's types.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imaglist.h>

#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/nodes/ui/global_node.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/nodes/node_type_registry.h"
#include "code/wxvtkpanel/nodes/node_types.h"
#include "code/wxvtkpanel/scene/scene_files.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/test_services.h"
#include "support/test_support.h"

namespace scene_tree_gui_test {

namespace {

// Global because node destructors write to it after a test has lost its pointers to the nodes.
// SetUp empties it, so entries do not leak from one test into the next.
std::vector<std::string> events;  // what the test nodes did, in order

std::string utf8_of(const wxString& s) { return s.utf8_string(); }
// Widens char by char without decoding UTF-8, so test paths must be ASCII.
WString wpath(const std::string& path) { return wstring_from_utf16(std::u16string(path.begin(), path.end())); }

// Counts updates, logs view removal and destruction, saves its name and
// visibility under the key "node" and makes children from "node" records.
class TestNode : public dv_GUIPanel {
 public:
  explicit TestNode(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}
  // Uses the stored caption, since the tree item may be gone by the time the object is destroyed.
  ~TestNode() override { events.push_back("dtor " + caption); }

  // Refreshes caption while the item can still be read and falls back to the last known text
  // afterwards.
  std::string label() {
    if (tree != nullptr && tree_item.IsOk()) caption = utf8_of(tree->GetItemText(tree_item));
    return caption;
  }
  void update_view() override { ++updates; }
  // label() has to run before the base call: it logs the name while the item is still there and
  // stores it for the destructor.
  void destroy_view() override {
    events.push_back("destroy " + label());
    dv_GUIPanel::destroy_view();
  }
  // Every test node saves under the same key, so on loading the records are told apart by their
  // order alone.
  bool save_record(WString& key, JsonValue& record, const WString&) override {
    key = wstring_from_utf16(u"node");
    return save_standing_widgets(record);
  }
  bool load_record(WString key, JsonValue& record, const WString&) override {
    if (key.view() != u"node") return false;
    load_standing_widgets(record);
    return true;
  }
  // Makes type 6 whatever type was saved, under this node's own item and in the tree this node
  // lives in. The second tree in the round trip test relies on that.
  void create_child_from_record(WString key, JsonValue&, const WString&) override {
    if (key.view() == u"node") create_scene_node(GetParent(), find_tree(), renderer, 6, tree_item, nullptr);
  }

  int updates = 0;
  std::string caption;
};

// A plain function, so its address can be registered and compared with what NodeTypeRegistry::find
// returns.
dv_GUIPanel* make_test_node(wxWindow* parent) { return new TestNode(parent); }

// A frame with the tree, a render window and the root node.
class SceneTree : public OffscreenSceneTest {
 protected:
  void SetUp() override {
    // One class serves seven types, so differences in caption, icon, check box and deletability
    // come from the type number. Registration must come before the first make, because an
    // unregistered type builds nothing.
    for (int type : {0, 1, 6, 7, 19, 26, 82}) services.node_types.add(type, &make_test_node);
    events.clear();
    open_offscreen_scene(64, false);
    vtkNew<vtkCallbackCommand> count;
    // VTK fires StartEvent when a render begins, so the counter holds the number of renders. The
    // lambda captures nothing, which lets it convert to a function pointer; the counter reaches it
    // as client data.
    count->SetCallback([](vtkObject*, unsigned long, void* client, void*) { ++*static_cast<int*>(client); });
    count->SetClientData(&renders.count);
    // The window takes its own reference to the command, which therefore outlives the local
    // vtkNew.
    window->AddObserver(vtkCommand::StartEvent, count);
    // An invalid item id as parent makes this node the root of the tree.
    root = make(0, wxTreeItemId());
  }
  void TearDown() override { close_scene(); }

  // A path with no file behind it, for trees that should do without an icon strip.
  static wxString missing_strip() { return "/nonexistent/TreeIcons.bmp"; }

  // The cast is unchecked and holds only for types registered with make_test_node. A refused type
  // passes through as null. Type 4 is built as another class, so its test calls create_scene_node
  // directly.
  TestNode* make(int type, wxTreeItemId under) {
    return static_cast<TestNode*>(create_scene_node(frame, tree, renderer, type, under, nullptr));
  }
  std::string caption(BoxGUI* node) { return utf8_of(tree->GetItemText(node->tree_item)); }

  struct {
    int count = 0;
  } renders;
  TestNode* root = nullptr;
};

TEST_F(SceneTree, BurstOfRequestsGivesOneUpdatePerNodeAndOneRender) {
  TestNode* a = make(6, root->tree_item);
  TestNode* b = make(6, a->tree_item);
  pump_events(250);  // the first updates after creation
  // Clears what creation caused, so the counts below belong to the ten requests alone.
  root->updates = a->updates = b->updates = 0;
  renders.count = 0;
  // Each request arrives before the previous one has led to an update. Ten rounds of 20 add up to
  // 200 of pumping, and still no update runs until the requests stop.
  for (int i = 0; i < 10; ++i) {
    root->request_update(true, false);
    pump_events(20);
  }
  EXPECT_EQ(root->updates, 0);  // still inside the burst
  pump_events(250);
  EXPECT_EQ(root->updates, 1);
  // The request went to the root alone. Its descendants are updated with it, and the three updates
  // share one render.
  EXPECT_EQ(a->updates, 1);
  EXPECT_EQ(b->updates, 1);
  EXPECT_EQ(renders.count, 1);
  EXPECT_EQ(root->busy, 0);
}

TEST_F(SceneTree, FlagsStayRaisedUntilTheUpdate) {
  // Lets the update caused by creation pass first, so the flags below come from the two requests.
  pump_events(250);
  root->request_update(true, false);
  root->request_update(false, true);
  // The second request passes false for this flag, yet it stays at 1: a request can raise a flag
  // but not lower one raised earlier.
  EXPECT_EQ(root->busy, 1);
  EXPECT_EQ(root->reset_camera, 1);
  // A loaded machine may take longer than the burst: wait for the update.
  ASSERT_TRUE(pump_events_until([this] { return root->busy == 0; }));
  EXPECT_EQ(root->reset_camera, 0);
}

TEST_F(SceneTree, HiddenAncestorGreysAndUnchecksDescendants) {
  TestNode* a = make(6, root->tree_item);
  TestNode* b = make(6, a->tree_item);
  TestNode* camera = make(1, root->tree_item);
  ASSERT_TRUE(wait_for_update(root));
  EXPECT_EQ(tree->GetItemTextColour(b->tree_item), wxColour(0, 0, 0));
  EXPECT_TRUE(image_is_checked(tree->GetItemImage(b->tree_item)));
  // The camera type carries no check box, so hiding or showing has no mark to change on its item.
  EXPECT_FALSE(image_has_check_box(tree->GetItemImage(camera->tree_item)));

  // Only a is switched off; b must follow because its ancestor is hidden. Setting the value is
  // followed by an explicit request, which brings the tree items up to date.
  a->visible_widget->set_value(false);
  root->request_update(true, false);
  ASSERT_TRUE(wait_for_update(root));
  for (TestNode* n : {a, b}) {
    EXPECT_EQ(tree->GetItemTextColour(n->tree_item), wxColour(180, 180, 180));
    EXPECT_FALSE(image_is_checked(tree->GetItemImage(n->tree_item)));
  }
  EXPECT_TRUE(b->visible_widget->get_value());  // its own box keeps its value
  EXPECT_FALSE(b->visible_widget->is_visible());

  // A node without a visibility widget counts as visible.
  delete b->visible_widget;
  // The pointer has to be cleared after the delete, because null is what tells the update that the
  // widget is missing.
  b->visible_widget = nullptr;
  root->request_update(true, false);
  ASSERT_TRUE(wait_for_update(root));
  // The box of a is still off here, so a node without the widget also escapes the greying from its
  // hidden ancestor.
  EXPECT_EQ(tree->GetItemTextColour(b->tree_item), wxColour(0, 0, 0));
  EXPECT_TRUE(image_is_checked(tree->GetItemImage(b->tree_item)));
}

TEST_F(SceneTree, CaptionsFromTheTableAndUniqueNumbers) {
  TestNode* s1 = make(19, root->tree_item);
  TestNode* s2 = make(19, root->tree_item);
  EXPECT_EQ(caption(s1), "Section");
  // The first node takes the bare name and the next one adds a space and a number, starting at 1.
  // Type 7 below follows the same rule with a single space as its name: " " and then "  1".
  EXPECT_EQ(caption(s2), "Section 1");
  EXPECT_EQ(caption(make(82, root->tree_item)), "DPM 1");
  EXPECT_EQ(caption(make(7, root->tree_item)), " ");
  EXPECT_EQ(caption(make(7, root->tree_item)), "  1");
  // The comparison ignores case: "section 1" finds "Section 1".
  EXPECT_TRUE(is_node_name_used(wstring_from_utf16(u"section 1"), tree, wxTreeItemId(), wxTreeItemId()));
  // The third argument is an item to leave out of the search. Without s2, the one holder of the
  // name, the name counts as free, so a node does not clash with itself.
  EXPECT_FALSE(is_node_name_used(wstring_from_utf16(u"section 1"), tree, s2->tree_item, wxTreeItemId()));
  delete_node(s1);
  pump_events(20);
  // Deleting s1 freed the bare name, and the new node takes it instead of becoming "Section 2".
  EXPECT_EQ(caption(make(19, root->tree_item)), "Section");
  // The language is global state, so it is set back two lines below. EXPECT does not leave the
  // function on failure, so the reset runs even if the caption is wrong.
  current_language.store(kLangItalian);
  EXPECT_EQ(caption(make(19, root->tree_item)), "Sezione");
  current_language.store(kLangEnglish);
  // Unregistered and out-of-table types make nothing.
  const size_t items = tree->GetCount();
  // 24 is a hole in the type table, -1 and 84 lie outside it, and 2 is a table number that SetUp
  // did not register.
  for (int type : {24, 2, -1, 84}) EXPECT_EQ(make(type, root->tree_item), nullptr) << type;
  // The same count means that a refused type leaves no empty item behind.
  EXPECT_EQ(tree->GetCount(), items);
}

TEST_F(SceneTree, ImageNumbersWithoutAndWithAnIconStrip) {
  // Built-in list: three 16 x 16 boxes; items get no image, then 0, 1 or 2.
  ASSERT_EQ(tree->GetImageList()->GetImageCount(), 3);
  TestNode* a = make(26, root->tree_item);
  EXPECT_EQ(tree->GetItemImage(a->tree_item), 2);

  testsupport::TempDir dir;
  const int h = 8;
  // Ten squares of 8 x 8 pixels side by side in one plain colour; the test looks at image numbers
  // and sizes, not at pixels.
  wxImage strip(10 * h, h);
  strip.SetRGB(wxRect(0, 0, 10 * h, h), 10, 200, 30);
  const std::string path = dir.file("TreeIcons.bmp");
  ASSERT_TRUE(strip.SaveFile(path, wxBITMAP_TYPE_BMP));
  // wxWidgets windows are destroyed with their parent, so the frame takes this tree down.
  auto* icons = new wxMyTreeCtrl(services, frame, wxID_ANY, "icons", wxString::FromUTF8(path));
  // Three images for each of the types 0 to 6 make 21. Type t starts at 3t: the bare icon, then
  // the two with a check box, the checked one last.
  ASSERT_EQ(icons->GetImageList()->GetImageCount(), 21);
  int w = 0, hh = 0;
  icons->GetImageList()->GetSize(0, w, hh);
  // With the strip each image is twice as wide as high, here 16 x 8.
  EXPECT_EQ(w, 2 * h);
  EXPECT_EQ(hh, h);
  auto* r = create_scene_node(frame, icons, renderer, 0, wxTreeItemId(), nullptr);
  EXPECT_EQ(icons->GetItemImage(r->tree_item), 0);
  auto* six = create_scene_node(frame, icons, renderer, 6, r->tree_item, nullptr);
  // 6 * 3 + 2 = 20, the checked image of type 6. Taking its box away below leaves the first of the
  // three, 18.
  EXPECT_EQ(icons->GetItemImage(six->tree_item), 6 * 3 + 2);
  auto* seven = create_scene_node(frame, icons, renderer, 7, r->tree_item, nullptr);
  // Type 7 lies past the last icon of the strip and falls back to the plain checked box, number 2.
  EXPECT_EQ(icons->GetItemImage(seven->tree_item), 2);  // no icon of its own
  icons->set_item_check_box(six->tree_item, false, true);
  EXPECT_EQ(icons->GetItemImage(six->tree_item), 18);
  icons->set_item_checked(six->tree_item, true);  // no box: unchanged
  EXPECT_EQ(icons->GetItemImage(six->tree_item), 18);
  pump_events(250);
}

TEST_F(SceneTree, CheckEventsCanBeVetoed) {
  TestNode* a = make(6, root->tree_item);
  pump_events(250);
  // Records 0 for an unchecking event and 1 for a checking event.
  std::vector<int> seen;
  bool veto = true;
  // Both handlers capture locals by reference, so the tree must get no check events once the test
  // body has returned.
  tree->Bind(EVT_CHECKTREE_UNCHECKING, [&](wxCheckTreeCtrlEvent& e) {
    seen.push_back(0);
    EXPECT_EQ(e.GetItem(), a->tree_item);
    // The event comes before the change, so a veto leaves the image checked.
    if (veto) e.Veto();
  });
  tree->Bind(EVT_CHECKTREE_CHECKING, [&](wxCheckTreeCtrlEvent&) { seen.push_back(1); });
  tree->toggle_check_box(a->tree_item);
  EXPECT_TRUE(image_is_checked(tree->GetItemImage(a->tree_item)));
  veto = false;
  tree->toggle_check_box(a->tree_item);
  EXPECT_FALSE(image_is_checked(tree->GetItemImage(a->tree_item)));
  tree->toggle_check_box(a->tree_item);
  EXPECT_TRUE(image_is_checked(tree->GetItemImage(a->tree_item)));
  // The first toggle is vetoed and the second goes through, both as unchecking; the third checks
  // the box again. A vetoed change still sends its event.
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 1}));
}

TEST_F(SceneTree, DeletionTakesChildrenFirstAndOnlyDeletableNodes) {
  TestNode* p = make(6, root->tree_item);
  make(6, p->tree_item);
  make(6, p->tree_item);
  TestNode* kept = make(1, root->tree_item);  // the camera type is not deletable
  pump_events(250);
  // Drops anything logged so far, so the exact comparisons below see the deletions only.
  events.clear();
  delete_node(kept);
  EXPECT_TRUE(events.empty());
  delete_node(p);
  // The views go at once, children in order and the parent last. No "dtor" entry is present yet,
  // because the objects themselves die later, when events are pumped.
  EXPECT_EQ(events, (std::vector<std::string>{"destroy Point-2D 1", "destroy Point-2D 2", "destroy Point-2D"}));
  pump_events(20);  // deferred destruction
  // Three "destroy" entries plus three "dtor" entries.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(root->children.count, 1u);  // only the camera left
  // The true makes the count cover the whole subtree, so a leftover grandchild item would show as
  // well.
  EXPECT_EQ(tree->GetChildrenCount(root->tree_item, true), 1u);
}

TEST_F(SceneTree, ItemsWithoutNodesAreDeletedToo) {
  const wxTreeItemId plain = tree->AppendItem(root->tree_item, "plain");
  // The inner call returns the new item's id, so "deeper" hangs below "inner" and the plain items
  // form a chain.
  tree->AppendItem(tree->AppendItem(plain, "inner"), "deeper");
  TestNode* n = make(6, plain);  // a node under an item without node data
  // The parent comes from node data on the item above; a plain item has none, so the node has no
  // parent although it sits inside the tree.
  EXPECT_EQ(n->parent, nullptr);
  tree->delete_item_recursive(plain);  // used to loop for ever
  pump_events(20);
  EXPECT_EQ(tree->GetChildrenCount(root->tree_item, true), 0u);
}

TEST_F(SceneTree, SceneSaveLoadSaveIsByteIdentical) {
  testsupport::TempDir dir;
  TestNode* a = make(6, root->tree_item);
  // A hidden node on the second level puts both nesting and a false visibility into the file.
  make(6, a->tree_item)->visible_widget->set_value(false);
  make(6, root->tree_item);
  // 2.5 has an exact binary form, so it can be compared for equality after the trip through text.
  a->transform_widget->values.position[0] = 2.5;
  const WString first = wpath(dir.file("a.json"));
  ASSERT_TRUE(save_subtree_to_file(root, first));

  // A second tree whose root makes its nodes from the records.
  auto* other = new wxMyTreeCtrl(services, frame, wxID_ANY, "other", missing_strip());
  auto* fresh = static_cast<TestNode*>(create_scene_node(frame, other, renderer, 0, wxTreeItemId(), nullptr));
  ASSERT_TRUE(load_subtree_from_file(fresh, first));
  // The two children directly under the root; the nested one belongs to the first of them.
  ASSERT_EQ(fresh->children.count, 2u);
  EXPECT_EQ(static_cast<TestNode*>(fresh->children.data[0])->transform_widget->values.position[0], 2.5);
  const WString second = wpath(dir.file("b.json"));
  ASSERT_TRUE(save_subtree_to_file(fresh, second));
  // Covers what is not checked singly: the nested node, its visibility and the names, which the
  // second tree must end up with as well.
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("a.json")), testsupport::read_file_bytes(dir.file("b.json")));
  pump_events(250);
}

TEST_F(SceneTree, GlobalNodeKeepsItsSectionsAndMakesNoNewOnes) {
  // SetUp did not register type 4, yet the node is built, because the scene tree makes its Global
  // node itself.
  auto* global = static_cast<dv_GUIPanel_Globals*>(create_scene_node(frame, tree, renderer, 4, root->tree_item, nullptr));
  ASSERT_NE(global, nullptr);
  EXPECT_TRUE(global->has_type_tag(wstring_from_utf16(u"dv_GUIPanel_Globals")));
  EXPECT_FALSE(global->deletable);
  global->add_section();
  global->add_section();
  ASSERT_EQ(global->children.count, 2u);
  // The sections are named by the same rule as other nodes: the bare name first, then number 1.
  EXPECT_EQ(caption(global->children.data[0]), "Section");
  EXPECT_EQ(caption(global->children.data[1]), "Section 1");
  // The cast relies on sections being type 19, which SetUp registered with the test class.
  static_cast<TestNode*>(global->children.data[0])->transform_widget->values.position[1] = 3;
  static_cast<TestNode*>(global->children.data[1])->transform_widget->values.position[1] = 7;

  testsupport::TempDir dir;
  const std::string path = dir.file("global.json");
  ASSERT_TRUE(save_subtree_to_file(global, wpath(path)));
  const std::string bytes = testsupport::read_file_bytes(path);
  // The file holds UTF-16, so every second byte of "global" is zero and the length of 12 has to be
  // given.
  EXPECT_NE(bytes.find(std::string("g\0l\0o\0b\0a\0l\0", 12)), std::string::npos);

  // Into a Global node with one section: the first record goes to it, the
  // second is ignored (the stand-in sections save under "node", and only a
  // "section" record makes a new one: the scene round trip reads those).
  auto* other = static_cast<dv_GUIPanel_Globals*>(create_scene_node(frame, tree, renderer, 4, root->tree_item, nullptr));
  other->add_section();
  ASSERT_TRUE(load_subtree_from_file(other, wpath(path)));
  EXPECT_EQ(other->children.count, 1u);
  // 3 belongs to the first record; 7 would mean that the second one had overwritten it instead of
  // being ignored.
  EXPECT_EQ(static_cast<TestNode*>(other->children.data[0])->transform_widget->values.position[1], 3);
  pump_events(250);
}

// Each tree builds the classes of its own services: another composition's
// classes are not there, and its tree builds none of this one's.
TEST_F(SceneTree, ATreeBuildsTheClassesOfItsOwnServicesOnly) {
  TestServices other;
  // Type 2 goes into the other registry alone, while the fixture's registry has type 6 and not 2.
  // Each tree is then asked for a type only the other knows.
  other.node_types.add(2, &make_test_node);
  EXPECT_EQ(make(2, root->tree_item), nullptr);
  auto* other_tree = new wxMyTreeCtrl(other, frame, wxID_ANY, "other", missing_strip());
  // A new tree has no items, and the node below needs one to hang under.
  other_tree->AddRoot("other");
  EXPECT_EQ(create_scene_node(frame, other_tree, renderer, 6, other_tree->GetRootItem(), nullptr), nullptr);
  // The control case: type 6 does work in the fixture's tree, so the null above comes from the
  // other tree's services.
  EXPECT_NE(make(6, root->tree_item), nullptr);
  // This tree was built on the local services object, so it is taken down while that object still
  // exists.
  other_tree->Destroy();
  pump_events(20);
}

TEST(NodeTypeRegistration, OnlyNumbersOfTheTypeTableTakeAClass) {
  NodeTypeRegistry node_types;
  EXPECT_TRUE(node_types.add(3, &make_test_node));
  EXPECT_TRUE(node_types.contains(3));
  EXPECT_EQ(node_types.find(3), &make_test_node);
  EXPECT_FALSE(node_types.add(24, &make_test_node));  // the hole in the table
  EXPECT_FALSE(node_types.add(-1, &make_test_node));
  EXPECT_FALSE(node_types.add(84, &make_test_node));
  // A refused add leaves no entry behind.
  EXPECT_FALSE(node_types.contains(24));
  // A number outside the table gives null from find, so callers need no range check of their own.
  EXPECT_EQ(node_types.find(84), nullptr);
  // A new registry: no class but the framework's own Global node, which
  // the scene tree builds itself.
  const NodeTypeRegistry fresh;
  EXPECT_FALSE(fresh.contains(3));
  // contains and find differ for this type: it counts as present although there is no function to
  // call. Code that calls the result of find has to test it for null even after contains returned
  // true.
  EXPECT_TRUE(fresh.contains(kGlobalNodeType));
  EXPECT_EQ(fresh.find(kGlobalNodeType), nullptr);
}

}  // namespace

}  // namespace scene_tree_gui_test
