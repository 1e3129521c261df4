// Every node type the program registers with the node factory is created
// from a path a user takes: the main window at start-up, a parent's list of
// standing children, a menu entry, a button or a tool window of a node the
// user can reach. The walk starts at the main window and follows the
// creators; a registered type it does not reach fails the test unless it is
// in the list of types the program leaves without a caller, with the reason.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "code/app/ui/my_app.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/home/ui/home_node.h"
#include "code/seismic/seismic_node_types.h"
#include "code/wxvtkpanel/node_creators.h"
#include "code/wxvtkpanel/node_type_registry.h"
#include "code/wxvtkpanel/node_types.h"
#include "code/wxvtkpanel/program_services.h"
#include "code/wxvtkpanel/ui/dialog_service.h"

namespace node_reachability_gui_test {

namespace {

using K = NodeCreatorKind;

// The creators outside the seismic project, as their code creates the
// types today (the file and function in each comment). The seismic project
// and the lists named in headers (kHomeChildTypes, kErtChildNodeTypes) are
// the program's own tables.
constexpr int kProgram[] = {kHomeNodeType};
constexpr int kHome[] = {0};
constexpr int kErtRoot[] = {42};
constexpr int kProjectRoots[] = {40, 41, 42};
constexpr int kJob[] = {80};
constexpr int kGlobal[] = {4};
constexpr int kGraphicObjects[] = {38};
constexpr int kPointCloud[] = {12};
constexpr int kPointSet3D[] = {7};
constexpr int kMatrix2D[] = {13};
constexpr int kMatrix3D[] = {16};
constexpr int kErtModel[] = {79};
constexpr int kErtMeshModel[] = {77};
constexpr int kQuadrupoles[] = {75};
constexpr int kTopographyGroups[] = {50, 76};
constexpr int kErtTopography[] = {76};
constexpr int kPointSetGrids[] = {7, 13, 16};

constexpr int kErtProject[] = {42};                // home_node.cpp: New, Open, recent, command line
constexpr int kJobScene[] = {80};                  // home_node.cpp: create_job_scene, import_section
constexpr int kJobChildren[] = {4, 38, 42};        // home_node.cpp: create_job_scene
constexpr int kSections[] = {19};                  // home_node.cpp job scene; global_node.cpp "Add Section"
constexpr int kJobObjects[] = {82};                // home_node.cpp: the job scene's penetrometer test
constexpr int kNextStage[] = {38, 42};             // pradel_node.cpp: build_intermediate_ert_model ("Next")
constexpr int kNextStageObjects[] = {81, 82};      // the same, under the new Graphic Objects
constexpr int kProjectGrid[] = {5};                // project_root.cpp: every project root's Grid
constexpr int kInsertObject[] = {38, 26, 27, 30, 31, 32, 33, 34, 35, 36, 37, 5, 3, 83, 12};  // wxGraphObjListTool
constexpr int kInsertInJob[] = {82, 81};           // wxGraphObjListTool in an injection job
constexpr int kColourScale[] = {39};               // point_cloud_node.cpp, quadrupole_node.cpp
constexpr int kModelChildren[] = {39, 17, 19};     // dv_gui_panel_matrix3d.cpp, model_node.cpp
constexpr int kModelViews[] = {19, 20, 23, 18};    // model menu and model tool: section, fence, isosurface, volume
constexpr int kAddGrid[] = {5};                    // "Add Grid" of the point set and matrix nodes
constexpr int kPointViews[] = {39, 8, 9, 10, 11};  // point_set_nodes.cpp: colour scale and the four views
constexpr int kMatrix2DViews[] = {39, 14, 15};     // dv_gui_panel_matrix2d.cpp: colour scale, matrix, contour
constexpr int kErtMeshModelChildren[] = {78, 79};  // mesh_nodes.cpp: mesh and model nodes
constexpr int kErtModels[] = {79};                 // ert_root_node.cpp: ensure_model_node
constexpr int kLayers[] = {51, 52};                // topography_nodes.cpp: one node per layer; "Add Layer"
constexpr int kDrapedImages[] = {28, 29};          // topography tool: image and map image on a layer

constexpr NodeCreator kOtherCreators[] = {
    {K::kStartUp, {}, "main window", kProgram},
    {K::kChildList, kHome, "Home's standing children", kHomeChildTypes},
    {K::kLoader, kHome, "Home: ERT New and Open", kErtProject},
    {K::kToolWindow, kHome, "Action Tool: injection job, Import Section", kJobScene},
    {K::kToolWindow, kJob, "Action Tool: the job scene", kJobChildren},
    {K::kToolWindow, kGlobal, "job scene's sections; Global's Add Section", kSections},
    {K::kToolWindow, kGraphicObjects, "job scene's penetrometer test", kJobObjects},
    {K::kToolWindow, kJob, "job tool: Next", kNextStage},
    {K::kToolWindow, kGraphicObjects, "job tool: Next", kNextStageObjects},
    {K::kChildList, kErtRoot, "ERT root's children", kErtChildNodeTypes},
    {K::kChildList, kErtRoot, "ERT root's model nodes", kErtModels},
    {K::kChildList, kProjectRoots, "project root's Grid", kProjectGrid},
    {K::kToolWindow, kGraphicObjects, "Insert Object", kInsertObject},
    {K::kToolWindow, kGraphicObjects, "Insert Object in a job", kInsertInJob},
    {K::kChildList, kPointCloud, "point cloud's colour scale", kColourScale},
    {K::kChildList, kQuadrupoles, "measurements' colour scale", kColourScale},
    {K::kChildList, kMatrix3D, "3D matrix's children", kModelChildren},
    {K::kChildList, kErtModel, "ERT model's children", kModelChildren},
    {K::kMenuEntry, kMatrix3D, "3D matrix's menu", kModelViews},
    {K::kToolWindow, kErtModel, "model tool", kModelViews},
    {K::kButton, kPointSetGrids, "Add Grid", kAddGrid},
    {K::kButton, kPointSet3D, "View as ...", kPointViews},
    {K::kButton, kMatrix2D, "View as Matrix, View as Contour", kMatrix2DViews},
    {K::kChildList, kErtMeshModel, "ERT Mesh and Model's children", kErtMeshModelChildren},
    {K::kChildList, kTopographyGroups, "Topography's layers", kLayers},
    {K::kToolWindow, kErtTopography, "topography tool", kDrapedImages},
};

// The types the program registers but leaves without a caller.
struct WithoutCaller {
  int type;
  const char* reason;
};
const WithoutCaller kWithoutCaller[] = {
    {6, "Point-2D: no menu, import or reader creates it (it takes its data from a caller none has)"},
    {7, "Point-3D: no menu, import or reader creates it; point files become point clouds"},
    {8, "Point view: only under a Point-3D node, which nothing creates"},
    {9, "Line view: only under a Point-3D node, which nothing creates"},
    {10, "Surface view: only under a Point-3D node, which nothing creates"},
    {11, "Sphere view: only under a Point-3D node, which nothing creates"},
    {13, "2D matrix: made from a caller's matrix record, and no node or tool has one"},
    {14, "2D matrix view: only under a 2D matrix, which nothing creates"},
    {15, "2D matrix contour: only under a 2D matrix, which nothing creates"},
    {16, "3D matrix: made from a caller's matrix record, and no node or tool has one"},
    {21, "section matrix: no menu, tool or record asks for it"},
    {22, "section contour: no section button or record creates it"},
    {25, "automatic map image: the factory builds it, no menu or tool asks for it"},
    {41, "second seismic root: no menu or tool requests it"},
    {53, "topography layer point view: no node, menu or record creates it"},
    {54, "topography layer surface view: no node, menu or record creates it"},
    {72, "second seismic root's receivers: only under type 41, which nothing creates"},
    {73, "second seismic root's sources: only under type 41, which nothing creates"},
};

std::vector<NodeCreator> all_creators() {
  std::vector<NodeCreator> all(std::begin(kOtherCreators), std::end(kOtherCreators));
  all.insert(all.end(), std::begin(kSeismicNodeCreators), std::end(kSeismicNodeCreators));
  return all;
}

// The types a user reaches: the program's own, then what the creators of
// reached types make, until nothing new is found. Each reached type keeps
// the creator that reached it first.
std::map<int, std::string> reachable_types(const std::vector<NodeCreator>& creators) {
  std::map<int, std::string> reached;
  bool grew = true;
  while (grew) {
    grew = false;
    for (const NodeCreator& c : creators) {
      bool offered = c.parent_types.empty();
      for (int parent : c.parent_types) offered = offered || reached.count(parent) != 0;
      if (!offered) continue;
      for (int type : c.types) grew = reached.emplace(type, c.what).second || grew;
    }
  }
  return reached;
}

TEST(NodeReachability, EveryRegisteredTypeIsCreatedFromAUserPathOrListedWithItsReason) {
  ToolkitDialogService dialogs;
  ProgramServices services;
  compose_program(services, dialogs);
  const NodeTypeRegistry& node_types = services.node_types;
  std::vector<int> registered;
  for (int type = 0; type < kNodeTypeCount; ++type) {
    if (node_types.contains(type)) registered.push_back(type);
  }
  ASSERT_GT(registered.size(), 70u);
  const std::vector<NodeCreator> creators = all_creators();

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
  std::ostringstream unreached;
  for (int type : registered) {
    if (reached.count(type) == 0 && listed.count(type) == 0) unreached << " " << type;
  }
  EXPECT_EQ(unreached.str(), "") << "registered types no user path creates";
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
