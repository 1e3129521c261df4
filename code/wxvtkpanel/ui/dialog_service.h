#pragma once
// The one road of every modal window of the program: message boxes, file and
// folder choosers, text and number entries, the colour chooser and the
// program's own dialogs. The program runs with the toolkit service, which
// shows the dialog; tests hand in a scripted service that answers without
// showing anything, so no test ever waits on a real modal window. The
// service is one of the program's services, handed to what shows a dialog.
#include <wx/arrstr.h>
#include <wx/dialog.h>

class wxDirDialog;
class wxFileDialog;

class DialogService {
 public:
  virtual ~DialogService() = default;
  // Shows the built dialog modally (or answers for it) and returns the
  // toolkit's end code (wxID_OK, wxID_CANCEL, wxID_YES, wxID_NO, ...).
  // While it is up the busy notices are hidden: they stay above every
  // window and would cover its buttons. They come back afterwards.
  int show_modal(wxDialog& dialog);
  // Runs modally, as show_modal does, a dialog that ends by itself (the
  // solver's run): nobody has to answer it, so every service shows it.
  int run_working_dialog(wxDialog& dialog);
  // The path chosen in a file dialog that this service closed with wxID_OK.
  // A save dialog gives a name typed without extension the extension of
  // the file type chosen in it (its one type's when all files is chosen),
  // asking before it replaces a file of that name when the dialog asks
  // before overwriting (empty when the answer is No).
  wxString chosen_path(wxFileDialog& dialog);
  // The paths chosen in a file dialog of several files closed with wxID_OK.
  virtual wxArrayString chosen_paths(wxFileDialog& dialog);
  // The folder chosen in a folder dialog that this service closed with wxID_OK.
  virtual wxString chosen_folder(wxDirDialog& dialog);

 protected:
  // The path as the service's dialog gave it.
  virtual wxString answered_path(wxFileDialog& dialog);
  // The service's own showing of (or answer for) the dialog.
  virtual int run_modal(wxDialog& dialog) = 0;
  // The service's own running of a dialog that ends by itself: ShowModal.
  virtual int run_working(wxDialog& dialog);
};

// The toolkit service: wxDialog::ShowModal.
class ToolkitDialogService : public DialogService {
 protected:
  int run_modal(wxDialog& dialog) override;
};

// A busy notice ("Please wait, working..."), or another window that stays
// above all others without a caption (the splash): shown, not in the
// dialog's parent chain.
bool is_busy_notice(const wxWindow& window, const wxWindow& dialog);

// Starts a folder chooser at folder. The toolkit's chooser keeps its folder
// to itself (and ignores a missing one); the dialog's path keeps it too, so
// that a service can tell where the chooser opens.
void start_folder_chooser_at(wxDirDialog& chooser, const wxString& folder);

// Ends a dialog with code: its modal loop when it runs one; a dialog that an
// installed service answers without a loop keeps the code and hides.
void end_dialog(wxDialog& dialog, int code);
