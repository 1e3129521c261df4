#pragma once
// wxErtBatchProcessing, the "Batch Processing" dialog: watches one folder
// and inverts, without questions, every ERT data file that arrives in it
// (batch_logic.h), one scan 1 s after "Run" and then 10 s after the end of
// each scan, until "Pause".
#include <wx/dialog.h>
#include <wx/timer.h>

#include "code/app/batch_logic.h"
#include "core/wstring.h"

class DialogService;
class wxButton;
class wxTextCtrl;

class wxErtBatchProcessing : public wxDialog {
 public:
  // dialogs: the folder chooser and the question of "Close"; runner: the
  // run of one file (run_batch_file_with_driver in the program); settings:
  // the document that remembers the watched folder.
  wxErtBatchProcessing(wxWindow* parent, DialogService& dialogs, BatchRunner runner, JsonValue& settings);
  ~wxErtBatchProcessing() override;

  void on_choose_output_folder();
  void on_run();
  void on_stop();
  void on_timer();
  void on_close_window(wxCloseEvent& event);
  void process_folder();
  // Time stamp + text + CR LF into the status area and the folder's log.
  void append_status(WString text);

  WString folder;  // ends with '/'; empty: none chosen
  wxTimer timer;
  wxTextCtrl* status_area = nullptr;
  wxButton* browse_button = nullptr;
  wxButton* run_button = nullptr;
  wxButton* close_button = nullptr;

 private:
  void set_idle_buttons(bool idle);

  DialogService& dialogs_;
  BatchRunner runner_;
  JsonValue& settings_;
};

// Shows the dialog modally (the root tool list's "Batch Processing").
void open_batch_processing(DialogService& dialogs, wxWindow* parent, JsonValue& settings, int processors);

// The program's run of one file: the run driver, an inversion with
// close-when-done and no project node, its threads sized from processors.
BatchRunOutcome run_batch_file_with_driver(DialogService& dialogs, ErtDataset& data, const WString& results_folder,
                                           int processors);
