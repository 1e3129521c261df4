#pragma once
// Runs a set of independent tasks of one kind, one thread per task, at most
// as many at once as the process-wide slot count allows. Every task reports
// into its own progress node, a child of the set's node, so an abort
// anywhere in the tree stops the set and a failing task stops the others.
#include <atomic>
#include <cstdint>

#include "core/progress_node.h"

// A task: (its record, its progress node) -> success.
using TaskRoutine = bool (*)(void* task_data, ProgressNode* node);
// Called on the runner's thread once per finished task.
using TaskFinishedCallback = void (*)(void* task_data_base, ProgressNode* set_node);

struct ParallelTaskSet {
  uint64_t task_count = 0;
  void* task_data = nullptr;  // task_count records of record_size bytes
  uint64_t record_size = 0;
  TaskRoutine routine = nullptr;
  TaskFinishedCallback on_task_finished = nullptr;  // may be null
  // The set's node, constructed and attached under the caller's node by the
  // caller before the call and destroyed by it afterwards.
  ProgressNode* node = nullptr;
};

struct TaskRecord {
  TaskRoutine routine = nullptr;
  void* data = nullptr;
  ProgressNode node;
  std::atomic<uint8_t> finished{0};  // written by the worker
  uint8_t reported = 0;              // written by the runner only

  // Detaches and resets the record's node.
  static void release(TaskRecord& record) noexcept;
};

struct TaskRecordArray {
  TaskRecord* records = nullptr;
  uint64_t count = 0;

  // Releases every record and frees the block; the array is left empty.
  static void destroy(TaskRecordArray& array) noexcept;
};

// Same count keeps the array; otherwise the old records are destroyed and n
// fresh ones made. False (array empty) when the block cannot be had.
bool resize_task_records(TaskRecordArray& array, uint64_t n) noexcept;

// Runs every task. thread_count is the number of tasks allowed at once (0
// counts as 1); the first call in the process fixes it for all later calls.
// True when every task was started, none failed and the set's node was not
// aborted.
bool run_parallel_tasks(ParallelTaskSet& set, uint64_t thread_count) noexcept;

// Runs task_count records of one kind, under a set node made below node for
// the call (weight 1).
template <class Task>
bool run_task_array(ProgressNode& node, uint64_t thread_count, Task* tasks, uint64_t task_count,
                    TaskRoutine routine) noexcept {
  ProgressNode set_node;
  create_child_progress(set_node, &node, 1.0);
  ParallelTaskSet set;
  set.task_count = task_count;
  set.task_data = tasks;
  set.record_size = sizeof(Task);
  set.routine = routine;
  set.node = &set_node;
  return run_parallel_tasks(set, thread_count);
}

// Slot count of the process-wide semaphore, 0 before the first run.
uint64_t task_slot_count() noexcept;
// Test and benchmark hook: forgets the slot semaphore so that the next run
// creates it again with its own thread count. Only when no set is running.
void reset_task_slots_for_testing() noexcept;
