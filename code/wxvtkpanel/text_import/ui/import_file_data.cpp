/*
 * Runs the import dialog around one DelimitedTextImport, which holds all parsed state; the
 * controls hold only the options. Opening the file comes first, because the separator guess and
 * line count it yields set the initial control values. From then on every option change takes the
 * same path: the controls are read into ImportOptions, the table is parsed again in preview mode
 * and the grid is refilled from it. Clicks on the grid change the table's exclusions or column
 * order and then take that path too. OK either runs the final parse for the caller or, for numbers
 * only, leaves the reading to a later streaming pass.
 */
#include "code/wxvtkpanel/text_import/ui/import_file_data.h"

#include <algorithm>
#include <cstdint>

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/sizer.h>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/work_progress_dialog.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/number_format.h"
#include "core/file_size.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/delimited_text_import.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"

namespace {

// The maximum size keeps a wide or long preview from stretching the dialog when Fit sizes it to
// its contents; the grid scrolls instead.
constexpr int kBorder = 5;
const wxSize kGridMaxSize(1000, 400);
const wxSize kDialogMinSize(600, 450);
const wxColour kExcludedColumn("#CCCCCC");
const wxColour kPlainCell("#FFFFFF");
const wxColour kRefusedEntry("#FFAAAA");
const wxColour kEntryText("#000000");

constexpr char16_t kColumnMessage[] =
    u"Needed to select correctly the columns!\nPress on the headers to specify the order";

wxString text(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

// The parent window owns the control and the sizer only places it, so callers keep a plain pointer
// and never delete it.
wxCheckBox* add_check(wxWindow* parent, wxSizer* row, const wxString& label) {
  auto* check = new wxCheckBox(parent, wxID_ANY, label);
  row->Add(check, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP, kBorder);
  return check;
}

void add_label(wxWindow* parent, wxSizer* row, const wxString& label) {
  row->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP, kBorder);
}

wxBoxSizer* add_row(wxSizer* holder) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  holder->Add(row, 0, wxEXPAND, 0);
  return row;
}

// Proportion 1 lets the entry take the width its row has left, while the check boxes beside it
// keep their own size.
wxTextCtrl* add_entry(wxWindow* parent, wxSizer* row) {
  auto* entry = new wxTextCtrl(parent, wxID_ANY, "");
  row->Add(entry, 1, wxEXPAND | wxLEFT | wxTOP, kBorder);
  return entry;
}

}  // namespace

wxImportFileData::wxImportFileData(wxWindow* parent, DialogService& dialogs, WString path)
    : wxDialog(parent, wxID_ANY, text(msg_import), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX, "dialog"),
      source_path(std::move(path)),
      dialogs_(dialogs) {}

// Call it before build_dialog: the first preview already labels its headers from these names, and
// their presence switches the table from excluding columns to naming them.
void wxImportFileData::set_column_names(WStringArray names) { table.requested_names = std::move(names); }

// After a cancelled count no control exists, so the modal loop must not start; the caller sees the
// same result as from the Cancel button.
int wxImportFileData::ShowModal() {
  if (!built_) build_dialog();
  if (opening_cancelled_) return wxID_CANCEL;
  return wxDialog::ShowModal();
}

bool wxImportFileData::build_dialog() {
  if (built_) return !opening_cancelled_;
  // Set before the count rather than after it, so that a cancelled count is remembered and
  // ShowModal does not start it again.
  built_ = true;
  // Only the counts are kept: each parse reads the file's lines again.
  const JobEnd opened = run_with_progress(dialogs_, GetParent(), source_bytes(), [&](ProgressNode& progress) {
    // The table gets a copy because source_path is still needed afterwards: source_bytes measures
    // the file again when read_column_values runs.
    return table.open_file(progress, copy_wstring(source_path));
  });
  opening_cancelled_ = opened == JobEnd::kCancelled;
  if (opening_cancelled_) return false;
  // An unreadable file is reported but the dialog is still built, with an empty table; only a
  // cancel stops here.
  if (opened == JobEnd::kFailed) show_message(dialogs_, tr(msg_error_can_not_load_the_file));

  auto* panel = new wxPanel(this, wxID_ANY);
  auto* top = new wxBoxSizer(wxVERTICAL);
  panel->SetSizer(top);

  wxSizer* row = add_row(top);
  build_separator_group(panel, row);
  row = add_row(top);
  build_line_group(panel, row);
  row = add_row(top);
  build_post_processing_rows(panel, row);

  preview_grid = new wxGrid(panel, wxID_ANY);
  preview_grid->SetMaxSize(kGridMaxSize);
  top->Add(preview_grid, 1, wxEXPAND | wxALL, kBorder);
  build_buttons(panel, add_row(top));

  auto* dialog_sizer = new wxBoxSizer(wxVERTICAL);
  dialog_sizer->Add(panel, 1, wxEXPAND, 0);
  SetSizer(dialog_sizer);

  // Handlers are bound once all controls exist, because each of them ends in read_options, which
  // dereferences every option control. The first preview is then requested directly instead of
  // waiting for an event.
  bind_controls();
  refresh_preview();
  SetMinSize(kDialogMinSize);
  Layout();
  Fit();
  // Centring depends on the final size, so it follows Fit.
  CentreOnParent();
  return true;
}

