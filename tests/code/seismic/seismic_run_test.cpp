// The run sequence of the seismic computations: what is shown in which
// order, on which thread, whatever the worker does; the surface-wave thread
// count; one real travel-time forward run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "code/seismic/seismic_run.h"
#include "code/seismic/engine/travel_time_pass.h"
#include "core/report.h"
#include "tests/code/seismic/engine/seismic_test_support.h"

namespace seismic_run_test {

namespace {

using seismic_test::narrow;

// Records the calls of a run and the thread each came on.
class RecordingView : public SeismicRunView {
 public:
  void open_progress() override { add("open"); }
  void show_progress(int percent) override {
    add("progress");
    percents.push_back(percent);
  }
  void close_progress() override { add("close"); }
  void thread_not_started() override { add("no thread"); }
  void show_held_error(const WString& text) override { add("error " + narrow(text)); }
  void show_terminated() override { add("terminated"); }
  void stamp_results() override { add("stamps"); }

  // The calls without the repeated progress entries.
  std::vector<std::string> steps() const {
    // Built from the recorded calls on each use, so it can be read after the run while calls keeps
    // the full history.
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      // How many polls fall into a run depends on timing, so neighbouring progress entries fold
      // into one: open, progress, progress, close becomes open, progress, close. Progress that
      // comes back after another call is kept as a new step, so a wrong order still shows.
      if (c == "progress" && !out.empty() && out.back() == "progress") continue;
      out.push_back(c);
    }
    return out;
  }

  std::vector<std::string> calls;
  std::vector<int> percents;
  bool all_on_caller = true;

 private:
  // The flag drops at the first call from another thread and never rises again. The comparison is
  // with the thread that constructed the view, so a test has to build the view on the thread that
  // launches the run.
  void add(const std::string& c) {
    calls.push_back(c);
    if (std::this_thread::get_id() != caller_) all_on_caller = false;
  }
  std::thread::id caller_ = std::this_thread::get_id();
};

// A report sink that records which thread each error came on.
struct SinkRecord {
  // Guards errors and off_main, since a report may arrive from a worker while the test's own
  // thread exists beside it.
  std::mutex lock;
  std::vector<std::string> errors;
  bool off_main = false;
  std::thread::id main = std::this_thread::get_id();
};
// The sink is given as a bare function with no context argument, so the record it writes to is
// reached through this pointer. It has to be set for as long as record_error is installed, because
// record_error dereferences it without a check.
SinkRecord* g_sink_record = nullptr;

void record_error(const WString& text) noexcept {
  std::lock_guard<std::mutex> hold(g_sink_record->lock);
  g_sink_record->errors.push_back(narrow(text));
  if (std::this_thread::get_id() != g_sink_record->main) g_sink_record->off_main = true;
}

class SinkCapture {
 public:
  // The sink in force is saved first, then the record pointer is set, and the new sink goes in
  // last, so no report can meet a null pointer.
  SinkCapture() : previous_(current_report_sink()) {
    g_sink_record = &record;
    set_report_sink({record_error, nullptr, nullptr});
  }
  ~SinkCapture() {
    // The reverse of the constructor: the old sink returns before the pointer is cleared, so
    // record_error is no longer installed once its record is gone.
    set_report_sink(previous_);
    g_sink_record = nullptr;
  }
  SinkRecord record;

