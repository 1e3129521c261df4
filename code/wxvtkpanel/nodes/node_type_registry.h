#pragma once
// The node classes of the program by type number. Each part adds the
// constructors of its classes in its register function (compose_program
// calls them into the program's services), and the scene tree's factory
// (create_scene_node) builds a node of a type from here. Tests fill the
// registry of their own services. Toolkit-free. The type table
// (node_types.h) stays out of this header: the services are included almost
// everywhere, and the table's catalogue header clashes with core's.
#include <vector>

#include <span>

#include "code/wxvtkpanel/nodes/node_creators.h"
#include "code/wxvtkpanel/nodes/tool_declaration.h"

class dv_GUIPanel;
class wxWindow;

using NodeConstructor = dv_GUIPanel* (*)(wxWindow* parent_window);

class NodeTypeRegistry {
 public:
  NodeTypeRegistry();

  // Adds (or replaces) the class of a type number of the table; false for
  // numbers outside it, which are kept in refused() (start-up refuses to
  // run with one). calls: the tools its nodes call (start-up refuses to run
  // while a required one has no entry).
  bool add(int type, NodeConstructor constructor, ToolCallList calls = {});
  // The numbers add was given outside the table, in the order given.
  const std::vector<int>& refused() const { return refused_; }
  // The class added for the type; null for none and for numbers outside the
  // table.
  NodeConstructor find(int type) const;
  // Whether the type has a class. The framework's own Global node
  // (kGlobalNodeType) is known from the start: while no class is added for
  // it, find gives null and the scene tree builds its own.
  bool contains(int type) const;
  // The tools the added classes call, by type number.
  std::vector<ToolDeclaration> calls() const;

  // Adds a part's table of who creates which node types (the part's
  // creating code takes its types from the same table); the framework's own
  // (the Global node's "Add Section") is there from the start.
  void add_creators(std::span<const NodeCreator> creators);
  // Every creator added, in the order added.
  const std::vector<NodeCreator>& creators() const { return creators_; }

 private:
  std::vector<NodeConstructor> constructors_;                 // by type number
  std::vector<std::vector<const ToolDeclaration*>> calls_;  // by type number
  std::vector<NodeCreator> creators_;
  std::vector<int> refused_;
};
