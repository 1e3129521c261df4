#pragma once
// SEG-Y seismogram files (revision 1 layout), read only: a 3200-byte textual
// header, a 400-byte binary header, optional 3200-byte extended textual
// headers, then per trace a 240-byte header and its samples. Every value is
// big-endian; the headers are kept with their numeric fields turned into
// machine byte order at their offsets.
//
// The declared traces and samples must fit in the rest of the file before
// anything is sized by them.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"

inline constexpr uint64_t kSegyTextHeaderBytes = 3200;
inline constexpr uint64_t kSegyBinaryHeaderBytes = 400;
inline constexpr uint64_t kSegyTraceHeaderBytes = 240;

// Offsets in the binary header of the fields the system uses (16-bit signed).
inline constexpr uint64_t kSegyTraceCountOffset = 12;
inline constexpr uint64_t kSegySampleIntervalOffset = 16;  // microseconds
inline constexpr uint64_t kSegySampleCountOffset = 20;
inline constexpr uint64_t kSegyFormatOffset = 24;
inline constexpr uint64_t kSegyExtendedHeadersOffset = 304;

struct SegyTraceHeader {
  uint8_t bytes[kSegyTraceHeaderBytes] = {};
};

struct SegyData {
  uint8_t binary_header[kSegyBinaryHeaderBytes] = {};
  PlainRecordArray<SegyTraceHeader> trace_headers;
  ArrayOfArray64 trace_samples;  // one array per trace

  SegyData() noexcept = default;
  SegyData(const SegyData&) = delete;
  SegyData& operator=(const SegyData&) = delete;

  // A 16-bit field of the binary header as stored (machine order, signed).
  int16_t binary_i16(uint64_t offset) const noexcept;
  // Frees the trace headers and the sample arrays.
  void clear() noexcept;
};

// Reads the file at path (consumed). false when it cannot be opened (logged
// as "Error: Can not load the file " + path), ends inside a header or a
// trace before the last, declares a negative or too large trace or sample
// count, or names a format outside 1..8. Formats 4, 6 and 7 are not decoded:
// their rows stay 0. A file ending inside the last trace's samples succeeds
// with the missing samples 0. A file that holds at least one whole trace
// beyond the count (a 16-bit field) reads the counted traces and logs
// "Warning: The file holds more traces than the " + count + " its header
// counts, the rest is not read: " + path.
bool read_segy(WString path, SegyData& data) noexcept;
