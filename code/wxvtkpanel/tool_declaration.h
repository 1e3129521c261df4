#pragma once
// A tool, window or action of the registry as its callers know it, declared
// once beside the code that calls it: the key, the signature of the entry
// kept under it, where the program calls it, how a menu entry or button that
// calls it shows it, and whether start-up refuses to run without it. The
// node types and tools that call it name it when they are registered
// (NodeTypeRegistry::add, ToolRegistry::add), so start-up and the
// composition test check what the program calls, not a copy. Toolkit-free.
#include <initializer_list>
#include <span>
#include <string_view>
#include <typeinfo>

struct MessageEntry;

struct ToolUse {
  const char* caller = "";             // where the program calls it, for the reports
  const MessageEntry* label = nullptr;  // the catalogue text of its menu entry or button
  const char* art = nullptr;            // its button's picture (an art provider id); null: none
  bool required = true;                 // start-up refuses to run while a caller's entry is missing
};

struct ToolDeclaration {
  std::string_view name;
  const std::type_info* signature = nullptr;
  ToolUse use;
};

// Names a registry entry and the signature of the function kept under it:
// an entry is looked up with the key it was added under, so a caller and an
// opener that disagree on the signature do not compile:
//   inline constexpr ToolKey<void(dv_GUIPanel_ErtRoot*)> kHistogramWindow{
//       "ERT histogram", {.caller = "measurements launcher", .label = &msg_histogram, .art = "wxART_LIST_VIEW"}};
template <class Signature>
struct ToolKey : ToolDeclaration {
  constexpr ToolKey(std::string_view key_name, ToolUse key_use = {})
      : ToolDeclaration{key_name, &typeid(Signature), key_use} {}
};

// The tools a node type or a tool calls (the declarations are constants).
using ToolCalls = std::initializer_list<const ToolDeclaration*>;
