#pragma once
// TextFile: the one file wrapper of the library. Files are byte files: a
// character below 256 is written as that byte and any other character as
// the byte 0; a byte b is read as the character b. Streams are opened in
// binary mode, so CR and LF are exactly the bytes written. Sizes and
// positions are 64-bit, also in the 32-bit build.
//
// A record belongs to one thread. The destructor closes an open stream.
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/dyn_array.h"
#include "core/path.h"
#include "core/wstring.h"

struct ProgressNode;

// The character of a 16-bit little-endian unit.
inline char16_t utf16le_unit(const unsigned char* bytes) noexcept {
  return static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
}

struct TextFile {
  uint8_t is_open = 0;
  FILE* file = nullptr;
  int64_t size = -1;  // length in bytes, measured once on demand; -1: not measured
  WString temporary;   // open_replacing: the file written; empty otherwise
  WString target;      // open_replacing: the path it replaces on commit()
  uint64_t temporary_device = 0;  // open_replacing: the temporary file's identity,
  uint64_t temporary_inode = 0;   // so that only this writer's file is renamed
  int folder = -1;  // open_replacing: the temporary's folder, held from the open to the rename

  TextFile() noexcept = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile() { close(); }

  // Closes any open stream, then opens path (used exactly as passed) for
  // reading. false for an empty path, a missing file or anything that is
  // not a regular file (a folder, a device, a pipe).
  bool open_read(const WString& path) noexcept;
  // Closes any open stream, creates the missing folders of path, then
  // creates or truncates the file. false for a folder, a pipe or a socket
  // (a pipe would block the open until someone reads); a device is opened.
  // false, before any folder is made and without a report, for a path
  // whose links links_allow_writing refuses. The rule holds on what is
  // opened (safe_write.h): a link swapped in on the way while the folders
  // are made or the file is opened is judged as it is met.
  bool open_write(const WString& path) noexcept;
  // The same, but appends to an existing file.
  bool open_append(const WString& path) noexcept;
  // Opens for writing a temporary file beside path that commit() puts in
  // path's place, so that a write failing partway (a full disk) leaves an
  // existing file at path as it was. The temporary is created exclusively,
  // with the permission bits of the file it replaces (less the umask, never
  // set ids; a new file's usual ones when there is none): path + ".~tmp",
  // or path + ".~" + 16 hex digits + ".tmp" while another writer holds that
  // name; a folder in the way of path + ".~tmp" is a failure. When a tagged
  // name would pass the longest file name (NAME_MAX bytes), path's name is
  // replaced in both by its beginning + "~" + 16 hex digits of a hash of
  // the whole name. This target's own such temporaries older than a day
  // (crash leftovers) are removed first; no other file is: the marker
  // ".~" tells them from a user's file named like a temporary
  // ("p.data.tmp", or the names of earlier versions, which stay). A device at
  // path is opened and written directly; a pipe, a socket or a folder at
  // path is refused. A link at path stays a link: the file it leads to is
  // replaced, but a link in a sticky folder writable by all is followed
  // only when made by this process's user or the folder's owner (the
  // kernel's rule for such folders, links_allow_writing: at the name or as
  // a folder of the path); another is refused with an error report. The
  // temporary lives in the folder held open from the walk to the rename,
  // so neither its making nor the rename goes by a name that a link
  // swapped in meanwhile could lead elsewhere.
  bool open_replacing(const WString& path) noexcept;
  // The same with another ending than ".tmp" (with its dot; a writer whose
  // staging name others know, or a toolkit writer that adds an extension of
  // its own): path + ".~" + the ending without its dot, else path + ".~" +
  // 16 hex digits + ending.
  bool open_replacing(const WString& path, const char* ending) noexcept;
  // The same, the name shortened so that an ending of longest_ending bytes
  // fits in its place (for names made from the temporary's).
  bool open_replacing(const WString& path, const char* ending, size_t longest_ending) noexcept;
  // Finishes a file opened with open_replacing: every byte reaches the disk,
  // then the temporary file takes the target's name in one step, only if its
  // name still leads to this writer's file; it takes the permissions of the
  // file it replaces (without set-id bits). true only when all of it
  // succeeded; on failure the temporary file is removed. Of two writers of
  // one path the last to commit wins, and each result is true to what it
  // did. For any other stream the same as close() == 0.
  bool commit() noexcept;
  // commit() for several files that belong together: every file's bytes
  // reach the disk before the first takes its name, then the names are
  // taken back to back. true only when all succeeded; none takes its name
  // when a file could not be made whole, and every temporary not put in
  // place is removed.
  static bool commit_all(TextFile* files, size_t count) noexcept;
  // The temporary's name for a writer that opens it by name: reached
  // through the folder held open (the system's folder of open files), else
  // the temporary's path.
  WString writer_name() const noexcept;
  // Closes the stream and returns the close result (0 when everything
  // reached the file, EOF when a buffered write failed); 0 when not open.
  // A replacing file closed without commit() is removed: the target stays.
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
  bool adopt(FILE* f) noexcept;
  bool temporary_is_own(const WString& temp) const noexcept;
  // Removes this writer's temporary when it is still there and lets its folder go.
  void drop_temporary() noexcept;
};

