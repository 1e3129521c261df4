#pragma once
// wxErtFileOperation, the "File Operations" dialog: two operand files, an
// operation and an output file; "Ok" writes operand 1's data set with the
// combined model columns, or reports why not and stays open with its paths.
#include <wx/dialog.h>

#include "core/wstring.h"

class wxButton;
class wxComboBox;
class wxStaticText;

class wxErtFileOperation : public wxDialog {
 public:
  explicit wxErtFileOperation(wxWindow* parent);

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
};

// Shows the dialog modally (the root action "File Operations").
void open_file_operations(wxWindow* parent);
