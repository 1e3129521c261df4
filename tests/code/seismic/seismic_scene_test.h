#pragma once
// The scene fixture of the seismic display tests: SceneTest with the update
// settling, the node search and the grid edits those tests share.
#include <string>

#include <wx/grid.h>

#include "code/ert/ui/topography_nodes.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/seismic/ui/seismic_nodes.h"
#include "code/view3d/ui/dv_gui_panel_color_bar.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"

class SeismicSceneTest : public SceneTest {
 protected:
  // The node kinds of a seismic project and the views they add, then the
  // scene.
  void open_seismic_scene() {
    register_model_view_nodes(services.node_types);
    register_color_bar_node(services.node_types);
    register_seismic_nodes(services.node_types);
    register_topography_nodes(services.node_types);
    open_scene();
  }
  // Runs update cycles until no timer of the subtree is running (an update
  // may request the next one).
  void settle(BoxGUI* node) {
    for (int round = 0; round < 3; ++round) wait_for_update(node);
  }
  template <class Node>
  Node* find(BoxGUI* under) {
    if (auto* n = dynamic_cast<Node*>(under)) return n;
    for (uint64_t i = 0; i < under->children.count; ++i) {
      if (Node* n = find<Node>(under->children.data[i])) return n;
    }
    return nullptr;
  }
  // A user's edit of a cell.
  static void edit_cell(wxGrid* grid, int row, int col, const char* text) {
    grid->SetCellValue(row, col, text);
    wxGridEvent event(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, row, col);
    grid->GetEventHandler()->ProcessEvent(event);
  }
  static std::string colour_of(wxGrid* grid, int row, int col) {
    return grid->GetCellBackgroundColour(row, col).GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
  }
};
