// Jobs run off the window's thread behind the progress dialog: the gauge
// follows the job's node, a finished job ends the dialog, Cancel aborts a
// running job and waits for it, small jobs run at once without a dialog.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <wx/button.h>

#include "code/wxvtkpanel/ui/work_progress_dialog.h"
#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"

namespace work_progress_dialog_gui_test {

namespace {

TEST(WorkProgressDialog, GaugeFollowsTheNodeAndAFinishedJobEndsWithOk) {
  ProgressNode progress;
  start_progress_steps(progress, 10);
  set_progress_step(progress, 5);
  std::atomic<bool> done{false};
  wxWorkProgressDialog dialog(nullptr, progress, done);
  dialog.SetReturnCode(0);
  dialog.poll();
  EXPECT_GT(dialog.gauge->GetValue(), 0);
  EXPECT_EQ(dialog.gauge->GetValue(), static_cast<int>(compute_progress_fraction(progress)));
  EXPECT_EQ(dialog.GetReturnCode(), 0);
  done.store(true);
  dialog.poll();
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
  dialog.FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(cancel);
  EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
}

TEST(RunWithProgress, CancelAbortsTheRunningJobAndWaitsForIt) {
  ScriptedDialogs dialogs;
  std::atomic<bool> started{false}, saw_abort{false};
  // Cancel is pressed only once the job runs on its thread.
  dialogs.answer(wxID_CANCEL, [&](wxDialog&) {
    while (!started.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  const JobEnd end = run_with_progress(dialogs, nullptr, kForegroundJobBytes, [&](ProgressNode& progress) {
    started.store(true);
    while (!progress_run_aborted(progress)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    saw_abort.store(true);
    return true;
  });
  EXPECT_EQ(end, JobEnd::kCancelled);
  EXPECT_TRUE(saw_abort.load());  // joined: the job had ended
  EXPECT_EQ(dialogs.asked.size(), 1u);
}

TEST(RunWithProgress, OkWaitsForTheJobAndSmallJobsShowNoDialog) {
  const struct Case {
    uint64_t bytes;
    bool job_result;
    JobEnd expected;
    size_t dialogs_asked;
  } cases[] = {
      {kForegroundJobBytes, true, JobEnd::kDone, 1},
      {kForegroundJobBytes, false, JobEnd::kFailed, 1},
      {kForegroundJobBytes - 1, true, JobEnd::kDone, 0},
      {0, false, JobEnd::kFailed, 0},
  };
  for (const Case& c : cases) {
    ScriptedDialogs dialogs;
    dialogs.answer(wxID_OK);
    std::atomic<bool> finished{false};
    const std::thread::id caller = std::this_thread::get_id();
    bool on_caller = false;
    const JobEnd end = run_with_progress(dialogs, nullptr, c.bytes, [&](ProgressNode&) {
      on_caller = std::this_thread::get_id() == caller;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      finished.store(true);
      return c.job_result;
    });
    EXPECT_EQ(end, c.expected) << c.bytes;
    EXPECT_TRUE(finished.load()) << c.bytes;
    EXPECT_EQ(dialogs.asked.size(), c.dialogs_asked) << c.bytes;
    EXPECT_EQ(on_caller, c.dialogs_asked == 0) << c.bytes;
  }
}

}  // namespace

}  // namespace work_progress_dialog_gui_test
