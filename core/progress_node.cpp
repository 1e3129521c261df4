/*
 * Keeps a tree of progress nodes whose step counters and weighted children combine into one
 * percentage and a remaining time. Workers report steps on their own node, and a false result
 * tells them that the work was aborted. Counters and the abort flag are atomic, while the child
 * lists and parent links are handled under node locks. Several functions take a lock that their
 * caller already holds on the same thread, so the locks must be re-entrant.
 */
#include "core/progress_node.h"

#include <cmath>

#include "core/alloc.h"
#include "core/process_clock.h"

ProgressNode::ProgressNode() noexcept { start_tick.store(process_clock_ms()); }

// Unlinks the node from its parent and clears the parent link of its children, which would
// otherwise point to a dead node.
ProgressNode::~ProgressNode() { destroy_progress_node(*this); }

// The local static is built on first use, so start-up code elsewhere can call this in whatever
// order it runs.
ProgressNode& progress_root() noexcept {
  static ProgressNode root;
  return root;
}

namespace {
// Built during static start-up, before the entry point runs.
ProgressNode& g_root_built = progress_root();

// The index of child in the parent's list, or -1. A child with no listings is answered without a
// scan. Its listed_at is only a hint, since another parent may have listed it later, so it is
// checked against the list before use. A null child finds the first null entry.
int64_t find_child(const ProgressNode& parent, const ProgressNode* child) {
  if (child != nullptr) {
    if (child->listings.load(std::memory_order_relaxed) == 0) return -1;
    const uint64_t at = child->listed_at.load(std::memory_order_relaxed);
    if (at < parent.child_count && parent.children[at] == child) return static_cast<int64_t>(at);
  }
  for (uint64_t i = 0; i < parent.child_count; ++i) {
    if (parent.children[i] == child) return static_cast<int64_t>(i);
  }
  return -1;
}

void note_listed(ProgressNode* child, uint64_t at) {
  if (child != nullptr) child->listed_at.store(at, std::memory_order_relaxed);
}

// Counts entries over all parents; find_child relies on 0 meaning that no list holds the child.
void note_unlisted(ProgressNode* child) {
  if (child != nullptr) child->listings.fetch_sub(1, std::memory_order_relaxed);
}

void release_children(ProgressNode& node) {
  free_array(node.children);
  free_array(node.weights);
  node.child_count = 0;
  node.child_capacity = 0;
}

// Under the parent's lock. When the blocks are full both grown blocks are
// built before either is installed, so a failed allocation leaves them as
// they were and of equal length. They grow by half, so that a parent of many
// children does not copy them all for every new one.
bool append_child(ProgressNode& parent, ProgressNode* child, double weight) {
  const uint64_t n = parent.child_count + 1;
  if (n > parent.child_capacity) {
    const uint64_t grown = parent.child_capacity + parent.child_capacity / 2;
    // The capacity runs 1, 2, 3, 4, 6, 9: half of a small block rounds down to nothing, so n sets
    // the minimum.
    const uint64_t capacity = grown > n ? grown : n;
    ProgressNode** children = alloc_array_uninit<ProgressNode*>(capacity);
    double* weights = alloc_array_uninit<double>(capacity);
    if (children == nullptr || weights == nullptr) {
      free_array(children);
      free_array(weights);
      return false;
    }
    for (uint64_t i = 0; i < parent.child_count; ++i) {
      children[i] = parent.children[i];
      weights[i] = parent.weights[i];
    }
    // release_children zeroes the count along with freeing the old blocks, so it is saved first.
    const uint64_t kept = parent.child_count;
    release_children(parent);
    parent.children = children;
    parent.weights = weights;
    parent.child_count = kept;
    parent.child_capacity = capacity;
  }
  parent.children[n - 1] = child;
  parent.weights[n - 1] = weight;
  parent.child_count = n;
  if (child != nullptr) child->listings.fetch_add(1, std::memory_order_relaxed);
  note_listed(child, n - 1);
  return true;
}

// Removes entry i in place, keeping the order of the others.
void remove_child_at(ProgressNode& parent, uint64_t i) {
  // Must come before the shift, which overwrites this entry.
  note_unlisted(parent.children[i]);
  for (uint64_t k = i + 1; k < parent.child_count; ++k) {
    parent.children[k - 1] = parent.children[k];
    parent.weights[k - 1] = parent.weights[k];
    // The moved child's hint follows it, so that the next find_child still succeeds without a
    // scan.
    note_listed(parent.children[k - 1], k - 1);
  }
  --parent.child_count;
  if (parent.child_count == 0) release_children(parent);
}

// Visits the neighbours of a node whose aborted flag is already set. Each
// neighbour is visited by the one caller that flips its flag. The node's own
// lock is given up before the parent is visited, so that this upward walk
// never holds a child while it waits for a parent (the rest of the tree locks
// parent before child).
void abort_neighbours(ProgressNode& node) {
  ProgressNode* parent = nullptr;
  {
    LockHolder hold(node.lock);
    for (uint64_t i = 0; i < node.child_count; ++i) {
      ProgressNode* child = node.children[i];
      // The child's own walk does not come back here, because this node's flag is already set.
      if (child != nullptr && !child->aborted.exchange(true)) abort_neighbours(*child);
    }
    parent = node.parent;
  }
  if (parent != nullptr && !parent->aborted.exchange(true)) abort_neighbours(*parent);
}

double clamp_percent(double p) {
  // Written as a negation so that NaN also gives 0.
  if (!(p > 0.0)) return 0.0;
  if (p >= 100.0) return 100.0;
  return p;
}
}  // namespace