// Whether a write at path follows only links that the kernel's rule for
// folders that are sticky and writable by all would follow: there a link
// is followed only when this process's user or the folder's owner made it.
// Every link on the way counts, at the name and as a folder of the path.
// Every writer asks it before it makes a folder or opens a file, and the
// walk of what is opened holds to it again (safe_write.h).
bool links_allow_writing(const WString& path) noexcept;
// true, with the error "Error: Not following a link another user made in a
// shared folder: " and the path reported, when links_allow_writing refuses.
bool refuse_link_of_another_user(const WString& path) noexcept;

// Opens a text file for reading: path (consumed) is cleaned with
// normalize_path, a byte-order mark is probed and skipped. unit is the size
// of one character in bytes (2 after a UTF-16 little-endian mark, else 1),
// mark the mark's length. false when the file does not open.
bool open_text_for_reading(TextFile& f, WString path, uint64_t& unit, uint64_t& mark) noexcept;

// What ends a line for read_text_lines. kLf: LF, the CRs just before it are
// dropped and CRs inside a line stay. kCrOrLf: every CR and every LF (so CR LF
// also gives an empty line between), as the table files of old Mac editors
// need.
enum class LineEnds : uint8_t { kLf, kCrOrLf };

// Hands every line of the file to visit(context, line), in order, without
// holding more than one line: the path is cleaned (normalize_path); a
// byte-order mark is skipped (after the UTF-16 little-endian mark every
// 16-bit unit is one character, all 16 bits of it); the text after the last
// line end is always a line, possibly empty. visit returns false to stop
// reading early. false when the file does not open or memory runs out;
// path is consumed.
using TextLineVisitor = bool (*)(void* context, std::u16string_view line) noexcept;
bool read_text_lines(WString path, LineEnds ends, TextLineVisitor visit, void* context) noexcept;

// The visitor that calls a V (any callable bool(std::u16string_view) that
// does not throw) passed as the context.
template <class V>
constexpr TextLineVisitor text_line_visitor() noexcept {
  return [](void* context, std::u16string_view line) noexcept -> bool { return (*static_cast<V*>(context))(line); };
}

// The same with any callable bool(std::u16string_view) that does not throw.
template <class Visit>
bool for_each_text_line(WString path, LineEnds ends, Visit&& visit) noexcept {
  return read_text_lines(std::move(path), ends, text_line_visitor<std::remove_reference_t<Visit>>(), &visit);
}

// read_text_lines that reports into progress: its steps become the file's
// bytes and advance as lines are handed on. The read stops when progress is
// aborted (progress_run_aborted), and the result is then false; a visit
// that returns false still ends the read with true.
bool read_text_lines(ProgressNode& progress, WString path, LineEnds ends, TextLineVisitor visit,
                     void* context) noexcept;

// The same with any callable bool(std::u16string_view) that does not throw.
template <class Visit>
bool for_each_text_line(ProgressNode& progress, WString path, LineEnds ends, Visit&& visit) noexcept {
  return read_text_lines(progress, std::move(path), ends, text_line_visitor<std::remove_reference_t<Visit>>(), &visit);
}

// Every line of the file: the path is cleaned (normalize_path); a byte-order
// mark is skipped (a file with the UTF-16 little-endian mark gives one
// character per 16-bit unit, all 16 bits of it); LF ends a line and the CRs before it are dropped (CRs inside a line
// stay); the text after the last LF is always a line, possibly empty, so an
// empty file gives one empty line. false for a missing file or when memory
// runs out (lines then empty). path is consumed.
bool read_text_file_lines(WStringArray& lines, WString path) noexcept;

// How a reader turns the bytes of a file without a UTF-16 mark into text.
enum class TextDecoding {
  kOneCharPerByte,  // data files: every byte one character
  kCommandFile,     // scripts and parameter files: decode_command_file_text
};
// read_text_file_lines with the given decoding.
bool read_text_file_lines(WStringArray& lines, WString path, TextDecoding decoding) noexcept;

// read_text_file_lines that reads no further than it must: is_last(context,
// line) sees every line as it is read (before decoding; a line's words are
// the same either way) and, when it returns true, that line is the last one
// kept and the rest of the file is never read. The decoding then applies to
// the lines kept.
bool read_text_file_lines_until(WStringArray& lines, WString path, TextDecoding decoding, TextLineVisitor is_last,
                                void* context) noexcept;

