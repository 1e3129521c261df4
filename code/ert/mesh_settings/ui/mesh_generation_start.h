#pragma once
// "Run Mesh Generation": the question about an intensification file, the
// intensified foreground in place of the project's for the time of the
// generation, the generation itself and the project's values put back.
class dv_GUIPanel_ErtRoot;
class wxWindow;

// Returns the number of refinement lines of the chosen file that were
// refused (0 without a file); a message tells the user that number before
// the generation when it is not 0.
unsigned long long run_mesh_generation_step(wxWindow* parent, dv_GUIPanel_ErtRoot* root);
