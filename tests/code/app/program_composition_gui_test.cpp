// The program's composition as start-up builds it (compose_program): every
// tool, window and action that a menu, a button or the main window calls
// through the registry is there with the signature its caller uses, and
// start-up finds nothing missing.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "code/app/ui/my_app.h"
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
};

TEST(ProgramComposition, EveryEntryTheMenusAndButtonsCallIsRegistered) {
  ToolkitDialogService dialogs;
  ProgramServices services;
  compose_program(services, dialogs);
  EXPECT_EQ(missing_services(services), std::vector<std::string>{});
  EXPECT_EQ(services.dialogs, &dialogs);
  EXPECT_GT(services.processor_count(), 0);
  EXPECT_GT(services.clock(), 0);
  for (const NamedEntry& entry : kNamedEntries) {
    EXPECT_TRUE(entry.present(services.tools)) << entry.caller << " calls \"" << entry.name << "\"";
  }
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