// The same, reading no line longer than longest characters (its CRs
// counted): the read stops at such a line with too_long set and false,
// having held no more than longest characters of it, whatever its length.
bool read_text_file_lines_until(WStringArray& lines, WString path, TextDecoding decoding, TextLineVisitor is_last,
                                void* context, uint64_t longest, bool& too_long) noexcept;

// The same with any callable bool(std::u16string_view) that does not throw.
template <class IsLast>
bool read_text_file_lines_until(WStringArray& lines, WString path, TextDecoding decoding, IsLast&& is_last,
                                uint64_t longest = UINT64_MAX) noexcept {
  bool too_long = false;
  return read_text_file_lines_until(lines, std::move(path), decoding, is_last, longest, too_long);
}
template <class IsLast>
bool read_text_file_lines_until(WStringArray& lines, WString path, TextDecoding decoding, IsLast&& is_last,
                                uint64_t longest, bool& too_long) noexcept {
  using V = std::remove_reference_t<IsLast>;
  return read_text_file_lines_until(lines, std::move(path), decoding, text_line_visitor<V>(), &is_last, longest,
                                    too_long);
}

// The text as the whole content of the file (one byte per character),
// written in blocks of 1000 bytes after creating the missing folders, through
// a temporary file that replaces path only when whole. true only when every
// write and the close succeeded: a full disk is a failure and leaves an
// existing file at path as it was. text and path are consumed; path is used
// as passed.
bool write_text_file(WString text, WString path) noexcept;

// Writes a file that replaces path only when whole: write(TextFile&) fills
// the temporary file of open_replacing (missing folders created); when it
// returns true and every byte reached the disk, the temporary file takes
// path's name in one step. Otherwise the temporary file is removed and an
// existing file at path stays as it was.
template <class Write>
bool write_file_replacing(const WString& path, Write&& write) noexcept {
  TextFile f;
  if (!f.open_replacing(path)) return false;
  if (!write(f)) return false;  // the destructor removes the temporary file
  return f.commit();
}

// The same for a writer that opens its file by name (a toolkit's image
// writer): write(name) writes the whole file under name, the temporary of
// open_replacing as writer_name gives it (path itself when path is a
// device), and returns whether
// it did. As with such a writer alone, a missing folder is a failure.
template <class Write>
bool write_file_replacing_by_name(const WString& path, Write&& write) noexcept {
  const WString folder = file_folder(path);
  if (!folder.is_empty_text() && !path_exists(folder)) return false;
  TextFile f;
  if (!f.open_replacing(path)) return false;
  if (!write(f.temporary.is_empty_text() ? copy_wstring(path) : f.writer_name())) return false;
  return f.commit();
}

// The same for a writer that names its files itself from a prefix (a
// toolkit's scene exporter): write(context, prefix) writes prefix + the
// extension (with its dot) for each of the count extensions (at most 4),
// and may put prefix, or its file name, into them. It is given a staging
// prefix of this writer's own beside path, path + extensions[0] + ".~tmp"
// or path + extensions[0] + ".~" + 16 hex digits + ".tmp" (shortened as
// open_replacing's), whose first file is a temporary of open_replacing,
// reached through that temporary's folder held open (writer_name).
// Every staged file is there before write, empty, with its target's
// permission bits and the owner's read and write, so that a writer that
// opens it again keeps them. Each file is then copied through the replacing
// writer to path + its extension, the staging prefix and file name in its
// bytes turned back into path's; all are on the disk before the first
// takes its name (the names are then taken one after another: a crash between two of them
// leaves the new first file beside the old others), and the staged files
// are removed (those of a crash of this path once a day old, as
// open_replacing's). false when write returns false or leaves a file
// empty; a missing folder is a failure.
using PrefixWriter = bool (*)(void* context, const WString& prefix) noexcept;
bool write_files_replacing_by_prefix(const WString& path, const char* const* extensions, size_t count,
                                     PrefixWriter write, void* context) noexcept;

// The same with any callable bool(const WString& prefix) that does not throw.
template <class Write>
bool write_files_replacing_by_prefix(const WString& path, std::initializer_list<const char*> extensions,
                                     Write&& write) noexcept {
  using W = std::remove_reference_t<Write>;
  return write_files_replacing_by_prefix(
      path, extensions.begin(), extensions.size(),
      [](void* c, const WString& prefix) noexcept -> bool { return (*static_cast<W*>(c))(prefix); },
      const_cast<std::remove_const_t<W>*>(&write));
}

// The text as UTF-16 little-endian units after the mark FF FE, written in
// blocks of 1000 bytes to a temporary file beside path (open_replacing,
// missing folders created) that then replaces path. A failed write leaves an
// existing file at path as it was and removes the temporary file. text and
// path are consumed; path is used as passed.
bool write_utf16_text_file(WString text, WString path) noexcept;

// The same for a UTF-8 document without a mark (characters beyond U+007F
// encoded, surrogate pairs joined); false for a text holding a NUL.
bool write_utf8_text_file(WString text, WString path) noexcept;
