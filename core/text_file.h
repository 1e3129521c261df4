#pragma once
// TextFile: the one file wrapper of the library. Files are byte files: a
// character below 256 is written as that byte and any other character as
// the byte 0; a byte b is read as the character b. Streams are opened in
// binary mode, so CR and LF are exactly the bytes written. Sizes and
// positions are 64-bit, also in the 32-bit build.
//
// A record belongs to one thread. The destructor closes an open stream.
#include <cstdint>
#include <cstdio>

#include "core/dyn_array.h"
#include "core/path.h"
#include "core/wstring.h"

// The character of a 16-bit little-endian unit.
inline char16_t utf16le_unit(const unsigned char* bytes) noexcept {
  return static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
}

struct TextFile {
  uint8_t is_open = 0;
  FILE* file = nullptr;
  int64_t size = -1;  // length in bytes, measured once on demand; -1: not measured

  TextFile() noexcept = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile() { close(); }

  // Closes any open stream, then opens path (used exactly as passed) for
  // reading. false for an empty path, a missing file or a folder.
  bool open_read(const WString& path) noexcept;
  // Closes any open stream, creates the missing folders of path, then
  // creates or truncates the file.
  bool open_write(const WString& path) noexcept;
  // The same, but appends to an existing file.
  bool open_append(const WString& path) noexcept;
  // Closes the stream and returns the close result (0 when everything
  // reached the file, EOF when a buffered write failed); 0 when not open.
  int close() noexcept;
  // Flushes, makes the bytes reach the disk and closes; true only when all
  // three succeeded (false when not open).
  bool close_synced() noexcept;

  // Writes the text one byte per character; true when every byte was
  // written; false when not open. A short write (full disk) is false.
  bool write_text(const WString& text) noexcept;
  // Reads up to n bytes; returns how many arrived (0 when not open).
  uint64_t read_bytes(void* buffer, uint64_t n) noexcept;
  // Reads 8 bytes; true when all 8 arrived.
  bool read8(uint8_t* buffer) noexcept;
  // The next line: LF ends it, every CR is dropped. After the end of the
  // file, true when the line is not empty (a last line without LF is
  // returned once), false otherwise.
  bool read_line(WString& line) noexcept;

  // Probes for a byte-order mark and leaves the stream just after it (at
  // byte 0 when there is none). UTF-8 (EF BB BF) counts only in files of
  // more than 3 bytes; UTF-16 little-endian (FF FE) only in files of even
  // size of at least 4 bytes. A big-endian mark is not recognised.
  void detect_encoding(bool& is_utf16, uint64_t& mark_length) noexcept;

  // The length of the open file in bytes (measured once and kept in size);
  // -1 when closed or not measurable. The position is kept.
  int64_t measure_size() noexcept;
  // Moves to byte position from the start; false when closed or on error.
  bool seek(int64_t position) noexcept;
  // The current byte position; 0 when closed.
  int64_t get_position() noexcept;
  // Writes n raw bytes; true only when the file is open and all arrived.
  bool write_raw(const void* bytes, uint64_t n) noexcept;

 private:
  bool open_mode(const WString& path, const char* mode) noexcept;
};

// Opens a text file for reading: path (consumed) is cleaned with
// normalize_path, a byte-order mark is probed and skipped. unit is the size
// of one character in bytes (2 after a UTF-16 little-endian mark, else 1),
// mark the mark's length. false when the file does not open.
bool open_text_for_reading(TextFile& f, WString path, uint64_t& unit, uint64_t& mark) noexcept;

// Every line of the file: the path is cleaned (normalize_path); a byte-order
// mark is skipped (a file with the UTF-16 little-endian mark gives one
// character per 16-bit unit, all 16 bits of it); LF ends a line and the CRs before it are dropped (CRs inside a line
// stay); the text after the last LF is always a line, possibly empty, so an
// empty file gives one empty line. false for a missing file or when memory
// runs out (lines then empty). path is consumed.
bool read_text_file_lines(WStringArray& lines, WString path) noexcept;

// The text as the whole content of the file (one byte per character),
// written in blocks of 1000 bytes after creating the missing folders. true
// only when every write and the close succeeded: a full disk is a failure.
// text and path are consumed; path is used as passed.
bool write_text_file(WString text, WString path) noexcept;

// Writes a file that replaces path only when whole: write(TextFile&) fills
// the temporary file path + ".tmp" (missing folders created); when it
// returns true and every byte reached the disk, the temporary file takes
// path's name in one step. Otherwise the temporary file is removed and an
// existing file at path stays as it was.
template <class Write>
bool write_file_replacing(const WString& path, Write&& write) noexcept {
  if (path.is_empty_text()) return false;
  const WString temporary = concat_wstring(copy_wstring(path), wstring_from_narrow(".tmp"));
  TextFile f;
  if (!f.open_write(temporary)) return false;
  bool ok = write(f);
  ok = f.close_synced() && ok;
  ok = ok && rename_file(temporary, path);
  if (!ok) remove_file(temporary);
  return ok;
}

// The text as UTF-16 little-endian units after the mark FF FE, written in
// blocks of 1000 bytes to a temporary file beside path (path + ".tmp",
// missing folders created) that then replaces path. A failed write leaves an
// existing file at path as it was and removes the temporary file. text and
// path are consumed; path is used as passed.
bool write_utf16_text_file(WString text, WString path) noexcept;

// The same for a UTF-8 document without a mark (characters beyond U+007F
// encoded, surrogate pairs joined); false for a text holding a NUL.
bool write_utf8_text_file(WString text, WString path) noexcept;
