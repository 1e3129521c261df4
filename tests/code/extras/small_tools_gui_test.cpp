// The games' frames paint their boards and play from mouse, keys and timer;
// the tabular frame shows a fixture table, tags columns and charts the V
// column; the test pane runs on a point file named by the settings.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/statusbr.h>
#include <vtkAxis.h>
#include <vtkChartXY.h>
#include <vtkTable.h>
#include <vtkVariant.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/extras/ui/basic_draw_pane.h"
#include "code/extras/ui/pastime_games.h"
#include "code/extras/ui/wx_tamrek.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "code/i18n/untranslated_texts.h"
#include "core/json_members.h"
#include "core/random_normal.h"
#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"

namespace small_tools_gui_test {

namespace {

// A pixel of what paint draws for a client area of the given size.
template <class Window>
wxColour painted_pixel(Window* window, wxSize size, int x, int y) {
  // The caller chooses the size, so the result doesn't depend on the window on screen. With 24
  // bits each channel keeps its full 8 bits and colours can be compared exactly. The bitmap isn't
  // cleared first, so a pixel means something only where paint has drawn.
  wxBitmap bitmap(size.x, size.y, 24);
  wxMemoryDC dc(bitmap);
  window->paint(dc);
  wxColour colour;
  dc.GetPixel(x, y, &colour);
  return colour;
}

// ProcessEvent runs the handlers before it returns, so the tests can check the state right after
// the call without pumping events. Another event type, such as a right press, can be passed in.
void left_down(wxWindow* w, int x, int y, wxEventType type = wxEVT_LEFT_DOWN) {
  wxMouseEvent event(type);
  event.SetEventObject(w);
  event.m_x = x;
  event.m_y = y;
  w->GetEventHandler()->ProcessEvent(event);
}

// Sends only the key-down event. No character event follows as it would from a real keyboard, so
// this reaches key-down handlers alone.
void key_down(wxWindow* w, int code) {
  wxKeyEvent event(wxEVT_KEY_DOWN);
  event.SetEventObject(w);
  event.m_keyCode = code;
  w->GetEventHandler()->ProcessEvent(event);
}

TEST(Minesweeper, OpensWithTheBoardPaintedAndPlaysFromTheMouse) {
  // Seeded before the frame is created, so that the bombs lie in the same cells on each run.
  seed_random_integer(5);
  ScriptedDialogs dialogs;
  auto* frame = new Minesweeper("Minesweeper", wxSize(500, 340), dialogs);
  frame->Show();
  pump_events(100);
  // The client area is 25 cells of 21 pixels, 25 * 21 = 525, whatever size was passed to the
  // constructor.
  EXPECT_EQ(frame->GetClientSize(), wxSize(525, 525));
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(),
            wxString::Format("0/%d bombs, %d cells remaining", frame->board.bomb_count, 625 - frame->board.bomb_count));
  // A covered cell's face is mid grey, its top edge light grey.
  const wxSize board_size(525, 525);
  // Cell (1, 1) begins at pixel 21, so (31, 31) is its middle and (30, 21) lies on its top row.
  EXPECT_EQ(painted_pixel(frame, board_size, 31, 31), wxColour(128, 128, 128));
  EXPECT_EQ(painted_pixel(frame, board_size, 30, 21), wxColour(160, 160, 160));

