#pragma once
// A tool, window or action of the registry as its callers know it, declared
// once beside the code that calls it: the key, the signature of the entry
// kept under it, how a menu entry or button that calls it shows it, and
// whether start-up refuses to run without it. The node types and tools that
// call it hold it in their ToolCalls, the one list they both call through
// and are registered with (NodeTypeRegistry::add, ToolRegistry::add), so
// start-up and the composition test check what the program calls, not a
// copy, and the lists say who calls it. Toolkit-free.
#include <array>
#include <initializer_list>
#include <span>
#include <string_view>
#include <typeinfo>

struct MessageEntry;

struct ToolUse {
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
//       "ERT histogram", {.label = &msg_histogram, .art = "wxART_LIST_VIEW"}};
template <class Signature>
struct ToolKey : ToolDeclaration {
  constexpr ToolKey(std::string_view key_name, ToolUse key_use = {})
      : ToolDeclaration{key_name, &typeid(Signature), key_use} {}
};

// The tools one node type or tool calls, declared once where it calls them
// (its header, or its file when nothing else calls through it). It reaches
// the registry only through at<Key>, which does not compile for a key the
// list does not hold, and it is registered with the same list, so start-up
// and the composition test check what it calls:
//   using HomeCalls = ToolCalls<kUpdateCheckTool, kShowNodePanel>;
//   HomeCalls::at<kUpdateCheckTool>(program_services(node).tools)(&node, false);
//   node_types.add(kHomeNodeType, &make_home_node, HomeCalls{});
template <const auto&... Keys>
struct ToolCalls {
  static constexpr std::array<const ToolDeclaration*, sizeof...(Keys)> keys{&Keys...};
  template <const auto& Key>
  static constexpr bool declares =
      ((static_cast<const ToolDeclaration*>(&Key) == static_cast<const ToolDeclaration*>(&Keys)) || ...);

  // The entry of a declared key (ToolRegistry::at: a missing one is a
  // wiring fault that start-up has already refused).
  template <const auto& Key, class Registry>
    requires declares<Key>
  static const auto& at(const Registry& tools) {
    return tools.at(Key);
  }
};

// The tools a node type or tool is registered with: its ToolCalls (or, in a
// test, a braced list of declarations).
class ToolCallList {
 public:
  ToolCallList() = default;
  ToolCallList(std::initializer_list<const ToolDeclaration*> keys) : keys_(keys.begin(), keys.size()) {}
  template <const auto&... Keys>
  ToolCallList(ToolCalls<Keys...>) : keys_(ToolCalls<Keys...>::keys) {}
  const ToolDeclaration* const* begin() const { return keys_.data(); }
  const ToolDeclaration* const* end() const { return keys_.data() + keys_.size(); }

 private:
  std::span<const ToolDeclaration* const> keys_;
};
