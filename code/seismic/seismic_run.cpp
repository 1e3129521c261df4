/*
 * Runs one computation on a worker thread while the calling thread polls its progress and executes
 * the calls the computation hands back. The two sides meet in one process-wide mailbox:
 * run_seismic_computation marks it active and running, run_on_launcher_thread posts a call and
 * blocks, and the polling loop serves the call and wakes the poster. The mailbox lock guards its
 * fields, but a posted call runs with the lock released. Since there is a single mailbox, it
 * describes one run at a time.
 */
#include "code/seismic/seismic_run.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "core/report.h"
#include "core/report_scope.h"

namespace {

// The run in progress as the worker sees it: the launcher's thread, whether
// the worker still runs, and the one call it waits to have run there.
struct LauncherMailbox {
  std::mutex lock;
  std::condition_variable changed;
  // Stays true until the launcher has joined the worker, whereas running drops as soon as the body
  // returns or the thread fails to start.
  bool active = false;
  std::thread::id launcher;
  bool running = false;
  // Points at the poster's own function object, which stays alive because the poster blocks until
  // the call was served.
  const std::function<void()>* call = nullptr;
  uint64_t calls_served = 0;
};

LauncherMailbox& mailbox() {
  static LauncherMailbox m;
  return m;
}

// Runs the waiting call, if any, on the launcher's thread.
void serve_waiting_call(std::unique_lock<std::mutex>& hold) {
  LauncherMailbox& m = mailbox();
  const std::function<void()>* call = m.call;
  if (call == nullptr) return;
  // The call may itself use run_on_launcher_thread, which takes this lock. m.call stays set
  // meanwhile, so a second poster keeps waiting.
  hold.unlock();
  try {
    (*call)();
  } catch (...) {
  }
  hold.lock();
  m.call = nullptr;
  ++m.calls_served;
  m.changed.notify_all();
}

// Cuts off the fraction (99.9 gives 99) and checks the range first, because converting a NaN or a
// huge double to int is undefined.
int whole_percent(double p) noexcept {
  if (!std::isfinite(p) || p <= 0.0) return 0;
  return p >= 100.0 ? 100 : static_cast<int>(p);
}

}  // namespace

// 8 processors give 7 threads; 2, 1, 0 or a negative count give 1.
uint64_t surface_wave_thread_count(int64_t processors) noexcept {
  const int64_t p = processors < 1 ? 1 : processors;
  return p - 1 < 1 ? 1 : static_cast<uint64_t>(p - 1);
}

bool start_std_thread(std::thread& thread, std::function<void()> fn) noexcept {
  try {
    thread = std::thread(std::move(fn));
    return true;
  } catch (...) {
    return false;
  }
}

void run_on_launcher_thread(const std::function<void()>& call) noexcept {
  if (!call) return;
  LauncherMailbox& m = mailbox();
  std::unique_lock<std::mutex> hold(m.lock);
  if (!m.active || !m.running || std::this_thread::get_id() == m.launcher) {
    hold.unlock();
    try {
      call();
    } catch (...) {
    }
    return;
  }
  // One caller at a time: a second waits until the first was served.
  m.changed.wait(hold, [&] { return m.call == nullptr || !m.active; });
  if (!m.active) return;
  m.call = &call;
  // With 4 calls served so far the ticket is 5. Waiting on the count rather than on m.call being
  // null still works when another poster fills the slot before this thread wakes.
  const uint64_t ticket = m.calls_served + 1;
  m.changed.notify_all();
  m.changed.wait(hold, [&] { return m.calls_served >= ticket || !m.active; });
}

bool run_seismic_computation(SeismicRunView& view, const SeismicWorkBody& body,
                             const SeismicRunOptions& options) noexcept {
  view.open_progress();
  std::atomic<double> progress{0.0};
  std::atomic<bool> running{true};
  bool result = false;
  LauncherMailbox& m = mailbox();
  {
    std::lock_guard<std::mutex> hold(m.lock);
    m.active = true;
    m.launcher = std::this_thread::get_id();
    m.running = true;
    m.call = nullptr;
  }
  std::vector<WString> errors;
  {
    // Errors from the worker's threads are shown by the launcher after the run.
    OtherThreadErrorHold hold;
    std::thread worker;
    auto entry = [&]() {
      const bool ok = body ? body(progress) : false;
      std::lock_guard<std::mutex> lock(m.lock);
      result = ok;
      // The last access to the launcher's objects.
      m.running = false;
      running.store(false);
      m.changed.notify_all();
    };
    const SeismicThreadStarter& start = options.start ? options.start : SeismicThreadStarter(start_std_thread);
    bool started = false;
    try {
      started = start(worker, entry);
    } catch (...) {
      started = false;
    }
    if (!started) {
      running.store(false);
      {
        std::lock_guard<std::mutex> lock(m.lock);
        m.running = false;
      }
      view.thread_not_started();
    } else {
      const auto period = std::chrono::milliseconds(options.poll_ms < 0 ? 0 : options.poll_ms);
      while (running.load()) {
        view.show_progress(whole_percent(progress.load()));
        std::unique_lock<std::mutex> lock(m.lock);
        // Sleeps for one period at most; the end of the worker or a posted call wakes it sooner.
        // The predicate is tested under the lock, so a notification sent before the wait is not
        // lost.
        m.changed.wait_for(lock, period, [&] { return !m.running || m.call != nullptr; });
        serve_waiting_call(lock);
      }
      view.show_progress(whole_percent(progress.load()));
      if (worker.joinable()) worker.join();
    }
    errors = hold.take();
  }
  {
    std::lock_guard<std::mutex> hold(m.lock);
    // Releases any poster still waiting; it then returns without its call having run.
    m.active = false;
    m.changed.notify_all();
  }
  view.close_progress();
  for (const WString& text : errors) view.show_held_error(text);
  view.show_terminated();
  view.stamp_results();
  return result;
}
