/*
 * Reads little-endian values from an open file or a memory block through one forward cursor. The
 * typed reads fetch their bytes with read and turn them into values with the le_ functions, while
 * skip moves over fields nobody needs. A read that comes up short has still advanced position, so
 * the input cannot be resumed at the same field after a false result.
 */
#include "ert/exchange/binary_input.h"

#include <algorithm>
#include <cstring>

namespace {

// Skipped bytes pass through a buffer of this size.
constexpr uint64_t kSkipChunk = 4096;

// Runs from p[7] down so that p[0] ends in the lowest byte: 01 02 followed by six zeros gives
// 0x0201, which is 513.
uint64_t le_u64(const uint8_t* p) {
  uint64_t v = 0;
  for (int k = 7; k >= 0; --k) v = (v << 8) | p[k];
  return v;
}

// sizeof(T) bytes decoded by decode into v.
template <class T>
bool read_decoded(BinaryInput& in, T& v, T (*decode)(const uint8_t*) noexcept) {
  uint8_t b[sizeof(T)];
  if (!in.read(b, sizeof(T))) return false;
  v = decode(b);
  return true;
}

}  // namespace

uint16_t le_u16(const uint8_t* p) noexcept { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t le_u32(const uint8_t* p) noexcept {
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

int16_t le_i16(const uint8_t* p) noexcept { return static_cast<int16_t>(le_u16(p)); }
int32_t le_i32(const uint8_t* p) noexcept { return static_cast<int32_t>(le_u32(p)); }

float le_f32(const uint8_t* p) noexcept {
  const uint32_t bits = le_u32(p);
  float v = 0;
  // Copies the bit pattern; a cast would convert the integer's value instead.
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

double le_f64(const uint8_t* p) noexcept {
  const uint64_t bits = le_u64(p);
  double v = 0;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

BinaryInput BinaryInput::over_file(TextFile& f) noexcept {
  BinaryInput in;
  in.file = &f;
  const int64_t n = f.measure_size();
  // An unknown size becomes 0, which makes every skip of one or more bytes fail, while read on a
  // file does not look at size.
  in.size = n > 0 ? static_cast<uint64_t>(n) : 0;
  return in;
}

BinaryInput BinaryInput::over_bytes(const uint8_t* data, uint64_t size) noexcept {
  BinaryInput in;
  in.bytes = data;
  // A null block counts as empty, so read never forms an address from it.
  in.size = data != nullptr ? size : 0;
  return in;
}

bool BinaryInput::read(void* out, uint64_t n) noexcept {
  if (n == 0) return true;
  if (file != nullptr) {
    const uint64_t got = file->read_bytes(out, n);
    position += got;
    return got == n;
  }
  const uint64_t got = std::min(n, remaining());
  if (got != 0) std::memcpy(out, bytes + position, static_cast<size_t>(got));
  position += got;
  return got == n;
}

bool BinaryInput::skip(uint64_t n) noexcept {
  // Checked before anything moves, so a damaged length cannot start a long run of reads.
  if (n > remaining()) return false;
  if (file == nullptr) {
    position += n;
    return true;
  }
  uint8_t chunk[kSkipChunk];
  while (n != 0) {
    // Skipping 10000 bytes of a file takes steps of 4096, 4096 and 1808.
    const uint64_t step = std::min(n, kSkipChunk);
    if (!read(chunk, step)) return false;
    n -= step;
  }
  return true;
}

bool BinaryInput::read_u8(uint8_t& v) noexcept { return read(&v, 1); }
bool BinaryInput::read_u16(uint16_t& v) noexcept { return read_decoded(*this, v, le_u16); }
bool BinaryInput::read_i16(int16_t& v) noexcept { return read_decoded(*this, v, le_i16); }
bool BinaryInput::read_u32(uint32_t& v) noexcept { return read_decoded(*this, v, le_u32); }
bool BinaryInput::read_i32(int32_t& v) noexcept { return read_decoded(*this, v, le_i32); }
bool BinaryInput::read_f64(double& v) noexcept { return read_decoded(*this, v, le_f64); }

bool BinaryInput::skip_text() noexcept {
  uint32_t n = 0;
  return read_u32(n) && skip(n);
}
