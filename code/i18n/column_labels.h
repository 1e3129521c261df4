#pragma once
// Quadrupole column labels in the current language: the lookup the
// desktop program hands to the quadrupole column operations of the ERT
// library (ert/editing/quadrupole_columns.h, ColumnLabelLookup).
#include "core/wstring.h"

// The current-language text of an English quadrupole column label; a text
// that is no column label comes back unchanged.
WString translated_column_label(const char16_t* english) noexcept;
