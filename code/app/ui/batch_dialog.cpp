/*
 * Shows the batch dialog and drives the folder scans from a timer. The run button starts and
 * pauses the timer, each tick hands the folder to process_batch_folder, and every status message
 * goes to the text area and the log. Whether the timer is running is the only record of monitoring
 * or idle, so each handler asks it first or stops it. The run itself comes in as a callback, which
 * open_batch_processing builds around the run driver.
 */
#include "code/app/ui/batch_dialog.h"

#include <chrono>
#include <ctime>

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/ert/ert_dataset.h"
#include "code/ert/run/ui/run_driver.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/data_summary_run_options_and_results.h"
#include "generated/i18n/catalog/questions_and_general_actions.h"
#include "generated/i18n/catalog/start_tools_and_tool_menus.h"

namespace {

wxString wx_text(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }
WString text(std::u16string_view s) { return wstring_from_utf16(s); }

int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

BatchRunOutcome run_batch_file_with_driver(DialogService& dialogs, ErtDataset& data, const WString& results_folder,
                                           int processors) {
  RunRequest request = run_request_for(data, inversion, results_folder, processors);
  request.close_when_finished = true;
  // The two answers of the request make the outcome: a refused start is reported at once, and only
  // after run_solver returned true is it asked whether results were applied to data.
  if (!request.run_solver(dialogs)) return BatchRunOutcome::not_started;
  return request.results_applied() ? BatchRunOutcome::results : BatchRunOutcome::no_results;
}

wxErtBatchProcessing::wxErtBatchProcessing(wxWindow* parent, DialogService& dialogs, BatchRunner runner,
                                           JsonValue& settings)
    : wxDialog(parent, wxID_ANY, wx_text(msg_batch_processing), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER),
      timer(this),
      dialogs_(dialogs),
      runner_(std::move(runner)),
      settings_(settings) {
  folder = batch_folder_from_settings(settings_);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* panel = new wxPanel(this);
  auto* panel_sizer = new wxBoxSizer(wxVERTICAL);
  status_area = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(500, 500),
                               wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
  status_area->SetMinSize(wxSize(500, 500));
  panel_sizer->Add(status_area, 1, wxEXPAND | wxALL, 5);
  auto* browse_row = new wxBoxSizer(wxHORIZONTAL);
  browse_button = new wxButton(panel, wxID_ANY, wx_text(msg_browse));
  browse_row->Add(browse_button, 1, wxEXPAND | wxRIGHT | wxBOTTOM, 5);
  panel_sizer->Add(browse_row, 0, wxEXPAND);
  auto* run_row = new wxBoxSizer(wxHORIZONTAL);
  run_button = new wxButton(panel, wxID_ANY, wx_text(msg_run));
  close_button = new wxButton(panel, wxID_ANY, wx_text(msg_close));
  run_row->Add(run_button, 1, wxEXPAND | wxRIGHT | wxBOTTOM, 5);
  run_row->Add(close_button, 1, wxEXPAND | wxRIGHT | wxBOTTOM, 5);
  panel_sizer->Add(run_row, 0, wxEXPAND);
  panel->SetSizer(panel_sizer);
  sizer->Add(panel, 1, wxEXPAND);
  SetSizer(sizer);
  // Monitoring cannot start without a folder; on_choose_output_folder applies the same rule after
  // a choice.
  run_button->Enable(!folder.is_empty_text());
  SetMinSize(wxSize(500, 100));
  Fit();
  Centre();
  browse_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_choose_output_folder(); });
  run_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_run(); });
  close_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_stop(); });
  // The timer was built with this window as its owner, so its ticks arrive here; the id limits the
  // handler to this timer.
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { on_timer(); }, timer.GetId());
  Bind(wxEVT_CLOSE_WINDOW, &wxErtBatchProcessing::on_close_window, this);
}

wxErtBatchProcessing::~wxErtBatchProcessing() { timer.Stop(); }

// While monitoring, the run button stays enabled and serves as pause. Browse is disabled so that
// the folder cannot be changed under a scan, and close is disabled so that the user has to pause
// first.
void wxErtBatchProcessing::set_idle_buttons(bool idle) {
  run_button->SetLabel(idle ? wx_text(msg_run) : wx_text(msg_pause));
  browse_button->Enable(idle);
  close_button->Enable(idle);
}

void wxErtBatchProcessing::on_choose_output_folder() {
  wxDirDialog chooser(nullptr, wx_text(msg_choose_output_folder), to_wx_string(copy_wstring(folder)),
                      wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  // Cancelling leaves the folder, the setting and the run button as they were.
  if (dialogs_.show_modal(chooser) != wxID_OK) return;
  folder = batch_folder_from_choice(from_wx_string(dialogs_.chosen_folder(chooser)));
  write_setting(settings_, setting_batch_folder, folder);
  run_button->Enable(!folder.is_empty_text());
}

void wxErtBatchProcessing::on_run() {
  // One button serves both directions: a stopped timer means start, a running one means pause. The
  // first scan comes after the short delay of 1000 ms; on_timer then sets the longer interval.
  if (!timer.IsRunning()) {
    set_idle_buttons(false);
    append_status(concat_wstring(text(u"Monitoring the folder "), folder));
    timer.Start(kBatchFirstScanMs);
    return;
  }
  timer.Stop();
  set_idle_buttons(true);
  append_status(text(u"Stopped!"));
}

void wxErtBatchProcessing::on_timer() {
  // Drops a tick that was already queued when monitoring was paused.
  if (!timer.IsRunning()) return;
  // The timer rests during the scan because a run can outlast the interval and process events of
  // its own, in which a further tick would start a second scan inside the first. The 10000 ms are
  // therefore counted from the end of one scan to the start of the next.
  timer.Stop();
  process_folder();
  timer.Start(kBatchScanIntervalMs);
}

void wxErtBatchProcessing::on_close_window(wxCloseEvent& event) {
  // A close request from the system pauses the monitoring; only "Close"
  // ends the dialog.
  if (event.CanVeto()) event.Veto();
  if (!timer.IsRunning()) return;
  timer.Stop();
  set_idle_buttons(true);
  append_status(text(u"Stopped!"));
}

void wxErtBatchProcessing::on_stop() {
  if (show_message_box(dialogs_, tr(msg_are_you_sure), u"Message", wxYES_NO | wxICON_QUESTION) != wxYES) return;
  timer.Stop();
  end_dialog(*this, wxID_OK);
}

void wxErtBatchProcessing::process_folder() {
  // The callback captures this, which is fine because process_batch_folder uses it only until it
  // returns. The time is read once here and holds for the whole scan.
  process_batch_folder(folder, now_ms(), runner_, [this](WString message) { append_status(std::move(message)); });
}

void wxErtBatchProcessing::append_status(WString message) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The stamp is made once, so the text area and the log show the same line.
  const WString line = batch_status_line(local, message);
  status_area->AppendText(to_wx_string(copy_wstring(line)));
  // The result is ignored on purpose of continuity: if the log cannot be written, the message is
  // still on screen and monitoring goes on.
  append_batch_log(folder, line);
}

void open_batch_processing(DialogService& dialogs, wxWindow* parent, JsonValue& settings, int processors) {
  // The runner holds dialogs by reference and processors by value. The dialog lives on the stack
  // and is shown modally, so both outlast every run it starts.
  const BatchRunner runner = [&dialogs, processors](ErtDataset& data, const WString& results_folder) {
    return run_batch_file_with_driver(dialogs, data, results_folder, processors);
  };
  wxErtBatchProcessing dialog(parent, dialogs, runner, settings);
  dialogs.show_modal(dialog);
}
