#pragma once
// The toolkit side of preparing an ERT project for a run: the pre-run check
// with its questions, the mesh generation driver with its report box, the
// duplicate and reciprocal analysis with its dialogs. Dialogs go through the
// dialog service.
#include <cstdint>

#include "code/ert/data_checks/duplicate_analysis.h"
#include "code/ert/ert_tool_openers.h"
#include "code/wxvtkpanel/nodes/program_services.h"

class DialogService;
class dv_GUIPanel_ErtRoot;
class wxWindow;

// Opens the processing window of a step on the root's processing slot
// through the registry (kProcessingWindow).
void open_processing_window(dv_GUIPanel_ErtRoot* root, const ProcessingStep& step);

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
void analyse_duplicates_reciprocals(DialogService& dialogs, wxWindow* parent, RunSettings& settings,
                                    const ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles,
                                    const DerivedDataCache& derived, int mode);
