/*
 * Keeps node constructors in a table indexed by type number, null where none was added.
 * node_type_info must know a number before it is used as an index.
 */
#include "code/wxvtkpanel/node_type_registry.h"

#include "code/wxvtkpanel/node_types.h"

NodeTypeRegistry::NodeTypeRegistry() : constructors_(kNodeTypeCount, nullptr) {}

bool NodeTypeRegistry::add(int type, NodeConstructor constructor) {
  if (node_type_info(type) == nullptr) return false;
  constructors_[type] = constructor;
  return true;
}

NodeConstructor NodeTypeRegistry::find(int type) const {
  return node_type_info(type) != nullptr ? constructors_[type] : nullptr;
}

bool NodeTypeRegistry::contains(int type) const { return type == kGlobalNodeType || find(type) != nullptr; }