  // Flag a bomb, then reveal an empty cell: uncovered cells are white.
  int bc = -1, br = -1, ec = -1, er = -1;
  // Takes the first bomb and the first bomb-free cell with a count above 0, column by column.
  // Searching the board keeps the test independent of the layout the seed gives.
  for (int c = 0; c < 25; ++c) {
    for (int r = 0; r < 25; ++r) {
      const uint16_t w = frame->board.at(c, r);
      if ((w & kMineBomb) && bc < 0) bc = c, br = r;
      if (!(w & kMineBomb) && (w & kMineCountMask) > 0 && ec < 0) ec = c, er = r;
    }
  }
  ASSERT_GE(bc, 0);
  ASSERT_GE(ec, 0);
  // Cell index times 21 plus 10 is the middle of the cell: column 2 gives pixel 52, and 52 / 21 is
  // 2 again.
  left_down(frame, bc * 21 + 10, br * 21 + 10, wxEVT_RIGHT_DOWN);
  EXPECT_EQ(frame->board.flags_placed, 1);
  EXPECT_TRUE(frame->GetStatusBar()->GetStatusText().StartsWith("1/"));
  left_down(frame, ec * 21 + 10, er * 21 + 10);
  EXPECT_FALSE(frame->board.at(ec, er) & kMineCovered);
  EXPECT_EQ(painted_pixel(frame, board_size, ec * 21 + 1, er * 21 + 1), wxColour(255, 255, 255));
  EXPECT_EQ(painted_pixel(frame, board_size, ec * 21 + 5, er * 21 + 20), wxColour(0, 0, 0));
  // Stepping on a bomb ends the game without a message; clicks do nothing then.
  int oc = -1, orow = -1;
  // The break leaves only the inner loop; the oc < 0 condition ends the outer one. The flagged
  // bomb is passed over because it must still carry its flag when the lost board is painted.
  for (int c = 0; c < 25 && oc < 0; ++c) {
    for (int r = 0; r < 25; ++r) {
      if ((frame->board.at(c, r) & kMineBomb) && !(frame->board.at(c, r) & kMineFlagged)) {
        oc = c, orow = r;
        break;
      }
    }
  }
  ASSERT_GE(oc, 0);
  left_down(frame, oc * 21 + 10, orow * 21 + 10);
  EXPECT_EQ(frame->board.outcome, MineOutcome::kLost);
  EXPECT_TRUE(dialogs.asked.empty());
  // The exploded bomb shows a black cross, the correctly flagged one its dot.
  EXPECT_EQ(painted_pixel(frame, board_size, oc * 21 + 9, orow * 21 + 9), wxColour(0, 0, 0));
  EXPECT_EQ(painted_pixel(frame, board_size, bc * 21 + 9, br * 21 + 9), wxColour(96, 96, 96));
  // In a running game a right press changes flags, so the unchanged count shows that the finished
  // board ignores it.
  left_down(frame, bc * 21 + 10, br * 21 + 10, wxEVT_RIGHT_DOWN);
  EXPECT_EQ(frame->board.flags_placed, 1);
  frame->Close(true);
  // wx deletes a closed frame later, from its event processing. Pumping lets that happen while the
  // locals of the test still exist.
  pump_events(20);
}

TEST(Minesweeper, AWinShowsTheMessageUnderTheGameTitle) {
  ScriptedDialogs dialogs;
  auto* frame = new Minesweeper("Minesweeper", wxSize(500, 340), dialogs);
  bool none[kMineCellCount] = {};
  // On a board without bombs a single press wins, here in cell (4, 4) since 100 / 21 = 4.
  mine_board_from_layout(frame->board, none);
  // Queued before the press, because the message is asked for while the press is still being
  // handled.
  dialogs.answer(wxID_OK);
  left_down(frame, 100, 100);
  EXPECT_EQ(frame->board.outcome, MineOutcome::kWon);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].message, "You have found all the bombs!");
  EXPECT_EQ(dialogs.asked[0].title, "Minesweeper");
  frame->Destroy();
  pump_events(20);
}

