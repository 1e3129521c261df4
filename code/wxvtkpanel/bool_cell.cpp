/*
 * Maps a cell's parsed on/off token to the mark it shows.
 */
#include "code/wxvtkpanel/bool_cell.h"

BoolCellMark bool_cell_mark(WString text) noexcept {
  uint8_t on = 0;
  if (!parse_bool_token(std::move(text), on)) return BoolCellMark::none;
  return on ? BoolCellMark::tick : BoolCellMark::cross;
}
