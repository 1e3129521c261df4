/*
 * Lists an archive's entry names by reading its central directory through ZipBytes. The reader
 * finds the end record, takes the directory's place and entry count from it, then steps from
 * header to header. The overload for a path opens the file, wraps it in FileBytes and hands it to
 * the same reader.
 */
#include "code/app/zip_directory.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/path.h"

namespace {

uint32_t le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t le32(const unsigned char* p) {
  // The top byte is widened first because shifting a value of 128 or more by 24 would overflow
  // int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint64_t kEndRecordBytes = 22;
constexpr uint64_t kMaxCommentBytes = 65535;
constexpr uint64_t kEntryHeaderBytes = 46;

// Borrows the open file and leaves closing it to the caller. When the length cannot be found, size
// stays 0, which the reader refuses.
class FileBytes : public ZipBytes {
 public:
  explicit FileBytes(FILE* f) : f_(f) {
    if (std::fseek(f_, 0, SEEK_END) == 0) {
      const long end = std::ftell(f_);
      if (end > 0) size_ = static_cast<uint64_t>(end);
    }
  }
  uint64_t size() const override { return size_; }
  bool read_at(uint64_t offset, unsigned char* out, size_t n) override {
    return offset <= size_ && n <= size_ - offset && std::fseek(f_, static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fread(out, 1, n, f_) == n;
  }

 private:
  FILE* f_;
  uint64_t size_ = 0;
};

}  // namespace

bool read_zip_entry_names(ZipBytes& archive, WStringArray& names) noexcept {
  names.release();
  try {
    const uint64_t size = archive.size();
    if (size < kEndRecordBytes) return false;
    // The end record lies in the last 22 + 65535 bytes (its comment at most).
    const uint64_t tail_size = size < kEndRecordBytes + kMaxCommentBytes ? size : kEndRecordBytes + kMaxCommentBytes;
    std::vector<unsigned char> tail(static_cast<size_t>(tail_size));
    if (!archive.read_at(size - tail_size, tail.data(), tail.size())) return false;
    uint64_t record = UINT64_MAX;
    // Starts at the last place where a whole record fits: for a 100-byte archive i runs from 78
    // down to 0, and the match nearest the end wins.
    for (uint64_t i = tail_size - kEndRecordBytes + 1; i-- > 0;) {
      if (le32(&tail[i]) == 0x06054b50u) {
        record = i;
        break;
      }
    }
    if (record == UINT64_MAX) return false;
    const unsigned char* eocd = &tail[record];
    const uint32_t entries = le16(eocd + 10);
    const uint64_t directory_size = le32(eocd + 12), directory_offset = le32(eocd + 16);
    if (entries == 0xFFFF || directory_size == 0xFFFFFFFFu || directory_offset == 0xFFFFFFFFu) return false;
    // Both are 32-bit values held in 64 bits, so the sum cannot wrap.
    if (directory_offset + directory_size > size) return false;
    unsigned char header[kEntryHeaderBytes];
    // Holds the longest name a 16-bit length can give, so the read below cannot overrun it.
    unsigned char name_bytes[0xFFFF];
    uint64_t at = 0;
    for (uint32_t e = 0; e < entries; ++e) {
      if (at + kEntryHeaderBytes > directory_size || !archive.read_at(directory_offset + at, header, sizeof header) ||
          le32(header) != 0x02014b50u)
        return false;
      const uint64_t name_length = le16(header + 28);
      const uint64_t skip = kEntryHeaderBytes + name_length + le16(header + 30) + le16(header + 32);
      if (at + skip > directory_size) return false;
      if (!archive.read_at(directory_offset + at + kEntryHeaderBytes, name_bytes, static_cast<size_t>(name_length)))
        return false;
      std::u16string name(name_bytes, name_bytes + name_length);
      if (!names.append(wstring_from_utf16(name))) return false;
      at += skip;
    }
    return true;
  } catch (...) {
    names.release();
    return false;
  }
}

bool read_zip_entry_names(const WString& archive_path, WStringArray& names) noexcept {
  names.release();
  CharArray utf8;
  // A count of 1 is the terminator alone, which means an empty path.
  if (!path_to_utf8(archive_path, utf8) || utf8.count <= 1) return false;
  FILE* f = std::fopen(utf8.data, "rb");
  if (f == nullptr) return false;
  FileBytes bytes(f);
  const bool ok = read_zip_entry_names(bytes, names);
  std::fclose(f);
  return ok;
}
