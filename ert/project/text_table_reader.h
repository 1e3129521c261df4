#pragma once
// Reading a text file into a matrix of word cells.
#include "core/matrix.h"
#include "core/wstring.h"

// Every non-empty line of the file as one row of white-space separated
// cells; every row must have the first row's cell count. A UTF-8 or UTF-16
// little-endian byte-order mark is skipped; of each character only its
// first byte is kept. false when the file does not open, a row's count
// differs or memory runs out (cells then hold what was read). A file
// without a non-empty line gives true and an empty matrix. Prints nothing.
bool read_text_table(WStringMatrix& cells, const WString& path) noexcept;
