/*
 * Puts two small games on screen, with the rules kept in the board and game objects that the
 * windows hold. Minesweeper turns clicks into cell indexes, passes them to the board and repaints.
 * Board passes keys and timer ticks to the falling-blocks game and then calls sync, which brings
 * timer, status line and picture in line with the game's new state. Both frames need their status
 * bar before the first game starts, since starting one writes to it.
 */
#include "code/extras/ui/pastime_games.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/random_normal.h"
#include "generated/i18n/catalog/small_tools_and_pastimes.h"

namespace {

const wxColour kWhite(255, 255, 255);
const wxColour kLightGrey(160, 160, 160);
const wxColour kMidGrey(128, 128, 128);
const wxColour kDarkGrey(96, 96, 96);
const wxColour kBlack(0, 0, 0);

constexpr long kFixedFrameStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;
constexpr int kMineFace = 20;
constexpr int kBlocksTimerId = 1;
constexpr int kBlocksFrameWidth = 180;
constexpr int kBlocksFrameHeight = 380;
constexpr int kMinesweeperCallerWidth = 500;
constexpr int kMinesweeperCallerHeight = 340;

wxPen pen(const wxColour& colour, int width = 1) {
  wxPen p(colour, width, wxPENSTYLE_SOLID);
  // A projecting cap carries a stroke past its end points by half the pen width, which shows on
  // the 3 pixel wide cross.
  p.SetCap(wxCAP_PROJECTING);
  return p;
}

// Paints one cell from its bit flags in layers: face, flag ring, bomb, cross, digit. Later layers
// lie over earlier ones, so the order matters.
void paint_mine_cell(wxDC& dc, uint16_t cell, int x0, int y0) {
  const bool covered = cell & kMineCovered;
  if (covered) {
    dc.SetPen(pen(kLightGrey));
    // Light top and left edges with dark bottom and right ones make a covered cell look raised.
    dc.DrawLine(x0, y0 + kMineFace, x0, y0);
    dc.DrawLine(x0, y0, x0 + kMineFace, y0);
    dc.SetPen(pen(kDarkGrey));
    dc.DrawLine(x0 + 1, y0 + kMineFace, x0 + kMineFace, y0 + kMineFace);
    dc.DrawLine(x0 + kMineFace, y0 + kMineFace, x0 + kMineFace, y0 + 1);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kMidGrey));
    // The borders lie at offsets 0 and 20, which leaves offsets 1 to 19 for the fill.
    dc.DrawRectangle(x0 + 1, y0 + 1, 19, 19);
  } else {
    dc.SetPen(pen(kWhite));
    dc.SetBrush(wxBrush(kWhite));
    dc.DrawRectangle(x0, y0, kMineFace, kMineFace);
    dc.SetPen(pen(kBlack));
    dc.DrawLine(x0, y0 + kMineFace, x0 + kMineFace + 1, y0 + kMineFace);
    dc.DrawLine(x0 + kMineFace, y0, x0 + kMineFace, y0 + kMineFace + 1);
  }
  const bool flagged = cell & kMineFlagged;
  const bool bomb = cell & kMineBomb;
  if (flagged) {
    dc.SetPen(pen(kLightGrey));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawEllipse(x0 + 2, y0 + 2, 14, 14);
  }
  // A covered cell stops here, otherwise it would show the bomb or the count it hides.
  if (covered) return;
  if (bomb) {
    dc.SetPen(pen(kDarkGrey));
    dc.SetBrush(wxBrush(kDarkGrey));
    dc.DrawEllipse(x0 + 6, y0 + 6, 6, 6);
  }
  const bool exploded = cell & kMineExploded;
  // A black cross marks the exploded cell, a grey one a flag on an uncovered cell that has no
  // bomb.
  if (exploded || (flagged && !bomb)) {
    dc.SetPen(pen(exploded ? kBlack : kMidGrey, 3));
    dc.DrawLine(x0 + 3, y0 + 3, x0 + 15, y0 + 15);
    dc.DrawLine(x0 + 3, y0 + 15, x0 + 15, y0 + 3);
  }
  const int n = cell & kMineCountMask;
  if (!bomb && !flagged && n > 0) {
    dc.SetFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    dc.SetTextForeground(kMidGrey);
    const wxString digit = wxString::Format("%d", n);
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(digit, &w, &h);
    // Centres the digit by its measured size: with cells of 21 pixels, a digit 7 wide and 13 high
    // is drawn 7 right of and 4 below the cell's corner.
    dc.DrawText(digit, x0 + (kMineCellPixels - w) / 2, y0 + (kMineCellPixels - h) / 2);
  }
}

