/*
 * Holds the constructor and tool list of each node type in two tables with the same index, beside
 * a list of creators. Parts fill them through add and add_creators, and a number must pass
 * node_type_info before it indexes either table.
 */
#include "code/wxvtkpanel/nodes/node_type_registry.h"

#include "code/wxvtkpanel/nodes/global_node_creators.h"
#include "code/wxvtkpanel/nodes/node_types.h"

NodeTypeRegistry::NodeTypeRegistry() : constructors_(kNodeTypeCount, nullptr), calls_(kNodeTypeCount) {
  add_creators(kGlobalNodeCreators);
}

void NodeTypeRegistry::add_creators(std::span<const NodeCreator> creators) {
  creators_.insert(creators_.end(), creators.begin(), creators.end());
}

bool NodeTypeRegistry::add(int type, NodeConstructor constructor, ToolCallList calls) {
  if (node_type_info(type) == nullptr) {
    refused_.push_back(type);
    return false;
  }
  // Both slots are overwritten, so adding a type again without calls also empties its earlier tool
  // list.
  constructors_[type] = constructor;
  calls_[type].assign(calls.begin(), calls.end());
  return true;
}

std::vector<ToolDeclaration> NodeTypeRegistry::calls() const {
  std::vector<ToolDeclaration> out;
  for (size_t type = 0; type < constructors_.size(); ++type) {
    if (constructors_[type] == nullptr) continue;
    for (const ToolDeclaration* key : calls_[type]) out.push_back(*key);
  }
  return out;
}

NodeConstructor NodeTypeRegistry::find(int type) const {
  return node_type_info(type) != nullptr ? constructors_[type] : nullptr;
}

bool NodeTypeRegistry::contains(int type) const { return type == kGlobalNodeType || find(type) != nullptr; }
