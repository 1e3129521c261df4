// Every node type the program registers with the node factory is created
// from a path a user takes: the main window at start-up, a parent's list of
// standing children, a menu entry, a button or a tool window of a node the
// user can reach. The walk starts at the main window and follows the
// creators; a registered type it does not reach fails the test unless it is
// in the list of types the program leaves without a caller, with the reason.
// A saved scene's reader only remakes what a user once made: it reaches no
// type by itself, and every type it makes must be reached another way.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "code/app/ui/my_app.h"
#include "code/home/ui/home_node.h"
#include "code/wxvtkpanel/nodes/node_creators.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/node_type_registry.h"
#include "code/wxvtkpanel/nodes/node_types.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/dialog_service.h"

namespace node_reachability_gui_test {

namespace {

using K = NodeCreatorKind;

// The types the program registers but leaves without a caller.
struct WithoutCaller {
  int type;
  const char* reason;
};
const WithoutCaller kWithoutCaller[] = {
    {kPoint2DNodeType, "Point-2D: no menu, import or reader creates it (it takes its data from a caller none has)"},
    {kPoint3DNodeType, "Point-3D: no menu, import or reader creates it; point files become point clouds"},
    {kPointViewNodeType, "Point view: only under a Point-3D node, which nothing creates"},
    {kLineViewNodeType, "Line view: only under a Point-3D node, which nothing creates"},
    {kSurfaceViewNodeType, "Surface view: only under a Point-3D node, which nothing creates"},
    {kSphereViewNodeType, "Sphere view: only under a Point-3D node, which nothing creates"},
    {kMatrix2DNodeType, "2D matrix: made from a caller's matrix record, and no node or tool has one"},
    {kMatrix2DViewNodeType, "2D matrix view: only under a 2D matrix, which nothing creates"},
    {kMatrix2DContourNodeType, "2D matrix contour: only under a 2D matrix, which nothing creates"},
    {kMatrix3DNodeType, "3D matrix: made from a caller's matrix record, and no node or tool has one"},
    {kSectionMatrixNodeType, "section matrix: no menu, tool or record asks for it"},
    {kSectionContourNodeType, "section contour: no section button or record creates it"},
    {kAutoMapImageNodeType, "automatic map image: the factory builds it, no menu or tool asks for it"},
    {kSeismicDataRootNodeType, "second seismic root: no menu or tool requests it"},
    {kLayerPointNodeType, "topography layer point view: no node, menu or record creates it"},
    {kLayerSurfaceNodeType, "topography layer surface view: no node, menu or record creates it"},
    {kSeismicDataReceiversNodeType, "second seismic root's receivers: only under the second seismic root, which nothing creates"},
    {kSeismicDataSourcesNodeType, "second seismic root's sources: only under the second seismic root, which nothing creates"},
};

// The types a user reaches: the program's own, then what the creators of
// reached types make, until nothing new is found. Each reached type keeps
// the creator that reached it first. with_readers: what a saved scene can
// hold, the scene readers' rows counted too.
std::map<int, std::string> reachable_types(const std::vector<NodeCreator>& creators, bool with_readers = false) {
  std::map<int, std::string> reached;
  bool grew = true;
  while (grew) {
    grew = false;
    for (const NodeCreator& c : creators) {
      if (c.kind == K::kSceneRecord && !with_readers) continue;
      bool offered = c.parent_types.empty();
      for (int parent : c.parent_types) offered = offered || reached.count(parent) != 0;
      if (!offered) continue;
      for (int type : c.types) grew = reached.emplace(type, c.what).second || grew;
    }
  }
  return reached;
}

std::vector<int> registered_types(const NodeTypeRegistry& node_types) {
  std::vector<int> registered;
  for (int type = 0; type < kNodeTypeCount; ++type) {
    if (node_types.contains(type)) registered.push_back(type);
  }
  return registered;
}

// The registered types neither reached nor listed, each after a space.
std::string unreached_types(const std::vector<int>& registered, const std::map<int, std::string>& reached) {
  std::set<int> listed;
  for (const WithoutCaller& w : kWithoutCaller) listed.insert(w.type);
  std::ostringstream unreached;
  for (int type : registered) {
    if (reached.count(type) == 0 && listed.count(type) == 0) unreached << " " << type;
  }
  return unreached.str();
}

// The types the scene readers make under the nodes a saved scene can hold.
std::set<int> scene_read_types(const std::vector<NodeCreator>& creators) {
  const std::map<int, std::string> held = reachable_types(creators, true);
  std::set<int> read;
  for (const NodeCreator& c : creators) {
    if (c.kind != K::kSceneRecord) continue;
    for (int parent : c.parent_types) {
      if (held.count(parent) != 0) read.insert(c.types.begin(), c.types.end());
    }
  }
  return read;
}

// The types a scene reader makes that no user path reaches, each after a
// space: what a saved scene holds that a user never could have made.
std::string read_only_types(const std::vector<NodeCreator>& creators, const std::map<int, std::string>& reached) {
  std::ostringstream read_only;
  for (int type : scene_read_types(creators)) {
    if (reached.count(type) == 0) read_only << " " << type;
  }
  return read_only.str();
}

TEST(NodeReachability, EveryRegisteredTypeIsCreatedFromAUserPathOrListedWithItsReason) {
  ToolkitDialogService dialogs;
  ProgramServices services;
  compose_program(services, dialogs);
  const NodeTypeRegistry& node_types = services.node_types;
  const std::vector<int> registered = registered_types(node_types);
  ASSERT_GT(registered.size(), 70u);
  // The creators as each part registered its table with the node types.
  const std::vector<NodeCreator>& creators = node_types.creators();

  // A creator names registered types only.
  for (const NodeCreator& c : creators) {
    for (int type : c.types) EXPECT_TRUE(node_types.contains(type)) << c.what << " creates type " << type;
  }

  const std::map<int, std::string> reached = reachable_types(creators);
  std::set<int> listed;
  for (const WithoutCaller& w : kWithoutCaller) {
    EXPECT_TRUE(listed.insert(w.type).second) << "listed twice: " << w.type;
    // The list stays honest: a type that became reachable leaves it.
    EXPECT_EQ(reached.count(w.type), 0u) << "type " << w.type << " is created by \"" << reached.at(w.type)
                                         << "\": take it off the list";
  }
  EXPECT_EQ(unreached_types(registered, reached), "") << "registered types no user path creates";
  EXPECT_EQ(read_only_types(creators, reached), "") << "types only a saved scene's reader creates";
}

// The walk reads the program's own tables: a creator taken out of the
// composed tables leaves its types unreached, and one added takes a type
// off the list of types without a caller.
TEST(NodeReachability, ACreatorRemovedOrAddedChangesWhatTheWalkFinds) {
  ToolkitDialogService dialogs;
  ProgramServices services;
  compose_program(services, dialogs);
  const std::vector<int> registered = registered_types(services.node_types);
  constexpr int kHome[] = {0};
  constexpr int kSecondSeismicRoot[] = {kSeismicDataRootNodeType};
  const NodeCreator added{K::kMenuEntry, kHome, "a new Home entry", kSecondSeismicRoot};
  struct Case {
    const char* removed;  // the creator taken out; null: none
    bool add;             // the new Home entry added
    const char* unreached;
    bool second_seismic_root_reached;
    const char* read_only;  // what only a saved scene's reader makes
    bool draped_image_read;  // a scene reader makes draped images (28)
  };
  const Case cases[] = {
      {nullptr, false, "", false, "", true},
      // No layers, so no layer reads draped images.
      {"Topography's layers", false, " 51 52", false, "", false},
      {"ERT Mesh and Model's children", false, " 78", false, "", true},
      // The sections come from the job scene and the model nodes too.
      {"Global's Add Section", false, "", false, "", true},
      {nullptr, true, "", true, "", true},
      // A layer's reader still makes draped images, but no user could.
      {"topography tool", false, " 28 29", false, " 28 29", true},
      // The reader taken out: saved draped images are no longer read.
      {"topography layer's scene records", false, "", false, "", false},
      // The rows the Insert Object window builds its buttons from, its
      // "Shape" choices and the model tool's views: without them their
      // types have no caller.
      {"Insert Object", false, " 12 30 83", false, " 12 30 83", true},
      {"Insert Object: Shape", false, " 31 32 33 34 35 36 37", false, " 31 32 33 34 35 36 37", true},
      {"model tool", false, " 20", false, " 20", true},
  };
  for (const Case& c : cases) {
    std::vector<NodeCreator> creators;
    bool found = c.removed == nullptr;
    for (const NodeCreator& creator : services.node_types.creators()) {
      if (c.removed != nullptr && std::string(creator.what) == c.removed) {
        found = true;
        continue;
      }
      creators.push_back(creator);
    }
    ASSERT_TRUE(found) << c.removed;
    if (c.add) creators.push_back(added);
    const std::map<int, std::string> reached = reachable_types(creators);
    const std::string what = c.removed != nullptr ? c.removed : c.add ? "added" : "as composed";
    EXPECT_EQ(unreached_types(registered, reached), c.unreached) << what;
    EXPECT_EQ(reached.count(41) != 0, c.second_seismic_root_reached) << what;
    EXPECT_EQ(read_only_types(creators, reached), c.read_only) << what;
    EXPECT_EQ(scene_read_types(creators).count(28) != 0, c.draped_image_read) << what;
  }
}

// The walk itself: a child list of an unreached parent reaches nothing.
TEST(NodeReachability, ChildrenOfAnUnreachedParentAreNotReached) {
  constexpr int kStart[] = {0};
  constexpr int kParentZero[] = {0};
  constexpr int kParentSeven[] = {7};
  constexpr int kTwo[] = {2};
  constexpr int kEight[] = {8};
  const std::vector<NodeCreator> creators = {
      {K::kChildList, kParentSeven, "orphan list", kEight},
      {K::kStartUp, {}, "start", kStart},
      {K::kMenuEntry, kParentZero, "menu", kTwo},
  };
  const std::map<int, std::string> reached = reachable_types(creators);
  EXPECT_EQ(reached.size(), 2u);
  EXPECT_EQ(reached.count(8), 0u);
  EXPECT_EQ(reached.at(2), "menu");
}

}  // namespace

}  // namespace node_reachability_gui_test
