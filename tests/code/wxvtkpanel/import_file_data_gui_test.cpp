// The delimited-text import dialog on small files: the guessed separator,
// preview cells and grey excluded columns, naming columns by header clicks,
// the column message, the final parse behind OK, and an unreadable file.
#include <gtest/gtest.h>

#include <cmath>

#include <wx/button.h>

#include "code/wxvtkpanel/text_import/ui/import_file_data.h"
#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"

namespace import_file_data_gui_test {

namespace {

// The tests build the import dialog over a small file, send it hand-made mouse, button and
// checkbox events, and read the result from its controls and parsed columns. The events go
// straight to the handlers, so their effects can be checked on the next line. Column names, where
// used, must be set before build_dialog, which loads the file and fills the preview.
WString w(const std::string& s) { return wstring_from_narrow(s.c_str()); }

WStringArray names(std::initializer_list<const char*> list) {
  WStringArray out;
  for (const char* n : list) out.push_back(w(n));
  return out;
}

// Row -1 marks the event as one for a column label. ProcessEvent runs the handler before it
// returns, so no event loop is needed.
void click_label(wxImportFileData& d, int column, wxEventType type = wxEVT_GRID_LABEL_LEFT_CLICK) {
  wxGridEvent event(d.preview_grid->GetId(), type, d.preview_grid, -1, column);
  d.preview_grid->GetEventHandler()->ProcessEvent(event);
}

// The id must belong to a child of the dialog, since the result of FindWindow is used without a
// check.
void press(wxImportFileData& d, int id) {
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(d.FindWindow(id));
  d.FindWindow(id)->GetEventHandler()->ProcessEvent(event);
}

void tick(wxCheckBox* box, bool value) {
  // wxCheckBox::SetValue changes the box without sending an event, so the handler has to be called
  // with one made here.
  box->SetValue(value);
  wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
  event.SetEventObject(box);
  event.SetInt(value);
  box->GetEventHandler()->ProcessEvent(event);
}

class ImportDialog : public ::testing::Test {
 protected:
  void TearDown() override { pump_events(20); }
  ScriptedDialogs dialogs;
};

TEST_F(ImportDialog, PreviewShowsCellsAndExcludedColumnsGrey) {
  wxImportFileData dialog(nullptr, dialogs, w(testsupport::data_path("code/wxvtkpanel/import_semicolons.txt")));
  dialog.build_dialog();
  EXPECT_TRUE(dialog.semicolon_check->GetValue());
  EXPECT_FALSE(dialog.tab_check->GetValue() || dialog.comma_check->GetValue() || dialog.space_check->GetValue());
  EXPECT_TRUE(dialog.inconsistent_check->GetValue());
  EXPECT_FALSE(dialog.decimal_comma_check->IsShown());
  EXPECT_EQ(dialog.total_lines_label->GetLabel(), "Total num lines: 5");
  EXPECT_EQ(dialog.last_line_spin->GetValue(), 5);
  EXPECT_EQ(dialog.GetTitle(), "Import");
  // The file counts 5 lines but gives 4 rows, so line totals and row counts must not be used for
  // each other.
  ASSERT_EQ(dialog.preview_grid->GetNumberRows(), 4);
  ASSERT_EQ(dialog.preview_grid->GetNumberCols(), 4);
  EXPECT_EQ(dialog.preview_grid->GetCellValue(2, 1), "5");
  EXPECT_EQ(dialog.preview_grid->GetColLabelValue(0), " ");

  // A double click on a header excludes the column: its cells turn grey and 3 of the 4 columns
  // remain included.
  click_label(dialog, 0, wxEVT_GRID_LABEL_LEFT_DCLICK);
  EXPECT_EQ(dialog.preview_grid->GetCellBackgroundColour(1, 0), wxColour("#CCCCCC"));
  EXPECT_EQ(dialog.preview_grid->GetCellBackgroundColour(1, 1), wxColour("#FFFFFF"));
  EXPECT_EQ(dialog.included_column_count(), 3u);

  // Lines 2..3 only: the header goes and the numbers remain.
  dialog.first_line_spin->SetValue(2);
  // The rows are checked after the tick below, whose event makes the dialog apply the new range.
  // Both ends are inclusive, so 2..3 gives two rows.
  dialog.last_line_spin->SetValue(3);
  tick(dialog.group_check, true);
  EXPECT_EQ(dialog.preview_grid->GetNumberRows(), 2);
  dialog.first_line_spin->SetValue(4);
  tick(dialog.group_check, false);
  EXPECT_EQ(dialog.preview_grid->GetNumberRows(), 0);
  EXPECT_EQ(dialog.last_line_spin->GetBackgroundColour(), wxColour("#FFAAAA"));
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(ImportDialog, OkRunsTheFinalParseAndColumnsComeOutAsNumbers) {
  wxImportFileData dialog(nullptr, dialogs, w(testsupport::data_path("code/wxvtkpanel/import_semicolons.txt")));
  dialog.build_dialog();
  click_label(dialog, 3, wxEVT_GRID_LABEL_LEFT_DCLICK);  // the name column
  // The callback runs while show_modal is handling the dialog, so OK is pressed at the point where
  // a user would press it. The cast holds because the dialog shown is the one built above.
  dialogs.answer(wxID_OK, [](wxDialog& d) { press(static_cast<wxImportFileData&>(d), wxID_OK); });
  ASSERT_EQ(dialogs.show_modal(dialog), wxID_OK);
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  ASSERT_EQ(dialog.included_column_count(), 3u);
  DoubleArray z = dialog.column_values(2);
  ASSERT_EQ(z.count, 4u);
  // A cell that is not a number becomes NaN instead of being dropped, so the array keeps one entry
  // per row and its indexes still match the rows.
  EXPECT_TRUE(std::isnan(z[0]));  // the header
  EXPECT_EQ(z[2], 6.0);
  EXPECT_TRUE(std::isnan(z[3]));  // "x9"
  EXPECT_EQ(dialog.column_texts(0)[0].view(), u"x");
}

TEST_F(ImportDialog, NamesAreAssignedByHeaderClicksAndOkWaitsForAllOfThem) {
  wxImportFileData dialog(nullptr, dialogs, w(testsupport::data_path("code/wxvtkpanel/import_header_tabs.txt")));
  // With three names set, the first three columns get them in order and the fourth keeps a blank
  // label.
  dialog.set_column_names(names({"X", "Y", "Z"}));
  dialog.build_dialog();
  EXPECT_TRUE(dialog.tab_check->GetValue());
  ASSERT_EQ(dialog.preview_grid->GetNumberRows(), 3);  // the blank lines at the end give no rows
  EXPECT_EQ(dialog.preview_grid->GetColLabelValue(2), "Z");
  EXPECT_EQ(dialog.preview_grid->GetColLabelValue(3), " ");

  click_label(dialog, 0);  // assigned: every assignment goes
  EXPECT_EQ(dialog.preview_grid->GetColLabelValue(0), " ");
  // No column has a name at this point, so OK gives the message and leaves the return code unset.
  press(dialog, wxID_OK);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].message, "Needed to select correctly the columns!\nPress on the headers to specify the order");
  EXPECT_EQ(dialogs.asked[0].title, "Message");
  EXPECT_NE(dialog.GetReturnCode(), wxID_OK);