void draw_square(wxDC& dc, int x, int y, int w, int h, int code) {
  const bool empty = code == 0;
  const wxColour fill = empty ? kBlack : kMidGrey;
  const wxColour light = empty ? kBlack : kLightGrey;
  const wxColour dark = empty ? kBlack : kDarkGrey;
  dc.SetPen(pen(light));
  dc.DrawLine(x, y + h - 1, x, y);
  dc.DrawLine(x, y, x + w - 1, y);
  dc.SetPen(pen(dark));
  dc.DrawLine(x + 1, y + h - 1, x + w - 1, y + h - 1);
  dc.DrawLine(x + w - 1, y + h - 1, x + w - 1, y + 1);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(fill));
  // The fill leaves the one-pixel edges free: a 16 x 16 square gets a 14 x 14 inside.
  dc.DrawRectangle(x + 1, y + 1, w - 2, h - 2);
}

// Keypad digits have key codes of their own, apart from the arrows and the digit characters, so
// they are listed beside their counterparts.
BlocksKey blocks_key_of(int code) {
  switch (code) {
    case 'P': case 'p': return BlocksKey::kPause;
    case WXK_LEFT: case WXK_NUMPAD4: return BlocksKey::kLeft;
    case WXK_RIGHT: case WXK_NUMPAD6: return BlocksKey::kRight;
    case WXK_UP: case WXK_NUMPAD8: return BlocksKey::kTurnLeft;
    case WXK_DOWN: case WXK_NUMPAD5: return BlocksKey::kTurnRight;
    case WXK_SPACE: case WXK_NUMPAD1: return BlocksKey::kDrop;
    case 'D': case 'd': case WXK_NUMPAD2: return BlocksKey::kOneDown;
    default: return BlocksKey::kOther;
  }
}

}  // namespace

// ---- Minesweeper

Minesweeper::Minesweeper(const wxString& title, const wxSize& size, DialogService& dialog_service)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, size, kFixedFrameStyle), dialogs(dialog_service) {
  CreateStatusBar(1);
  // wxAutoBufferedPaintDC requires this style; the background is then left to the paint handler,
  // which avoids flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &Minesweeper::on_paint, this);
  Bind(wxEVT_LEFT_DOWN, &Minesweeper::on_left_down, this);
  Bind(wxEVT_RIGHT_DOWN, &Minesweeper::on_right_down, this);
  new_game();
}

void Minesweeper::new_game() {
  mine_new_game(board);
  // Sets the client area, which leaves out the status bar, so the bar must already exist. The size
  // given to the constructor ends here.
  SetClientSize(kMineColumns * kMineCellPixels, kMineRows * kMineCellPixels);
  update_status();
  Refresh();
}

void Minesweeper::update_status() { SetStatusText(to_wx_string(mine_status_text(board))); }

void Minesweeper::on_paint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  paint(dc);
}

void Minesweeper::paint(wxDC& dc) {
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  // The buffer starts with undefined content and has to be cleared before cells are painted.
  dc.Clear();
  for (int c = 0; c < kMineColumns; ++c) {
    for (int r = 0; r < kMineRows; ++r) paint_mine_cell(dc, board.at(c, r), c * kMineCellPixels, r * kMineCellPixels);
  }
}

void Minesweeper::on_left_down(wxMouseEvent& event) {
  if (board.cells_remaining == 0) return;
  // Integer division turns pixels into cell indexes: x = 43 with 21 pixel cells is column 2.
  mine_reveal_cell(board, event.GetX() / kMineCellPixels, event.GetY() / kMineCellPixels);
  // Repaint and status come before the box, so the window behind it can show the final field.
  Refresh();
  update_status();
  if (board.outcome == MineOutcome::kWon) {
    show_message_box(dialogs, tr(msg_you_have_found_all_the_bombs), tr(msg_minesweeper), wxOK | wxICON_INFORMATION);
  }
}

