// The seismic task runner. Its slot count is fixed by the first run of the
// process, so every case runs in a fresh child process (a death test in the
// threadsafe style re-executes this program) where its first run is the
// case's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "code/seismic/engine/seismic_task_runner.h"

namespace {

using Clock = std::chrono::steady_clock;

// Shared by the tasks of one case.
struct Board {
  std::atomic<int> running{0};
  std::atomic<int> peak{0};
  std::mutex mutex;
  std::vector<int> started;
  std::atomic<int> callbacks{0};
  std::thread::id launcher;
  std::atomic<bool> callback_off_launcher{false};
};

enum class Behaviour { succeed, fail, wait_for_abort, wait_for_company };

struct Task {
  Board* board = nullptr;
  int index = 0;
  Behaviour behaviour = Behaviour::succeed;
  int company = 2;            // wait_for_company: how many running tasks to wait for
  int patience_ms = 10000;    // and for how long at most
  bool saw_abort = false;
};

bool task_function(void* context, ProgressNode* node) {
  Task& t = *static_cast<Task*>(context);
  Board& b = *t.board;
  const int now = ++b.running;
  for (int seen = b.peak.load(); now > seen && !b.peak.compare_exchange_weak(seen, now);) {
  }
  {
    std::lock_guard<std::mutex> hold(b.mutex);
    b.started.push_back(t.index);
  }
  bool ok = true;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  switch (t.behaviour) {
    case Behaviour::succeed:
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      break;
    case Behaviour::fail:
      ok = false;
      break;
    case Behaviour::wait_for_abort:
      while (!node->aborted.load() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      t.saw_abort = node->aborted.load();
      break;
    case Behaviour::wait_for_company: {
      // Long enough for a further slot to be used if there were one.
      const auto soon = Clock::now() + std::chrono::milliseconds(150);
      const auto patience = Clock::now() + std::chrono::milliseconds(t.patience_ms);
      while (b.running.load() < t.company && Clock::now() < patience) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      while (Clock::now() < soon) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      break;
    }
  }
  --b.running;
  return ok;
}

void count_callback(void* contexts, ProgressNode*) {
  Board& b = *static_cast<Task*>(contexts)->board;
  ++b.callbacks;
  if (std::this_thread::get_id() != b.launcher) b.callback_off_launcher = true;
}

struct Batch {
  Board board;
  std::vector<Task> tasks;
  ParallelTaskRunner runner;

  explicit Batch(int n, Behaviour behaviour = Behaviour::succeed) : tasks(static_cast<size_t>(n)) {
    for (int i = 0; i < n; ++i) tasks[static_cast<size_t>(i)] = Task{&board, i, behaviour};
    runner.task_count = static_cast<uint64_t>(n);
    runner.contexts = tasks.empty() ? nullptr : tasks.data();
    runner.context_size = sizeof(Task);
    runner.task_function = task_function;
    board.launcher = std::this_thread::get_id();
  }
  bool run(uint64_t concurrency) { return run_seismic_parallel_tasks(runner, concurrency); }
};

// Runs a case in a child process: the case returns 0 when every check held,
// else the number of the first check that failed.
#define EXPECT_CASE_PASSES(body)                                          \
  do {                                                                    \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                       \
    EXPECT_EXIT(std::_Exit(body()), ::testing::ExitedWithCode(0), "");    \
  } while (0)

int zero_tasks_case() {
  if (seismic_task_slot_count() != 0) return 1;
  Batch batch(0);
  if (!batch.run(3)) return 2;
  if (seismic_task_slot_count() != 3) return 3;
  if (!progress_is_complete(batch.runner.run_node)) return 4;
  return 0;
}

int one_slot_case() {
  Batch batch(6);
  batch.runner.progress_callback = count_callback;
  if (!batch.run(0)) return 1;
  if (seismic_task_slot_count() != 1) return 2;
  if (batch.board.peak.load() != 1) return 3;
  if (batch.board.started != std::vector<int>({0, 1, 2, 3, 4, 5})) return 4;
  if (batch.board.callbacks.load() != 6 || batch.board.callback_off_launcher.load()) return 5;
  return 0;
}

int later_run_keeps_first_limit_case() {
  Batch first(2, Behaviour::wait_for_company);
  if (!first.run(2) || first.board.peak.load() != 2) return 1;
  Batch second(8, Behaviour::wait_for_company);
  // A third slot, if there were one, would be taken within the patience.
  for (Task& t : second.tasks) {
    t.company = 3;
    t.patience_ms = 300;
  }
  if (!second.run(8)) return 2;
  if (second.board.peak.load() != 2) return 3;
  if (seismic_task_slot_count() != 2) return 4;
  return 0;
}

// Task 0 waits for the abort, task 1 fails; no later task may start.
int failing_task_case(Batch& batch, ProgressNode& caller) {
  batch.tasks[0].behaviour = Behaviour::wait_for_abort;
  batch.tasks[1].behaviour = Behaviour::fail;
  attach_progress_child(batch.runner.run_node, caller, 1.0);
  if (batch.run(2)) return 1;
  if (!batch.tasks[0].saw_abort) return 2;
  if (!batch.runner.run_node.aborted.load() || !caller.aborted.load()) return 3;
  std::vector<int> started = batch.board.started;
  std::sort(started.begin(), started.end());
  if (started != std::vector<int>({0, 1})) return 4;
  return 0;
}

int failing_task_stops_the_batch_case() {
  ProgressNode caller;
  Batch batch(6);
  return failing_task_case(batch, caller);
}

int full_slots_after_early_stop_case() {
  {
    ProgressNode caller;
    Batch failing(6);
    if (const int code = failing_task_case(failing, caller); code != 0) return code;
  }
  Batch next(4, Behaviour::wait_for_company);
  if (!next.run(1)) return 10;
  if (next.board.peak.load() != 2) return 11;
  return 0;
}

int aborted_run_node_case() {
  Batch batch(3);
  abort_progress(batch.runner.run_node);
  if (batch.run(2)) return 1;
  if (!batch.board.started.empty()) return 2;
  return 0;
}

}  // namespace

TEST(SeismicTaskRunner, ZeroTasksCreateTheSlotsCompleteTheNodeAndSucceed) { EXPECT_CASE_PASSES(zero_tasks_case); }

TEST(SeismicTaskRunner, ConcurrencyZeroGivesOneSlotAndTasksRunInIndexOrder) { EXPECT_CASE_PASSES(one_slot_case); }

TEST(SeismicTaskRunner, LaterRunAskingForMoreStaysAtTheFirstRunsCount) {
  EXPECT_CASE_PASSES(later_run_keeps_first_limit_case);
}

TEST(SeismicTaskRunner, FailingTaskAbortsTheTreeAndStartsNoLaterTask) {
  EXPECT_CASE_PASSES(failing_task_stops_the_batch_case);
}

TEST(SeismicTaskRunner, RunAfterAnEarlyStopGetsEverySlot) { EXPECT_CASE_PASSES(full_slots_after_early_stop_case); }

TEST(SeismicTaskRunner, AbortedRunNodeStartsNothing) { EXPECT_CASE_PASSES(aborted_run_node_case); }
