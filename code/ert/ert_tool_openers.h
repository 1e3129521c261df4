#pragma once
// The tools, windows and actions the ERT project's nodes reach through the
// program's tool registry: the edit tools that a right click on an ERT node
// opens, the processing windows and the data import's entries. The code
// that owns each registers it at start-up, and start-up refuses to run
// while one is missing. The node's tool slot on the root keeps one tool of
// a kind per project.
#include "code/wxvtkpanel/nodes/program_services.h"
#include "generated/i18n/catalog/data_kinds_and_project_actions.h"
#include "generated/i18n/catalog/data_summary_run_options_and_results.h"
#include "generated/i18n/catalog/mesh_settings.h"
#include "generated/i18n/catalog/rototranslation_and_sorting.h"
#include "generated/i18n/catalog/run_commands_and_project_prompts.h"
#include "generated/i18n/catalog/sequence_generation.h"

class dv_GUIPanel;
class dv_GUIPanel_ErtRoot;

using ErtToolOpener = void(dv_GUIPanel* node, dv_GUIPanel_ErtRoot* root);
inline constexpr ToolKey<ErtToolOpener> kErtElectrodeTool{"ERT electrode tool"};
inline constexpr ToolKey<ErtToolOpener> kErtMeasurementsTool{"ERT measurements tool"};
inline constexpr ToolKey<ErtToolOpener> kErtTopographyTool{"ERT topography tool"};
inline constexpr ToolKey<ErtToolOpener> kErtModelTool{"ERT model tool"};

// Opens the tool of Key, one of the node type's Calls, on node's project
// through the registry of the node's scene; nothing when node belongs to
// no ERT project.
void open_ert_tool_entry(const std::function<ErtToolOpener>& (*entry)(const ToolRegistry& tools), dv_GUIPanel* node);
template <class Calls, const auto& Key>
  requires Calls::template declares<Key>
void open_ert_tool(dv_GUIPanel* node) {
  open_ert_tool_entry([](const ToolRegistry& tools) -> const std::function<ErtToolOpener>& {
    return Calls::template at<Key>(tools);
  }, node);
}

// A step of the project's processing chain, named by its row: the Run
// menu, the step's window and the data checks before a run all read it.
// Its title is the menu's entry, the window's title and its run button.
struct ProcessingStep {
  const MessageEntry* title;
};
inline constexpr ProcessingStep kSequenceGenerationStep{&msg_run_sequence_generation};
inline constexpr ProcessingStep kMultisourceSequenceGenerationStep{&msg_run_multisource_sequence_generation};
inline constexpr ProcessingStep kMeshGenerationStep{&msg_run_mesh_generation};
inline constexpr ProcessingStep kForwardModelStep{&msg_run_forward_model};
inline constexpr ProcessingStep kSensitivityStep{&msg_run_sensitivity};
inline constexpr ProcessingStep kInversionStep{&msg_run_inversion};
// The inversion's advanced settings, reached from its window only.
inline constexpr ProcessingStep kAdvancedInversionStep{&msg_run_inversion};

// Opens the window of a step on the root's processing slot, titled with
// the step's title (the processing windows register it).
using ProcessingWindowOpener = void(dv_GUIPanel_ErtRoot* root, const ProcessingStep& step);
inline constexpr ToolKey<ProcessingWindowOpener> kProcessingWindow{"ERT processing window"};

// The data-import entries of the project's menu, the rotation back after a
// mesh and the project's summary, registered by the data import's code
// (register_ert_root_tools).
using ErtRootAction = void(dv_GUIPanel_ErtRoot* root);
inline constexpr ToolKey<ErtRootAction> kAppendElectrodesAndData{
    "ERT append electrodes and data", {.label = &msg_append_electrodes_and_data}};
inline constexpr ToolKey<ErtRootAction> kAppendConfiguration{
    "ERT append configuration", {.label = &msg_append_configuration}};
// Opens the rototranslation dialog with the angle proposed (degrees).
inline constexpr ToolKey<void(dv_GUIPanel_ErtRoot* root, double angle)> kRototranslationDialog{
    "ERT rototranslation", {.label = &msg_ert_data_rototranslation}};
inline constexpr ToolKey<ErtRootAction> kShowProjectInfo{"ERT project info", {.label = &msg_show_project_info}};
// What the project root (its menu and the data checks it runs) calls.
using ErtRootCalls = ToolCalls<kProcessingWindow, kAppendElectrodesAndData, kAppendConfiguration,
                               kRototranslationDialog, kShowProjectInfo>;
inline constexpr ToolKey<ErtRootAction> kShowDataSummary{"ERT data summary"};
