#pragma once
// BinaryInput: a forward-only little-endian reader over an open file or a
// block of bytes, for the instrument file readers. Values are assembled from
// their bytes, so the host's byte order and alignment never matter. Nothing
// is allocated: skipped fields go through a fixed buffer in bounded chunks,
// and a skip that would pass the end of the input fails before reading.
#include <cstdint>

#include "core/text_file.h"

struct BinaryInput {
  TextFile* file = nullptr;           // source when set
  const uint8_t* bytes = nullptr;     // otherwise this block
  uint64_t size = 0;                  // bytes in the input
  uint64_t position = 0;              // bytes consumed so far

  // An input over an open file (its size measured now; 0 when unknown).
  static BinaryInput over_file(TextFile& f) noexcept;
  // An input over size bytes at data (not copied; must outlive the input).
  static BinaryInput over_bytes(const uint8_t* data, uint64_t size) noexcept;

  uint64_t remaining() const noexcept { return position < size ? size - position : 0; }

  // n bytes into out; false when fewer arrived (position then advanced by
  // what did arrive).
  bool read(void* out, uint64_t n) noexcept;
  // Consumes n bytes without keeping them; false, nothing consumed, when
  // fewer than n remain.
  bool skip(uint64_t n) noexcept;

  bool read_u8(uint8_t& v) noexcept;
  bool read_u16(uint16_t& v) noexcept;
  bool read_i16(int16_t& v) noexcept;
  bool read_u32(uint32_t& v) noexcept;
  bool read_i32(int32_t& v) noexcept;
  bool read_f64(double& v) noexcept;
  // A u32 length n and n bytes of text, which are skipped.
  bool skip_text() noexcept;
};

// Little-endian decoding of bytes already read.
uint16_t le_u16(const uint8_t* p) noexcept;
uint32_t le_u32(const uint8_t* p) noexcept;
int16_t le_i16(const uint8_t* p) noexcept;
int32_t le_i32(const uint8_t* p) noexcept;
float le_f32(const uint8_t* p) noexcept;
double le_f64(const uint8_t* p) noexcept;
