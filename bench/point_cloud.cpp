// The point-cloud node with 5M points carrying values, and 5M carrying
// colours: the record handed to the node and its first VTK arrays (mapper
// updated, colours mapped), the side file saved and loaded (about 150 MB),
// a transparency change redrawn without a data change, the table opened on
// the cloud, and (without a target) the Delaunay surface of 1M points. The
// node is a real panel: the program needs an X display.
//
//   bench_point_cloud          small smoke size (CI)
//   bench_point_cloud --full   the sizes above
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_services.h"
#include "bench/full_size_flag.h"
#include "bench/point_cloud_record.h"
#include "bench/step_timing.h"
#include "code/objects/graphic/graphic_objects_folder.h"
#include "code/objects/graphic/ui/graphic_objects_node.h"
#include "code/objects/point_cloud/ui/point_cloud_node.h"
#include "code/objects/point_cloud/point_cloud_side_file.h"
#include "code/objects/point_cloud/ui/point_cloud_tools.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"

namespace {

// Runs a real point-cloud node through its life in a hidden frame and prints the time of each
// stage. One routine takes a cloud of a given size, with values or colours, from record to mapped
// VTK arrays, then through side file, transparency change and table. The main program starts
// wxWidgets by hand, registers the node types, builds the tree the nodes hang in, calls that
// routine for both kinds and times a surface on a separate cloud. Nodes can be created only once
// the types are registered and the tree has a root.
void measure(wxFrame* frame, wxMyTreeCtrl* tree, vtkRenderer* renderer, uint64_t n, bool colours,
             const std::filesystem::path& folder) {
  const char* kind = colours ? "colours" : "values";
  PointCloudData record = point_cloud_record(n, colours);
  auto t0 = std::chrono::steady_clock::now();
  auto* node = dynamic_cast<dvp_PointCloud*>(
      create_scene_node(frame, tree, renderer, kPointCloudNodeType, tree->GetRootItem(), &record));
  node->update_view();
  node->point_mapper->Update();
  // Updating the mapper does not by itself turn scalars into colours, which normally happens at
  // drawing time. Nothing is drawn here, so the mapping is asked for explicitly to have its cost
  // counted.
  node->point_mapper->MapScalars(1.0);
  std::printf("%llu points with %s: record to node data and first VTK arrays: %.3f s (target < 3 s), peak %ld MB\n",
              static_cast<unsigned long long>(n), kind, seconds_since(t0), peak_resident_mb());

  const WString where = wstring_from_narrow((folder.string() + "/").c_str());
  WString stored;
  t0 = std::chrono::steady_clock::now();
  const bool saved = save_point_cloud_side_file(node->data, where, wstring_from_utf16(colours ? u"rgb" : u"v"), stored);
  const double save_s = seconds_since(t0);
  // The save fills in the stored name, which is relative to the folder. The size is asked for only
  // after a successful save, because file_size throws on a missing file.
  const auto bytes =
      saved ? std::filesystem::file_size(folder / std::string(stored.view().begin(), stored.view().end())) : 0;
  std::printf("  side file saved: %.3f s (target < 10 s), %.1f MB%s\n", save_s, static_cast<double>(bytes) / 1e6,
              saved ? "" : " FAILED");
  PointCloudData back;
  t0 = std::chrono::steady_clock::now();
  // A load counts as good only if the number of points also matches what was saved.
  const bool loaded = load_point_cloud_side_file(where, stored, back);
  std::printf("  side file loaded: %.3f s (target < 10 s)%s\n", seconds_since(t0),
              loaded && back.point_count() == n ? "" : " FAILED");

  // Taken before the change and compared after the redraw: an equal stamp is reported as no array
  // rebuilt, so a slow redraw can be told from a needless rebuild.
  const uint32_t view_stamp = node->view_stamp;
  node->transparency.set_value(0.5);
  t0 = std::chrono::steady_clock::now();
  node->update_view();
  node->point_mapper->Update();
  std::printf("  transparency change redrawn: %.3f s (target < 0.2 s)%s\n", seconds_since(t0),
              node->view_stamp == view_stamp ? ", no array rebuilt" : ", ARRAYS REBUILT");

  t0 = std::chrono::steady_clock::now();
  auto* grid = new wxGrid(frame, wxID_ANY);
  // The table lives on the stack and false tells the grid not to own it. The grid is destroyed
  // before the table goes out of scope, so it holds no dangling pointer.
  HugePointCloudTable table(node);
  grid->SetTable(&table, false, wxGrid::wxGridSelectRows);
  std::printf("  table opened: %.3f s\n", seconds_since(t0));
  grid->Destroy();
  node->destroy_view();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  const bool full = take_full_size_flag(argc, argv, rest);
  // The program has its own main, so the application object must be set before wxEntryStart, which
  // initialises it.
  wxApp::SetInstance(new wxApp);
  // With a count of 1, wxWidgets sees only the program name and not the --full option.
  int wx_argc = 1;
  if (!wxEntryStart(wx_argc, argv)) {
    std::fprintf(stderr, "no X display: the point cloud not measured\n");
    // Returns success, so a machine without a display skips the measurement and does not report a
    // failure.
    return 0;
  }
  BenchServices services;  // outlives the tree
  register_color_bar_node(services.node_types);
  register_graphic_object_nodes(services.node_types);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
  auto* tree = new wxMyTreeCtrl(services, frame, wxID_ANY, "tree", "/nonexistent/TreeIcons.bmp");
  tree->AddRoot("scene");
  vtkNew<vtkRenderer> renderer;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_point_cloud";
  std::filesystem::create_directories(folder);

  const uint64_t n = full ? 5000000 : 20000;
  measure(frame, tree, renderer, n, false, folder);
  measure(frame, tree, renderer, n, true, folder);

  const uint64_t surface_n = full ? 1000000 : 5000;
  PointCloudData record = point_cloud_record(surface_n, false);
  auto* node = dynamic_cast<dvp_PointCloud*>(
      create_scene_node(frame, tree, renderer, kPointCloudNodeType, tree->GetRootItem(), &record));
  // This first update builds the plain cloud outside the timing. The clock starts after the
  // surface is switched on, so the figure covers the second update and the surface mapper's work.
  node->update_view();
  node->surface_visible.set_value(true);
  auto t0 = std::chrono::steady_clock::now();
  node->update_view();
  node->surface_mapper->Update();
  std::printf("surface of %llu points (Delaunay, cleaned): %.3f s (no target)\n",
              static_cast<unsigned long long>(surface_n), seconds_since(t0));

  std::filesystem::remove_all(folder);
  // Destroying a top-level window only queues it for deletion; wxEntryCleanup then deletes it. The
  // services and the renderer are locals of main and are still alive at that point.
  frame->Destroy();
  wxEntryCleanup();
  return 0;
}
