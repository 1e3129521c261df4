/*
 * Runs a batch of tasks on one thread each, while a process-wide semaphore limits how many run at
 * once. The launching thread takes a slot before every start and the task's thread gives it back,
 * so the two sides meet only in the semaphore, the done flags and the progress nodes. Records are
 * set up in full before the first launch and freed only after the last join, because the threads
 * hold plain pointers into them.
 */
#include "code/seismic/engine/seismic_task_runner.h"

#include <mutex>
#include <new>
#include <thread>

#include "core/alloc.h"
#include "core/process_clock.h"
#include "core/semaphore.h"

namespace {

// Made once by the first run and kept in static storage for the rest of the
// process, so no heap block outlives main and no run ever remakes it.
alignas(CountingSemaphore) unsigned char g_slot_storage[sizeof(CountingSemaphore)];
CountingSemaphore* g_slots = nullptr;
std::atomic<uint64_t> g_slot_count{0};
std::once_flag g_slots_made;

CountingSemaphore& task_slots(uint64_t concurrency) {
  // Later calls skip this block, so their concurrency has no effect. Zero becomes 1 because with
  // no slots the first acquire would wait forever.
  std::call_once(g_slots_made, [concurrency] {
    uint64_t n = concurrency == 0 ? 1 : concurrency;
    if (n > static_cast<uint64_t>(INT32_MAX)) n = INT32_MAX;
    g_slots = new (g_slot_storage) CountingSemaphore(static_cast<int64_t>(n));
    g_slot_count.store(n);
  });
  return *g_slots;
}

void report_ended_tasks(ParallelTaskRunner& runner, ParallelTaskRecord* records) {
  if (runner.progress_callback == nullptr) return;
  for (uint64_t i = 0; i < runner.task_count; ++i) {
    ParallelTaskRecord& r = records[i];
    // The acquire load pairs with the release store in parallel_task_thread. The plain reported
    // flag keeps a task from being announced again by the next scan.
    if (r.done.load(std::memory_order_acquire) != 0 && r.reported == 0) {
      runner.progress_callback(runner.contexts, &runner.run_node);
      r.reported = 1;
    }
  }
}

void destroy_records(ParallelTaskRecord* records, uint64_t count) {
  if (records == nullptr) return;
  for (uint64_t i = 0; i < count; ++i) destroy_progress_node(records[i].task_node);
  free_array(records);
}

}  // namespace

void parallel_task_thread(ParallelTaskRecord* record) noexcept {
  if (!record->task_function(record->context, &record->task_node)) abort_progress(record->task_node);
  // The slot goes back before done is set: a task ending between a scan and
  // its flag is reported by a later scan.
  g_slots->release();
  record->done.store(1, std::memory_order_release);
}

uint64_t seismic_task_slot_count() noexcept { return g_slot_count.load(); }

bool run_seismic_parallel_tasks(ParallelTaskRunner& runner, uint64_t concurrency) noexcept {
  const uint64_t n = runner.task_count;
  ParallelTaskRecord* records = nullptr;
  if (n != 0) {
    records = alloc_array<ParallelTaskRecord>(n);
    if (records == nullptr) return false;
  }
  ProgressNode& run_node = runner.run_node;
  if (run_node.aborted.load()) {
    destroy_records(records, n);
    return false;
  }
  run_node.steps_total.store(1);
  run_node.steps_done.store(0);
  run_node.start_tick.store(process_clock_ms());

  std::thread* threads = nullptr;
  if (n != 0) {
    threads = alloc_array<std::thread>(n);
    if (threads == nullptr) {
      destroy_records(records, n);
      return false;
    }
  }
  auto* base = static_cast<unsigned char*>(runner.contexts);
  for (uint64_t i = 0; i < n; ++i) {
    ParallelTaskRecord& r = records[i];
    r.task_function = runner.task_function;
    r.context = base + i * runner.context_size;
    attach_progress_child(r.task_node, run_node, 1.0);
    r.done.store(0);
    r.reported = 0;
  }

  CountingSemaphore& slots = task_slots(concurrency);
  bool result = true;
  for (uint64_t i = 0; i < n; ++i) {
    slots.acquire();
    report_ended_tasks(runner, records);
    // Checked after the wait, since a running task may have failed meanwhile. No thread will
    // return this slot, so it is released here.
    if (run_node.aborted.load()) {
      slots.release();
      result = false;
      break;
    }
    // std::thread throws when the system cannot start it; an exception escaping this noexcept
    // function would end the process.
    try {
      threads[i] = std::thread(parallel_task_thread, &records[i]);
    } catch (...) {
      slots.release();
      result = false;
      break;
    }
  }
  // After an early break the remaining threads were never started and are not joinable. Scanning
  // after each join catches done flags set since the last launch.
  for (uint64_t i = 0; i < n; ++i) {
    if (threads[i].joinable()) threads[i].join();
    report_ended_tasks(runner, records);
    if (run_node.aborted.load()) result = false;
  }
  complete_progress(run_node);
  destroy_records(records, n);
  free_array(threads);
  return result;
}
