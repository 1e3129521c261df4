/*
 * Follows one solver run in a window that stays responsive while the solver works. The constructor
 * builds the widgets and starts a 200 ms timer; start_process then launches the child. A tick
 * reads the bytes that are ready, cuts them into lines and lets these change progress, and
 * update_status carries pending texts and redraws into the widgets. The end of the output, not the
 * exit of the process, leads to complete, which stops the timer and makes closing possible.
 */
#include "code/ert/run/ui/progress_dialog.h"

#include <ctime>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "code/ert/run/ui/convergence_charts.h"
#include "code/extras/ui/pastime_games.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/abort_request.h"
#include "core/path.h"
#include "core/process_clock.h"
#include "core/text_file.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/data_summary_run_options_and_results.h"

namespace {

wxString catalogue(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

// Bytes taken from the pipe in one pass at most: a long data line arrives
// over several passes instead of holding the window.
constexpr size_t kPassBytes = 32u << 20;

}  // namespace

// Run kind 2 alone gets charts and the two view boxes; for other kinds these pointers stay null,
// which update_charts and the handlers check. The timer starts before there is a process, and its
// ticks read nothing until start_process has succeeded.
wxERTProgressDialog::wxERTProgressDialog(DialogService& dialogs, const wxString& title, RunSettings* run_settings,
                                         int64_t kind, WString folder, bool close_when_done)
    : wxDialog(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"),
      settings(run_settings),
      run_folder(std::move(folder)),
      close_when_finished(close_when_done),
      run_kind(kind),
      dialogs_(dialogs) {
  progress.run_kind = kind;
  start_time = static_cast<int64_t>(std::time(nullptr));

  auto* outer = new wxBoxSizer(wxVERTICAL);
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
  outer->Add(panel, 1, wxEXPAND);
  auto* rows = new wxBoxSizer(wxVERTICAL);
  panel->SetSizer(rows);
  const auto add_row = [&] {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    rows->Add(row, 0, wxEXPAND);
    return row;
  };
  if (run_kind == 2) {
    charts = std::make_unique<ConvergenceCharts>(panel, add_row(), settings);
    wxBoxSizer* row = add_row();
    view_rms_mode_box = new wxCheckBox(panel, wxWindow::NewControlId(), catalogue(msg_view_rms_mode),
                                       wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    view_horizontal_box = new wxCheckBox(panel, wxWindow::NewControlId(), catalogue(msg_view_horizontal),
                                         wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    view_rms_mode_box->SetValue(false);
    view_horizontal_box->SetValue(true);
    row->Add(view_rms_mode_box, 0, wxALL, 10);
    row->Add(view_horizontal_box, 0, wxALL, 10);
    view_rms_mode_box->Bind(wxEVT_CHECKBOX, &wxERTProgressDialog::on_view_rms_mode, this);
    view_horizontal_box->Bind(wxEVT_CHECKBOX, &wxERTProgressDialog::on_view_horizontal, this);
  }
  message_text = new wxStaticText(panel, wxWindow::NewControlId(), wxEmptyString);
  add_row()->Add(message_text, 1, wxEXPAND | wxALL, 10);
  wxBoxSizer* status_row = add_row();
  status_text = new wxStaticText(panel, wxWindow::NewControlId(), wxEmptyString);
  elapsed_text = new wxStaticText(panel, wxWindow::NewControlId(), wxEmptyString);
  status_row->Add(status_text, 1, wxEXPAND | wxALL, 10);
  status_row->AddSpacer(30);
  status_row->Add(elapsed_text, 1, wxEXPAND | wxALL, 10);
  wxBoxSizer* buttons = add_row();
  buttons->AddStretchSpacer(1);
  const auto add_button = [&](const MessageEntry& label) {
    auto* button = new wxButton(panel, wxWindow::NewControlId(), catalogue(label), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    buttons->Add(button, 0, wxALL, 10);
    return button;
  };
  abort_button = add_button(msg_abort);
  game_button = add_button(msg_game);
  close_button = add_button(msg_close);
  buttons->AddStretchSpacer(1);
  abort_button->Bind(wxEVT_BUTTON, &wxERTProgressDialog::on_abort, this);
  game_button->Bind(wxEVT_BUTTON, &wxERTProgressDialog::on_game, this);
  close_button->Bind(wxEVT_BUTTON, &wxERTProgressDialog::on_close, this);
  SetSizer(outer);
  if (charts) update_charts();
  SetMinSize(wxSize(500, 100));
  Fit();
  Centre();
  poll_timer.Bind(wxEVT_TIMER, &wxERTProgressDialog::on_timer, this);
  poll_timer.Start(200);
  Bind(wxEVT_CLOSE_WINDOW, &wxERTProgressDialog::on_close_window, this);
}

// Stops ticks from reaching a dialog that is going away. The charts, being a member, are released
// before the base class deletes the windows they draw into.
wxERTProgressDialog::~wxERTProgressDialog() {
  poll_timer.Stop();
  poll_timer.Unbind(wxEVT_TIMER, &wxERTProgressDialog::on_timer, this);
}

// The abort path moves into abort_file only after a successful start. On failure abort_file stays
// empty, which keeps "Abort" disabled and makes on_close answer wxID_CANCEL, while start_failed
// allows closing.
bool wxERTProgressDialog::start_process(const WStringArray& args, WString abort_file_path) {
  // The solver takes a request it finds at its start for this run's: a
  // leftover of this program's is cleared before the solver starts.
  remove_abort_request(abort_file_path);
  if (!solver_process.start(args)) {
    start_failed = true;
    poll_timer.Stop();
    const WString& program = args.count > 0 ? args.data[0] : abort_file_path;
    message_text->SetLabel(catalogue(msg_solver_could_not_start) + to_wx_string(copy_wstring(program)));
    update_status();
    return false;
  }
  abort_file = std::move(abort_file_path);
  update_status();
  return true;
}

// Returns true as soon as dispatch_progress_line reports that a line ends the pass; lines after it
// stay in output_lines. The caller can thus draw the state reached at that line before later lines
// change it.
bool wxERTProgressDialog::handle_lines() {
  WString line;
  while (output_lines.next_line(line)) {
    if (dispatch_progress_line(progress, line, process_clock_ms())) return true;
  }
  return false;
}

// Before the end of the output, one pass handles lines up to the first that ends it and leaves the
// rest to a later tick. At the end no later tick follows, so the loop empties the splitter at
// once.
void wxERTProgressDialog::read_solver_output() {
  if (!solver_process.started() || output_ended) return;
  std::string bytes;
  ChildProcess::Read read = solver_process.read_available(bytes, kPassBytes);
  if (!bytes.empty()) output_lines.append(bytes);
  // If the last bytes and the end come in one read, it counts as the end now rather than one tick
  // later.
  if (read == ChildProcess::Read::data && solver_process.output_ended()) read = ChildProcess::Read::end;
  if (read != ChildProcess::Read::end) {
    handle_lines();  // the rest waits for the next pass
    return;
  }
  // The output has ended: every line is handled, the charts drawn after each
  // line that ends a pass, and the completion runs once.
  while (handle_lines()) update_status();
  WString last;
  // next_line has nothing more to give here; take_rest hands out what is still left, such as a
  // last line without a line break.
  if (output_lines.take_rest(last)) dispatch_progress_line(progress, last, process_clock_ms());
  complete();
}

// output_ended is set first and guards against a second run, since the message box at the end
// processes events while it is open. The timer must stop before update_status, which disables
// "Abort" and shows the results folder only when the timer is not running.
void wxERTProgressDialog::complete() {
  if (output_ended) return;
  output_ended = true;
  poll_timer.Stop();
  solver_process.poll_exit();
  // A solver that ended before it looked for the abort file leaves it behind.
  if (!abort_request.is_empty_text()) remove_abort_request(abort_request);
  const int64_t e = static_cast<int64_t>(std::time(nullptr)) - start_time;
  if (close_when_finished) {
    if (IsModal()) EndModal(wxID_OK);
    return;
  }
  update_status();
  show_message_box(dialogs_, completion_text(e), WString(wstring_from_utf16(u"Message")), wxOK | wxCENTRE);
}

// Moves pending texts from progress to the labels and releases them, so a text is set once and an
// empty one leaves the label as it was. Buttons are touched only on a change of state, as this
// runs about five times a second.
void wxERTProgressDialog::update_status() {
  const bool running = poll_timer.IsRunning();
  const bool abort_on = running && !abort_file.is_empty_text();
  if (abort_button->IsEnabled() != abort_on) abort_button->Enable(abort_on);
  if (close_button->IsEnabled() != close_allowed()) close_button->Enable(close_allowed());
  if (!progress.pending_log_text.is_empty_text()) {
    message_text->SetLabel(to_wx_string(std::move(progress.pending_log_text)));
    message_text->Refresh();
    message_text->Update();
    progress.pending_log_text.release();
  }
  if (!progress.pending_status_text.is_empty_text()) {
    status_text->SetLabel(to_wx_string(std::move(progress.pending_status_text)));
    progress.pending_status_text.release();
  }
  // After a failed start neither branch applies, so the message naming the program stays visible.
  if (running) {
    elapsed_text->SetLabel(to_wx_string(elapsed_time_text(static_cast<int64_t>(std::time(nullptr)) - start_time)));
  } else if (output_ended) {
    message_text->SetLabel(wxString("Results in: ") + to_wx_string(copy_wstring(run_folder)));
    message_text->Refresh();
    message_text->Update();
  }
  if (progress.redraw_pending) {
    update_charts();
    Refresh(true);
    Update();
    progress.redraw_pending = false;
  }
  SetFocus();
}

void wxERTProgressDialog::update_charts() {
  if (charts) charts->update(*this);
}

void wxERTProgressDialog::on_timer(wxTimerEvent&) {
  read_solver_output();
  if (!output_ended) update_status();
}

// Asks the solver to stop by writing a file; the child is not killed and its output is read on to
// the end. Emptying abort_file disables the button, blocks a second request and makes on_close
// answer wxID_CANCEL. abort_request keeps the path so that complete can remove the file.
void wxERTProgressDialog::on_abort(wxCommandEvent&) {
  if (abort_file.is_empty_text()) return;
  abort_request = copy_wstring(abort_file);
  write_text_file(wstring_from_utf16(u"Abort"), std::move(abort_file));
  abort_file.release();
  abort_button->SetLabel("Wait...");
  update_status();
}

void wxERTProgressDialog::on_game(wxCommandEvent&) { open_random_game(dialogs_); }

// abort_file is empty after an abort request or a failed start, which gives wxID_CANCEL. EndModal
// is valid for a modal dialog only, so a modeless one is hidden with the code stored.
void wxERTProgressDialog::on_close(wxCommandEvent&) {
  if (!close_allowed()) return;
  const int code = abort_file.is_empty_text() ? wxID_CANCEL : wxID_OK;
  if (IsModal()) {
    EndModal(code);
  } else {
    SetReturnCode(code);
    Hide();
  }
}

// Stores the choice before update_status runs, because the redraw reads view_rms_mode from the
// dialog. An unchanged value causes no redraw.
void wxERTProgressDialog::on_view_rms_mode(wxCommandEvent&) {
  if (view_rms_mode_box == nullptr || view_rms_mode_box->GetValue() == view_rms_mode) return;
  view_rms_mode = view_rms_mode_box->GetValue();
  progress.redraw_pending = true;
  update_status();
}

// Works as on_view_rms_mode does; the bars turn within this call, without waiting for a tick.
void wxERTProgressDialog::on_view_horizontal(wxCommandEvent&) {
  if (view_horizontal_box == nullptr || view_horizontal_box->GetValue() == view_horizontal) return;
  view_horizontal = view_horizontal_box->GetValue();
  progress.redraw_pending = true;
  update_status();
}

void wxERTProgressDialog::on_close_window(wxCloseEvent&) {
  // The close box ends the dialog only when "Close" may; reading goes on.
  if (!close_allowed()) return;
  wxCommandEvent event(wxEVT_BUTTON, close_button->GetId());
  on_close(event);
}
