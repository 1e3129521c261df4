#pragma once
// The scene of the ERT node benchmarks: a frame with the scene tree, a
// renderer and a project root made from a dataset, its nodes real panels.
// The programs need an X display (./dev bench runs them under its own
// server); without one they say so and end well, so a bench run goes on.
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <initializer_list>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <vtkNew.h>
#include <vtkRenderer.h>

#include "bench/bench_services.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"

using NodeRegistration = void (*)(NodeTypeRegistry&);

struct ErtBenchScene {
  BenchServices services;  // outlives the tree
  wxFrame* frame = nullptr;
  wxMyTreeCtrl* tree = nullptr;
  vtkNew<vtkRenderer> renderer;
  dv_GUIPanel_ErtRoot* root = nullptr;

  // kinds: the node types below the root that the benchmark measures.
  explicit ErtBenchScene(ErtDataset& data, std::initializer_list<NodeRegistration> kinds = {}) {
    register_ert_root_node(services.node_types);
    for (NodeRegistration add_kind : kinds) add_kind(services.node_types);
    frame = new wxFrame(nullptr, wxID_ANY, "bench");
    tree = new wxMyTreeCtrl(services, frame, wxID_ANY, "tree", "/nonexistent/TreeIcons.bmp");
    tree->AddRoot("scene");
    root = dynamic_cast<dv_GUIPanel_ErtRoot*>(
        create_scene_node(frame, tree, renderer, kErtRootNodeType, tree->GetRootItem(), &data));
    root->update_view();
  }

  template <class Node>
  Node* find(BoxGUI* under) {
    for (uint64_t i = 0; i < under->children.count; ++i) {
      if (auto* node = dynamic_cast<Node*>(under->children.data[i])) return node;
      if (Node* below = find<Node>(under->children.data[i])) return below;
    }
    return nullptr;
  }
};

// The main of a node benchmark program; what names what was not measured.
inline int run_node_benchmarks(int argc, char** argv, const char* what) {
  wxApp::SetInstance(new wxApp);
  int wx_argc = 1;
  if (!wxEntryStart(wx_argc, argv)) {
    std::fprintf(stderr, "no X display: %s not measured\n", what);
    return 0;
  }
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  wxEntryCleanup();
  return 0;
}
