#include "core/text_file.h"

#include "core/utf8_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/alloc.h"
#include "core/grow_buffer.h"
#include "core/path.h"
#include "core/position_index.h"
#include "core/progress_node.h"
#include "core/report.h"
#include "core/safe_write.h"

namespace {

constexpr uint64_t kWriteTextChunk = 4096;
// write_text_file hands its bytes to the stream in blocks of this size.
constexpr uint64_t kFileChunk = 1000;
// Block size of the line reader; even, so that 16-bit units never straddle.
constexpr uint64_t kReadBlock = 64 * 1024;

constexpr unsigned char kLf = 0x0A;
constexpr unsigned char kCr = 0x0D;

unsigned char to_byte(char16_t c) { return c < 256 ? static_cast<unsigned char>(c) : 0; }

// Writes the characters as bytes in blocks of `chunk`; false at the first
// block that does not go out whole.
bool write_chars(FILE* file, std::u16string_view text, uint64_t chunk) {
  unsigned char bytes[kWriteTextChunk];
  while (!text.empty()) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(chunk, text.size()));
    for (size_t i = 0; i < n; ++i) bytes[i] = to_byte(text[i]);
    if (std::fwrite(bytes, 1, n, file) != n) return false;
    text.remove_prefix(n);
  }
  return true;
}

}  // namespace

bool TextFile::adopt(FILE* f) noexcept {
  if (f == nullptr) return false;
  file = f;
  is_open = 1;
  size = -1;
  return true;
}

