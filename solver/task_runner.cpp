/*
 * Runs one set of tasks on threads of its own, gated by a semaphore that the whole process shares.
 * run_parallel_tasks builds a record per task, hangs each record's progress node under the set's
 * node, takes a slot before each thread start, and joins the threads before it releases the
 * records they work on. A worker gives its slot back and then marks its record finished; the
 * runner's thread finds that mark in report_finished and makes the callback. A failing routine
 * aborts through the progress tree, which the start loop checks before each new thread.
 */
#include "solver/task_runner.h"

#include <mutex>
#include <new>
#include "core/semaphore.h"
#include <thread>

#include "core/alloc.h"
#include "core/process_clock.h"

namespace {

using SlotSemaphore = CountingSemaphore;

// One semaphore for the whole process, created by the first run and never
// destroyed (kept in static storage so that no heap block outlives main).
alignas(SlotSemaphore) unsigned char g_slot_storage[sizeof(SlotSemaphore)];
SlotSemaphore* g_slots = nullptr;
uint64_t g_slot_count = 0;
std::mutex g_slot_mutex;

SlotSemaphore& task_slots(uint64_t thread_count) {
  std::lock_guard<std::mutex> hold(g_slot_mutex);
  if (g_slots == nullptr) {
    uint64_t n = thread_count == 0 ? 1 : thread_count;
    if (n > static_cast<uint64_t>(INT32_MAX)) n = INT32_MAX;  // a 32-bit signed count
    g_slots = new (g_slot_storage) SlotSemaphore(static_cast<int64_t>(n));
    g_slot_count = n;
  }
  return *g_slots;
}

// g_slots is read without the mutex because task_slots has set it before the runner starts a
// thread. A failed task also returns its slot and counts as finished; otherwise the runner could
// block in acquire for good.
void task_thread_proc(TaskRecord* record) {
  if (!record->routine(record->data, &record->node)) abort_progress(record->node);
  // The slot goes back before the finished flag: a finished task may be
  // seen only at a later scan.
  g_slots->release();
  record->finished.store(1, std::memory_order_release);
}

void report_finished(ParallelTaskSet& set, TaskRecordArray& records) {
  if (set.on_task_finished == nullptr) return;
  for (uint64_t j = 0; j < records.count; ++j) {
    TaskRecord& r = records.records[j];
    // The acquire load pairs with the worker's release store, and reported limits repeated scans
    // to one callback per task. The callback receives the base of the task data, not the finished
    // task's own record.
    if (r.finished.load(std::memory_order_acquire) && !r.reported) {
      set.on_task_finished(set.task_data, set.node);
      r.reported = 1;
    }
  }
}

}  // namespace

void TaskRecord::release(TaskRecord& record) noexcept {
  destroy_progress_node(record.node);
  record.routine = nullptr;
  record.data = nullptr;
  record.finished.store(0);
  record.reported = 0;
}

void TaskRecordArray::destroy(TaskRecordArray& array) noexcept {
  for (uint64_t i = 0; i < array.count; ++i) TaskRecord::release(array.records[i]);
  free_array(array.records);
  array.count = 0;
}

bool resize_task_records(TaskRecordArray& array, uint64_t n) noexcept {
  if (n == array.count) return true;
  TaskRecordArray::destroy(array);
  if (n == 0) return true;
  array.records = alloc_array<TaskRecord>(n);
  if (array.records == nullptr) return false;
  array.count = n;
  return true;
}

uint64_t task_slot_count() noexcept {
  std::lock_guard<std::mutex> hold(g_slot_mutex);
  return g_slot_count;
}

void reset_task_slots_for_testing() noexcept {
  std::lock_guard<std::mutex> hold(g_slot_mutex);
  // The semaphore was built by placement new in static storage, so its destructor is called by
  // hand and there is no block to free.
  if (g_slots != nullptr) g_slots->~SlotSemaphore();
  g_slots = nullptr;
  g_slot_count = 0;
}

bool run_parallel_tasks(ParallelTaskSet& set, uint64_t thread_count) noexcept {
  TaskRecordArray records;
  if (!resize_task_records(records, set.task_count)) return false;
  ProgressNode& set_node = *set.node;
  if (progress_run_aborted(set_node)) {
    TaskRecordArray::destroy(records);
    return false;
  }
  set_node.steps_total.store(1);
  set_node.steps_done.store(0);
  set_node.start_tick.store(process_clock_ms());

  std::thread* threads = nullptr;
  if (set.task_count != 0) {
    threads = alloc_array<std::thread>(set.task_count);
    if (threads == nullptr) {
      TaskRecordArray::destroy(records);
      return false;
    }
  }
  unsigned char* base = static_cast<unsigned char*>(set.task_data);
  for (uint64_t i = 0; i < set.task_count; ++i) {
    TaskRecord& r = records.records[i];
    r.routine = set.routine;
    r.data = base + i * set.record_size;
    {
      LockHolder hold(r.node.lock);
      r.node.parent = &set_node;
      attach_task_progress(set_node, &r.node, 1.0);
    }
    r.finished.store(0);
    r.reported = 0;
  }

  bool result = true;
  if (set.task_count != 0) {
    SlotSemaphore& slots = task_slots(thread_count);
    for (uint64_t i = 0; i < set.task_count; ++i) {
      // With 2 slots and 5 tasks the third acquire waits until a worker releases. The abort check
      // comes after the wait because a task may have failed in the meantime.
      slots.acquire();
      report_finished(set, records);
      if (progress_run_aborted(set_node)) {
        // No thread will take over this slot, so it must go back here; the semaphore outlives the
        // set, and later runs would have one slot fewer.
        slots.release();
        result = false;
        break;
      }
      try {
        threads[i] = std::thread(task_thread_proc, &records.records[i]);
      } catch (...) {
        slots.release();
        result = false;
        break;
      }
    }
  }
  // After an early stop the unstarted entries are not joinable and their finished flag is still 0,
  // so they are neither joined nor reported. A joined worker has stored its flag, so the scan
  // after its join cannot miss it.
  for (uint64_t i = 0; i < set.task_count; ++i) {
    if (threads[i].joinable()) threads[i].join();
    report_finished(set, records);
  }
  if (progress_run_aborted(set_node)) {
    result = false;
  } else {
    if (set_node.steps_total.load() < 1) set_node.steps_total.store(1);
    set_node.steps_done.store(set_node.steps_total.load());
    LockHolder hold(set_node.lock);
    for (uint64_t i = 0; i < set_node.child_count; ++i)
      if (set_node.children[i] != nullptr) complete_progress(*set_node.children[i]);
  }
  TaskRecordArray::destroy(records);
  free_array(threads);
  return result;
}
