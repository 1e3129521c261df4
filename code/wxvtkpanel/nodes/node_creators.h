#pragma once
// Who creates each node type: the main window at start-up, a parent node's
// list of standing children, a node's menu entry or button, a tool window,
// a project loader, or the parent's reader of a saved scene. Each folder
// declares its creators in a table of these records, its creating code
// takes the types from the same lists (a menu or a row of buttons from its
// NodeOffer rows), and its register function adds the table to the node
// types (NodeTypeRegistry::add_creators), so a test walks what the composed
// program offers and finds the types nobody creates.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

struct MessageEntry;

enum class NodeCreatorKind : uint8_t {
  kStartUp,     // the main window's own nodes
  kChildList,   // the parent creates them when its panel is built
  kMenuEntry,   // an entry of the parent's tree menu
  kButton,      // a button of the parent's panel
  kToolWindow,  // a tool window the parent opens
  kLoader,      // a command that reads a file or makes a new project
  // The parent's reader of a saved scene (create_child_from_record): it
  // only remakes what a user once made, so it reaches no type by itself.
  kSceneRecord,
};

struct NodeCreator {
  NodeCreatorKind kind;
  std::span<const int> parent_types;  // the nodes that offer it; empty: the program itself
  const char* what;                   // the entry, button or list, for a test's report
  std::span<const int> types;         // the types it creates
};

// A menu entry or button that creates one node type: its text and the type.
struct NodeOffer {
  const MessageEntry* label;
  int type;
};

// The types a table of rows creates, in row order: each row names its type
// in a member `type`; a row that creates none holds kCreatesNoNode. Keep:
// the rows of one creator of the table.
inline constexpr int kCreatesNoNode = -1;
template <class Row>
constexpr bool every_row(const Row&) {
  return true;
}
template <const auto& Rows, bool (*Keep)(const std::remove_cvref_t<decltype(Rows[0])>&) =
                                &every_row<std::remove_cvref_t<decltype(Rows[0])>>>
constexpr auto created_types() {
  constexpr auto kept = [](const auto& row) { return row.type != kCreatesNoNode && Keep(row); };
  constexpr std::size_t kCount = [kept] {
    std::size_t n = 0;
    for (const auto& row : Rows) n += kept(row) ? 1 : 0;
    return n;
  }();
  std::array<int, kCount> types{};
  std::size_t i = 0;
  for (const auto& row : Rows) {
    if (kept(row)) types[i++] = row.type;
  }
  return types;
}

// A saved child record a parent's reader (create_child_from_record) makes a
// node of: the record's key (or the word that tells its kind, as a shape
// record's "type") and the type. The reader walks the rows and its
// kSceneRecord creator lists created_types of the same rows, so what a
// reader makes and what the table says it makes are one list.
struct NodeRecord {
  const char16_t* key;
  int type;
};

// The type of the row whose key is key; kCreatesNoNode when no row has it.
constexpr int record_node_type(std::span<const NodeRecord> rows, std::u16string_view key) noexcept {
  for (const NodeRecord& row : rows) {
    if (key == row.key) return row.type;
  }
  return kCreatesNoNode;
}
