#pragma once
// The toolkit side of preparing an ERT project for a run: the pre-run check
// with its questions, the mesh generation driver with its report box, the
// duplicate and reciprocal analysis with its dialogs, and the hooks through
// which the project's menu reaches the processing windows and the data
// import. Dialogs go through the dialog service.
#include <cstdint>

#include "code/ert/data_checks/duplicate_analysis.h"
#include "code/wxvtkpanel/program_services.h"
#include "generated/i18n/catalog/data_kinds_and_project_actions.h"
#include "generated/i18n/catalog/rototranslation_and_sorting.h"

class DialogService;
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
// titled with the step's menu text (the opener the processing windows
// register at start-up).
using ProcessingWindowOpener = void(dv_GUIPanel_ErtRoot* root, ProcessingStep step);
inline constexpr ToolKey<ProcessingWindowOpener> kProcessingWindow{
    "ERT processing window", {.caller = "ERT project menu: the run entries"}};
void open_processing_window(dv_GUIPanel_ErtRoot* root, ProcessingStep step);

// The data-import entries of the menu and the rotation back after a mesh,
// registered by the project root's code at start-up (register_ert_root_tools);
// an entry absent from the registry does nothing.
using ErtRootAction = void(dv_GUIPanel_ErtRoot* root);
inline constexpr ToolKey<ErtRootAction> kAppendElectrodesAndData{
    "ERT append electrodes and data", {.caller = "ERT project menu", .label = &msg_append_electrodes_and_data}};
inline constexpr ToolKey<ErtRootAction> kAppendConfiguration{
    "ERT append configuration", {.caller = "ERT project menu", .label = &msg_append_configuration}};
// Opens the rototranslation dialog with the angle proposed (degrees).
inline constexpr ToolKey<void(dv_GUIPanel_ErtRoot* root, double angle)> kRototranslationDialog{
    "ERT rototranslation",
    {.caller = "ERT project menu and mesh generation", .label = &msg_ert_data_rototranslation}};
inline constexpr ToolKey<ErtRootAction> kShowProjectInfo{
    "ERT project info", {.caller = "ERT project menu", .label = &msg_show_project_info}};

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
