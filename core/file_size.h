#pragma once
// The size of a file by its path, so that a reader can refuse a file too
// large for its kind before reading a byte of it.
#include <cstdint>

#include "core/wstring.h"

// The length in bytes of the file at path (cleaned with normalize_path);
// -1 when it does not open for reading (missing, a folder, a device).
int64_t file_length(const WString& path) noexcept;
