#pragma once
// What the injection-job display tests share: the node kinds of a job's
// scene, the points of an injection node, and the search for shown tool
// frames.
#include <vector>

#include <wx/frame.h>

#include "code/ert/data_in/ui/ert_data_dialogs.h"
#include "code/ert/ui/ert_nodes.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/geotech/ui/core_sample_node.h"
#include "code/geotech/ui/injection_node.h"
#include "code/geotech/ui/penetrometer_node.h"
#include "code/geotech/ui/pradel_node.h"
#include "code/geotech/ui/pradel_tools.h"
#include "code/i18n/scene_keys.h"
#include "code/objects/graphic/ui/graphic_objects_node.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wx_string.h"

// The node kinds of a job's scene: the job with its injection,
// penetrometer and core-sample nodes, the ERT project nodes and the
// Graphic Objects folder with its own objects; and the job's windows in
// the scene's services.
inline void register_job_scene_nodes(ProgramServices& services) {
  register_injection_job_nodes(services.node_types);
  register_pradel_tools(services.tools);
  register_ert_root_node(services.node_types);
  register_ert_root_tools(services.tools);
  register_ert_nodes(services.node_types);
  register_graphic_object_nodes(services.node_types);
}

// The points: x, y, z, z surf, shots, Kg/Shots, sequence, max subsidence.
inline void set_points(dv_GUIPanel_Inj* node, const std::vector<std::vector<double>>& rows) {
  node->points.clear();
  for (const auto& r : rows) {
    node->points.x.push_back(r[0]);
    node->points.y.push_back(r[1]);
    node->points.z.push_back(r[2]);
    node->points.z_surf.push_back(r[3]);
    node->points.shots.push_back(static_cast<uint64_t>(r[4]));
    node->points.kg_shots.push_back(r[5]);
    node->points.sequence.push_back(static_cast<uint64_t>(r[6]));
    node->points.max_subsidence.push_back(static_cast<uint8_t>(r[7]));
    node->points.level.push_back(0);
    node->points.foundation_base.push_back(0);
    node->points.foundation_depth.push_back(0);
  }
}

inline wxFrame* frame_titled(const wxString& title) {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* frame = dynamic_cast<wxFrame*>(window); frame != nullptr && frame->GetTitle() == title && frame->IsShown() &&
        !frame->IsBeingDeleted())
      return frame;
  return nullptr;
}

template <class Tool>
Tool* tool_in(wxWindow* window) {
  if (window == nullptr) return nullptr;
  if (auto* tool = dynamic_cast<Tool*>(window)) return tool;
  for (wxWindow* child : window->GetChildren())
    if (Tool* found = tool_in<Tool>(child)) return found;
  return nullptr;
}