ProgressNode& create_child_progress(ProgressNode& node, ProgressNode* parent, double weight) noexcept {
  LockHolder hold(node.lock);
  node.parent = parent;
  if (parent != nullptr) attach_task_progress(*parent, &node, weight);
  return node;
}

void destroy_progress_node(ProgressNode& node) noexcept {
  acquire_lock(node.lock);
  ProgressNode* parent = node.parent;
  if (parent != nullptr) {
    // Parent before child: give the node up, take the parent, take the node
    // again and read its parent anew.
    release_lock_once(node.lock);
    acquire_lock(parent->lock);
    acquire_lock(node.lock);
    // Another thread may have detached the node while its lock was free; its entry in the parent
    // is then already gone.
    if (node.parent == parent) {
      node.parent = nullptr;
      finish_child_progress(*parent, &node);
    }
    release_lock_once(parent->lock);
  }
  for (uint64_t i = 0; i < node.child_count; ++i) {
    ProgressNode* child = node.children[i];
    if (child == nullptr) continue;
    LockHolder child_hold(child->lock);
    child->parent = nullptr;
    note_unlisted(child);
  }
  release_children(node);
  node.steps_total.store(0);
  node.steps_done.store(0);
  node.aborted.store(false);
  node.start_tick.store(process_clock_ms());
  release_lock_once(node.lock);
}

// Lists the child under the parent, or just updates its weight when it is already listed. The sign
// of the weight is dropped, so -2 counts as 2. A null child reserves a share that adds no
// progress: null with weight 3 beside a child of weight 1 at 50 percent makes 12.5 percent. An
// aborted parent takes no new children.
bool attach_task_progress(ProgressNode& parent, ProgressNode* child, double weight) noexcept {
  LockHolder hold(parent.lock);
  if (parent.aborted.load()) return false;
  weight = std::fabs(weight);
  const int64_t at = find_child(parent, child);
  if (at >= 0) {
    parent.weights[at] = weight;
    return true;
  }
  // Out of memory the child is simply not counted in the parent's percentage.
  return append_child(parent, child, weight);
}

bool attach_progress_child(ProgressNode& child, ProgressNode& parent, double weight) noexcept {
  LockHolder hold(child.lock);
  child.parent = &parent;
  attach_task_progress(parent, &child, weight);
  // Reports the child's own abort state, not whether the parent listed it.
  return !child.aborted.load();
}

// Removing a child takes its weight out of the parent's average as well. The result tells whether
// the parent may go on, also when the child was not listed.
bool finish_child_progress(ProgressNode& parent, ProgressNode* child) noexcept {
  LockHolder hold(parent.lock);
  const int64_t at = find_child(parent, child);
  if (at >= 0) {
    if (child != nullptr) {
      LockHolder child_hold(child->lock);
      child->parent = nullptr;
    }
    remove_child_at(parent, static_cast<uint64_t>(at));
  }
  return !parent.aborted.load();
}

bool start_progress_steps(ProgressNode& node, uint64_t n) noexcept {
  if (node.aborted.load()) return false;
  node.steps_total.store(n);
  node.steps_done.store(0);
  node.start_tick.store(process_clock_ms());
  return true;
}

bool set_progress_step(ProgressNode& node, uint64_t value) noexcept {
  if (node.aborted.load()) return false;
  // A node never given a step count is treated as a single step, which also keeps the total from
  // being a zero divisor.
  if (node.steps_total.load() == 0) node.steps_total.store(1);
  if (node.steps_done.load() <= node.steps_total.load()) node.steps_done.store(value);
  return true;
}

bool advance_progress_step(ProgressNode& node) noexcept {
  if (node.aborted.load()) return false;
  if (node.steps_total.load() == 0) node.steps_total.store(1);
  // Extra calls are harmless: with 3 steps in total, a fourth call leaves the count at 3.
  if (node.steps_done.load() + 1 <= node.steps_total.load()) node.steps_done.fetch_add(1);
  return true;
}

// Only this node is reset; its children keep their counters and abort flags.
void reset_progress(ProgressNode& node) noexcept {
  node.steps_total.store(0);
  node.steps_done.store(0);
  node.aborted.store(false);
  node.start_tick.store(process_clock_ms());
}

bool complete_progress(ProgressNode& node) noexcept {
  if (node.aborted.load()) return false;
  if (node.steps_total.load() == 0) node.steps_total.store(1);
  node.steps_done.store(node.steps_total.load());
  LockHolder hold(node.lock);
  for (uint64_t i = 0; i < node.child_count; ++i) {
    // An aborted child refuses and stays aborted; its result does not change this node's.
    if (node.children[i] != nullptr) complete_progress(*node.children[i]);
  }
  return true;
}

