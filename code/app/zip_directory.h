#pragma once
// The entry names of a zip archive as its central directory stores them
// (one character per byte), before any reader tidies them: what the update
// check looks at before anything of an archive is written. Toolkit-free.
#include <cstddef>
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"

// An archive's bytes, read at any place.
class ZipBytes {
 public:
  virtual ~ZipBytes() = default;
  virtual uint64_t size() const = 0;
  // Exactly n bytes from offset, or false.
  virtual bool read_at(uint64_t offset, unsigned char* out, size_t n) = 0;
};

// false for bytes that are not a zip archive this reader understands (ZIP64
// included), or whose directory runs past their end. Memory stays bounded
// whatever the counts in the archive say: entries are read one by one.
bool read_zip_entry_names(ZipBytes& archive, WStringArray& names) noexcept;
// The same for a file (a UTF-8 path); false when it cannot be read.
bool read_zip_entry_names(const WString& archive_path, WStringArray& names) noexcept;
