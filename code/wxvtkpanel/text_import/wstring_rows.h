#pragma once
// WStringRows: a table of texts, one WStringArray of cells per row; rows may
// differ in length. Toolkit-free. The DynArray operations apply: resize(n)
// gives n empty rows (same count keeps them), prefix(n) copies rows 0..n,
// assign copies a whole table, release empties it.
#include "core/wstring.h"

using WStringRows = WStringArrayArray;