TEST(FallingBlocks, FrameStartsTheGameAndDrawsTheFallingPiece) {
  seed_random_integer(11);
  auto* frame = new Tetris("Falling Blocks");
  frame->Show();
  pump_events(50);
  Board* board = frame->board;
  EXPECT_TRUE(board->game.is_started);
  EXPECT_TRUE(board->timer.IsRunning());
  EXPECT_EQ(board->timer.GetInterval(), 300);
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "Score: 0");
  // The piece's squares are drawn with the mid-grey fill.
  const BlocksGeometry g = blocks_geometry(board->GetClientSize().x, board->GetClientSize().y);
  board->timer.Stop();  // the piece holds still while it is looked at
  int px = 0, py = 0;
  // The piece's x offset is added but its y offset is subtracted, since board rows count upwards:
  // cur_y gets smaller as the piece falls.
  blocks_cell_pixel(g, board->game.cur_x + board->game.piece.x[1], board->game.cur_y - board->game.piece.y[1], px, py);
  const wxSize client = board->GetClientSize();
  EXPECT_EQ(painted_pixel(board, client, px + g.square_width / 2, py + g.square_height / 2), wxColour(128, 128, 128));
  EXPECT_EQ(painted_pixel(board, client, px, py + 1), wxColour(160, 160, 160));
  // The bottom left corner holds no square yet, so paint itself must have filled the background
  // there.
  EXPECT_EQ(painted_pixel(board, client, 0, client.y - 1), board->GetBackgroundColour());
  // Running again before the pause key is tried; otherwise the check for a stopped timer would
  // pass without the key doing anything.
  board->timer.Start(kBlocksTimerMs);
  // Pause and resume by key; the timer follows.
  key_down(board, 'p');
  EXPECT_FALSE(board->timer.IsRunning());
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "paused");
  key_down(board, 'P');
  EXPECT_TRUE(board->timer.IsRunning());
  // After a pause the status shows the bare number, without the "Score: " in front that it has at
  // the start.
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "0");
  // The timer brings the piece down.
  const int y = board->game.cur_y;
  // Three seconds allow about ten ticks of 300 ms, so a slow machine doesn't fail the test.
  ASSERT_TRUE(pump_events_until([&] { return board->game.cur_y < y; }, 3000));
  frame->Close(true);
  pump_events(20);
}

TEST(Games, TheGameButtonOpensOneOfTheTwo) {
  ScriptedDialogs dialogs;
  // Either game is accepted for each seed. The test requires that the title matches the type of
  // the frame, not that both games turn up.
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    seed_random_integer(seed);
    wxFrame* frame = open_random_game(dialogs);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    const bool mines = dynamic_cast<Minesweeper*>(frame) != nullptr;
    EXPECT_EQ(frame->GetTitle(), mines ? "Minesweeper" : "Falling Blocks");
    frame->Close(true);
    pump_events(20);
  }
}

WStringMatrix fixture_cells() {
  // The last column mixes a plain number, a word and a number with a leading blank and a unit, so
  // that two of its three rows can be charted.
  const char* texts[3][3] = {{"1", "10", "5"}, {"2", "20", "word"}, {"3", "30", " 7.5 m"}};
  WStringMatrix cells;
  cells.resize(3, 3);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) cells.at(r, c) = wstring_from_narrow(texts[r][c]);
  }
  return cells;
}

