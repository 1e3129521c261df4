#include "solver/task_runner.h"

#include "core/alloc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace task_runner_test {

namespace {

struct Work {
  int index = 0;
  int fail_at = -1;           // index of the task that fails
  std::atomic<int>* running = nullptr;
  std::atomic<int>* peak = nullptr;
  std::atomic<int>* started = nullptr;
  bool wait_for_abort = false;
  int done = 0;
  int wait_for_peak = 0;  // stay until this many ran at once (5 s at most)
};

bool work_routine(void* data, ProgressNode* node) {
  Work& w = *static_cast<Work*>(data);
  w.started->fetch_add(1);
  const int now = w.running->fetch_add(1) + 1;
  int prev = w.peak->load();
  while (now > prev && !w.peak->compare_exchange_weak(prev, now)) {
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // On a loaded machine two short tasks may never overlap by chance; waiting
  // for the other slot shows that both were free without timing luck.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (w.peak->load() < w.wait_for_peak && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  bool ok = w.index != w.fail_at;
  if (w.wait_for_abort) {
    while (!node->aborted.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ok = false;
  }
  w.running->fetch_sub(1);
  w.done = 1;
  return ok;
}

struct TaskSetRun {
  std::atomic<int> running{0}, peak{0}, started{0};
  std::vector<Work> work;
  ProgressNode parent, set_node;
  explicit TaskSetRun(int n, int fail_at = -1) : work(static_cast<size_t>(n)) {
    for (int i = 0; i < n; ++i) work[static_cast<size_t>(i)] = {i, fail_at, &running, &peak, &started, false, 0};
    create_child_progress(set_node, &parent, 1.0);
  }
  ParallelTaskSet set() {
    ParallelTaskSet s;
    s.task_count = work.size();
    s.task_data = work.data();
    s.record_size = sizeof(Work);
    s.routine = work_routine;
    s.node = &set_node;
    return s;
  }
};

class TaskRunner : public ::testing::Test {
 protected:
  void SetUp() override { reset_task_slots_for_testing(); }
  void TearDown() override { reset_task_slots_for_testing(); }
};

TEST_F(TaskRunner, RunsEveryTaskWithAtMostTheFirstCallsSlotCount) {
  struct Case {
    uint64_t first, second;
    int expected_peak_max;
  };
  for (const Case c : {Case{3, 8, 3}, Case{0, 4, 1}}) {
    reset_task_slots_for_testing();
    TaskSetRun a(12);
    ParallelTaskSet sa = a.set();
    EXPECT_TRUE(run_parallel_tasks(sa, c.first));
    TaskSetRun b(12);
    ParallelTaskSet sb = b.set();
    EXPECT_TRUE(run_parallel_tasks(sb, c.second));  // the first call's count holds
    for (TaskSetRun* r : {&a, &b}) {
      for (const Work& w : r->work) EXPECT_EQ(w.done, 1);
      EXPECT_LE(r->peak.load(), c.expected_peak_max);
      EXPECT_EQ(r->set_node.child_count, 0u) << "task nodes are detached afterwards";
      EXPECT_TRUE(progress_is_complete(r->set_node));
    }
    EXPECT_EQ(task_slot_count(), c.first == 0 ? 1u : c.first);
  }
}

TEST_F(TaskRunner, NoTasksIsSuccessUnlessTheSetIsAborted) {
  TaskSetRun a(0);
  ParallelTaskSet s = a.set();
  EXPECT_TRUE(run_parallel_tasks(s, 2));
  TaskSetRun b(3);
  abort_progress(b.parent);
  ParallelTaskSet sb = b.set();
  EXPECT_FALSE(run_parallel_tasks(sb, 2));
  EXPECT_EQ(b.started.load(), 0);
}

// An abort that comes before the set's node is made leaves that node's own
// flag clear (the aborted parent refuses it); the run is stopped all the same.
TEST_F(TaskRunner, SetMadeAfterAnAbortStartsNoTask) {
  for (const bool abort_root : {false, true}) {
    ProgressNode parent, set_node;
    if (abort_root) {
      create_child_progress(parent, &progress_root(), 1.0);
      abort_progress(progress_root());
    } else {
      abort_progress(parent);
    }
    create_child_progress(set_node, &parent, 1.0);
    ASSERT_FALSE(set_node.aborted.load());
    TaskSetRun a(3);
    ParallelTaskSet s = a.set();
    s.node = &set_node;
    EXPECT_FALSE(run_parallel_tasks(s, 2)) << abort_root;
    EXPECT_EQ(a.started.load(), 0) << abort_root;
    destroy_progress_node(set_node);
    destroy_progress_node(parent);
    destroy_progress_node(progress_root());
  }
}

TEST_F(TaskRunner, FailingTaskStopsTheSetAbortsTheTreeAndGivesEverySlotBack) {
  TaskSetRun a(40, 2);
  ParallelTaskSet s = a.set();
  EXPECT_FALSE(run_parallel_tasks(s, 2));
  EXPECT_TRUE(a.parent.aborted.load());
  EXPECT_LT(a.started.load(), 40) << "no new task starts after the failure";
  // A following set finds both slots free.
  TaskSetRun b(6);
  for (Work& w : b.work) w.wait_for_peak = 2;
  ParallelTaskSet sb = b.set();
  EXPECT_TRUE(run_parallel_tasks(sb, 2));
  EXPECT_EQ(b.peak.load(), 2);
}

TEST_F(TaskRunner, AbortFromOutsideStopsRunningTasks) {
  TaskSetRun a(10);
  for (Work& w : a.work) w.wait_for_abort = true;
  ParallelTaskSet s = a.set();
  std::thread outside([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    abort_progress(a.parent);
  });
  EXPECT_FALSE(run_parallel_tasks(s, 3));
  outside.join();
  EXPECT_LE(a.started.load(), 3);
}

struct Counted {
  int finished_calls = 0;
};
Counted* g_counted = nullptr;

TEST_F(TaskRunner, FinishedCallbackRunsOncePerTaskOnTheRunnersThread) {
  TaskSetRun a(9);
  Counted counted;
  g_counted = &counted;
  static std::thread::id runner;
  runner = std::this_thread::get_id();
  ParallelTaskSet s = a.set();
  s.on_task_finished = [](void*, ProgressNode*) {
    EXPECT_EQ(std::this_thread::get_id(), runner);
    ++g_counted->finished_calls;
  };
  EXPECT_TRUE(run_parallel_tasks(s, 2));
  EXPECT_EQ(counted.finished_calls, 9);
}

TEST_F(TaskRunner, ResizeKeepsTheSameCountAndEmptiesOnFailure) {
  TaskRecordArray a;
  ASSERT_TRUE(resize_task_records(a, 3));
  TaskRecord* first = a.records;
  EXPECT_TRUE(resize_task_records(a, 3));
  EXPECT_EQ(a.records, first);
  alloc_fail_next(1);
  EXPECT_FALSE(resize_task_records(a, 5));
  alloc_fail_next(0);
  EXPECT_EQ(a.count, 0u);
  EXPECT_EQ(a.records, nullptr);
  EXPECT_TRUE(resize_task_records(a, 0));
  TaskRecordArray::destroy(a);
}

}  // namespace

}  // namespace task_runner_test
