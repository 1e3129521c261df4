/*
 * Answers the program's dialogs from a queue, so code under test passes through them without a
 * user. run_modal records a dialog, takes the front answer and leaves its paths in chosen_path_
 * and chosen_paths_, which answered_path, chosen_paths and chosen_folder read afterwards. Answers
 * must therefore be queued before the code that asks, in the order of its dialogs.
 */
#include "gui_support/scripted_dialogs.h"

#include <wx/arrstr.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

ScriptedDialogs::ScriptedDialogs(ProgramServices& services)
    : services_(&services), services_previous_(services.dialogs) {
  services.dialogs = this;
}

ScriptedDialogs::~ScriptedDialogs() {
  // Puts back the service found at construction, so instances nested on the same services must end
  // in reverse order.
  if (services_ != nullptr) services_->dialogs = services_previous_;
}

void ScriptedDialogs::answer(int code, Driver drive) { answers_.push_back({code, std::move(drive), wxString(), {}}); }

void ScriptedDialogs::answer_file(const wxString& path, Driver drive) {
  answers_.push_back({wxID_OK, std::move(drive), path, {}});
}

void ScriptedDialogs::answer_files(const std::vector<wxString>& paths, Driver drive) {
  answers_.push_back({wxID_OK, std::move(drive), wxString(), paths});
}

// The native chooser reports a path only once it was shown; one that a
// driver set on it is kept by the base.
wxString ScriptedDialogs::answered_path(wxFileDialog& dialog) {
  return chosen_path_.empty() ? dialog.wxFileDialogBase::GetPath() : chosen_path_;
}

wxArrayString ScriptedDialogs::chosen_paths(wxFileDialog&) {
  wxArrayString out;
  for (const wxString& p : chosen_paths_) out.Add(p);
  // A single path from answer_file is reported as a list of one.
  if (chosen_paths_.empty() && !chosen_path_.empty()) out.Add(chosen_path_);
  return out;
}

wxString ScriptedDialogs::chosen_folder(wxDirDialog&) { return chosen_path_; }

namespace {

AskedDialog described(wxDialog& dialog) {
  AskedDialog a;
  for (wxWindow* window : wxTopLevelWindows) {
    if (is_busy_notice(*window, dialog)) ++a.busy_notices_shown;
  }
  a.class_name = dialog.GetClassInfo() ? wxString(dialog.GetClassInfo()->GetClassName()) : wxString();
  a.title = dialog.GetTitle();
  if (auto* chooser = dynamic_cast<wxDirDialog*>(&dialog)) a.path = chooser->GetPath();
  if (auto* box = dynamic_cast<wxMessageDialogBase*>(&dialog)) {
    a.message = box->GetMessage();
    a.style = box->GetMessageDialogStyle();
    a.ok_label = box->GetOKLabel();
    a.cancel_label = box->GetCancelLabel();
    a.yes_label = box->GetYesLabel();
    a.no_label = box->GetNoLabel();
  }
  return a;
}

}  // namespace

int ScriptedDialogs::run_working(wxDialog& dialog) {
  // Takes no answer from the queue, which stays in step with the dialogs of run_modal.
  ran.push_back(described(dialog));
  return DialogService::run_working(dialog);
}

int ScriptedDialogs::run_modal(wxDialog& dialog) {
  asked.push_back(described(dialog));
  if (answers_.empty()) {
    ++unexpected;
    return wxID_CANCEL;
  }
  Answer next = std::move(answers_.front());
  // Taken off before drive runs, so a dialog opened from within the driver gets the following
  // answer.
  answers_.pop_front();
  chosen_path_ = next.path;
  chosen_paths_ = next.paths;
  if (next.drive) next.drive(dialog);
  return next.code;
}
