#pragma once
// Quadrupole column labels in the current language: the lookup the
// desktop program hands to the quadrupole column operations of the ERT
// library (ert/editing/quadrupole_columns.h, ColumnLabelLookup).
#include <cstdint>

#include "core/wstring.h"

// The current-language label of quadrupole column c (the library's column
// order, 0 .. 33: column_of(QuadQuantity)); empty past the last column.
WString column_label(uint32_t column) noexcept;

// The current-language text of an English quadrupole column label; a text
// that is no column label comes back unchanged.
WString translated_column_label(const char16_t* english) noexcept;
