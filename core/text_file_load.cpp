/*
 * Compares two files byte by byte and loads a whole text file into one string, both through
 * TextFile and in blocks of a fixed size. The two loaders share load_whole_file, which checks the
 * length against the caller's bound before it reads and hands back the unit size and mark length.
 * The parameter-file loader uses those two to decide whether the text still needs decoding.
 */
#include "core/text_file_load.h"

#include <cstring>

#include "core/alloc.h"
#include "core/message_table.h"
#include "core/path.h"
#include "core/report.h"
#include "core/text_file.h"
#include "core/utf8_text.h"

namespace {

// Compared and decoded in blocks of this many bytes (even, so that 16-bit
// units never straddle two blocks).
constexpr uint64_t kBlockBytes = 64 * 1024;

// The reason after the load error's file name; the figure is kMaxJsonFileBytes.
constexpr std::u16string_view kTooLargeReason = u" (too large: more than 16 MB)";
// Ties the figure spelled out in the reason to the limit, so that changing one without the other
// does not compile.
static_assert(kMaxJsonFileBytes == uint64_t{16} << 20);

}  // namespace

bool files_equal(const WString& path_a, const WString& path_b) noexcept {
  if (path_a.equals(path_b)) return true;
  TextFile a;
  TextFile b;
  if (!a.open_read(path_a) || !b.open_read(path_b)) return false;
  const int64_t size = a.measure_size();
  // Unequal lengths settle the answer without reading, and an unmeasurable file (-1) equals
  // nothing.
  if (size < 0 || size != b.measure_size()) return false;
  unsigned char* block_a = alloc_array_uninit<unsigned char>(kBlockBytes);
  unsigned char* block_b = alloc_array_uninit<unsigned char>(kBlockBytes);
  bool same = block_a != nullptr && block_b != nullptr;
  for (int64_t left = size; same && left > 0;) {
    const uint64_t want = static_cast<uint64_t>(left) < kBlockBytes ? static_cast<uint64_t>(left) : kBlockBytes;
    // A short read counts as a difference. 150000 bytes are compared as 65536, 65536 and 18928.
    same = a.read_bytes(block_a, want) == want && b.read_bytes(block_b, want) == want &&
           std::memcmp(block_a, block_b, static_cast<size_t>(want)) == 0;
    left -= static_cast<int64_t>(want);
  }
  free_array(block_a);
  free_array(block_b);
  return same;
}

namespace {

void report_too_large(const WString& path) noexcept {
  WString named = concat_wstring(copy_wstring(message_table().error_load_file), normalize_path(path));
  report_error(concat_wstring(std::move(named), wstring_from_utf16(kTooLargeReason)));
}

bool load_whole_file(WString& text, WString path, uint64_t max_bytes, uint64_t& unit, uint64_t& mark) noexcept {
  text.release();
  TextFile f;
  // Opening consumes path, so the name for the error report is kept here.
  const WString named = copy_wstring(path);
  if (!open_text_for_reading(f, std::move(path), unit, mark)) return false;
  const int64_t size = f.measure_size();
  if (size < 0) return false;
  if (static_cast<uint64_t>(size) > max_bytes) {
    report_too_large(named);
    return false;
  }
  // A 10-byte UTF-16 file gives (10 - 2) / 2 = 4 characters.
  const uint64_t chars = (static_cast<uint64_t>(size) - mark) / unit;
  if (chars == UINT64_MAX || !text.allocate(chars + 1)) return false;
  // Characters that a shrinking file no longer holds stay blanks.
  for (uint64_t i = 0; i < chars; ++i) text.data[i] = u' ';
  text.data[chars] = u'\0';

  unsigned char* block = alloc_array_uninit<unsigned char>(kBlockBytes);
  if (block == nullptr) {
    text.release();
    return false;
  }
  for (uint64_t done = 0; done < chars;) {
    const uint64_t want = (chars - done) * unit < kBlockBytes ? (chars - done) * unit : kBlockBytes;
    const uint64_t got = f.read_bytes(block, want) / unit;
    for (uint64_t i = 0; i < got; ++i) {
      text.data[done + i] = unit == 2 ? utf16le_unit(block + 2 * i) : block[i];
    }
    done += got;
    // A short read ends the loop, which would otherwise spin once nothing more arrives.
    if (got * unit < want) break;
  }
  free_array(block);
  return true;
}

}  // namespace

bool load_json_file(WString& text, WString path) noexcept {
  uint64_t unit = 1, mark = 0;
  return load_whole_file(text, std::move(path), kMaxJsonFileBytes, unit, mark);
}

bool load_command_json_file(WString& text, WString path) noexcept {
  uint64_t unit = 1, mark = 0;
  if (!load_whole_file(text, std::move(path), UINT64_MAX, unit, mark)) return false;
  // Only one-byte units need decoding; UTF-16 units already are characters. A failed decoding must
  // leave text empty.
  if (unit == 1 && !decode_command_file_text(&text, 1, mark != 0)) {
    text.release();
    return false;
  }
  return true;
}
