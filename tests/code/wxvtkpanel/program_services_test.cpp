/*
 * Checks how the program's parts are put together and how gaps are reported before they are used.
 * Tools are registered under a key made of a name and a signature, node classes under a type
 * number, and both can declare which tools they call. missing_services gathers what is absent from
 * a composition into readable lines, so the tests fill in parts step by step and compare the whole
 * list. The session memory tests check that values belong to one composition and that a key's type
 * must match. Calls that must stop the program are run as death tests.
 */
#include "code/wxvtkpanel/nodes/program_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "code/wxvtkpanel/nodes/node_types.h"

namespace program_services_test {

namespace {

constexpr ToolKey<int(int)> kDoubler{"doubler"};
// Shared by several tests as the tool that is required but not yet registered.
constexpr ToolKey<void()> kBell{"bell"};
// The same name under another signature: a caller that disagrees with the
// registered entry finds nothing instead of calling it wrongly.
constexpr ToolKey<int(double)> kDoublerOtherSignature{"doubler"};

TEST(ToolRegistry, EntriesAreFoundUnderTheirKeyAndSignatureOnly) {
  ToolRegistry tools;
  EXPECT_EQ(tools.find(kDoubler), nullptr);
  tools.add(kDoubler, std::function<int(int)>([](int v) { return 2 * v; }));
  ASSERT_NE(tools.find(kDoubler), nullptr);
  EXPECT_EQ(tools.at(kDoubler)(21), 42);
  // The name matches but the signature does not, so the lookup gives null rather than a function
  // of the wrong type.
  EXPECT_EQ(tools.find(kDoublerOtherSignature), nullptr);
  EXPECT_TRUE(tools.contains("doubler"));
  EXPECT_FALSE(tools.contains("bell"));
  // An empty function is no entry, and takes the place of the one there was.
  tools.add(kBell, std::function<void()>());
  EXPECT_EQ(tools.find(kBell), nullptr);
  EXPECT_FALSE(tools.contains("bell"));
  tools.add(kBell, std::function<void()>([] {}));
  // The names come out in alphabetical order, although "doubler" was added first.
  EXPECT_EQ(tools.names(), (std::vector<std::string>{"bell", "doubler"}));
  tools.require(kBell);
  // Replacing the entry with an empty function takes it away again, so the requirement made just
  // above is unmet once more.
  tools.add(kBell, std::function<void()>());
  EXPECT_EQ(tools.missing(), std::vector<std::string>{"bell"});
}

TEST(ToolRegistry, RequiredKeysWithoutTheirEntryAreListed) {
  ToolRegistry tools;
  tools.require(kBell);
  tools.require(kDoublerOtherSignature);
  tools.add(kDoubler, std::function<int(int)>([](int v) { return v; }));
  // "doubler" is listed although a tool of that name exists, because the required key has the
  // signature int(double) and the entry is int(int).
  EXPECT_EQ(tools.missing(), (std::vector<std::string>{"bell", "doubler"}));
  tools.add(kBell, std::function<void()>([] {}));
  tools.add(kDoublerOtherSignature, std::function<int(double)>([](double) { return 0; }));
  EXPECT_TRUE(tools.missing().empty());
}

TEST(ToolRegistryDeathTest, ARequiredEntryMissingAtItsCallStopsWithItsName) {
  ToolRegistry tools;
  // The statement runs in a child process, and the text is matched against what it writes to its
  // error output before it dies.
  EXPECT_DEATH(tools.at(kBell)(), "no entry \"bell\"");
}

TEST(ProgramServices, AnIncompleteCompositionNamesEveryMissingPart) {
  ProgramServices services;
  services.tools.require(kBell);
  // The whole list is compared, so the order counts too: the fixed services come first and the
  // tools after them.
  EXPECT_EQ(missing_services(services),
            (std::vector<std::string>{"no dialog service", "no clock", "no processor count source",
                                      "no tool registered: bell"}));
  services.clock = [] { return std::time_t{0}; };
  services.processor_count = [] { return 4; };
  services.tools.add(kBell, std::function<void()>([] {}));
  // The dialog service is left out on purpose, as no test here needs one; its line therefore also
  // opens the lists expected in the tests below.
  EXPECT_EQ(missing_services(services), (std::vector<std::string>{"no dialog service"}));
}

constexpr ToolKey<void()> kChime{"chime"};
// Declared with required = false, so a caller may name it as a callee without its absence being
// reported.
constexpr ToolKey<void()> kOptionalBell{"optional bell", {.required = false}};

// What the node types and the tools call is required as their registrations
// declare it: a caller registered without its callee is refused, a caller
// not registered requires nothing, and a call declared optional is never
// missing.
TEST(ProgramServices, TheCallsOfRegisteredNodeTypesAndToolsAreRequired) {
  struct Case {
    const char* what;
    bool node_calls_chime;
    bool tool_calls_bell;
    bool chime_added;
    std::vector<std::string> missing;
  };
  const Case cases[] = {
      {"nobody calls", false, false, false, {"no dialog service"}},
      {"a node type calls a missing tool", true, false, false, {"no dialog service", "no tool registered: chime"}},
      {"a tool calls a missing tool", false, true, false, {"no dialog service", "no tool registered: bell"}},
      {"both, the node's callee there", true, true, true, {"no dialog service", "no tool registered: bell"}},
  };
  for (const Case& c : cases) {
    ProgramServices services;
    services.clock = [] { return std::time_t{0}; };
    services.processor_count = [] { return 1; };
    // Registration only stores the constructor for these tests, so one that returns null is enough
    // and no window is needed.
    const NodeConstructor none = [](wxWindow*) -> dv_GUIPanel* { return nullptr; };
    if (c.node_calls_chime) {
      // The node type names one required and one optional callee; only "chime" may turn up in the
      // missing list.
      ASSERT_TRUE(services.node_types.add(5, none, {&kChime, &kOptionalBell}));
    } else {
      ASSERT_TRUE(services.node_types.add(5, none));
    }
    // The third argument lists what the tool itself calls: with kDoubler registered, "bell"
    // becomes required.
    if (c.tool_calls_bell) services.tools.add(kDoubler, std::function<int(int)>([](int v) { return v; }), {&kBell});
    if (c.chime_added) services.tools.add(kChime, std::function<void()>([] {}));
    EXPECT_EQ(missing_services(services), c.missing) << c.what;
  }
}

// A registration under a number outside the node type table is refused
// and start-up names it, so a part whose node class was never added does
// not start unseen.
TEST(ProgramServices, ANodeClassAddedOutsideTheTypeTableIsNamed) {
  ProgramServices services;
  services.clock = [] { return std::time_t{0}; };
  services.processor_count = [] { return 1; };
  const NodeConstructor none = [](wxWindow*) -> dv_GUIPanel* { return nullptr; };
  // The valid numbers run from 0 to kNodeTypeCount - 1, so the count itself and -1 are the nearest
  // numbers outside at either end.
  EXPECT_FALSE(services.node_types.add(kNodeTypeCount, none));
  EXPECT_FALSE(services.node_types.add(-1, none));
  EXPECT_TRUE(services.node_types.add(5, none));
  // The two refused numbers appear in the order they were tried, while the accepted 5 leaves no
  // line.
  EXPECT_EQ(missing_services(services),
            (std::vector<std::string>{"no dialog service", "no node type " + std::to_string(kNodeTypeCount) +
                                                               " in the table",
                                      "no node type -1 in the table"}));
}

constexpr SessionKey<int> kCount{"count"};
constexpr SessionKey<std::vector<int>> kRows{"rows"};
constexpr SessionKey<double> kCountOtherType{"count"};

TEST(SessionMemory, EachKeyKeepsOneValueStartingValueInitialisedPerComposition) {
  ProgramServices first;
  // The first access creates the value as int{}, so it is 0 and not indeterminate.
  EXPECT_EQ(first.session.at(kCount), 0);
  // at returns a reference, so the assignment changes the stored value and later calls see 7.
  first.session.at(kCount) = 7;
  first.session.at(kRows).push_back(3);
  EXPECT_EQ(first.session.at(kCount), 7);
  EXPECT_EQ(first.session.at(kRows), (std::vector<int>{3}));
  ProgramServices second;
  // The same key in a second composition starts afresh: the 7 stays with the first.
  EXPECT_EQ(second.session.at(kCount), 0);
  EXPECT_TRUE(second.session.at(kRows).empty());
}

TEST(SessionMemoryDeathTest, AKeyOfAnotherTypeUnderTheSameNameStopsWithItsName) {
  SessionMemory memory;
  memory.at(kCount) = 1;
  // "count" already holds an int, so asking for a double under that name must end the program
  // instead of reading the bytes as another type.
  EXPECT_DEATH(memory.at(kCountOtherType), "memory \"count\"");
}

}  // namespace

}  // namespace program_services_test