void Minesweeper::on_right_down(wxMouseEvent& event) {
  // A false result means that the board is unchanged and needs no repaint.
  if (!mine_toggle_flag(board, event.GetX() / kMineCellPixels, event.GetY() / kMineCellPixels)) return;
  update_status();
  Refresh();
}

// ---- falling blocks

Board::Board(wxFrame* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS),
      timer(this, kBlocksTimerId),
      status_bar(parent->GetStatusBar()) {
  // The status bar was taken from the parent in the initializers, so the frame must create it
  // first; with none, sync leaves the text out. wxWANTS_CHARS lets the arrow keys reach this panel
  // instead of moving the focus.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &Board::on_paint, this);
  Bind(wxEVT_KEY_DOWN, &Board::on_key_down, this);
  Bind(wxEVT_TIMER, &Board::on_timer, this, kBlocksTimerId);
  parent->Bind(wxEVT_CLOSE_WINDOW, &Board::on_close, this);
}

void Board::start() {
  blocks_start(game);
  sync();
}

void Board::sync() {
  // Started only when stopped: restarting a running timer at each key press would keep putting off
  // the next tick.
  if (game.timer_running && !timer.IsRunning()) timer.Start(kBlocksTimerMs);
  if (!game.timer_running && timer.IsRunning()) timer.Stop();
  if (status_bar != nullptr && !game.status.is_empty()) {
    const wxString text = to_wx_string(game.status.view());
    if (status_bar->GetStatusText() != text) status_bar->SetStatusText(text);
  }
  Refresh();
}

void Board::on_paint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  paint(dc);
}

void Board::paint(wxDC& dc) {
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  // The geometry is worked out again at each paint, so the squares follow the client size.
  const wxSize client = GetClientSize();
  const BlocksGeometry g = blocks_geometry(client.x, client.y);
  int px = 0, py = 0;
  for (int y = 0; y < kBlocksRows; ++y) {
    for (int x = 0; x < kBlocksColumns; ++x) {
      const int code = game.at(x, y);
      if (code == 0) continue;
      blocks_cell_pixel(g, x, y, px, py);
      draw_square(dc, px, py, g.square_width, g.square_height, code);
    }
  }
  if (game.piece.code == 0) return;
  for (int i = 0; i < 4; ++i) {
    // The piece's y offsets run against the field's rows: cur_y = 10 with an offset of -1 gives
    // row 11.
    blocks_cell_pixel(g, game.cur_x + game.piece.x[i], game.cur_y - game.piece.y[i], px, py);
    draw_square(dc, px, py, g.square_width, g.square_height, game.piece.code);
  }
}

void Board::on_key_down(wxKeyEvent& event) {
  if (!blocks_key(game, blocks_key_of(event.GetKeyCode()))) {
    // A key the game does not take is passed on to other handlers.
    event.Skip();
    return;
  }
  sync();
}

void Board::on_timer(wxTimerEvent&) {
  blocks_timer_tick(game);
  sync();
}

void Board::on_close(wxCloseEvent& event) {
  timer.Stop();
  event.Skip();
}

Tetris::Tetris(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(kBlocksFrameWidth, kBlocksFrameHeight),
              kFixedFrameStyle) {
  CreateStatusBar(1);
  SetStatusText("Score: 0");
  board = new Board(this);
  // Key events go to the focused window, so without this the game would not hear the keyboard.
  board->SetFocus();
  board->start();
  Centre();
}

wxFrame* open_random_game(DialogService& dialogs) {
  wxFrame* frame = nullptr;
  // An even draw opens Minesweeper, an odd one the falling blocks.
  if (random_integer() % 2 == 0) {
    frame = new Minesweeper(to_wx_string(std::u16string_view(tr(msg_minesweeper))),
                            wxSize(kMinesweeperCallerWidth, kMinesweeperCallerHeight), dialogs);
  } else {
    frame = new Tetris(to_wx_string(std::u16string_view(tr(msg_falling_blocks))));
  }
  frame->Show();
  // The frame destroys itself when it is closed, so the caller must not delete it.
  return frame;
}
