// The program's composition as start-up builds it (compose_program): every
// tool, window and action that a menu, a button or the main window calls
// through the registry is there with the signature its caller uses, and
// start-up finds nothing missing.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "code/app/ui/my_app.h"
#include "code/ert/data_checks/ui/run_checks.h"
#include "code/ert/ert_tool_openers.h"
#include "code/ert/measurements/measurement_view_openers.h"
#include "code/ert/model_tool/ui/model_edit_tool.h"
#include "code/ert/processing/processing_pages.h"
#include "code/geotech/ui/pradel_node.h"
#include "code/home/ui/home_node.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/program_services.h"
#include "code/wxvtkpanel/program_tool_keys.h"
#include "gui_support/gui_test.h"

namespace program_composition_gui_test {

namespace {

// Where the program calls an entry, and whether the composed registry holds
// it under the caller's key and signature.
struct NamedEntry {
  const char* caller;
  std::string_view name;
  bool (*present)(const ToolRegistry& tools);
};

template <class Signature, const ToolKey<Signature>& key>
bool present(const ToolRegistry& tools) {
  return tools.find(key) != nullptr;
}

const NamedEntry kNamedEntries[] = {
    {"main window: the daily check of the first tick", kUpdateCheckTool.name, &present<void(bool), kUpdateCheckTool>},
    {"Home settings page: \"Check for updates\"", kUpdateCheckTool.name, &present<void(bool), kUpdateCheckTool>},
    {"Home settings page: the language \"Apply\"", kLanguageChangeTool.name,
     &present<void(unsigned), kLanguageChangeTool>},
    {"Action Tool: \"Batch Processing\"", kBatchProcessingWindow.name,
     &present<void(wxWindow*), kBatchProcessingWindow>},
    {"Action Tool: \"Data converter\"", kConverterPluginsWindow.name,
     &present<void(wxWindow*), kConverterPluginsWindow>},
    {"Action Tool: \"File Operations\"", kFileOperationsWindow.name,
     &present<WString(wxWindow*), kFileOperationsWindow>},
    {"Home page: shown on the first tick", kShowNodePanel.name, &present<void(wxWindow*), kShowNodePanel>},
    {"ERT electrodes node: \"Tools\"", kErtElectrodeTool.name, &present<ErtToolOpener, kErtElectrodeTool>},
    {"ERT measurements node: \"Tools\"", kErtMeasurementsTool.name, &present<ErtToolOpener, kErtMeasurementsTool>},
    {"ERT topography node: \"Tools\"", kErtTopographyTool.name, &present<ErtToolOpener, kErtTopographyTool>},
    {"ERT mesh and model nodes: \"Tools\"", kErtModelTool.name, &present<ErtToolOpener, kErtModelTool>},
    {"measurements launcher: \"Pseudosection\"", kPseudosectionWindow.name,
     &present<MeasurementViewOpener, kPseudosectionWindow>},
    {"measurements launcher: \"Histogram\"", kHistogramWindow.name, &present<MeasurementViewOpener, kHistogramWindow>},
    {"measurements launcher: \"Scatter Plot\"", kScatterPlotWindow.name,
     &present<MeasurementViewOpener, kScatterPlotWindow>},
    {"measurements launcher: the sequence export", kExportSequence.name,
     &present<bool(wxWindow*, dv_GUIPanel_ErtRoot*), kExportSequence>},
    {"model tool: \"2D Report\" offered", kReport2dOffered.name,
     &present<bool(dv_GUIPanel_ErtRoot*), kReport2dOffered>},
    {"model tool: \"2D Report\"", kShowReport2d.name,
     &present<void(wxWindow*, dv_GUIPanel_ErtRoot*, int), kShowReport2d>},
    {"model tool: the summary after an import", kShowDataSummary.name,
     &present<void(dv_GUIPanel_ErtRoot*), kShowDataSummary>},
    {"ERT project menu: the run entries", kProcessingWindow.name, &present<ProcessingWindowOpener, kProcessingWindow>},
    {"ERT project menu: \"Append electrodes and data\"", kAppendElectrodesAndData.name,
     &present<ErtRootAction, kAppendElectrodesAndData>},
    {"ERT project menu: \"Append configuration\"", kAppendConfiguration.name,
     &present<ErtRootAction, kAppendConfiguration>},
    {"ERT project menu and mesh generation: the rototranslation", kRototranslationDialog.name,
     &present<void(dv_GUIPanel_ErtRoot*, double), kRototranslationDialog>},
    {"ERT project menu: \"Show project info\"", kShowProjectInfo.name, &present<ErtRootAction, kShowProjectInfo>},
    {"sequence window: its page", kSequencePage.name, &present<ProcessingPageFactory, kSequencePage>},
    {"multisource sequence window: its page", kMultisourceSequencePage.name,
     &present<ProcessingPageFactory, kMultisourceSequencePage>},
    {"mesh window: \"Mesh\" page", kMeshPage.name, &present<ProcessingPageFactory, kMeshPage>},
    {"mesh window: \"Model\" page", kModelPage.name, &present<ProcessingPageFactory, kModelPage>},
    {"mesh window: \"Run Mesh Generation\"", kRunMeshGeneration.name,
     &present<void(ErtAt_Cnfg_All*, dv_GUIPanel_ErtRoot*), kRunMeshGeneration>},
    {"injection job node: \"Tools\"", kPradelJobTool.name, &present<PradelWindowOpener, kPradelJobTool>},
    {"injection job: the parameter table", kPradelParameterForm.name,
     &present<PradelWindowOpener, kPradelParameterForm>},
};

TEST(ProgramComposition, EveryEntryTheMenusAndButtonsCallIsRegistered) {
  ToolkitDialogService dialogs;
  ProgramServices services;
  compose_program(services, dialogs);
  EXPECT_EQ(missing_services(services), std::vector<std::string>{});
  EXPECT_EQ(services.dialogs, &dialogs);
  EXPECT_GT(services.processor_count(), 0);
  EXPECT_GT(services.clock(), 0);
  EXPECT_TRUE(services.start_program) << "the restart starts the program through the services";
  for (const NamedEntry& entry : kNamedEntries) {
    EXPECT_TRUE(entry.present(services.tools)) << entry.caller << " calls \"" << entry.name << "\"";
  }
  EXPECT_NE(services.node_types.find(kHomeNodeType), nullptr) << "the main window builds the Home node at start";
}

TEST(ProgramComposition, AStartWithAnEntryMissingIsRefusedWithItsName) {
  ToolkitDialogService dialogs;
  ProgramServices services;
  compose_program(services, dialogs);
  // What a part that forgot its registration leaves behind.
  services.tools.add(kFileOperationsWindow, std::function<WString(wxWindow*)>());
  EXPECT_EQ(missing_services(services), std::vector<std::string>{"no tool registered: file operations window"});
}

}  // namespace

}  // namespace program_composition_gui_test