// Gives the total for the progress bar. A length of zero or below becomes 0; a negative one cast
// straight to unsigned would be an enormous total, -1 turning into 18446744073709551615.
uint64_t wxImportFileData::source_bytes() const {
  const int64_t bytes = file_length(source_path);
  return bytes > 0 ? static_cast<uint64_t>(bytes) : 0;
}

void wxImportFileData::build_separator_group(wxWindow* panel, wxSizer* row) {
  wxWindow* box = nullptr;
  wxBoxSizer* rows = nullptr;
  add_group_box(panel, row, "Separator options", box, rows);
  wxSizer* first = add_row(rows);
  tab_check = add_check(box, first, text(msg_tab));
  comma_check = add_check(box, first, text(msg_comma));
  semicolon_check = add_check(box, first, text(msg_semicolon));
  space_check = add_check(box, first, text(msg_white_space));
  wxSizer* second = add_row(rows);
  custom_check = add_check(box, second, text(msg_custom_separator));
  custom_separators = add_entry(box, second);
  second->AddStretchSpacer();
  group_check = add_check(box, second, text(msg_group_separators));

  // Exactly one box starts ticked. With 12 commas and 30 spaces counted it is the space box; with
  // no separator at all it is TAB.
  switch (table.separator_guess()) {
    case ImportSeparator::kTab: tab_check->SetValue(true); break;
    case ImportSeparator::kComma: comma_check->SetValue(true); break;
    case ImportSeparator::kSemicolon: semicolon_check->SetValue(true); break;
    case ImportSeparator::kSpace: space_check->SetValue(true); break;
  }
}

void wxImportFileData::build_line_group(wxWindow* panel, wxSizer* row) {
  wxWindow* box = nullptr;
  wxBoxSizer* rows = nullptr;
  add_group_box(panel, row, "Line options", box, rows);
  // A file without lines still gets a valid range; its table stays empty.
  const int line_count = static_cast<int>(std::min<uint64_t>(table.line_count(), INT32_MAX));
  const int last = std::max(line_count, 1);
  wxSizer* range = add_row(rows);
  add_label(box, range, text(msg_first_line));
  first_line_spin = new wxSpinCtrl(box, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, last, 1);
  range->Add(first_line_spin, 0, wxLEFT | wxTOP, kBorder);
  range->AddStretchSpacer();
  add_label(box, range, text(msg_last_line));
  last_line_spin = new wxSpinCtrl(box, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, last, last);
  range->Add(last_line_spin, 0, wxLEFT | wxTOP, kBorder);
  range->AddStretchSpacer();
  // Shows the uncapped count, unlike the limits of the spin controls.
  total_lines_label = new wxStaticText(
      box, wxID_ANY, to_wx_string(concat_wstring(wstring_from_utf16(u"Total num lines: "),
                                                 format_double(static_cast<double>(table.line_count())))));
  range->Add(total_lines_label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP, kBorder);

  wxSizer* skip_row = add_row(rows);
  skip_check = add_check(box, skip_row, text(msg_skip_lines_containing));
  skip_words = add_entry(box, skip_row);
  wxSizer* keep_row = add_row(rows);
  keep_check = add_check(box, keep_row, text(msg_keep_only_lines_containing));
  keep_words = add_entry(box, keep_row);
  inconsistent_check = add_check(box, add_row(rows), text(msg_skip_inconsistent_lines));
  inconsistent_check->SetValue(true);
}