  // The names are handed out in click order: column 1 becomes X, column 0 Y and column 3 Z, while
  // column 2 stays unnamed.
  for (int c : {1, 0, 3}) click_label(dialog, c);
  EXPECT_EQ(dialog.preview_grid->GetColLabelValue(1), "X");
  EXPECT_EQ(dialog.preview_grid->GetColLabelValue(3), "Z");
  press(dialog, wxID_OK);
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  // Still the one message from the first attempt: the second OK was accepted silently.
  EXPECT_EQ(dialogs.asked.size(), 1u);
  // Columns are asked for by the place of their name, 0 for X and 2 for Z, not by their position
  // in the file.
  DoubleArray x = dialog.column_values(0), z = dialog.column_values(2);
  ASSERT_EQ(x.count, 3u);
  EXPECT_EQ(x[1], 20.0);
  EXPECT_EQ(z[2], 110.0);
}

TEST_F(ImportDialog, UnreadableFileGivesTheMessageAndAnEmptyTable) {
  testsupport::TempDir dir;
  // The temporary directory is new, so the file cannot exist. The failure is reported during
  // build_dialog, and the dialog stays usable.
  wxImportFileData dialog(nullptr, dialogs, w(dir.file("missing.txt")));
  dialog.set_column_names(names({"X", "Y", "Z"}));
  dialog.build_dialog();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].message, "Error: Can not load the file ");
  EXPECT_EQ(dialog.first_line_spin->GetMin(), 1);
  EXPECT_EQ(dialog.last_line_spin->GetMax(), 1);
  EXPECT_EQ(dialog.preview_grid->GetNumberRows(), 0);
  EXPECT_EQ(dialog.included_column_count(), 0u);
  // Asking for a column of an empty table gives an empty array, not a failure.
  EXPECT_EQ(dialog.column_values(0).count, 0u);
  // Cancel closes the dialog even though no name could be assigned.
  press(dialog, wxID_CANCEL);
  EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
}

}  // namespace

}  // namespace import_file_data_gui_test
