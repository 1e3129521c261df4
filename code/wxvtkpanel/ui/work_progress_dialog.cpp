/*
 * Runs a job on the calling thread when it is small, otherwise on a worker behind a modal dialog.
 * The two threads share the progress node, which the job receives and the dialog's timer reads,
 * and the done flag, which the worker raises and the timer polls. The dialog's return code decides
 * whether the node is aborted before the join.
 */
#include "code/wxvtkpanel/ui/work_progress_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <thread>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"

namespace {

constexpr int kPollMs = 100;
constexpr int kBorder = 10;
constexpr int kGaugeWidth = 300;

wxString text(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

}  // namespace

wxWorkProgressDialog::wxWorkProgressDialog(wxWindow* parent, const ProgressNode& progress,
                                           const std::atomic<bool>& done)
    : wxDialog(parent, wxID_ANY, text(msg_wait)), progress_(progress), done_(done), timer_(this) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY, text(msg_please_wait_working)), 0, wxALL, kBorder);
  gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(kGaugeWidth, -1));
  top->Add(gauge, 0, wxEXPAND | wxLEFT | wxRIGHT, kBorder);
  top->Add(new wxButton(this, wxID_CANCEL, text(msg_cancel)), 0, wxALIGN_CENTER | wxALL, kBorder);
  SetSizerAndFit(top);
  CentreOnParent();
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { poll(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { end_dialog(*this, wxID_CANCEL); }, wxID_CANCEL);
  timer_.Start(kPollMs);
}

void wxWorkProgressDialog::poll() {
  gauge->SetValue(static_cast<int>(compute_progress_fraction(progress_)));
  if (!done_.load()) return;
  timer_.Stop();
  end_dialog(*this, wxID_OK);
}

JobEnd run_with_progress(DialogService& dialogs, wxWindow* parent, uint64_t bytes, const ProgressJob& job) {
  ProgressNode progress;
  const auto end_of = [](bool done) { return done ? JobEnd::kDone : JobEnd::kFailed; };
  if (bytes < kForegroundJobBytes) return end_of(job(progress));
  std::atomic<bool> done{false};
  bool result = false;
  std::thread worker;
  try {
    worker = std::thread([&] {
      // Written before done goes up and read only after the join, so it needs no atomic of its
      // own.
      result = job(progress);
      done.store(true);
    });
  } catch (...) {
    // A thread that failed to start has not touched the job, so this is its first and only run.
    return end_of(job(progress));  // no thread to be had: the job runs here
  }
  int code = wxID_CANCEL;
  {
    wxWorkProgressDialog dialog(parent, progress, done);
    code = dialogs.show_modal(dialog);
  }
  if (code != wxID_OK) abort_progress(progress);
  // Blocks until the job returns, after a cancel too, because the job works on locals of this
  // frame.
  worker.join();
  return code != wxID_OK ? JobEnd::kCancelled : end_of(result);
}
