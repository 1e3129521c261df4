#pragma once
// SEG-2 seismogram files (the SEG standard for seismic data on personal
// computers, revision 1), little-endian only. The reader takes the samples,
// the sampling interval (seconds) and the receiver and source positions
// (metres, after the file's UNITS); the writer makes one fixed layout: one
// 32-bit float data block per trace, receivers on the x axis, the source at
// the origin.
//
// Readers never size from counts in the file alone: the trace pointers,
// every trace's data block and the samples it declares must lie in the
// file before anything is sized by them.
#include <cmath>
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

inline constexpr uint16_t kSeg2FileBlockId = 0x3A55;
inline constexpr uint16_t kSeg2TraceBlockId = 0x4422;
// The pointer sub-block size is a 16-bit field of 4 bytes per trace.
inline constexpr uint64_t kSeg2MaxWrittenTraces = 16383;

// One trace descriptor block. Fields the file does not supply are 0.
struct SeismicTraceHeader {
  uint16_t block_id = 0;
  uint16_t block_size = 0;  // the data block starts this many bytes after the pointer
  uint32_t data_size = 0;   // bytes in the data block
  uint32_t sample_count = 0;
  uint8_t data_format = 0;  // 1 int16, 2 int32, 3 20-bit float, 4 float, 5 double
  uint8_t reserved[19] = {};
  double receiver_position[3] = {};  // metres
  double source_position[3] = {};    // metres
  double sample_interval = 0;        // seconds
};

// The straight-line distance from the trace's source to its receiver.
inline double source_receiver_distance(const SeismicTraceHeader& h) noexcept {
  const double dx = h.receiver_position[0] - h.source_position[0];
  const double dy = h.receiver_position[1] - h.source_position[1];
  const double dz = h.receiver_position[2] - h.source_position[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// One seismogram file in memory.
struct SeismicTraceSet {
  uint16_t block_id = 0;
  uint16_t revision = 0;
  uint16_t pointer_block_size = 0;
  uint16_t trace_count = 0;
  uint8_t string_terminator_length = 0;
  uint8_t string_terminator[2] = {};
  uint8_t line_terminator_length = 0;
  uint8_t line_terminator[2] = {};
  uint8_t reserved[18] = {};
  Int64Array trace_pointers;  // file position of each trace descriptor
  PlainRecordArray<SeismicTraceHeader> trace_headers;
  Matrix samples;  // one row per trace, one column per sample

  SeismicTraceSet() noexcept = default;
  SeismicTraceSet(const SeismicTraceSet&) = delete;
  SeismicTraceSet& operator=(const SeismicTraceSet&) = delete;
};

// Reads the file at path (consumed) into set. false after logging
// "Error: Can not load the file " + path (preceded by "Invalid SEG2 file"
// for a wrong identifier); set then holds what was read and is discarded by
// the caller. A file without traces reads as an empty set.
bool read_seg2(WString path, SeismicTraceSet& set) noexcept;

// Writes samples (one row per trace) as a SEG-2 file at path (consumed):
// receiver i at (offsets[i], 0, 0), the source at the origin, interval in
// seconds. The file is written under a temporary name and renamed over path
// only when complete. false, nothing written at path, for more than 16383
// traces, fewer offsets than traces, a layout too large for its fields, or
// any failed write.
bool write_seg2(WString path, const Matrix& samples, const DoubleArray& offsets, double interval) noexcept;

// Appends one string entry to block: its 2-byte offset (text length + 3),
// the text and a NUL. text is consumed; false (block unchanged) when the
// text is too long for the offset field or memory runs out.
bool append_seg2_string(ByteArray& block, WString text) noexcept;
