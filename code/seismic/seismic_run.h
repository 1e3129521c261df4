#pragma once
// How the seismic root runs its three long computations (travel-time
// forward model, arrival-time inversion, surface-wave inversion), without
// the toolkit: the computation runs on a worker thread while the main
// thread shows the progress and waits; for the caller a run is one
// synchronous call. The worker sets the running flag false as its last
// access to the launcher; the launcher joins it before going on, so nothing
// the worker uses outlives it.
//
// Reports raised on the worker thread never open a window there: while a
// run lasts, errors reported from any other thread than the launcher's are
// held and shown by the launcher, on its thread, after the join.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "core/wstring.h"

// The surface-wave inversion's thread count: the processors, at least 1,
// minus one, at least 1 (one processor is left to the main thread).
uint64_t surface_wave_thread_count(int64_t processors) noexcept;

// What a run shows, in the order the launcher calls it. The desktop shows
// the progress dialog and message boxes; tests record the calls.
class SeismicRunView {
 public:
  virtual ~SeismicRunView() = default;
  virtual void open_progress() = 0;               // "Wait..." / "Keep waiting..."
  virtual void show_progress(int percent) = 0;    // the gauge
  virtual void close_progress() = 0;
  virtual void thread_not_started() = 0;          // "Can't create thread!"
  virtual void show_held_error(const WString& text) = 0;  // a worker's error report
  virtual void show_terminated() = 0;             // "Process terminated"
  virtual void stamp_results() = 0;               // the changed parts' stamps, the root's update
};

// The computation: reads and writes the project parts it was bound to and
// the percentage done into progress. Its result is the computation's own.
using SeismicWorkBody = std::function<bool(std::atomic<double>& progress)>;

// Starts fn on the thread; false when the thread cannot be started. The
// default starts a std::thread; tests refuse.
using SeismicThreadStarter = std::function<bool(std::thread& thread, std::function<void()> fn)>;
bool start_std_thread(std::thread& thread, std::function<void()> fn) noexcept;

struct SeismicRunOptions {
  int poll_ms = 500;  // the gauge's period; a finished worker ends the wait early
  SeismicThreadStarter start = start_std_thread;
};

// Runs call on the thread of the launcher whose run is in progress and
// returns when it has run there: for windows a computation shows (the
// dispersion image), which must live on the toolkit's thread. The launcher
// serves it between two looks at the progress. Called on the launcher's
// thread, or while no run is in progress, it runs call at once.
void run_on_launcher_thread(const std::function<void()>& call) noexcept;

// The whole run: open_progress; the worker started (else
// thread_not_started); while it runs, show_progress every poll period and
// serve the worker's run_on_launcher_thread calls;
// once more with the final value; join; close_progress; every held error
// (show_held_error, in order); show_terminated; stamp_results. Returns the
// body's result, false when the thread did not start.
bool run_seismic_computation(SeismicRunView& view, const SeismicWorkBody& body,
                             const SeismicRunOptions& options = SeismicRunOptions()) noexcept;
