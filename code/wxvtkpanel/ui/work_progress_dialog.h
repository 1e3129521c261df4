#pragma once
// A long job of the desktop (reading a big file) run off the window's
// thread: the job runs on one worker thread while a modal progress dialog,
// shown through the dialog service, follows its progress node and offers
// Cancel, which aborts the node. The worker is always joined before
// run_with_progress returns, so nothing the job uses dies before it.
//
//   DynArray<DoubleArray> values;
//   if (run_with_progress(dialogs, parent, file_bytes, [&](ProgressNode& p) { return read(p, values); }) !=
//       JobEnd::kDone) return;
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/timer.h>

#include <atomic>
#include <cstdint>
#include <functional>

#include "core/progress_node.h"

class DialogService;

// Jobs on fewer bytes than this run at once on the calling thread, without
// a dialog: they end before a window could freeze.
inline constexpr uint64_t kForegroundJobBytes = uint64_t{1} << 20;

using ProgressJob = std::function<bool(ProgressNode& progress)>;

enum class JobEnd { kDone, kFailed, kCancelled };

// kDone when job returned true, kFailed when it returned false, kCancelled
// when the user cancelled: a cancelled job may have run to its end, its
// result is dropped all the same and the caller keeps what it had.
JobEnd run_with_progress(DialogService& dialogs, wxWindow* parent, uint64_t bytes, const ProgressJob& job);

// The dialog of run_with_progress: "Wait..." with a gauge and Cancel. Its
// timer ends it with wxID_OK once the job's done flag is up; Cancel and
// the close box end it with wxID_CANCEL.
class wxWorkProgressDialog : public wxDialog {
 public:
  wxWorkProgressDialog(wxWindow* parent, const ProgressNode& progress, const std::atomic<bool>& done);

  // One look at the job: the gauge follows it, a finished job ends the dialog.
  void poll();

  wxGauge* gauge = nullptr;

 private:
  const ProgressNode& progress_;
  const std::atomic<bool>& done_;
  wxTimer timer_;
};
