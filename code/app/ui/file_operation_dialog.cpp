/*
 * Builds and runs a dialog that combines two data files into a third. The constructor lays out the
 * file rows and the operation list; choose_file fills one entry of paths, and run_operation turns
 * the three paths and the selected operation into a request for run_file_operation. Success closes
 * the dialog, while other outcomes show a message and leave it open for another try.
 * open_file_operations wraps this in a modal call and hands back the output path.
 */
#include "code/app/ui/file_operation_dialog.h"

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "code/app/file_operation_logic.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/path.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/further_error_messages.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/start_tools_and_tool_menus.h"
#include "generated/i18n/catalog/updates_restart_and_settings.h"

namespace {

wxString wx_text(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

// Indexed by the Row values, so the order must stay kFile1, kFile2, kOutput.
constexpr const char* kRowLabels[3] = {"Input File 1:", "Input File 2:", "Output File:"};

}  // namespace

wxErtFileOperation::wxErtFileOperation(wxWindow* parent, DialogService& dialogs, JsonValue& settings)
    : wxDialog(parent, wxID_ANY, wx_text(msg_file_operations), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      dialogs_(dialogs),
      settings_(settings) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // Three columns: label, control, file name. The cells are filled strictly in the order of the
  // Add calls, so a row has to supply three of them; the last column takes the extra width.
  auto* grid = new wxFlexGridSizer(3, 5, 5);
  grid->AddGrowableCol(2, 1);
  for (int row = 0; row < 3; ++row) {
    // The operation row is slipped in just before the output row, which gives four grid rows from
    // three passes of the loop.
    if (row == kOutput) {
      grid->Add(new wxStaticText(this, wxID_ANY, "Operation Type:"), 0, wxALIGN_CENTER_VERTICAL);
      wxArrayString labels;
      for (std::u16string_view label : file_operation_labels) labels.Add(to_wx_string(label));
      operation = new wxComboBox(this, wxID_ANY, labels[0], wxDefaultPosition, wxDefaultSize, labels, wxCB_READONLY);
      // The position in file_operation_labels is what run_operation later sends as the operation,
      // so reordering the labels changes which number a label stands for.
      operation->SetSelection(0);
      grid->Add(operation, 0, wxEXPAND);
      // An empty third cell; without it the output label would move up into this row and shift the
      // cells after it.
      grid->AddSpacer(0);
    }
    grid->Add(new wxStaticText(this, wxID_ANY, kRowLabels[row]), 0, wxALIGN_CENTER_VERTICAL);
    browse_buttons[row] = new wxButton(this, wxID_ANY, wx_text(msg_browse));
    // row is captured by value because the handler runs long after the loop variable is gone.
    browse_buttons[row]->Bind(wxEVT_BUTTON, [this, row](wxCommandEvent&) { choose_file(row); });
    grid->Add(browse_buttons[row]);
    file_texts[row] = new wxStaticText(this, wxID_ANY, wx_text(msg_choose_the_data_file_name));
    grid->Add(file_texts[row], 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
  }
  sizer->Add(grid, 1, wxEXPAND | wxALL, 5);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  ok_button = new wxButton(this, wxID_ANY, "Ok");
  cancel_button = new wxButton(this, wxID_ANY, "Cancel");
  ok_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { run_operation(); });
  cancel_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { end_dialog(*this, wxID_CANCEL); });
  buttons->Add(ok_button, 1, wxRIGHT, 5);
  buttons->Add(cancel_button, 1);
  sizer->Add(buttons, 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(sizer);
  Centre();
}

void wxErtFileOperation::choose_file(int row) {
  // Guards the three-element arrays paths and file_texts against an index outside 0 to 2.
  if (row < 0 || row > 2) return;
  const bool output = row == kOutput;
  const wxString filter = output ? "DATA files (*.data)|*.data|All files (*.*)|*.*"
                                 : "DATA files (*.data;*.txt)|*.data;*.txt|Viewer files (*.vwer)|*.vwer|All files "
                                   "(*.*)|*.*";
  // An output may be a new file and asks before overwriting, while an operand must already exist.
  // Choosing an operand also changes the working directory.
  const long style = output ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR;
  wxFileDialog chooser(this, wx_text(msg_choose_the_data_file_name), wxEmptyString, wxEmptyString, filter, style);
  if (dialogs_.show_modal(chooser) != wxID_OK) return;
  paths[row] = normalize_path(from_wx_string(dialogs_.chosen_path(chooser)));
  // The label shows just the name to keep the row short; the tooltip carries the full path.
  file_texts[row]->SetLabel(to_wx_string(name_and_extension(paths[row])));
  file_texts[row]->SetToolTip(to_wx_string(copy_wstring(paths[row])));
  // The new label may be wider than the old one, so the dialog is laid out again and resized to
  // fit.
  Layout();
  Fit();
}

void wxErtFileOperation::run_operation() {
  FileOperationRequest request{copy_wstring(paths[kFile1]), copy_wstring(paths[kFile2]),
                               copy_wstring(paths[kOutput]), operation->GetSelection()};
  // This start value is also the result when a path is empty: the operation is then skipped and
  // the switch reports the missing parameter.
  FileOperationStatus status = FileOperationStatus::missing_parameter;
  WString failed;
  if (!request.file1.is_empty_text() && !request.file2.is_empty_text() && !request.output.is_empty_text()) {
    // The notice lives until the end of this block, so it is gone before a message box from the
    // switch appears.
    wxBusyInfo notice(wx_text(msg_please_wait_working));
    status = run_file_operation(request, settings_, failed);
  }
  switch (status) {
    case FileOperationStatus::done:
      end_dialog(*this, wxID_OK);
      return;
    case FileOperationStatus::missing_parameter:
      show_message(dialogs_, tr(msg_error_a_parameter_is_missing));
      return;
    case FileOperationStatus::load_failed:
      show_message(dialogs_,
                   concat_wstring(wstring_from_utf16(tr(msg_error_loading_the_file)), name_and_extension(failed)));
      return;
    case FileOperationStatus::mesh_mismatch:
      show_message(dialogs_, tr(msg_error_mesh_mismatch));
      return;
    case FileOperationStatus::save_failed:
      show_message(dialogs_, tr(msg_unable_to_save));
      return;
  }
}

WString open_file_operations(wxWindow* parent, DialogService& dialogs, JsonValue& settings) {
  wxErtFileOperation dialog(parent, dialogs, settings);
  if (dialogs.show_modal(dialog) == wxID_CANCEL) return WString();
  // The copy is needed because dialog, which owns the path, is destroyed on return.
  return copy_wstring(dialog.paths[wxErtFileOperation::kOutput]);
}
