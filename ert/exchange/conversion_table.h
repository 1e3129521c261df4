#pragma once
// Electrode conversion tables: where each electrode of an instrument file
// really stands. Three file forms are read into one table of 7 columns
// (ID, x0, y0, z0 initial position, x1, y1, z1 destination position):
//   tabular     rows "ID x y z" (destination = initial), optionally followed
//               by an acquisition sequence "q A B M N" and rows of 2 numbers;
//   7 columns   "ID x0 y0 z0 x1 y1 z1";
//   8 columns   "cable ID x0 y0 z0 x1 y1 z1" (IDs unique within a cable).
// A negative ID names a remote electrode (-k: the k-th one).
#include <cstdint>

#include "core/matrix.h"
#include "core/progress_node.h"
#include "core/wstring.h"

// Reads and checks a conversion table. sequence: the tabular form's
// sequence rows (5 columns), else empty; cable_names and row_ids only in the
// 8-column form. false with message holding the reason (prints nothing
// itself, except the tabular reader's line for a file that does not open).
bool read_conversion_table(ProgressNode& progress, const WString& path, Matrix& table, WStringArray& cable_names,
                           Int64Array& row_ids, Int64Matrix& sequence, WString& message) noexcept;