// The flag must be set before the walk, since abort_neighbours relies on it to keep neighbours
// from returning here. The walk goes both up and down, so aborting one task also reaches its
// siblings through the parent.
void abort_progress(ProgressNode& node) noexcept {
  node.aborted.store(true);
  abort_neighbours(node);
}

// Idle means no steps set or done here and in the whole subtree; an aborted node counts as idle
// too.
bool progress_is_idle(const ProgressNode& node) noexcept {
  if (node.aborted.load()) return true;
  if (node.steps_done.load() != 0 || node.steps_total.load() != 0) return false;
  LockHolder hold(node.lock);
  for (uint64_t i = 0; i < node.child_count; ++i) {
    if (node.children[i] != nullptr && !progress_is_idle(*node.children[i])) return false;
  }
  return true;
}

bool progress_is_complete(const ProgressNode& node) noexcept {
  if (node.aborted.load() || progress_is_idle(node)) return false;
  const uint64_t done = node.steps_done.load();
  // Once steps are done, the node's own counters decide and the children are not asked.
  if (done != 0) return done == node.steps_total.load();
  if (node.steps_total.load() != 0) return false;
  // A node without steps is complete when all its listed children are. One idle child is enough to
  // make it incomplete.
  LockHolder hold(node.lock);
  for (uint64_t i = 0; i < node.child_count; ++i) {
    if (node.children[i] != nullptr && !progress_is_complete(*node.children[i])) return false;
  }
  return true;
}

// The result is a percentage from 0 to 100. An unfinished step counts as half done: 2 of 4 steps
// without children give 2.5 / 4, or 62.5. A single step is handled apart so that it starts at 0
// and not at 50.
double compute_progress_fraction(const ProgressNode& node) noexcept {
  LockHolder hold(node.lock);
  if (node.aborted.load()) return 0.0;
  if (progress_is_complete(node)) return 100.0;
  const double total = static_cast<double>(node.steps_total.load());
  const double done = static_cast<double>(node.steps_done.load());
  if (node.child_count == 0) {
    // Also keeps a total of 0 away from the division below.
    if (progress_is_idle(node)) return 0.0;
    if (node.steps_total.load() == 1) return clamp_percent(done * 100.0);
    return clamp_percent((done + 0.5) * 100.0 / total);
  }
  double weighted = 0.0;
  double weight_sum = 0.0;
  for (uint64_t i = 0; i < node.child_count; ++i) {
    const double w = node.weights[i];
    // A null child still adds its weight here, holding the percentage down until it is removed.
    // For children at 50 and 100 percent with weights 3 and 1, f becomes 250 / 400 = 0.625.
    weight_sum += w;
    if (w != 0.0 && node.children[i] != nullptr) weighted += compute_progress_fraction(*node.children[i]) * w;
  }
  // All weights 0 give no fraction at all (0 / 0).
  const double f = weight_sum != 0.0 ? weighted / (weight_sum * 100.0) : 0.0;
  if (node.steps_total.load() == 0) return clamp_percent(f * 100.0);
  if (node.steps_total.load() == 1) return clamp_percent((done + f) * 100.0);
  // The children fill the current step: 2 of 4 steps with f = 0.5 give 3 / 4, or 75. In the last
  // step the sum can pass the total (3 done, f = 0.8 gives 107.5), which the clamp cuts to 100.
  return clamp_percent((done + 0.5 + f) * 100.0 / total);
}

// Assumes that the rest runs at the average pace so far: 30000 ms at 25 percent leave 30 * (4 - 1)
// = 90 seconds. Percentages of 100 or more give 0, and half seconds round up.
uint64_t remaining_seconds_estimate(int64_t elapsed_ms, double percent) noexcept {
  if (!(percent > 0.0)) return 0;
  const double r = static_cast<double>(elapsed_ms) * (100.0 / percent - 1.0) / 1000.0;
  if (!(r > 0.0)) return 0;
  // Beyond 2^64 seconds there is nothing meaningful to show.
  if (r >= 18446744073709551615.0) return UINT64_MAX;
  const double whole = std::floor(r);
  return static_cast<uint64_t>(whole) + (r - whole >= 0.5 ? 1 : 0);
}

void estimate_progress_times(const ProgressNode& root, uint64_t& hours, uint64_t& minutes,
                             uint64_t& seconds) noexcept {
  LockHolder hold(root.lock);
  const int64_t now = process_clock_ms();
  const double p = compute_progress_fraction(root);
  const uint64_t r = remaining_seconds_estimate(now - root.start_tick.load(), p);
  // 3725 seconds become 1 hour, 2 minutes and 5 seconds. Hours are not wrapped into days.
  hours = r / 3600;
  minutes = (r / 60) % 60;
  seconds = r % 60;
}

void estimate_progress_times(uint64_t& hours, uint64_t& minutes, uint64_t& seconds) noexcept {
  estimate_progress_times(progress_root(), hours, minutes, seconds);
}