void wxImportFileData::build_post_processing_rows(wxWindow* panel, wxSizer*& row) {
  remove_empty_check = add_check(panel, row, text(msg_remove_empty_columns));
  next_sizer_row(row);
  trim_check = add_check(panel, row, text(msg_remove_tabs_and_spaces));
  strip_quotes_check = add_check(panel, row, text(msg_remove_text_delimiters_or));
  decimal_comma_check = add_check(panel, row, text(msg_convert_the_decimal_separator_from_to));
  // The boxes are created though hidden, since read_options and bind_controls use them like the
  // others; unticked, they leave their options false.
  for (wxCheckBox* hidden : {remove_empty_check, trim_check, strip_quotes_check, decimal_comma_check})
    hidden->Hide();
}

void wxImportFileData::build_buttons(wxWindow* panel, wxSizer* row) {
  row->AddStretchSpacer();
  row->Add(new wxButton(panel, wxID_OK, text(msg_ok)), 0, wxALL, kBorder);
  row->Add(new wxButton(panel, wxID_CANCEL, text(msg_cancel)), 0, wxALL, kBorder);
  row->AddStretchSpacer();
}

// Each keystroke in a text entry and each step of a spin control triggers a full new preview, as
// do the check boxes.
void wxImportFileData::bind_controls() {
  for (wxCheckBox* check : {tab_check, comma_check, semicolon_check, space_check, custom_check, group_check,
                            remove_empty_check, trim_check, strip_quotes_check, decimal_comma_check, skip_check,
                            keep_check, inconsistent_check})
    check->Bind(wxEVT_CHECKBOX, &wxImportFileData::on_option, this);
  for (wxSpinCtrl* spin : {first_line_spin, last_line_spin})
    spin->Bind(wxEVT_SPINCTRL, &wxImportFileData::on_spin, this);
  for (wxTextCtrl* entry : {custom_separators, skip_words, keep_words})
    entry->Bind(wxEVT_TEXT, &wxImportFileData::on_option, this);
  preview_grid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &wxImportFileData::on_exclusion_click, this);
  preview_grid->Bind(wxEVT_GRID_LABEL_LEFT_DCLICK, &wxImportFileData::on_exclusion_click, this);
  preview_grid->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &wxImportFileData::on_label_click, this);
  // Bound on the dialog itself, which the button events reach by propagating up from the panel.
  // Neither handler skips the event, so the default closing does not run and on_ok can refuse to
  // end the dialog.
  Bind(wxEVT_BUTTON, &wxImportFileData::on_ok, this, wxID_OK);
  Bind(wxEVT_BUTTON, &wxImportFileData::on_cancel, this, wxID_CANCEL);
}

ImportOptions wxImportFileData::read_options() const {
  ImportOptions o;
  // The controls count lines from 1, the parser from 0 with both ends included: 1 and 10 on screen
  // become 0 and 9, ten lines.
  o.first_line = first_line_spin->GetValue() - 1;
  o.last_line = last_line_spin->GetValue() - 1;
  o.tab = tab_check->GetValue();
  o.comma = comma_check->GetValue();
  o.semicolon = semicolon_check->GetValue();
  o.space = space_check->GetValue();
  o.custom = custom_check->GetValue();
  o.custom_separators = from_wx_string(custom_separators->GetValue());
  o.group = group_check->GetValue();
  o.remove_empty = remove_empty_check->GetValue();
  o.trim = trim_check->GetValue();
  o.strip_quotes = strip_quotes_check->GetValue();
  o.decimal_comma = decimal_comma_check->GetValue();
  o.skip = skip_check->GetValue();
  o.skip_words = from_wx_string(skip_words->GetValue());
  o.keep = keep_check->GetValue();
  o.keep_words = from_wx_string(keep_words->GetValue());
  o.inconsistent = inconsistent_check->GetValue();
  return o;
}

// A failed parse leaves the rows empty, so after the message the preview simply shows an empty
// grid.
void wxImportFileData::split_lines(bool final_parse) {
  if (!table.split_lines(read_options(), final_parse)) show_message(dialogs_, tr(msg_error_memory));
}

void wxImportFileData::refresh_preview() {
  split_lines(false);
  fill_preview_grid();
}

