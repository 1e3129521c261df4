// Row layout of panels, text conversion and the grid selection.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/wx_string.h"

namespace layout_helpers_gui_test {

namespace {

// The tests build real wxWidgets windows in a frame that is never shown, call one layout,
// conversion or grid helper, and inspect the sizers, strings or arrays it leaves. The frame owns
// the panel and the controls made in it, so destroying the frame is the whole cleanup.
struct Panel {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "layout");
  wxPanel* panel = new wxPanel(frame);
  ~Panel() { frame->Destroy(); }
};

TEST(RowLayout, FirstCallCreatesTheVerticalSizerAndOneRow) {
  Panel p;
  wxSizer* row = get_current_sizer(p.panel);
  auto* top = dynamic_cast<wxBoxSizer*>(p.panel->GetSizer());
  ASSERT_TRUE(top);
  EXPECT_EQ(top->GetOrientation(), wxVERTICAL);
  EXPECT_EQ(top->GetItemCount(), 1u);
  // A second call finds the existing row and adds none.
  EXPECT_EQ(get_current_sizer(p.panel), row);
}

TEST(RowLayout, NextRowOpensBelowInTheSameVerticalSizer) {
  Panel p;
  wxSizer* row = get_current_sizer(p.panel);
  wxSizer* first = row;
  // The pointer is passed by reference and moved to the new row, so the old row has to be saved
  // first for the comparison.
  next_sizer_row(row);
  EXPECT_NE(row, first);
  EXPECT_EQ(p.panel->GetSizer()->GetItemCount(), 2u);
  EXPECT_EQ(find_parent_sizer(row, p.panel->GetSizer()), p.panel->GetSizer());
  EXPECT_EQ(get_current_sizer(p.panel), row);
  // A stretching row takes proportion 1 and no border.
  next_sizer_row(row, true);
  // Two rows exist already, so the stretching one is at index 2.
  wxSizerItem* item = p.panel->GetSizer()->GetItem(2);
  EXPECT_EQ(item->GetProportion(), 1);
  EXPECT_EQ(item->GetBorder(), 0);
  wxSizer* none = nullptr;
  // A null row is left null, and nothing is created.
  next_sizer_row(none);
  EXPECT_EQ(none, nullptr);
}

TEST(RowLayout, GridRowIsPaddedToWholeRows) {
  // With 3 columns, 4 items are padded to 6 and 1 to 3; full rows and an empty grid get nothing.
  const struct {
    int items;
    size_t padded;
  } cases[] = {{4, 6}, {6, 6}, {0, 0}, {1, 3}};
  for (const auto& c : cases) {
    wxGridSizer sizer(3, 0, 0);
    for (int i = 0; i < c.items; ++i) sizer.Add(1, 1);
    fill_grid_row(&sizer);
    EXPECT_EQ(sizer.GetItemCount(), c.padded) << c.items;
  }
}

TEST(WxString, ConversionStopsAtNulAndKeepsSurrogates) {
  const char16_t with_nul[] = {u'a', u'b', 0, u'c', 0};
  EXPECT_EQ(to_wx_string(wstring_from_utf16(std::u16string_view(with_nul, 4))), "ab");
  EXPECT_EQ(to_wx_string(WString()), "");
  const std::u16string text = u"Привет \U0001F600 µ";
  const WString back = from_wx_string(to_wx_string(wstring_from_utf16(text)));
  EXPECT_EQ(std::u16string(back.view()), text);
  // count includes the closing NUL, so an empty string has 1, and "x\0y", cut at its NUL, has 2.
  EXPECT_EQ(back.count, text.size() + 1);
  EXPECT_EQ(from_wx_string(wxString()).count, 1u);
  EXPECT_EQ(from_wx_string(wxString("x\0y", 3)).count, 2u);
}

TEST(GridSelection, RowsAndColumnsAreCollectedApart) {
  Panel p;
  auto* grid = new wxGrid(p.panel, wxID_ANY);
  grid->CreateGrid(6, 6);
  UInt64Array rows, columns;
  // Nothing is selected yet, so the cursor cell stands in for the selection.
  grid->SetGridCursor(2, 5);
  get_grid_selection(grid, rows, columns);
  ASSERT_EQ(rows.count, 1u);
  EXPECT_EQ(rows[0], 2u);
  ASSERT_EQ(columns.count, 1u);
  EXPECT_EQ(columns[0], 5u);
  grid->SetGridCursor(1, 2);
  grid->SelectBlock(1, 2, 1, 2);
  // The last argument adds to the selection. Cells (1,2) and (3,4) give rows 1, 3 and columns 2,
  // 4; which row went with which column is lost.
  grid->SelectBlock(3, 4, 3, 4, true);
  get_grid_selection(grid, rows, columns);
  ASSERT_EQ(rows.count, 2u);
  EXPECT_EQ(rows[0], 1u);
  EXPECT_EQ(rows[1], 3u);
  ASSERT_EQ(columns.count, 2u);
  EXPECT_EQ(columns[0], 2u);
  EXPECT_EQ(columns[1], 4u);
  // A null grid leaves both arrays as they were, so old results remain in them.
  get_grid_selection(nullptr, rows, columns);
  EXPECT_EQ(rows.count, 2u);
}

TEST(TextMarks, RefusedTextIsPink) {
  Panel p;
  auto* text = new wxTextCtrl(p.panel, wxID_ANY);
  mark_text_invalid(text);
  EXPECT_EQ(text->GetBackgroundColour(), wxColour("#FFAAAA"));
  mark_text_valid(text);
  EXPECT_EQ(text->GetBackgroundColour(), wxColour("#FFFFFF"));
}

}  // namespace

}  // namespace layout_helpers_gui_test