bool TextFile::open_read(const WString& path) noexcept {
  close();
  CharArray utf8;
  if (path.is_empty_text() || !path_to_utf8(path, utf8)) return false;
  // Only a regular file is read: a device never ends and a pipe blocks the
  // open itself, so the path is looked at before it is opened.
  struct stat64 st {};
  if (stat64(utf8.data, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  FILE* f = fopen64(utf8.data, "rb");
  if (f == nullptr) return false;
  if (fstat64(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    return false;
  }
  return adopt(f);
}

bool TextFile::open_write(const WString& path) noexcept {
  close();
  return adopt(open_for_writing_by_link_rule(path, false));
}

bool TextFile::open_append(const WString& path) noexcept {
  close();
  return adopt(open_for_writing_by_link_rule(path, true));
}

int TextFile::close() noexcept {
  int result = 0;
  if (is_open) {
    result = std::fclose(file);
    file = nullptr;
    is_open = 0;
    size = -1;
  }
  drop_temporary();
  return result;
}

bool TextFile::close_synced() noexcept {
  if (!is_open) return false;
  const bool synced = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  return close() == 0 && synced;
}

bool TextFile::write_text(const WString& text) noexcept {
  if (!is_open) return false;
  return write_chars(file, text.view(), kWriteTextChunk);
}

uint64_t TextFile::read_bytes(void* buffer, uint64_t n) noexcept {
  if (!is_open || n == 0) return 0;
  size_t bytes = 0;
  if (!checked_byte_size(n, 1, bytes)) return 0;
  return std::fread(buffer, 1, bytes, file);
}

bool TextFile::read8(uint8_t* buffer) noexcept { return read_bytes(buffer, 8) == 8; }

int64_t TextFile::measure_size() noexcept {
  if (!is_open) return -1;
  if (size != -1) return size;
  const int64_t position = ftello64(file);
  if (position < 0 || fseeko64(file, 0, SEEK_END) != 0) return -1;
  size = ftello64(file);
  fseeko64(file, position, SEEK_SET);
  return size;
}

bool TextFile::seek(int64_t position) noexcept {
  return is_open && fseeko64(file, position, SEEK_SET) == 0;
}

int64_t TextFile::get_position() noexcept {
  if (!is_open) return 0;
  const int64_t position = ftello64(file);
  return position < 0 ? 0 : position;
}

bool TextFile::write_raw(const void* bytes, uint64_t n) noexcept {
  if (!is_open) return false;
  size_t length = 0;
  if (!checked_byte_size(n, 1, length)) return false;
  return n == 0 || std::fwrite(bytes, 1, length, file) == length;
}

void TextFile::detect_encoding(bool& is_utf16, uint64_t& mark_length) noexcept {
  is_utf16 = false;
  mark_length = 0;
  if (!is_open) return;
  const int64_t n = measure_size();
  unsigned char head[3] = {};
  if (n > 3) {
    if (read_bytes(head, 3) == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) mark_length = 3;
    seek(0);
  }
  if (mark_length == 0) {
    if (n < 3 || n % 2 != 0) return;
    if (read_bytes(head, 2) == 2 && head[0] == 0xFF && head[1] == 0xFE) {
      is_utf16 = true;
      mark_length = 2;
    }
    seek(0);
    if (mark_length == 0) return;
  }
  seek(static_cast<int64_t>(mark_length));
}

namespace {

// Reads a file in blocks and hands every unit (1 or 2 bytes) to the line
// logic: on_char(bytes, n, unit size) for runs of ordinary units, on_lf()
// for line feeds (the unit 0x000A in 16-bit files). Stops early when a
// callback returns false.
template <class OnChar, class OnLf>
bool for_each_unit(TextFile& f, unsigned char* block, uint64_t unit, OnChar on_char, OnLf on_lf) {
  for (;;) {
    uint64_t got = f.read_bytes(block, kReadBlock);
    if (got == 0) return true;
    got -= got % unit;  // a lone last byte of a 16-bit file is no unit
    if (unit == 1) {
      // Runs between LFs go to on_char in one piece for speed.
      const unsigned char* p = block;
      const unsigned char* end = block + got;
      while (p < end) {
        const auto* lf = static_cast<const unsigned char*>(std::memchr(p, kLf, static_cast<size_t>(end - p)));
        const unsigned char* stop = lf ? lf : end;
        if (stop > p && !on_char(p, static_cast<uint64_t>(stop - p), uint64_t{1})) return false;
        if (lf == nullptr) break;
        if (!on_lf()) return false;
        p = lf + 1;
      }
    } else {
      for (uint64_t i = 0; i < got; i += 2) {
        if (utf16le_unit(block + i) == kLf) {
          if (!on_lf()) return false;
        } else if (!on_char(block + i, uint64_t{1}, uint64_t{2})) {
          return false;
        }
      }
    }
  }
}

}  // namespace

bool open_text_for_reading(TextFile& f, WString path, uint64_t& unit, uint64_t& mark) noexcept {
  unit = 1;
  mark = 0;
  const WString clean = normalize_path(path);
  path.release();
  if (clean.is_empty_text() || !f.open_read(clean)) return false;
  bool is_utf16 = false;
  f.detect_encoding(is_utf16, mark);
  unit = is_utf16 ? 2 : 1;
  return true;
}

namespace {

// read_text_lines on a file already opened by open_text_for_reading. A
// line growing past longest characters stops the read with too_long set.
bool read_open_text_lines(TextFile& f, uint64_t unit, LineEnds ends, TextLineVisitor visit, void* context,
                          uint64_t longest = UINT64_MAX, bool* too_long = nullptr) noexcept {
  unsigned char* block = alloc_array_uninit<unsigned char>(kReadBlock);
  if (block == nullptr) return false;

  // The line being collected; it grows by doubling.
  char16_t* line = nullptr;
  uint64_t used = 0, capacity = 0;
  bool short_of_memory = false;
  auto room_for = [&](uint64_t n) {
    if (capacity - used >= n) return true;
    uint64_t grown = capacity == 0 ? 256 : capacity;
    while (grown - used < n) grown *= 2;
    char16_t* bigger = alloc_array_uninit<char16_t>(grown);
    if (bigger == nullptr) return !(short_of_memory = true);
    if (used != 0) std::memcpy(bigger, line, used * sizeof(char16_t));
    free_array(line);
    line = bigger;
    capacity = grown;
    return true;
  };
  auto end_line = [&] {
    uint64_t n = used;
    if (ends == LineEnds::kLf) {
      while (n > 0 && line[n - 1] == kCr) --n;
    }
    used = 0;
    return visit(context, std::u16string_view(line, n));
  };
  const bool whole = for_each_unit(
      f, block, unit,
      [&](const unsigned char* bytes, uint64_t n, uint64_t unit_size) {
        if (n > longest - used && ends == LineEnds::kLf) {
          if (too_long != nullptr) *too_long = true;
          return false;
        }
        if (!room_for(n)) return false;
        for (uint64_t i = 0; i < n; ++i) {
          const char16_t c = unit_size == 2 ? utf16le_unit(bytes + 2 * i) : bytes[i];
          if (ends == LineEnds::kCrOrLf && c == kCr) {
            if (!end_line()) return false;
            continue;
          }
          line[used++] = c;
        }
        return true;
      },
      end_line);
  if (whole) end_line();
  free_array(line);
  free_array(block);
  return !short_of_memory;
}

}  // namespace

bool read_text_lines(WString path, LineEnds ends, TextLineVisitor visit, void* context) noexcept {
  TextFile f;
  uint64_t unit = 1, mark = 0;
  if (!open_text_for_reading(f, std::move(path), unit, mark)) return false;
  return read_open_text_lines(f, unit, ends, visit, context);
}

bool read_text_lines(ProgressNode& progress, WString path, LineEnds ends, TextLineVisitor visit,
                     void* context) noexcept {
  TextFile f;
  uint64_t unit = 1, mark = 0;
  if (!open_text_for_reading(f, std::move(path), unit, mark)) return false;
  const int64_t size = f.measure_size();
  if (progress_run_aborted(progress) || !start_progress_steps(progress, size > 0 ? static_cast<uint64_t>(size) : 1)) {
    return false;
  }
  // The bytes of a line are its characters and its LF; the CRs dropped
  // before an LF are not counted, so the figure runs a little behind.
  constexpr uint64_t kStepBytes = uint64_t{1} << 20;
  struct Counted {
    ProgressNode& progress;
    TextLineVisitor visit;
    void* context;
    uint64_t unit;
    uint64_t total;
    uint64_t bytes = 0;
    uint64_t reported = 0;
    bool aborted = false;
  } counted{progress, visit, context, unit, size > 0 ? static_cast<uint64_t>(size) : 1};
  const TextLineVisitor count = [](void* c, std::u16string_view line) noexcept {
    Counted& k = *static_cast<Counted*>(c);
    k.bytes += (line.size() + 1) * k.unit;
    if (k.bytes - k.reported >= kStepBytes) {
      k.reported = k.bytes;
      if (progress_run_aborted(k.progress)) return !(k.aborted = true);
      set_progress_step(k.progress, std::min(k.bytes, k.total));
    }
    return k.visit(k.context, line);
  };
  const bool read = read_open_text_lines(f, unit, ends, count, &counted);
  return read && !counted.aborted && !progress_run_aborted(progress);
}

bool read_text_file_lines(WStringArray& lines, WString path) noexcept {
  return read_text_file_lines(lines, std::move(path), TextDecoding::kOneCharPerByte);
}

bool read_text_file_lines(WStringArray& lines, WString path, TextDecoding decoding) noexcept {
  lines.release();
  TextFile f;
  uint64_t unit = 1, mark = 0;
  if (!open_text_for_reading(f, std::move(path), unit, mark)) return false;

  unsigned char* block = alloc_array_uninit<unsigned char>(kReadBlock);
  if (block == nullptr) return false;

  // First pass: the number of lines and the longest line, so that the
  // second pass stores every line without growing anything.
  uint64_t line_feeds = 0, run = 0, longest = 0;
  for_each_unit(
      f, block, unit,
      [&](const unsigned char*, uint64_t n, uint64_t) {
        run += n;
        return true;
      },
      [&] {
        ++line_feeds;
        longest = std::max(longest, run);
        run = 0;
        return true;
      });
  longest = std::max(longest, run);

  char16_t* line = alloc_array_uninit<char16_t>(longest + 1);
  bool ok = line != nullptr && lines.resize(line_feeds + 1) && f.seek(static_cast<int64_t>(mark));
  uint64_t used = 0, stored = 0;
  // Stores the collected characters less their trailing CRs.
  auto store = [&] {
    while (used > 0 && line[used - 1] == kCr) --used;
    if (stored == lines.count) return false;  // the file grew between the passes
    WString& out = lines.data[stored++];
    out = wstring_from_utf16(std::u16string_view(line, used));
    const bool stored_ok = used == 0 || out.has_data();
    used = 0;
    return stored_ok;
  };
  if (ok) {
    ok = for_each_unit(
        f, block, unit,
        [&](const unsigned char* bytes, uint64_t n, uint64_t unit_size) {
          if (n > longest - used) return false;  // the file changed between the passes
          for (uint64_t i = 0; i < n; ++i) line[used + i] = unit_size == 2 ? utf16le_unit(bytes + 2 * i) : bytes[i];
          used += n;
          return true;
        },
        store);
    ok = ok && store();
  }
  free_array(line);
  free_array(block);
  // LF is never part of a longer UTF-8 sequence: the file is valid UTF-8
  // exactly when each of its lines is.
  if (ok && decoding == TextDecoding::kCommandFile && unit == 1) ok = decode_command_file_text(lines.data, stored, mark != 0);
  if (!ok) lines.release();
  return ok;
}

bool read_text_file_lines_until(WStringArray& lines, WString path, TextDecoding decoding, TextLineVisitor is_last,
                                void* context) noexcept {
  bool too_long = false;
  return read_text_file_lines_until(lines, std::move(path), decoding, is_last, context, UINT64_MAX, too_long);
}

bool read_text_file_lines_until(WStringArray& lines, WString path, TextDecoding decoding, TextLineVisitor is_last,
                                void* context, uint64_t longest, bool& too_long) noexcept {
  too_long = false;
  lines.release();
  TextFile f;
  uint64_t unit = 1, mark = 0;
  if (!open_text_for_reading(f, std::move(path), unit, mark)) return false;
  struct Collect {
    WStringArray& lines;
    TextLineVisitor is_last;
    void* context;
    bool stored = true;
  } collect{lines, is_last, context};
  const TextLineVisitor keep = [](void* c, std::u16string_view line) noexcept {
    Collect& k = *static_cast<Collect*>(c);
    WString text = wstring_from_utf16(line);
    if ((!line.empty() && !text.has_data()) || !k.lines.append(std::move(text))) return k.stored = false;
    return !k.is_last(k.context, line);
  };
  bool ok = read_open_text_lines(f, unit, LineEnds::kLf, keep, &collect, longest, &too_long) && collect.stored &&
            !too_long;
  if (ok && decoding == TextDecoding::kCommandFile && unit == 1) {
    ok = decode_command_file_text(lines.data, lines.count, mark != 0);
  }
  if (!ok) lines.release();
  return ok;
}

bool write_text_file(WString text, WString path) noexcept {
  // The replacing writer makes the missing folders, once it knows the links on the way may be followed.
  return write_file_replacing(path, [&](TextFile& f) { return write_chars(f.file, text.view(), kFileChunk); });
}

namespace {

// Writes the mark and the 16-bit units little-endian, kFileChunk bytes at a
// time; false at the first block that does not go out whole.
bool write_utf16_units(FILE* file, std::u16string_view text) {
  unsigned char bytes[kFileChunk];
  size_t n = 0;
  bytes[n++] = 0xFF;
  bytes[n++] = 0xFE;
  for (const char16_t c : text) {
    if (n + 2 > kFileChunk) {
      if (std::fwrite(bytes, 1, n, file) != n) return false;
      n = 0;
    }
    bytes[n++] = static_cast<unsigned char>(c & 0xFF);
    bytes[n++] = static_cast<unsigned char>(c >> 8);
  }
  return n == 0 || std::fwrite(bytes, 1, n, file) == n;
}

}  // namespace

bool write_utf16_text_file(WString text, WString path) noexcept {
  return write_file_replacing(path, [&](TextFile& f) { return write_utf16_units(f.file, text.view()); });
}

bool write_utf8_text_file(WString text, WString path) noexcept {
  // The UTF-8 encoder of paths serves: it refuses NUL characters, which no
  // text document can hold either.
  CharArray bytes;
  if (!path_to_utf8(text, bytes)) return false;
  const size_t n = static_cast<size_t>(bytes.count - 1);
  return write_file_replacing(path, [&](TextFile& f) { return n == 0 || std::fwrite(bytes.data, 1, n, f.file) == n; });
}
