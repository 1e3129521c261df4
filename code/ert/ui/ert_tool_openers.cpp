/*
 * Finds the node's project root and passes both to the opener chosen from the registry; without a
 * root nothing opens.
 */
#include "code/ert/ert_tool_openers.h"

#include "code/ert/ui/ert_root_node.h"

void open_ert_tool_entry(const std::function<ErtToolOpener>& (*entry)(const ToolRegistry& tools), dv_GUIPanel* node) {
  dv_GUIPanel_ErtRoot* root = find_ert_root(node);
  if (root == nullptr) return;
  entry(program_services(*root).tools)(node, root);
}
