#pragma once
// Whole-file operations on top of TextFile: byte comparison of two files and
// loading a whole text file (settings, scene and node documents) into one
// WString before it is parsed as JSON.
#include <cstdint>

#include "core/wstring.h"

// Settings and scene documents are small; a larger file is refused unread
// so that one received from someone else cannot hold up the program.
inline constexpr uint64_t kMaxJsonFileBytes = uint64_t{16} << 20;

// true when the two files hold the same bytes (two empty files included).
// Equal path texts are equal files without opening anything (a missing file
// equals itself); a file that does not open equals nothing else.
bool files_equal(const WString& path_a, const WString& path_b) noexcept;

// The whole file at path (consumed; cleaned with normalize_path) as one text.
// A UTF-8 byte-order mark is skipped and the bytes after it are characters
// one by one (as are the bytes of a file without a mark); after a UTF-16
// little-endian mark every 16-bit unit is one character, so texts beyond
// Latin-1 survive a save and a load (the mark counts only in files of even
// size). false, with text empty, when the file does not open or memory
// runs out; an empty file gives the empty text and true. A file of more
// than kMaxJsonFileBytes is not read: false, and the load error naming the
// file and its reason is reported.
bool load_json_file(WString& text, WString path) noexcept;
// The same for a parameter file of the solver, without a size bound: a
// file without a UTF-16 mark is decoded as decode_command_file_text says.
bool load_command_json_file(WString& text, WString path) noexcept;
