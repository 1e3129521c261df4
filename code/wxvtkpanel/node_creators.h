#pragma once
// Who creates each node type: the main window at start-up, a parent node's
// list of standing children, a node's menu entry or button, a tool window,
// a project loader, or the parent's reader of a saved scene. Each folder
// declares its creators in a table of these records, its creating code
// takes the types from the same table, and
// its register function adds the table to the node types
// (NodeTypeRegistry::add_creators), so a test walks what the composed
// program offers and finds the types nobody creates.
#include <cstdint>
#include <span>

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
