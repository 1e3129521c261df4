#pragma once
// The edit tools that a right click on an ERT node opens. Each tool's own
// code registers its opener with the program's tool registry at start-up,
// and start-up refuses to run while one is missing. The node's tool slot
// on the root keeps one tool of a kind per project.
#include "code/wxvtkpanel/program_services.h"

class dv_GUIPanel;
class dv_GUIPanel_ErtRoot;

using ErtToolOpener = void(dv_GUIPanel* node, dv_GUIPanel_ErtRoot* root);
inline constexpr ToolKey<ErtToolOpener> kErtElectrodeTool{"ERT electrode tool",
                                                          {.caller = "ERT electrodes node: \"Tools\""}};
inline constexpr ToolKey<ErtToolOpener> kErtMeasurementsTool{"ERT measurements tool",
                                                             {.caller = "ERT measurements node: \"Tools\""}};
inline constexpr ToolKey<ErtToolOpener> kErtTopographyTool{"ERT topography tool",
                                                           {.caller = "ERT topography node: \"Tools\""}};
inline constexpr ToolKey<ErtToolOpener> kErtModelTool{"ERT model tool",
                                                      {.caller = "ERT mesh and model nodes: \"Tools\""}};

// Opens the tool of key on node's project through the registry of the
// node's scene; nothing when node belongs to no ERT project or no tool was
// registered under key.
void open_ert_tool(ToolKey<ErtToolOpener> key, dv_GUIPanel* node);
