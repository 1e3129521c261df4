// The palette dialog answered by scripted dialogs: deleting, growing and
// recolouring rows, OK rewriting the caller's colours, Cancel keeping them.
#include <gtest/gtest.h>

#include <vector>

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/frame.h>

#include "code/wxvtkpanel/ui/palette_dialog.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"

namespace palette_dialog_gui_test {

namespace {

// One colour in a form that tests can write as a literal and compare as a whole; the channels are
// 64-bit like the matrix elements.
struct Rgb {
  int64_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Builds the matrix that the dialog edits: one row for each colour, with red, green and blue in
// columns 0, 1 and 2.
Int64Matrix palette_of(const std::vector<Rgb>& colours) {
  Int64Matrix m;
  m.resize(colours.size(), 3);
  for (size_t i = 0; i < colours.size(); ++i) {
    m.at(i, 0) = colours[i].r;
    m.at(i, 1) = colours[i].g;
    m.at(i, 2) = colours[i].b;
  }
  return m;
}

// Reads the raw storage, which holds one column after another: with 4 rows, the colour of row 1 is
// at data[1], data[5] and data[9]. The matrix must have at least three columns.
std::vector<Rgb> colours_of(const Int64Matrix& m) {
  std::vector<Rgb> out;
  for (uint64_t i = 0; i < m.rows; ++i)
    out.push_back({m.data[i], m.data[i + m.rows], m.data[i + 2 * m.rows]});
  return out;
}

WStringArray names_of(std::initializer_list<const char16_t*> names) {
  WStringArray a;
  for (const char16_t* n : names) a.append(wstring_from_utf16(n));
  return a;
}

// The dialog's button with that label.
void press(wxDialog& dialog, const wxString& label) {
  wxWindowList all;
  std::vector<wxWindow*> todo = {&dialog};
  // Walks the window tree with an explicit stack, since the buttons may sit inside nested panels.
  while (!todo.empty()) {
    wxWindow* w = todo.back();
    todo.pop_back();
    if (auto* b = dynamic_cast<wxButton*>(w); b != nullptr && b->GetLabel() == label) {
      // The click is handed straight to the button's handler, which has finished when ProcessEvent
      // returns, so a test can check the list on its next line.
      wxCommandEvent click(wxEVT_BUTTON, b->GetId());
      click.SetEventObject(b);
      b->GetEventHandler()->ProcessEvent(click);
      return;
    }
    for (wxWindow* child : w->GetChildren()) todo.push_back(child);
  }
  // Reached when no button has that label; the test then fails instead of passing with nothing
  // pressed.
  ADD_FAILURE() << "no button " << label;
}

// The reference cast throws std::bad_cast if the scripted answer was given to some other dialog.
wxPaletteDialog& palette_dialog(wxDialog& d) { return dynamic_cast<wxPaletteDialog&>(d); }

// Sets the state through the control, with the same flag as value and mask so that other state
// bits of the row stay as they are.
void select(wxListCtrl* list, long row) { list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED); }

class PaletteDialog : public ::testing::Test {
 protected:
  void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "palette"); }
  void TearDown() override {
    // Destroy on a top-level window only queues its deletion, so events are run afterwards to let
    // it happen before the next test.
    frame->Destroy();
    pump_events(20);
  }
  // Shows the dialog on the caller's own matrix, passed by pointer, and returns its modal result.
  // The scripted answer must be queued before this call, because show_modal comes back only once
  // the dialog has been answered.
  int run(Int64Matrix& palette, WStringArray names) {
    wxPaletteDialog dialog(frame, dialogs, "Colours", &palette, std::move(names));
    return dialogs.show_modal(dialog);
  }
  wxFrame* frame = nullptr;
  ScriptedDialogs dialogs;
};

TEST_F(PaletteDialog, RowsPaintedAndLabelledReadably) {
  Int64Matrix palette = palette_of({{255, 255, 255}, {128, 128, 128}, {0, 0, 128}, {10, 10, 10}});
  dialogs.answer(wxID_CANCEL, [](wxDialog& d) {
    wxListCtrl* list = palette_dialog(d).colour_list;
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemBackgroundColour(2), wxColour(0, 0, 128));
    EXPECT_EQ(list->GetItemTextColour(0), wxColour(0, 0, 0));
    // The inverse of mid grey would be 127 in each channel, almost the same grey, so black is
    // expected instead.
    EXPECT_EQ(list->GetItemTextColour(1), wxColour(0, 0, 0));
    // Dark blue gets its inverse: 255 - 0, 255 - 0 and 255 - 128 = 127.
    EXPECT_EQ(list->GetItemTextColour(2), wxColour(255, 255, 127));
    EXPECT_EQ(list->GetItemText(0), "a");
    EXPECT_EQ(list->GetItemText(1), "b");
    EXPECT_EQ(list->GetItemText(3), "");  // more colours than names
  });
  EXPECT_EQ(run(palette, names_of({u"a", u"b"})), wxID_CANCEL);
}

TEST_F(PaletteDialog, DeleteKeepsNamesInPlaceAndOkShrinksTheMatrix) {
  Int64Matrix palette = palette_of({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
  dialogs.answer(wxID_OK, [](wxDialog& d) {
    wxListCtrl* list = palette_dialog(d).colour_list;
    press(d, "Delete Selected");  // nothing selected: nothing removed
    EXPECT_EQ(list->GetItemCount(), 3);
    select(list, 1);
    press(d, "Delete Selected");
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0), "first");
    // Names belong to row positions, not to colours: the third colour moves up to row 1 and is now
    // labelled "second", while "third" has no row left.
    EXPECT_EQ(list->GetItemText(1), "second");
    EXPECT_EQ(list->GetItemBackgroundColour(1), wxColour(3, 3, 3));
    press(d, "Ok");
  });
  EXPECT_EQ(run(palette, names_of({u"first", u"second", u"third"})), wxID_OK);
  // Ok gives the caller's matrix the new number of rows, two instead of three.
  EXPECT_EQ(colours_of(palette), (std::vector<Rgb>{{1, 1, 1}, {3, 3, 3}}));
}

