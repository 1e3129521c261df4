#pragma once
// The toolkit side of preparing an ERT project for a run: the pre-run check
// with its questions, the mesh generation driver with its report box, the
// duplicate and reciprocal analysis with its dialogs, and the hooks through
// which the project's menu reaches the processing windows and the data
// import. Dialogs go through the dialog service.
#include <cstdint>

#include "code/ert/data_checks/duplicate_analysis.h"

class dv_GUIPanel_ErtRoot;
class wxWindow;

// The processing windows of the project's Run menu.
enum class ProcessingStep : int {
  sequence_generation,
  multisource_sequence_generation,
  mesh_generation,
  inversion,
  forward_model,
  sensitivity,
};

// Opens the processing window of a step on the root's processing slot,
// titled with the step's menu text. The installed opener builds the window;
// until one is installed the steps that need no window of settings run at
// once (mesh generation and the solver runs, with the project's settings)
// and the sequence steps do nothing.
using ProcessingWindowOpener = void (*)(dv_GUIPanel_ErtRoot* root, ProcessingStep step);
ProcessingWindowOpener& processing_window_opener();
void open_processing_window(dv_GUIPanel_ErtRoot* root, ProcessingStep step);

// The data-import entries of the menu and the rotation back after a mesh:
// filled by the import code; an empty entry does nothing.
struct ErtDataInHooks {
  void (*append_electrodes_and_data)(dv_GUIPanel_ErtRoot* root) = nullptr;
  void (*append_configuration)(dv_GUIPanel_ErtRoot* root) = nullptr;
  // Opens the rototranslation dialog with the angle proposed (degrees).
  void (*rototranslation)(dv_GUIPanel_ErtRoot* root, double angle) = nullptr;
  void (*show_project_info)(dv_GUIPanel_ErtRoot* root) = nullptr;
};
ErtDataInHooks& ert_data_in_hooks();

// Builds the project's mesh under the busy notice, shows the report,
// proposes the rotation back, takes new mesh, electrode and quadrupole
// stamps and requests the root's update. A failed generation returns
// silently (the generator has told the user), stamps untouched.
void generate_mesh(dv_GUIPanel_ErtRoot* root);

// Before a run window opens: data present, the auto-filter offered (only
// with auto_filter, only without a mesh on a regular line), the automatic
// mesh offered; true when a mesh exists. false: the user has been told why
// (and the mesh window opened where a mesh is missing).
bool check_data_before_run(dv_GUIPanel_ErtRoot* root, bool auto_filter);

// The analysis with its busy notice; with a parent window the summary and
// the choices (export, noise, removal) are asked; mode 1 removes the
// duplicates, mode 2 sets the noise. The caller re-stamps what changed.
void analyse_duplicates_reciprocals(wxWindow* parent, RunSettings& settings, const ElectrodeTable& electrodes,
                                    QuadrupoleTable& quadrupoles, const DerivedDataCache& derived, int mode);
