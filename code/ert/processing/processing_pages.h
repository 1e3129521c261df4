#pragma once
// The pages of the processing-step windows that other parts of the program
// build, and the mesh generation start: the code that owns a page registers
// its factory with the program's tool registry at start-up, and start-up
// refuses to run while one is missing, so a window looks them up with `at`.
#include "code/wxvtkpanel/nodes/program_services.h"

class BoxGUI;
class ErtAt_Cnfg_All;
class dv_GUIPanel_ErtRoot;
class wxWindow;

// Builds one page on the notebook; the window is the page's owner node (a
// widget change of the page runs the window's update, which runs the
// page's update_view). The page writes its settings in its update_view.
using ProcessingPageFactory = BoxGUI*(wxWindow* notebook, ErtAt_Cnfg_All* window, dv_GUIPanel_ErtRoot* root);

inline constexpr ToolKey<ProcessingPageFactory> kSequencePage{  // single-source
    "ERT sequence page"};
inline constexpr ToolKey<ProcessingPageFactory> kMultisourceSequencePage{"ERT multisource sequence page"};
inline constexpr ToolKey<ProcessingPageFactory> kMeshPage{"ERT mesh page"};
inline constexpr ToolKey<ProcessingPageFactory> kModelPage{"ERT model page"};
// "Run Mesh Generation" once the pages' settings are applied: asks for the
// intensification, generates the mesh and puts the kept settings back.
// The window then creates the model nodes and closes.
inline constexpr ToolKey<void(ErtAt_Cnfg_All* window, dv_GUIPanel_ErtRoot* root)> kRunMeshGeneration{
    "ERT mesh generation start"};