 private:
  ReportSink previous_;
};

// The steps of a run whose worker started and reported no error. The result of the work does not
// appear here: a failing body gives the same list as a succeeding one.
const std::vector<std::string> kSteps = {"open", "progress", "close", "terminated", "stamps"};

TEST(SeismicRun, EveryOutcomeEndsWithTheDialogClosedTerminatedAndStamped) {
  struct Case {
    const char* name;
    SeismicWorkBody body;
    bool result;
  };
  const Case cases[] = {
      {"instant", [](std::atomic<double>& p) { p = 100; return true; }, true},
      {"slow", [](std::atomic<double>& p) {
         // Progress goes 25, 50, 75, 100 in steps of 30 ms, three times the 10 ms poll period set
         // below, so the launcher has time to poll between the steps.
         for (int i = 1; i <= 4; ++i) {
           std::this_thread::sleep_for(std::chrono::milliseconds(30));
           p = 25.0 * i;
         }
         return true;
       }, true},
      {"failing", [](std::atomic<double>& p) { p = 40; return false; }, false},
  };
  for (const Case& c : cases) {
    RecordingView view;
    SeismicRunOptions options;
    options.poll_ms = 10;
    EXPECT_EQ(run_seismic_computation(view, c.body, options), c.result) << c.name;
    EXPECT_EQ(view.steps(), kSteps) << c.name;
    EXPECT_TRUE(view.all_on_caller) << c.name;
    // Stops the test here if no progress was shown, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(view.percents.empty());
    // The last value shown has to be the worker's last one. The failing body stops at 40, so a run
    // that jumped to 100 on closing would be caught.
    EXPECT_EQ(view.percents.back(), c.result ? 100 : 40) << c.name;
    // Equal neighbours are allowed, since two polls may read the same value; a step backwards is
    // not.
    for (size_t i = 1; i < view.percents.size(); ++i) EXPECT_LE(view.percents[i - 1], view.percents[i]) << c.name;
  }
}

TEST(SeismicRun, AFinishedWorkerEndsTheWaitWithoutThePollPeriod) {
  RecordingView view;
  const auto start = std::chrono::steady_clock::now();
  SeismicRunOptions options;
  // The period is twice the 30 s limit below. A wait that slept it out would take at least 60 s
  // and fail, while the limit leaves a slow machine plenty of room.
  options.poll_ms = 60000;
  run_seismic_computation(view, [](std::atomic<double>& p) { p = 100; return true; }, options);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(view.steps(), kSteps);
}

TEST(SeismicRun, WorkerErrorsAreShownByTheLauncherAfterTheJoin) {
  // Installed before the run, so this is the sink the run finds and has to put back. An error that
  // went straight from the worker to the sink would land in its record.
  SinkCapture sink;
  RecordingView view;
  SeismicRunOptions options;
  options.poll_ms = 5;
  // Atomic because the worker writes it and the test's thread reads it.
  std::atomic<bool> body_ran{false};
  run_seismic_computation(
      view,
      [&](std::atomic<double>& p) {
        report_error(u"Error: Memory");
        report_error(u"second");
        body_ran = true;
        p = 100;
        return false;
      },
      options);
  EXPECT_TRUE(body_ran);
  // The held errors come out in the order they were reported, after the progress display is closed
  // and before the terminated message.
  const std::vector<std::string> expected = {"open", "progress", "close", "error Error: Memory", "error second",
                                             "terminated", "stamps"};
  EXPECT_EQ(view.steps(), expected);
  EXPECT_TRUE(view.all_on_caller);
  // Nothing reached the program's sink from the worker.
  EXPECT_TRUE(sink.record.errors.empty());
  // The sink is back: a report now reaches it.
  report_error(u"after");
  EXPECT_EQ(sink.record.errors, std::vector<std::string>{"after"});
  EXPECT_FALSE(sink.record.off_main);
}

TEST(SeismicRun, AThreadThatCannotStartSaysSoAndEndsTheSameWay) {
  RecordingView view;
  bool ran = false;
  SeismicRunOptions options;
  // Returning false without touching the thread or calling the function plays a thread that could
  // not be started.
  options.start = [](std::thread&, std::function<void()>) { return false; };
  // The body would set ran and return true, so either a true result or a raised flag would show
  // that it had been run after all.
  EXPECT_FALSE(run_seismic_computation(view, [&](std::atomic<double>&) { return ran = true; }, options));
  EXPECT_FALSE(ran);
  // There is no progress entry, as no work began; the closing steps are the same as after a normal
  // run.
  const std::vector<std::string> expected = {"open", "no thread", "close", "terminated", "stamps"};
  EXPECT_EQ(view.steps(), expected);
}

// A window a computation shows opens on the launcher's thread, and the
// worker goes on only when it is closed; without a run the call runs where
// it is made.
TEST(SeismicRun, WorkerCallsRunOnTheLauncherThreadAndTheWorkerWaitsForThem) {
  const std::thread::id launcher = std::this_thread::get_id();
  std::vector<std::string> order;
  std::mutex lock;
  // Called from the worker for before and after, and from the launcher for window, hence the lock
  // around the shared list.
  auto note = [&](const std::string& what) {
    std::lock_guard<std::mutex> hold(lock);
    order.push_back(what);
  };
  bool on_launcher = false;
  RecordingView view;
  SeismicRunOptions options;
  options.poll_ms = 60000;  // a waiting call ends the wait, not the period
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(run_seismic_computation(
      view,
      [&](std::atomic<double>& p) {
        note("before");
        run_on_launcher_thread([&] {
          on_launcher = std::this_thread::get_id() == launcher;
          // Holds the window open long enough for a worker that did not wait to note after first,
          // which the order check below would then catch.
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          note("window");
        });
        note("after");
        p = 100;
        return true;
      },
      options));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_TRUE(on_launcher);
  EXPECT_EQ(order, (std::vector<std::string>{"before", "window", "after"}));
  EXPECT_EQ(view.steps(), kSteps);

  // Made after a run has finished, so it also checks that the run no longer takes in calls: this
  // one has to run at once on the calling thread.
  bool ran_here = false;
  run_on_launcher_thread([&] { ran_here = std::this_thread::get_id() == launcher; });
  EXPECT_TRUE(ran_here);
}

TEST(SeismicRun, SurfaceWaveThreadCountLeavesOneProcessor) {
  struct Case {
    int64_t processors;
    uint64_t threads;
  };
  // One less than the processors, but at least one: 8 gives 7, 2 gives 1, and 1 stays at 1 instead
  // of dropping to 0. Counts of 0 and -1 also give one thread.
  const Case cases[] = {{-1, 1}, {0, 1}, {1, 1}, {2, 1}, {8, 7}, {16, 15}};
  for (const Case& c : cases) EXPECT_EQ(surface_wave_thread_count(c.processors), c.threads) << c.processors;
}

TEST(SeismicRun, RealTravelTimeForwardRunFillsTheCalculatedTimes) {
  SeismicGrid grid;
  ASSERT_TRUE(seismic_test::regular_grid(grid, 6, 4, 3, 1.0, 1.0, 1.0, 500.0));
  SeismicPointSet sources, receivers;
  // Appending to an empty set has to work too: it creates the first point, whose coordinates are
  // then written in place.
  ASSERT_TRUE(sources.append_copy_of_last(false));
  sources.x.data[0] = 0.5;
  sources.y.data[0] = 0.5;
  sources.z.data[0] = 0.5;
  for (int r = 0; r < 2; ++r) {
    ASSERT_TRUE(receivers.append_copy_of_last(true));
    // The receivers lie at x = 2.5 and 5.5, in one row with the source at 0.5, which makes the
    // distances 2 m and 5 m.
    receivers.x.data[r] = 2.5 + 3 * r;
    receivers.y.data[r] = 0.5;
    receivers.z.data[r] = 0.5;
  }
  ArrivalTimeTable table;
  for (int r = 0; r < 2; ++r) {
    table.source.push_back(0);
    table.receiver.push_back(r);
    table.time_ex.push_back(0.01);
    // A travel time cannot be negative, so an entry the run failed to fill would not pass the
    // checks at the end.
    table.time_th.push_back(-1);
  }
  SeismicSettings settings;
  RecordingView view;
  SeismicRunOptions options;
  options.poll_ms = 5;
  EXPECT_TRUE(run_seismic_computation(
      view,
      [&](std::atomic<double>& p) { return run_travel_time_forward(p, settings, sources, receivers, grid, table); },
      options));
  EXPECT_EQ(view.steps(), kSteps);
  EXPECT_EQ(view.percents.back(), 100);
  // 2 m and 5 m at 500 m/s along the row of cells.
  EXPECT_NEAR(table.time_th.data[0], 2.0 / 500, 1e-9);
  EXPECT_NEAR(table.time_th.data[1], 5.0 / 500, 1e-9);
}

}  // namespace

}  // namespace seismic_run_test
