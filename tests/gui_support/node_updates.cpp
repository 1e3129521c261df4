#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "gui_support/gui_test.h"

namespace {

bool subtree_still(const BoxGUI* node) {
  if (node->update_timer.IsRunning()) return false;
  for (uint64_t i = 0; i < node->children.count; ++i) {
    if (node->children.data[i] != nullptr && !subtree_still(node->children.data[i])) return false;
  }
  return true;
}

}  // namespace

bool wait_for_update(BoxGUI* node, int max_ms) {
  if (node == nullptr) return true;
  // Children are looked up on every check: an update may add or remove some.
  const bool still = pump_events_until([node] { return subtree_still(node); }, max_ms);
  pump_events(20);
  return still;
}
