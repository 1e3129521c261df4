#pragma once
// The tabular import frame without the toolkit: the column roles X, Y and V
// (at most one role per column) and the chart of the V column (one point per
// row whose V cell reads as a number, numbered from 1) with the cross-hair
// through the marked row's point.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

enum class TamrekRole { kX, kY, kV };

struct TamrekRoles {
  int64_t x = -1;  // column index; -1 = not assigned
  int64_t y = -1;
  int64_t v = -1;
};

// Makes column the role's column and clears the other roles that pointed at
// it; false (nothing changed, nothing to redraw) when it already was.
bool tamrek_assign_role(TamrekRoles& roles, TamrekRole role, int64_t column) noexcept;
// "X", "Y" or "V" for a role's column, else the empty text.
WString tamrek_column_label(const TamrekRoles& roles, int64_t column) noexcept;

// A V cell as a chart value: the finite number the text starts with
// (leading blanks skipped, text after it ignored).
bool tamrek_cell_value(const WString& text, double& value) noexcept;

struct TamrekChart {
  DoubleArray ids;     // 1, 2, ... one per row with a number
  DoubleArray values;
  // Axis ranges; all 0 without points.
  double id_min = 0, id_max = 0, value_min = 0, value_max = 0;
  // Six cross-hair points through the marked row's point ((0, 0) when that
  // row has no number); empty without points.
  DoubleArray cross_ids;
  DoubleArray cross_values;
};

// The chart of the V column of cells (rows x columns, column by column);
// no points without a V column.
TamrekChart tamrek_chart(const WStringMatrix& cells, const TamrekRoles& roles, uint64_t marked_row) noexcept;
