#pragma once
// What an on/off table cell shows: a tick for a true token, a cross for a
// false one, nothing else for a text without one. The first character that
// is one of T, F, t, f, 1, 0 decides ("true" ticks, "0" crosses).
#include "core/wstring.h"

enum class BoolCellMark { none, tick, cross };

BoolCellMark bool_cell_mark(WString text) noexcept;
