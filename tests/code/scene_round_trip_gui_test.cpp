// What is saved comes back: each scene file of the program (an ERT
// project's scene, a Graphic Objects object file, an injection job file) is
// filled with every node type its nodes offer, as the creator tables list
// them, each node renamed and moved, saved through its save command and
// reopened in a fresh main window through the Home node's and the folder's
// load commands. The reopened tree and the document saved from it again
// must be the ones saved: a reader that lost a record key loses its node.
#include <gtest/gtest.h>
#include <vtkImageData.h>
#include <vtkLoopSubdivisionFilter.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "code/app/ui/my_app.h"
#include "code/ert/ert_project_data.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/ui/topography_nodes.h"
#include "code/geotech/ui/pradel_node.h"
#include "code/home/ui/home_node.h"
#include "code/objects/graphic/ui/graphic_objects_node.h"
#include "code/objects/images/ui/image_import.h"
#include "code/objects/maps/ui/wxmapdownloader.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/node_types.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/nodes/ui/global_node.h"
#include "core/utf8_text.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"
#include "tests/code/ert/ert_test_survey.h"

namespace scene_round_trip_gui_test {

namespace {

// The type each node was built as: the registry's classes are wrapped so
// that the factory's constructor call notes it.
std::array<NodeConstructor, kNodeTypeCount> built_as{};
std::map<const BoxGUI*, int> node_types_built;

template <std::size_t Type>
dv_GUIPanel* noting_constructor(wxWindow* parent) {
  dv_GUIPanel* node = built_as[Type](parent);
  if (node != nullptr) node_types_built[node] = static_cast<int>(Type);
  return node;
}

dv_GUIPanel* make_global(wxWindow* parent) { return new dv_GUIPanel_Globals(parent); }

template <std::size_t... Type>
void note_built_types(NodeTypeRegistry& registry, std::index_sequence<Type...>) {
  const auto wrap = [&registry](std::size_t type, NodeConstructor noting) {
    if (!registry.contains(static_cast<int>(type))) return;
    NodeConstructor own = registry.find(static_cast<int>(type));
    built_as[type] = own != nullptr ? own : &make_global;
    registry.add(static_cast<int>(type), noting);
  };
  (wrap(Type, &noting_constructor<Type>), ...);
}

int type_of(const BoxGUI* node) {
  const auto found = node_types_built.find(node);
  return found != node_types_built.end() ? found->second : -1;
}

// The creators a user drives by hand from a node: its menu, buttons and tool
// windows. The job's own scene and its "Next" stage are built by their
// commands before the walk.
bool made_by_hand(const NodeCreator& c) {
  if (c.kind != NodeCreatorKind::kMenuEntry && c.kind != NodeCreatorKind::kButton &&
      c.kind != NodeCreatorKind::kToolWindow)
    return false;
  const std::string what = c.what;
  return what != "Action Tool: the job scene" && what != "job tool: Next";
}

// One line per node shown in the tree: depth, type, caption and place.
void list_tree(wxMyTreeCtrl* tree, const BoxGUI* node, int depth, std::vector<std::string>& lines) {
  std::string line(static_cast<std::size_t>(2 * depth), ' ');
  line += std::to_string(type_of(node)) + " \"" + tree->GetItemText(node->tree_item).ToStdString() + "\"";
  if (node->transform_widget != nullptr) {
    DoubleArray values;
    node->transform_widget->get_values(values);
    for (uint64_t i = 0; i < values.count && i < 3; ++i) line += " " + std::to_string(values.data[i]);
  }
  lines.push_back(line);
  for (uint64_t c = 0; c < node->children.count; ++c) {
    const BoxGUI* child = node->children.data[c];
    if (child != nullptr && child->shown_in_tree()) list_tree(tree, child, depth + 1, lines);
  }
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

void write_png(const std::string& path) {
  vtkNew<vtkImageData> image;
  image->SetDimensions(8, 4, 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  vtkNew<vtkPNGWriter> writer;
  writer->SetInputData(image);
  writer->SetFileName(path.c_str());
  writer->Write();
}

template <class Node>
Node* last_child_of(BoxGUI* node) {
  for (uint64_t i = node->children.count; i > 0; --i) {
    if (auto* found = dynamic_cast<Node*>(node->children.data[i - 1])) return found;
  }
  return nullptr;
}

class SceneRoundTrip : public SceneTest {
 protected:
  void SetUp() override {
    register_program_parts(services.node_types);
    register_ert_and_geotech_tools(services.tools);
    note_built_types(services.node_types, std::make_index_sequence<kNodeTypeCount>{});
    services.settings.paths.data_folder = wstring_from_utf8(dir.path().string() + "/");
    testsupport::write_file_bytes(dir.file("Map.txt"), "Test Map\nhttp://127.0.0.1:9/{z}/{x}/{y}.png\n");
    write_png(dir.file("Quarry.png"));
    testsupport::write_file_bytes(dir.file("Site plan.dxf"), "0\nEOF\n");
    testsupport::write_file_bytes(dir.file("Cloud.obj"), "v 0 0 0\nv 4 0 0\nv 0 3 1\nf 1 2 3\n");
    open_fresh_window();
  }
  void TearDown() override { close_scene(); }

  // A main window of its own with the real Home node, as start-up builds it
  // (no Action Tool, no command line).
  void open_fresh_window() {
    close_scene();
    HomeStartState& state = services.session.at(kHomeStartState);
    state.pending_command_line = true;
    state.pending_action_tool = false;
    services.settings.arguments.release();
    open_scene(SceneHome::kRegistered);
    if (HasFatalFailure()) return;
    home_node = dynamic_cast<dv_GUIPanel_Root*>(home);
    ASSERT_NE(home_node, nullptr);
    ASSERT_TRUE(wait_for_update(home_node));
  }

  // Builds a node of type under parent as the command offering it does.
  dv_GUIPanel* make(ScriptedDialogs& dialogs, BoxGUI* parent, int type) {
    auto* folder = dynamic_cast<dv_GUIPanel_Data*>(parent);
    const auto under = [&](BoxGUI* p, void* source) {
      return create_scene_node(p->GetParent(), p->find_tree(), p->find_renderer(), type, p->find_tree_item(), source);
    };
    if (type == kPictureNodeType || type == kDrapedPictureNodeType || type == kMapPictureNodeType ||
        type == kDrapedMapPictureNodeType) {
      BoxGUI* target = parent;
      vtkAlgorithm* surface = nullptr;
      const bool draped = type == kDrapedPictureNodeType || type == kDrapedMapPictureNodeType;
      if (draped) {
        // The topography tool drapes the picture over the first layer.
        auto* layer = dynamic_cast<dv_GUIPanel_SR_TopoLayer*>(
            parent->children.count > 0 ? parent->children.data[0] : nullptr);
        if (layer == nullptr) return nullptr;
        target = layer;
        surface = layer->surface.smoother.GetPointer();
      }
      if (type == kPictureNodeType || type == kDrapedPictureNodeType) {
        dialogs.answer_file(wxString::FromUTF8(dir.file("Quarry.png")));
        import_image_node_dialog(target, draped, surface);
      } else {
        const std::string map = dir.file("Map " + std::to_string(++maps) + ".png");
        write_png(map);
        dialogs.answer(wxID_OK, [map](wxDialog& d) {
          static_cast<wxMapDownloader&>(d).params.image_path = std::u16string(wstring_from_utf8(map).view());
        });
        import_map_image_node_dialog(target, draped, surface);
      }
      return last_child_of<dv_GUIPanel>(target);
    }
    if (folder != nullptr && type == kDxfDrawingNodeType) {
      dialogs.answer_file(wxString::FromUTF8(dir.file("Site plan.dxf")));
      folder->load_dxf_into_node(type);
      return last_child_of<dv_GUIPanel>(folder);
    }
    if (folder != nullptr && type == kPointCloudNodeType) {
      dialogs.answer_file(wxString::FromUTF8(dir.file("Cloud.obj")));
      folder->import_points_or_geometry(type);
      return last_child_of<dv_GUIPanel>(folder);
    }
    if (folder != nullptr && type == kGridNodeType) {
      folder->insert_grid(type);
      return last_child_of<dv_GUIPanel>(folder);
    }
    return under(parent, nullptr);
  }

  // Below node, one node of every type its menus, buttons and tool windows
  // offer; then the same below each child, but not below a child of the
  // node's own type (a folder in a folder) or of a type in kept (what
  // another case fills). Every offer must make its node.
  void fill(ScriptedDialogs& dialogs, BoxGUI* node, const std::set<int>& kept = {}) {
    const int type = type_of(node);
    std::set<int> made;
    for (const NodeCreator& c : services.node_types.creators()) {
      if (!made_by_hand(c) || std::find(c.parent_types.begin(), c.parent_types.end(), type) == c.parent_types.end())
        continue;
      for (int offered : c.types) {
        if (!made.insert(offered).second) continue;
        EXPECT_NE(make(dialogs, node, offered), nullptr) << "type " << offered << " under type " << type;
      }
    }
    std::vector<BoxGUI*> children(node->children.data, node->children.data + node->children.count);
    for (BoxGUI* child : children) {
      if (child != nullptr && child->shown_in_tree() && type_of(child) != type && kept.count(type_of(child)) == 0)
        fill(dialogs, child, kept);
    }
  }

  // A new name and place for node and every node below it, where its panel
  // offers them.
  void rename_and_move(BoxGUI* node) {
    const int n = ++renamed;
    if (node->name_widget != nullptr && node->name_widget->parent_window != nullptr)
      node->name_widget->set_name(wstring_from_utf8("Node " + std::to_string(n)));
    if (node->transform_widget != nullptr && node->transform_widget->parent_window != nullptr) {
      DoubleArray values;
      node->transform_widget->get_values(values);
      if (values.count >= 3) {
        values.data[0] += n;
        values.data[1] += 0.5 * n;
        values.data[2] -= 0.25 * n;
        node->transform_widget->set_values(values);
      }
    }
    for (uint64_t c = 0; c < node->children.count; ++c) {
      BoxGUI* child = node->children.data[c];
      if (child != nullptr && child->shown_in_tree()) rename_and_move(child);
    }
    node->request_update(true, false);
  }

  std::vector<std::string> tree_of(const BoxGUI* node) {
    std::vector<std::string> lines;
    list_tree(tree, node, 0, lines);
    return lines;
  }

  // Until every update the changes asked for has run.
  void settle(BoxGUI* node) { EXPECT_TRUE(wait_for_update(node, 30000)); }

  std::string file_in(const char* folder, const char* name) {
    std::filesystem::create_directories(dir.path() / folder);
    return (dir.path() / folder / name).string();
  }

  using Save = std::function<void(BoxGUI* node, const std::string& path)>;
  using Reopen = std::function<BoxGUI*(const std::string& path)>;
  // Fills node, renames and moves what it holds, saves it into a first
  // folder, reopens that in a fresh main window and saves it again into a
  // second one; the trees and the documents (document, beside the saved
  // file) must match. Reports the nodes saved and back.
  void round_trip(const char* what, BoxGUI* node, const char* file, const char* document, const Save& save,
                  const Reopen& reopen, const std::set<int>& kept = {}) {
    fill(dialogs(), node, kept);
    rename_and_move(node);
    settle(node);
    const std::vector<std::string> saved = tree_of(node);
    save(node, file_in("first", file));

    open_fresh_window();
    BoxGUI* reopened = reopen(file_in("first", file));
    ASSERT_NE(reopened, nullptr) << what;
    settle(reopened);
    const std::vector<std::string> back = tree_of(reopened);
    save(reopened, file_in("second", file));

    std::printf("%s: nodes saved / back: %zu / %zu\n", what, saved.size(), back.size());
    EXPECT_EQ(joined(back), joined(saved)) << what << ": the reopened tree";
    const std::string first = testsupport::read_file_bytes(file_in("first", document));
    const std::string again = testsupport::read_file_bytes(file_in("second", document));
    const auto differ = std::mismatch(first.begin(), first.end(), again.begin(), again.end());
    EXPECT_TRUE(!first.empty() && first == again)
        << what << ": the document saved again differs from byte " << (differ.first - first.begin()) << " of "
        << first.size() << " (" << again.size() << " bytes)";
    EXPECT_EQ(dialogs().unexpected, 0) << what;
  }
  ScriptedDialogs& dialogs() { return *scripted; }

  testsupport::TempDir dir;
  std::unique_ptr<ScriptedDialogs> scripted = std::make_unique<ScriptedDialogs>(services);
  dv_GUIPanel_Root* home_node = nullptr;
  int renamed = 0;
  int maps = 0;
};

}  // namespace

TEST_F(SceneRoundTrip, AnObjectFileReopensWithEveryNodeItsFoldersOffer) {
  auto* folder = last_child_of<dv_GUIPanel_Data>(home_node);
  ASSERT_NE(folder, nullptr);
  round_trip(
      "object file", folder, "objects.json", "objects.json",
      [this](BoxGUI* node, const std::string& path) {
        dialogs().answer_file(wxString::FromUTF8(path));
        static_cast<dv_GUIPanel_Data*>(node)->save_graphic_objects_file();
      },
      [this](const std::string& path) -> BoxGUI* {
        auto* standing = last_child_of<dv_GUIPanel_Data>(home_node);
        if (standing == nullptr) return nullptr;
        dialogs().answer_file(wxString::FromUTF8(path));
        standing->load_graphic_objects_file();
        return last_child_of<dv_GUIPanel_Data>(standing);
      });
}

// The job's scene as "New Project" makes it, one "Next" stage, then what its
// nodes offer; its ERT projects as made (their scenes are the next case's).
TEST_F(SceneRoundTrip, AJobFileReopensWithItsGlobalSectionsStagesAndObjects) {
  home_node->create_job_scene();
  auto* job = last_child_of<dv_GUIPanel_Pradel>(home_node);
  ASSERT_NE(job, nullptr);
  job->build_intermediate_ert_model();
  round_trip(
      "job file", job, "job.json", "job.json",
      [this](BoxGUI* node, const std::string& path) {
        dialogs().answer_file(wxString::FromUTF8(path));
        static_cast<dv_GUIPanel_Pradel*>(node)->export_job_json();
      },
      [this](const std::string& path) -> BoxGUI* {
        dialogs().answer_file(wxString::FromUTF8(path));
        home_node->import_section();
        return last_child_of<dv_GUIPanel_Pradel>(home_node);
      },
      {kErtRootNodeType});
}

// A project with electrodes, measurements, a topography layer and a mesh
// with its models, opened and reopened by the Action Tool's "Load".
TEST_F(SceneRoundTrip, AnErtProjectsSceneReopensWithEveryNodeItsNodesOffer) {
  ErtDataset data;
  fill_line_electrodes(data.electrodes, 6);
  fill_dipole_quadrupoles(data.quadrupoles, 6);
  // A model of every kind: resistivity, IP (and its metal factor),
  // sensitivity and one entity.
  MeshModel& mesh = data.mesh;
  fill_box_mesh(mesh, 8, 5, 5);
  const uint64_t cells = mesh.cell_count();
  ASSERT_TRUE(mesh.chargeability.resize(cells) && mesh.sensitivity.resize(cells) && mesh.entity_values.resize(cells, 1) &&
              mesh.entity_names.push_back_copy(wstring_from_utf16(u"Clay")));
  for (uint64_t c = 0; c < cells; ++c) {
    mesh.chargeability.data[c] = 0.001 * static_cast<double>(c % 7);
    mesh.sensitivity.data[c] = 1.0 / static_cast<double>(c + 1);
    mesh.entity_values.at(c, 0) = static_cast<double>(c % 3);
  }
  SurfaceSet& topography = data.topography;
  ASSERT_TRUE(topography.surface_x.resize(1) && topography.surface_y.resize(1) && topography.surface_z.resize(1) &&
              topography.is_topography.resize(1));
  topography.surface_x.data[0] = make_array<double>({0, 10, 0, 10});
  topography.surface_y.data[0] = make_array<double>({0, 0, 10, 10});
  topography.surface_z.data[0] = make_array<double>({0, 0.5, 0.2, 0.7});
  topography.is_topography.data[0] = 1;
  const std::string source = dir.file("Line.data");
  ASSERT_TRUE(write_dataset_file(data, wstring_from_utf8(source)));
  const Reopen open = [this](const std::string& path) -> BoxGUI* {
    dialogs().answer_files({wxString::FromUTF8(path)});
    dialogs().answer(wxID_OK);  // the data summary
    if (!choose_data_files(home_node, 0)) return nullptr;
    return last_child_of<dv_GUIPanel_ErtRoot>(home_node);
  };
  BoxGUI* root = open(source);
  ASSERT_NE(root, nullptr);
  round_trip(
      "ERT project scene", root, "Line.data", "Line.json",
      [this](BoxGUI* node, const std::string& path) {
        dialogs().answer_file(wxString::FromUTF8(path));
        EXPECT_TRUE(static_cast<dv_GUIPanel_ErtRoot*>(node)->save_data_file(WString()));
      },
      open);
}

}  // namespace scene_round_trip_gui_test
