/*
 * Adds three callables to a tool registry under separate keys: two page factories and one start
 * action. The lambdas only forward their arguments to free functions, so the pages and the
 * generation step need no knowledge of the registry.
 */
#include "code/ert/mesh_settings/ui/mesh_step_pages.h"

#include "code/ert/mesh_settings/ui/mesh_generation_start.h"
#include "code/ert/mesh_settings/ui/mesh_settings_page.h"
#include "code/ert/mesh_settings/ui/model_settings_page.h"
#include "code/ert/processing/processing_pages.h"
#include "code/ert/processing/ui/processing_window.h"

void register_mesh_step_pages(ToolRegistry& tools) {
  tools.add(kMeshPage, std::function<ProcessingPageFactory>(
                           [](wxWindow* notebook, ErtAt_Cnfg_All* window, dv_GUIPanel_ErtRoot* root) -> BoxGUI* {
                             return create_mesh_settings_page(notebook, window, root);
                           }));
  tools.add(kModelPage, std::function<ProcessingPageFactory>(
                            [](wxWindow* notebook, ErtAt_Cnfg_All* window, dv_GUIPanel_ErtRoot* root) -> BoxGUI* {
                              return create_model_settings_page(notebook, window, root);
                            }));
  // Unlike the two entries above, this one takes no notebook and returns nothing: it starts a step
  // instead of building a page.
  tools.add(kRunMeshGeneration, std::function<void(ErtAt_Cnfg_All*, dv_GUIPanel_ErtRoot*)>(
                                    [](ErtAt_Cnfg_All* window, dv_GUIPanel_ErtRoot* root) {
                                      run_mesh_generation_step(window, root);
                                    }));
}
