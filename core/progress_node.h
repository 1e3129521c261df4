#pragma once
// The progress tree: every long operation reports into a node and can be
// stopped through it. A node counts the steps of its own work and holds
// weighted child nodes for the phases or tasks it delegates. Aborting any
// node aborts the whole connected tree.
//
// The long-operation convention: the node is the operation's first argument.
// On entry the operation fails at once (false, no message) when the root is
// aborted. It splits its work with create_child_progress and destroys those
// children before returning. On an error it prints the message with
// print_error, calls abort_progress on its node and returns false. Loops test
// the node's aborted flag between items. On success it calls
// complete_progress and fails when that returns false.
//
// Locks: a tree is locked parent before child. The aborted flag, the step
// counters and the start tick are atomics, written by the owning operation
// and polled by other threads without the lock.
#include <atomic>
#include <cstdint>

#include "core/recursive_lock.h"

struct ProgressNode {
  ProgressNode() noexcept;
  // Detaches the node from its parent and its children (destroy_progress_node).
  ~ProgressNode();
  ProgressNode(const ProgressNode&) = delete;
  ProgressNode& operator=(const ProgressNode&) = delete;

  mutable RecursiveLock lock;
  ProgressNode* parent = nullptr;        // not owning; null for a root
  ProgressNode** children = nullptr;     // not owning
  double* weights = nullptr;             // one per child, never negative
  uint64_t child_count = 0;              // children and weights alike
  uint64_t child_capacity = 0;           // slots of both blocks; spare ones are unused
  // How many parents list this node among their children, and where it was
  // last listed: a node that no parent lists is known to be new at once, and
  // a listed one is usually found at that position, so attaching and
  // detaching stay cheap when a parent holds many children. Written under
  // the listing parent's lock.
  std::atomic<uint64_t> listings{0};
  std::atomic<uint64_t> listed_at{0};
  std::atomic<uint64_t> steps_total{0};  // 0 when the node has no steps of its own
  std::atomic<uint64_t> steps_done{0};
  std::atomic<bool> aborted{false};
  std::atomic<int64_t> start_tick{0};    // process clock (ms) at construction, start or reset

  // Without the lock (progress_node_ext.cpp): false, nothing changed, on an
  // aborted node; otherwise a step count of 0 becomes 1 and the current
  // step becomes step unless it already exceeds the step count.
  bool set_current_step(uint64_t step) noexcept;
};

// The root node of the program run: its aborted flag is the abort flag of the
// whole run. Constructed during static start-up, destroyed at exit.
ProgressNode& progress_root() noexcept;

// Node life cycle. `node` must be a freshly constructed (or destroyed) node.
ProgressNode& create_child_progress(ProgressNode& node, ProgressNode* parent, double weight) noexcept;
// Detaches from the parent (removing the node's weight there) and turns every
// child into a root; leaves the node empty, not aborted and reusable.
void destroy_progress_node(ProgressNode& node) noexcept;

// Tree edits.
bool attach_task_progress(ProgressNode& parent, ProgressNode* child, double weight) noexcept;
bool attach_progress_child(ProgressNode& child, ProgressNode& parent, double weight) noexcept;
bool finish_child_progress(ProgressNode& parent, ProgressNode* child) noexcept;

// Steps and states.
bool start_progress_steps(ProgressNode& node, uint64_t n) noexcept;
bool set_progress_step(ProgressNode& node, uint64_t value) noexcept;
bool advance_progress_step(ProgressNode& node) noexcept;
// At the start of an operation that reuses its node; called only on a node
// that is not aborted, so it never lifts an abort.
void reset_progress(ProgressNode& node) noexcept;
bool complete_progress(ProgressNode& node) noexcept;
void abort_progress(ProgressNode& node) noexcept;
bool progress_is_idle(const ProgressNode& node) noexcept;
bool progress_is_aborted(const ProgressNode& node) noexcept;
// Whether an operation running on `node` should stop: the node, its parent
// or the program's root is aborted. A parent that is already aborted refuses
// new children, so a node made under it never sees the abort on its own
// flag. The parent pointer is read without the lock: call it where the
// parent cannot change meanwhile (the thread that owns the node, or a task
// while its runner waits for it).
bool progress_run_aborted(const ProgressNode& node) noexcept;
bool progress_is_complete(const ProgressNode& node) noexcept;

// Completion of the node in percent, 0 to 100.
double compute_progress_fraction(const ProgressNode& node) noexcept;

// Remaining time of `root` from the time since its start tick and its
// percentage, split into hours, minutes (0..59) and seconds (0..59).
void estimate_progress_times(const ProgressNode& root, uint64_t& hours, uint64_t& minutes,
                             uint64_t& seconds) noexcept;
// The same for the program's root node.
void estimate_progress_times(uint64_t& hours, uint64_t& minutes, uint64_t& seconds) noexcept;

// Remaining seconds when `elapsed_ms` gave `percent`: elapsed × (100 / p − 1),
// rounded half up; 0 when p is 0.
uint64_t remaining_seconds_estimate(int64_t elapsed_ms, double percent) noexcept;