void wxImportFileData::fill_preview_grid() {
  // A last line before the first, such as 5 to 3, is only coloured; the values stay as the user
  // entered them.
  last_line_spin->SetBackgroundColour(last_line_spin->GetValue() < first_line_spin->GetValue() ? kRefusedEntry
                                                                                               : kPlainCell);
  last_line_spin->SetForegroundColour(kEntryText);
  last_line_spin->Refresh();
  // Disabling an entry does not clear it: its text still goes into the options, next to the flag
  // that says whether it counts.
  custom_separators->Enable(custom_check->GetValue());
  skip_words->Enable(skip_check->GetValue());
  keep_words->Enable(keep_check->GetValue());

  const int rows = static_cast<int>(table.rows.count);
  const int columns = static_cast<int>(table.column_count());
  // CreateGrid may be called only once per grid, so later previews resize the existing table.
  // Going from 100 rows to 40 deletes 60 starting at row 40; surviving cells keep their old text
  // until the loop below rewrites them.
  if (preview_grid->GetTable() == nullptr) {
    preview_grid->CreateGrid(rows, columns, wxGrid::wxGridSelectColumns);
    preview_grid->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    preview_grid->EnableEditing(false);
  } else {
    if (preview_grid->GetNumberRows() > rows) preview_grid->DeleteRows(rows, preview_grid->GetNumberRows() - rows);
    if (preview_grid->GetNumberRows() < rows) preview_grid->AppendRows(rows - preview_grid->GetNumberRows());
    if (preview_grid->GetNumberCols() > columns)
      preview_grid->DeleteCols(columns, preview_grid->GetNumberCols() - columns);
    if (preview_grid->GetNumberCols() < columns) preview_grid->AppendCols(columns - preview_grid->GetNumberCols());
  }
  for (int c = 0; c < columns; ++c) {
    preview_grid->SetColLabelValue(c, to_wx_string(table.column_label(static_cast<uint64_t>(c))));
    const bool excluded =
        static_cast<uint64_t>(c) < table.excluded_columns.count && table.excluded_columns[static_cast<uint64_t>(c)];
    for (int r = 0; r < rows; ++r) {
      const WStringArray& row = table.rows[static_cast<uint64_t>(r)];
      // Rows may differ in length while the grid is as wide as the longest one. A row of 2 cells
      // in a 4-column grid gets empty text in columns 2 and 3, which also wipes what an earlier
      // preview left there.
      preview_grid->SetCellValue(
          r, c, static_cast<uint64_t>(c) < row.count ? to_wx_string(row[static_cast<uint64_t>(c)].view()) : "");
      preview_grid->SetCellBackgroundColour(r, c, excluded ? kExcludedColumn : kPlainCell);
    }
  }
  preview_grid->ForceRefresh();
  preview_grid->GetParent()->Layout();
}

// Serves double clicks on cells and on labels alike. A double click on a row label carries column
// -1, hence the range check.
void wxImportFileData::on_exclusion_click(wxGridEvent& event) {
  const int column = event.GetCol();
  if (column >= 0 && column < preview_grid->GetNumberCols()) {
    table.toggle_exclusion(column);
    refresh_preview();
  }
}

void wxImportFileData::on_label_click(wxGridEvent& event) {
  const int column = event.GetCol();
  if (column >= 0 && column < preview_grid->GetNumberCols()) table.pick_column(column);
  refresh_preview();
  // Skipping lets the grid go on with its own handling of the click, such as selecting the column.
  event.Skip();
}

void wxImportFileData::on_ok(wxCommandEvent&) {
  // Checked before the parse, so the dialog stays open with its picks intact and the user can
  // assign the missing columns.
  if (table.naming_columns() && !table.assignment_complete()) {
    show_message(dialogs_, std::u16string_view(kColumnMessage));
    return;
  }
  if (!numbers_only_) {
    // The notice lasts as long as this block and is gone before the dialog ends.
    wxBusyInfo notice(text(msg_please_wait_working), this);
    split_lines(true);
  }
  end_dialog(*this, wxID_OK);
}

void wxImportFileData::on_cancel(wxCommandEvent&) { end_dialog(*this, wxID_CANCEL); }

bool wxImportFileData::read_column_values(uint64_t count, DynArray<DoubleArray>& values) {
  // The options are read here, ahead of the job, because the job may run off the window's thread,
  // where controls must not be touched.
  const ImportOptions options = read_options();
  DynArray<DoubleArray> read;
  const JobEnd end = run_with_progress(dialogs_, GetParent(), source_bytes(), [&](ProgressNode& progress) {
    return table.read_column_values(progress, options, count, read);
  });
  if (end == JobEnd::kFailed) show_message(dialogs_, tr(msg_error_memory));
  // The columns were gathered in a local array and are handed over only on success, so a cancel or
  // a failure leaves the caller's values as they were. A cancel returns without a message.
  if (end != JobEnd::kDone) return false;
  values = std::move(read);
  return true;
}