TEST_F(PaletteDialog, TheLastColourStays) {
  Int64Matrix palette = palette_of({{9, 8, 7}});
  dialogs.answer(wxID_OK, [](wxDialog& d) {
    select(palette_dialog(d).colour_list, 0);
    // The row is selected, so it is the count of one that keeps it from being removed.
    press(d, "Delete Selected");
    press(d, "Ok");
  });
  run(palette, WStringArray());
  EXPECT_EQ(colours_of(palette), (std::vector<Rgb>{{9, 8, 7}}));
}

TEST_F(PaletteDialog, GrowBlendsWithTheNextRowOrCopiesTheLast) {
  Int64Matrix palette = palette_of({{0, 0, 0}, {255, 255, 255}});
  dialogs.answer(wxID_OK, [](wxDialog& d) {
    wxListCtrl* list = palette_dialog(d).colour_list;
    select(list, 0);
    press(d, "Grow");
    ASSERT_EQ(list->GetItemCount(), 3);
    // Growing leaves no row selected, which is what makes the second press take the path for the
    // last row.
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), -1);
    press(d, "Grow");  // no selection: a copy of the last row after it
    press(d, "Ok");
  });
  run(palette, names_of({u"low", u"high"}));
  // The first press puts (0 + 255) / 2 = 127 between the two rows. The second blends the last row
  // with itself and so appends another 255.
  EXPECT_EQ(colours_of(palette),
            (std::vector<Rgb>{{0, 0, 0}, {127, 127, 127}, {255, 255, 255}, {255, 255, 255}}));
}

TEST_F(PaletteDialog, RecolourThroughTheColourChooser) {
  Int64Matrix palette = palette_of({{10, 20, 30}, {40, 50, 60}});
  dialogs.answer(wxID_OK, [this](wxDialog& d) {
    wxListCtrl* list = palette_dialog(d).colour_list;
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    activate.SetEventObject(list);
    activate.SetIndex(1);
    // Queued from inside the palette dialog's own answer, because the chooser opens while the
    // activation event below is being processed and needs its answer by then.
    dialogs.answer(wxID_OK, [](wxDialog& chooser) {
      auto& colours = dynamic_cast<wxColourDialog&>(chooser);
      // The chooser must open on the colour of the activated row, here row 1.
      EXPECT_EQ(colours.GetColourData().GetColour(), wxColour(40, 50, 60));
      // GetColourData returns a reference, so this plays the user's choice, which the dialog picks
      // up after wxID_OK.
      colours.GetColourData().SetColour(wxColour(200, 100, 0));
    });
    list->GetEventHandler()->ProcessEvent(activate);
    dialogs.answer(wxID_CANCEL);  // a cancelled chooser changes nothing
    activate.SetIndex(0);
    list->GetEventHandler()->ProcessEvent(activate);
    press(d, "Ok");
  });
  run(palette, names_of({u"a", u"b"}));
  EXPECT_EQ(colours_of(palette), (std::vector<Rgb>{{10, 20, 30}, {200, 100, 0}}));
  // The palette dialog itself and the two choosers, which shows that the cancelled one was opened
  // as well.
  EXPECT_EQ(dialogs.asked.size(), 3u);
}

TEST_F(PaletteDialog, CancelLeavesTheCallersColoursUntouched) {
  Int64Matrix palette = palette_of({{1, 2, 3}, {4, 5, 6}});
  dialogs.answer(wxID_CANCEL, [](wxDialog& d) {
    select(palette_dialog(d).colour_list, 0);
    press(d, "Delete Selected");
    press(d, "Grow");
    press(d, "Cancel");
  });
  EXPECT_EQ(run(palette, names_of({u"a"})), wxID_CANCEL);
  // Deleting row 0 and growing the remaining row would give {4, 5, 6} twice. The row count would
  // be the same as before, so the values are what tell an untouched matrix from an edited one.
  EXPECT_EQ(colours_of(palette), (std::vector<Rgb>{{1, 2, 3}, {4, 5, 6}}));
}

TEST_F(PaletteDialog, RowsOfTheWrongWidthGiveNoButtons) {
  Int64Matrix palette;
  // Four columns cannot be read as red, green and blue, so the dialog is expected to show neither
  // rows nor buttons.
  palette.resize(2, 4);
  palette.fill(7);
  dialogs.answer(wxID_CANCEL, [](wxDialog& d) {
    EXPECT_EQ(palette_dialog(d).colour_list->GetItemCount(), 0);
    bool any_button = false;
    // The same walk as in press, but it visits the whole tree, since the absence of a button has
    // to be proved.
    std::vector<wxWindow*> todo = {&d};
    while (!todo.empty()) {
      wxWindow* w = todo.back();
      todo.pop_back();
      any_button = any_button || dynamic_cast<wxButton*>(w) != nullptr;
      for (wxWindow* child : w->GetChildren()) todo.push_back(child);
    }
    EXPECT_FALSE(any_button);
  });
  EXPECT_EQ(run(palette, WStringArray()), wxID_CANCEL);
  // The matrix keeps its odd width; the dialog must not reshape it.
  EXPECT_EQ(palette.cols, 4u);
}

}  // namespace

}  // namespace palette_dialog_gui_test
