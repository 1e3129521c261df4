// The program's composition as start-up builds it (compose_program): every
// tool, window and action that a menu, a button or the main window calls
// through the registry is there with the signature its caller uses, and
// start-up finds nothing missing.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "code/app/ui/my_app.h"
#include "code/ert/ert_tool_openers.h"
#include "code/ert/measurements/measurement_view_openers.h"
#include "code/home/ui/home_node.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/nodes/program_tool_keys.h"
#include "gui_support/gui_test.h"

namespace program_composition_gui_test {

namespace {

// What the composed program calls: the main window's requirements, the
// calls of every registered node type and of every registered tool, as
// their declarations state them.
std::vector<ToolDeclaration> called_tools(const ProgramServices& services) {
  std::vector<ToolDeclaration> called = services.tools.called();
  const std::vector<ToolDeclaration> by_nodes = services.node_types.calls();
  called.insert(called.end(), by_nodes.begin(), by_nodes.end());
  return called;
}

TEST(ProgramComposition, EveryEntryTheMenusAndButtonsCallIsRegistered) {
  ToolkitDialogService dialogs;
  ProgramServices services;
  compose_program(services, dialogs);
  EXPECT_EQ(missing_services(services), std::vector<std::string>{});
  EXPECT_EQ(services.dialogs, &dialogs);
  EXPECT_GT(services.processor_count(), 0);
  EXPECT_GT(services.clock(), 0);
  EXPECT_TRUE(services.start_program) << "the restart starts the program through the services";
  const std::vector<ToolDeclaration> called = called_tools(services);
  std::set<std::string_view> names;
  for (const ToolDeclaration& key : called) {
    names.insert(key.name);
    EXPECT_TRUE(services.tools.provides(key)) << "\"" << key.name << "\" is called and has no entry";
  }
  // The menus, buttons and windows of the ERT, injection-job and Home parts
  // and of the main window call these many.
  EXPECT_GE(names.size(), 29u);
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

// A part reaches the registry only through its ToolCalls, the list it is
// registered with: a call of a key the list does not hold does not compile,
// so what start-up checks is what the part calls.
template <class Calls, const auto& Key>
concept CallsThrough = requires(const ToolRegistry& tools) { Calls::template at<Key>(tools); };
static_assert(CallsThrough<HomeNodeCalls, kFileOperationsWindow>);
static_assert(!CallsThrough<HomeNodeCalls, kHistogramWindow>, "the Home node calls a tool it does not declare");
static_assert(CallsThrough<ErtRootCalls, kProcessingWindow>);
static_assert(!CallsThrough<ErtRootCalls, kShowDataSummary>, "the ERT root calls a tool it does not declare");

TEST(ProgramComposition, ANodeIsRegisteredWithTheCallsItMakes) {
  ToolkitDialogService dialogs;
  ProgramServices services;
  compose_program(services, dialogs);
  std::set<std::string_view> by_nodes;
  for (const ToolDeclaration& key : services.node_types.calls()) by_nodes.insert(key.name);
  for (const ToolDeclaration* key : HomeNodeCalls::keys) EXPECT_EQ(by_nodes.count(key->name), 1u) << key->name;
  for (const ToolDeclaration* key : ErtRootCalls::keys) EXPECT_EQ(by_nodes.count(key->name), 1u) << key->name;
}

}  // namespace

}  // namespace program_composition_gui_test
