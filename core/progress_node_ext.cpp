// Step setting and the abort query of progress nodes, read and written
// without the node's lock (the fields are atomics).
#include "core/progress_node.h"

bool ProgressNode::set_current_step(uint64_t step) noexcept {
  if (aborted.load()) return false;
  if (steps_total.load() == 0) steps_total.store(1);
  if (steps_done.load() <= steps_total.load()) steps_done.store(step);
  return true;
}

bool progress_is_aborted(const ProgressNode& node) noexcept { return node.aborted.load(); }

bool progress_run_aborted(const ProgressNode& node) noexcept {
  if (node.aborted.load() || progress_root().aborted.load()) return true;
  return node.parent != nullptr && node.parent->aborted.load();
}
