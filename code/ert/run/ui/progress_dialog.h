#pragma once
// The modal window that follows one solver run: it starts the solver with
// an argument vector, reads its standard output every 200 ms without
// blocking, shows the last log message, trial times or electrodes done and
// the time since the start, draws the convergence charts of an inversion,
// writes the abort file on "Abort" and ends with wxID_OK (results may be
// read) or wxID_CANCEL (aborted, or the solver never started).
//
// "Close" is enabled only once the solver's output has ended or the solver
// did not start, so the process object always outlives the child's output;
// the output is drained for as long as the child writes it.
#include <cstdint>
#include <memory>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "code/ert/run/child_process.h"
#include "code/ert/run/progress_lines.h"
#include "core/wstring.h"
#include "ert/model/run_settings.h"

class DialogService;
class wxButton;
class wxCheckBox;
class wxStaticText;
class ConvergenceCharts;

class wxERTProgressDialog : public wxDialog {
 public:
  // dialogs: where the completion box is shown; it outlives the dialog.
  wxERTProgressDialog(DialogService& dialogs, const wxString& title, RunSettings* settings, int64_t run_kind,
                      WString run_folder, bool close_when_finished);
  ~wxERTProgressDialog() override;

  // Starts program with args (args[0] is the program) and remembers the
  // abort file. false, with "Close" enabled and the program named, when it
  // cannot be started.
  bool start_process(const WStringArray& args, WString abort_file_path);

  // The event handlers (public so that tests can drive them).
  void on_abort(wxCommandEvent& event);
  void on_game(wxCommandEvent& event);
  void on_close(wxCommandEvent& event);
  void on_view_rms_mode(wxCommandEvent& event);
  void on_view_horizontal(wxCommandEvent& event);
  void on_timer(wxTimerEvent& event);
  void on_close_window(wxCloseEvent& event);

  // One read pass over what the solver has written; at the end of the
  // output every line is handled and the completion runs once.
  void read_solver_output();
  void update_status();
  void update_charts();

  RunSettings* settings;
  WString run_folder;
  bool close_when_finished;
  int64_t run_kind;
  wxStaticText* message_text = nullptr;
  wxStaticText* elapsed_text = nullptr;
  wxStaticText* status_text = nullptr;
  wxButton* abort_button = nullptr;
  wxButton* game_button = nullptr;
  wxButton* close_button = nullptr;
  bool view_rms_mode = false;
  bool view_horizontal = true;
  wxCheckBox* view_rms_mode_box = nullptr;
  wxCheckBox* view_horizontal_box = nullptr;
  wxTimer poll_timer;
  ChildProcess solver_process;
  WString abort_file;
  WString abort_request;  // the abort file written, removed when the solver finished first
  ProgressState progress;
  OutputLineSplitter output_lines;
  int64_t start_time = 0;  // calendar seconds
  bool output_ended = false;  // the completion has run
  bool start_failed = false;
  // "Close" ends the dialog only after the output ended or a failed start.
  bool close_allowed() const { return output_ended || start_failed; }
  std::unique_ptr<ConvergenceCharts> charts;

 private:
  DialogService& dialogs_;
  // Handles lines until one ends the pass; false when none is left.
  bool handle_lines();
  void complete();
};
