#pragma once
// The two games offered while the solver runs, each in a top-level frame of
// its own without a parent: Minesweeper (a 25 x 25 mine field) and the
// falling-blocks game (Tetris with its Board). The
// game state lives in mine_board.h and falling_blocks_game.h; these classes
// paint it, read the mouse and keys and run the timer.
#include <wx/dc.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include "code/extras/falling_blocks_game.h"
#include "code/extras/mine_board.h"

class DialogService;
class wxStatusBar;

class Minesweeper : public wxFrame {
 public:
  // size is replaced by the 525 x 525 client area of the board. The win's
  // box goes through dialog_service, which outlives the frame.
  Minesweeper(const wxString& title, const wxSize& size, DialogService& dialog_service);

  void new_game();
  void update_status();
  // Draws the board on any device context (the paint handler's, a bitmap's).
  void paint(wxDC& dc);
  void on_paint(wxPaintEvent& event);
  void on_left_down(wxMouseEvent& event);
  void on_right_down(wxMouseEvent& event);

  MineBoard board;
  DialogService& dialogs;
};

class Board : public wxPanel {
 public:
  explicit Board(wxFrame* parent);

  void start();
  void paint(wxDC& dc);
  void on_paint(wxPaintEvent& event);
  void on_key_down(wxKeyEvent& event);
  void on_timer(wxTimerEvent& event);
  void on_close(wxCloseEvent& event);
  // The timer and the status line follow the game after every change.
  void sync();

  FallingBlocksGame game;
  wxTimer timer;
  wxStatusBar* status_bar = nullptr;  // the parent frame's
};

class Tetris : public wxFrame {
 public:
  explicit Tetris(const wxString& title);

  Board* board = nullptr;
};

// The progress window's "Game" button: one of the two games, chosen by the
// parity of one draw of the process-wide generator, created and shown.
wxFrame* open_random_game(DialogService& dialogs);
