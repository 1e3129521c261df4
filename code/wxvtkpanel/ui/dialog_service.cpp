#include "code/wxvtkpanel/ui/dialog_service.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>

int ToolkitDialogService::show_modal(wxDialog& dialog) { return dialog.ShowModal(); }

wxString DialogService::chosen_path(wxFileDialog& dialog) { return dialog.GetPath(); }

wxArrayString DialogService::chosen_paths(wxFileDialog& dialog) {
  wxArrayString paths;
  dialog.GetPaths(paths);
  return paths;
}

wxString DialogService::chosen_folder(wxDirDialog& dialog) { return dialog.GetPath(); }

void end_dialog(wxDialog& dialog, int code) {
  if (dialog.IsModal()) {
    dialog.EndModal(code);
    return;
  }
  dialog.SetReturnCode(code);
  dialog.Hide();
}
