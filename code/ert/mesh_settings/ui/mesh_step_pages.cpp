#include "code/ert/mesh_settings/ui/mesh_step_pages.h"

#include "code/ert/mesh_settings/ui/mesh_generation_start.h"
#include "code/ert/mesh_settings/ui/mesh_settings_page.h"
#include "code/ert/mesh_settings/ui/model_settings_page.h"
#include "code/ert/processing/processing_pages.h"
#include "code/ert/processing/ui/processing_window.h"

void register_mesh_step_pages() {
  ProcessingPageFactories& factories = processing_page_factories();
  factories.mesh = [](wxWindow* notebook, ErtAt_Cnfg_All* window, dv_GUIPanel_ErtRoot* root) {
    return create_mesh_settings_page(notebook, window, root);
  };
  factories.model = [](wxWindow* notebook, ErtAt_Cnfg_All* window, dv_GUIPanel_ErtRoot* root) {
    return create_model_settings_page(notebook, window, root);
  };
  factories.run_mesh_generation = [](ErtAt_Cnfg_All* window, dv_GUIPanel_ErtRoot* root) {
    run_mesh_generation_step(window, root);
  };
}
