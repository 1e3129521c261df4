#pragma once
// wxErtFileOperation, the "File Operations" dialog: two operand files, an
// operation and an output file; "Ok" writes operand 1's data set with the
// combined model columns, or reports why not and stays open with its paths.
#include <wx/dialog.h>

#include "core/json.h"
#include "core/wstring.h"

class DialogService;
class wxButton;
class wxComboBox;
class wxStaticText;

class wxErtFileOperation : public wxDialog {
 public:
  // dialogs: the file choosers and the reports; settings: the program's,
  // for the operands' import.
  wxErtFileOperation(wxWindow* parent, DialogService& dialogs, JsonValue& settings);

  enum Row { kFile1 = 0, kFile2 = 1, kOutput = 2 };
  // The row's file chooser; OK stores the normalised path.
  void choose_file(int row);
  // The "Ok" handler.
  void run_operation();

  WString paths[3];
  wxStaticText* file_texts[3] = {};
  wxButton* browse_buttons[3] = {};
  wxComboBox* operation = nullptr;
  wxButton* ok_button = nullptr;
  wxButton* cancel_button = nullptr;

 private:
  DialogService& dialogs_;
  JsonValue& settings_;
};

// Shows the dialog modally (the root action "File Operations"): the output
// file written, empty after a cancel.
WString open_file_operations(wxWindow* parent, DialogService& dialogs, JsonValue& settings);
