#pragma once
// The pages of the processing-step windows that other parts of the program
// build, and the mesh generation start: each entry is filled by the code
// that owns the page; an empty entry leaves its page out of the notebook.
#include <functional>

class BoxGUI;
class ErtAt_Cnfg_All;
class dv_GUIPanel_ErtRoot;
class wxWindow;

// Builds one page on the notebook; the window is the page's owner node (a
// widget change of the page runs the window's update, which runs the
// page's update_view). The page writes its settings in its update_view.
using ProcessingPageFactory =
    std::function<BoxGUI*(wxWindow* notebook, ErtAt_Cnfg_All* window, dv_GUIPanel_ErtRoot* root)>;

struct ProcessingPageFactories {
  ProcessingPageFactory sequence;              // "Sequence Generation", single-source
  ProcessingPageFactory multisource_sequence;  // "Sequence Generation", multisource
  ProcessingPageFactory mesh;                  // "Mesh"
  ProcessingPageFactory model;                 // "Model"
  // "Run Mesh Generation" once the pages' settings are applied: asks for the
  // intensification, generates the mesh and puts the kept settings back.
  // The window then creates the model nodes and closes. Empty: the mesh is
  // generated from the settings as they stand.
  std::function<void(ErtAt_Cnfg_All* window, dv_GUIPanel_ErtRoot* root)> run_mesh_generation;
};
ProcessingPageFactories& processing_page_factories();
