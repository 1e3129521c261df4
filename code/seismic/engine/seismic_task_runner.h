#pragma once
// The seismic engine's parallel task runner: every task of a batch runs on a
// std::thread of its own, started only when one of the process-wide slots
// is free. The slot count is fixed by the first run of the process (its
// requested concurrency, 0 counting as 1) and holds for every later run, so
// the limit covers all runs together. Each task reports into a progress
// node of its own under the run's node: a task that fails aborts the whole
// tree, and no later task starts. Separate from the solver's runner: the two
// do not share their slots.
#include <atomic>
#include <cstdint>

#include "core/progress_node.h"

// The work of one task: (its context, its progress node) -> success.
using SeismicTaskFunction = bool (*)(void* context, ProgressNode* node);
// Called on the launching thread once for every task that has ended.
using SeismicTaskCallback = void (*)(void* contexts, ProgressNode* run_node);

// The request, owned and filled by the caller. The caller attaches run_node
// under its own tree before the run and destroys it afterwards.
struct ParallelTaskRunner {
  uint64_t task_count = 0;
  void* contexts = nullptr;   // task_count contexts of context_size bytes; task i gets element i
  uint64_t context_size = 0;
  SeismicTaskFunction task_function = nullptr;
  SeismicTaskCallback progress_callback = nullptr;  // null when not wanted
  ProgressNode run_node;
};

// One per task, made by the run and destroyed at its end.
struct ParallelTaskRecord {
  SeismicTaskFunction task_function = nullptr;
  void* context = nullptr;
  ProgressNode task_node;          // child of the run node, weight 1
  std::atomic<uint8_t> done{0};    // set by the task's thread after its slot is back
  uint8_t reported = 0;            // launching thread only
};

// Runs every task; concurrency is used only when the slots do not exist yet.
// true when every task was started and no abort was seen on the run node.
// Blocks until every started thread has ended. One caller per runner at a
// time.
bool run_seismic_parallel_tasks(ParallelTaskRunner& runner, uint64_t concurrency) noexcept;

// The thread routine of one task.
void parallel_task_thread(ParallelTaskRecord* record) noexcept;

// Slot count of the process, 0 before the first run.
uint64_t seismic_task_slot_count() noexcept;
