#pragma once
// The scripted dialog service of the display tests: while one exists, every
// modal window the program asks for is answered from a queue of prepared
// answers instead of being shown, and recorded; a dialog that ends by itself
// (the solver's run) is recorded and runs.
//
//   ScriptedDialogs dialogs;
//   dialogs.answer(wxID_YES);
//   dialogs.answer_file("/tmp/a.json");  // a file dialog closed with OK on that path
//   ... code under test ...
//   EXPECT_EQ(dialogs.asked.size(), 2u);
#include <deque>
#include <functional>
#include <vector>

#include <wx/dialog.h>

#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/dialog_service.h"

struct AskedDialog {
  wxString class_name;  // the dialog's class, e.g. "wxMessageDialog"
  wxString title;       // caption of a message box, title otherwise
  wxString message;     // text of a message box
  long style = 0;       // message box style bits
  wxString path;        // the folder a folder chooser opens in
  // The button labels of a message box (empty for other dialogs).
  wxString ok_label, cancel_label, yes_label, no_label;
  // Busy notices shown while it was asked (is_busy_notice).
  int busy_notices_shown = 0;
};

class ScriptedDialogs : public DialogService {
 public:
  using Driver = std::function<void(wxDialog&)>;

  // A service to hand to the code under test.
  ScriptedDialogs() = default;
  // Becomes the dialog service of services until destroyed.
  explicit ScriptedDialogs(ProgramServices& services);
  ~ScriptedDialogs() override;
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // Queues the answer to the next dialog: drive (optional) gets the built
  // dialog and may set its controls; code is what ShowModal would return.
  void answer(int code, Driver drive = {});
  // Queues the answer to a file or folder dialog: OK with path chosen (the
  // native dialog reports no path unless it was really shown); drive may
  // set the dialog's other controls (its filter index, say).
  void answer_file(const wxString& path, Driver drive = {});
  // Queues the answer to a file dialog of several files: OK with these paths.
  void answer_files(const std::vector<wxString>& paths, Driver drive = {});

  wxArrayString chosen_paths(wxFileDialog& dialog) override;
  wxString chosen_folder(wxDirDialog& dialog) override;

  std::vector<AskedDialog> asked;
  // Dialogs that ended by themselves, run for real (not in asked).
  std::vector<AskedDialog> ran;
  // Dialogs that came when no answer was queued (answered wxID_CANCEL).
  int unexpected = 0;

 protected:
  wxString answered_path(wxFileDialog& dialog) override;
  int run_modal(wxDialog& dialog) override;
  // Records the dialog in ran and runs it for real.
  int run_working(wxDialog& dialog) override;

 private:
  struct Answer {
    int code;
    Driver drive;
    wxString path;
    std::vector<wxString> paths;
  };
  wxString chosen_path_;
  std::vector<wxString> chosen_paths_;
  std::deque<Answer> answers_;
  ProgramServices* services_ = nullptr;
  DialogService* services_previous_ = nullptr;
};
