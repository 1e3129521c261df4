#pragma once
// wxImportFileData: the modal dialog that reads a column table out of a
// delimited text file. It counts the file's lines and guesses the
// separator in one pass, and re-reads a preview of at most 100 rows on
// every option change (no line is kept); OK runs the final parse of the
// whole line range, after which the caller takes the columns
// (column_values, column_texts) and destroys the dialog. Callers that take
// numbers only skip the final parse and read the columns streaming
// (set_numbers_only, read_column_values).
//
//   wxImportFileData dialog(parent, dialogs, path);
//   dialog.set_column_names(names);            // optional: "X", "Y", "Z"
//   dialog.build_dialog();
//   if (dialogs.show_modal(dialog) == wxID_OK && dialog.included_column_count() >= 3) ...
//
// Without names the user excludes columns by double click and the caller
// reads the remaining columns in order; with names the user assigns a column
// to every name by clicking the column headers.
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "code/wxvtkpanel/text_import/delimited_text_import.h"

class DialogService;

class wxImportFileData : public wxDialog {
 public:
  // No control exists until build_dialog; path is consumed. Its reports
  // (an unreadable file, a column missing) go through dialogs.
  wxImportFileData(wxWindow* parent, DialogService& dialogs, WString path);

  void set_column_names(WStringArray names);
  // Counts the file's lines (off the window's thread behind a progress bar
  // with Cancel for a big file, run_with_progress) and builds the controls
  // and the first preview. false when the user cancelled the count: nothing
  // is built and ShowModal gives wxID_CANCEL at once.
  bool build_dialog();
  // Builds when not built yet, then the toolkit's modal loop.
  int ShowModal() override;

  // Numbers only: OK ends the dialog without the final parse of cells; the
  // caller then reads the columns with read_column_values.
  void set_numbers_only() { numbers_only_ = true; }
  // After OK: the first count requested columns as numbers (what
  // column_values gives after the final parse), read from the file off the
  // window's thread behind a progress bar with Cancel (run_with_progress,
  // through the dialog service).
  // false when cancelled, or short of memory ("Error: Memory"); values then
  // unchanged.
  bool read_column_values(uint64_t count, DynArray<DoubleArray>& values);

  uint64_t included_column_count() const { return table.included_column_count(); }
  DoubleArray column_values(uint64_t k) const { return table.column_values(k); }
  WStringArray column_texts(uint64_t k) const { return table.column_texts(k); }

  // The preview: options read from the controls, parsed, shown.
  void split_lines(bool final_parse);
  void fill_preview_grid();
  // OK: the column message while names lack columns, else the final parse
  // and the end of the dialog with wxID_OK.
  void on_ok(wxCommandEvent& event);

  WString source_path;
  wxSpinCtrl* first_line_spin = nullptr;
  wxSpinCtrl* last_line_spin = nullptr;
  wxStaticText* total_lines_label = nullptr;
  wxCheckBox* tab_check = nullptr;
  wxCheckBox* comma_check = nullptr;
  wxCheckBox* semicolon_check = nullptr;
  wxCheckBox* space_check = nullptr;
  wxCheckBox* custom_check = nullptr;
  wxTextCtrl* custom_separators = nullptr;
  wxCheckBox* group_check = nullptr;
  wxCheckBox* remove_empty_check = nullptr;
  wxCheckBox* trim_check = nullptr;
  wxCheckBox* strip_quotes_check = nullptr;
  wxCheckBox* decimal_comma_check = nullptr;
  wxCheckBox* skip_check = nullptr;
  wxTextCtrl* skip_words = nullptr;
  wxCheckBox* keep_check = nullptr;
  wxTextCtrl* keep_words = nullptr;
  wxCheckBox* inconsistent_check = nullptr;
  wxGrid* preview_grid = nullptr;
  // Lines, rows, exclusions, names and the column order.
  DelimitedTextImport table;

 private:
  ImportOptions read_options() const;
  uint64_t source_bytes() const;
  void build_separator_group(wxWindow* panel, wxSizer* row);
  void build_line_group(wxWindow* panel, wxSizer* row);
  void build_post_processing_rows(wxWindow* panel, wxSizer*& row);
  void build_buttons(wxWindow* panel, wxSizer* row);
  void bind_controls();
  void refresh_preview();
  void on_option(wxCommandEvent&) { refresh_preview(); }
  void on_spin(wxSpinEvent&) { refresh_preview(); }
  void on_exclusion_click(wxGridEvent& event);
  void on_label_click(wxGridEvent& event);
  void on_cancel(wxCommandEvent&);

  DialogService& dialogs_;
  bool built_ = false;
  bool numbers_only_ = false;
  bool opening_cancelled_ = false;
};
