#pragma once
// "Svshell Inversion" (node type 71, under "Mesh and Model"): six numbers and
// "Run", which replaces the project model's Vs by the two-station estimate
// (two_station.h), on the main thread under the busy note.
#include "code/widgets/ui/dvt_entry.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"

class NodeTypeRegistry;

class dv_GUIPanel_SR_Svshell : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_SR_Svshell(wxWindow* parent_window);

  void define_properties() override;
  void build_panel() override;
  void on_run();

  // "Minimum Distance", "Min Angle", "Max Angle", "Min Freq", "Max Freq",
  // "Ampli Efficient".
  dvt_Value values[6];
};

void register_two_station_node(NodeTypeRegistry& node_types);
