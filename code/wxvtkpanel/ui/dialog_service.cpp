#include "code/wxvtkpanel/ui/dialog_service.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>

namespace {
ToolkitDialogService toolkit_service;
DialogService* current_service = nullptr;
}  // namespace

int ToolkitDialogService::show_modal(wxDialog& dialog) { return dialog.ShowModal(); }

DialogService& dialog_service() {
  return current_service ? *current_service : static_cast<DialogService&>(toolkit_service);
}

DialogService* set_dialog_service(DialogService* service) {
  DialogService* previous = current_service;
  current_service = service;
  return previous;
}

int show_modal_dialog(wxDialog& dialog) { return dialog_service().show_modal(dialog); }

wxString DialogService::chosen_path(wxFileDialog& dialog) { return dialog.GetPath(); }

wxString chosen_file_path(wxFileDialog& dialog) { return dialog_service().chosen_path(dialog); }

wxArrayString DialogService::chosen_paths(wxFileDialog& dialog) {
  wxArrayString paths;
  dialog.GetPaths(paths);
  return paths;
}

wxArrayString chosen_file_paths(wxFileDialog& dialog) { return dialog_service().chosen_paths(dialog); }

wxString DialogService::chosen_folder(wxDirDialog& dialog) { return dialog.GetPath(); }

wxString chosen_folder_path(wxDirDialog& dialog) { return dialog_service().chosen_folder(dialog); }

void end_dialog(wxDialog& dialog, int code) {
  if (dialog.IsModal()) {
    dialog.EndModal(code);
    return;
  }
  dialog.SetReturnCode(code);
  dialog.Hide();
}
