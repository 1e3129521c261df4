#pragma once
// The edit tools that a right click on an ERT node opens. Each tool's own
// code installs its opener here; until then the click opens nothing. The
// node's tool slot on the root keeps one tool of a kind per project.
class dv_GUIPanel;
class dv_GUIPanel_ErtRoot;

struct ErtToolOpeners {
  void (*electrode_tool)(dv_GUIPanel* node, dv_GUIPanel_ErtRoot* root) = nullptr;
  void (*measurements_tool)(dv_GUIPanel* node, dv_GUIPanel_ErtRoot* root) = nullptr;
  void (*topography_tool)(dv_GUIPanel* node, dv_GUIPanel_ErtRoot* root) = nullptr;
  void (*model_tool)(dv_GUIPanel* node, dv_GUIPanel_ErtRoot* root) = nullptr;
};

ErtToolOpeners& ert_tool_openers();