TEST(Tamrek, ShowsTheTableTagsColumnsAndChartsTheVColumn) {
  wxTamrek* frame = show_tamrek_table(nullptr, fixture_cells());
  pump_events(100);
  ASSERT_TRUE(frame->IsShown());
  EXPECT_EQ(frame->GetTitle(), "Tamrek");
  EXPECT_EQ(frame->grid->GetNumberRows(), 3);
  EXPECT_EQ(frame->grid->GetNumberCols(), 3);
  EXPECT_EQ(frame->grid->GetCellValue(2, 2), " 7.5 m");
  EXPECT_EQ(frame->grid->GetColLabelValue(0), "");
  EXPECT_EQ(frame->point_table->GetNumberOfRows(), 2);  // placeholders

  // The X role changes the label only; the chart stays empty until a column has the V role.
  frame->set_column_role(TamrekRole::kX, 2);
  EXPECT_EQ(frame->grid->GetColLabelValue(2), "X");
  EXPECT_EQ(frame->last_chart.ids.count, 0u);
  frame->set_column_role(TamrekRole::kV, 2);
  EXPECT_EQ(frame->grid->GetColLabelValue(2), "V");
  // A column holds one role at a time, so giving it V has taken X away.
  EXPECT_EQ(frame->table->roles.x, -1);
  ASSERT_EQ(frame->point_table->GetNumberOfRows(), 2);
  // Points are numbered without gaps: "word" is skipped and 7.5 from the third row becomes point
  // 2. The table had two placeholder rows before, so its row count alone would not show that the
  // chart was filled.
  EXPECT_EQ(frame->point_table->GetValue(1, 1).ToDouble(), 7.5);
  EXPECT_EQ(frame->chart->GetAxis(vtkAxis::LEFT)->GetMaximum(), 7.5);
  EXPECT_EQ(frame->chart->GetAxis(vtkAxis::BOTTOM)->GetMaximum(), 2);

  // Selecting the third row puts the cross-hair on the second point.
  wxGridEvent select(frame->grid->GetId(), wxEVT_GRID_SELECT_CELL, frame->grid, 2, 0);
  frame->grid->GetEventHandler()->ProcessEvent(select);
  EXPECT_EQ(frame->marked_row, 2u);
  ASSERT_EQ(frame->marker_table->GetNumberOfRows(), 6);
  // Entry 1 of the cross-hair is the marked point itself, id 2 with value 7.5. The id is the
  // point's number and not the row, which is 2 here only by counting from 0.
  EXPECT_EQ(frame->marker_table->GetValue(1, 0).ToDouble(), 2);
  EXPECT_EQ(frame->marker_table->GetValue(1, 1).ToDouble(), 7.5);

  // An edit of the V column reaches the cells and the chart.
  wxGridEvent change(frame->grid->GetId(), wxEVT_GRID_CELL_CHANGING, frame->grid, 1, 2);
  change.SetString("6");
  frame->grid->GetEventHandler()->ProcessEvent(change);
  EXPECT_EQ(frame->grid->GetCellValue(1, 2), "6");
  EXPECT_EQ(frame->point_table->GetNumberOfRows(), 3);

  // Every left press in the chart prints one line.
  testing::internal::CaptureStdout();
  frame->chart_window->SetEventInformation(40, 40);
  frame->chart_window->InvokeEvent(vtkCommand::LeftButtonPressEvent);
  // The release completes the click and must print nothing, since the captured text holds exactly
  // one line.
  frame->chart_window->InvokeEvent(vtkCommand::LeftButtonReleaseEvent);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Pressed left mouse button.\n");
  frame->Close(true);
  pump_events(50);
}

TEST(TestPane, RunsOnThePointFileOfTheSettingsAndStaysEmptyWithout) {
  ProgramServices services;
  // A reference into services, so the setting written further down is seen by the second pane.
  JsonValue& settings = services.settings.document;
  auto* dialog = new wxDialog(nullptr, wxID_ANY, "Test");
  // Created while no point file is set: nothing is loaded and the timer never starts. Both panes
  // are children of the dialog, which deletes them when it is destroyed.
  auto* empty = new BasicDrawPane(dialog, services);
  EXPECT_FALSE(empty->loaded);
  EXPECT_FALSE(empty->timer.IsRunning());
  set_json_member_text(settings, wstring_from_utf16(setting_test_point_file.key),
                       wstring_from_narrow(testsupport::data_path("extras/electrodes.txt").c_str()), true);
  auto* pane = new BasicDrawPane(dialog, services);
  ASSERT_TRUE(pane->loaded);
  EXPECT_TRUE(pane->timer.IsRunning());
  EXPECT_EQ(pane->timer.GetInterval(), 50);
  dialog->SetSize(800, 600);
  dialog->Show();
  const uint64_t steps = pane->values.step_count;
  // Waits for three more steps from a count taken just before, which proves that the timer keeps
  // driving the calculation and did not run it only once.
  ASSERT_TRUE(pump_events_until([&] { return pane->values.step_count >= steps + 3; }, 5000));
  key_down(pane, 'd');
  EXPECT_EQ(pane->grid.selected_col, 3);
  wxCloseEvent close(wxEVT_CLOSE_WINDOW, dialog->GetId());
  close.SetEventObject(dialog);
  // The close event goes to the dialog and not to the pane, yet the pane's timer must stop. The
  // dialog is destroyed separately afterwards, so the pane can still be read in the next check.
  dialog->GetEventHandler()->ProcessEvent(close);
  EXPECT_FALSE(pane->timer.IsRunning());
  dialog->Destroy();
  pump_events(20);
}

}  // namespace

}  // namespace small_tools_gui_test
