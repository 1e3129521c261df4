/*
 * Walks a seismogram file once from front to back and fills a SegyData with its headers and its
 * samples as doubles. The binary header is put into machine order first, because the trace count,
 * sample count and format that steer the rest are read from it. The declared traces are then
 * measured against the bytes left, the arrays are sized, and the traces are decoded one after
 * another. Skipping, reading and the check for leftover traces share the one file position, so
 * these steps work only in file order.
 */
#include "code/seismic/engine/segy_reader.h"

#include <cmath>
#include <cstring>

#include "code/seismic/engine/engine_texts.h"
#include "core/number_format.h"
#include "core/program_log.h"
#include "core/text_file.h"

namespace {

// Runs of equally wide numeric fields: first offset, field width, count.
struct FieldRun {
  uint16_t offset;
  uint8_t width;
  uint8_t count;
};

// The three runs cover bytes 0 to 59 and 300 to 305; the other bytes stay as stored. A field read
// through binary_i16 must lie in one of these runs, as offset 304 does as the third field of the
// last run.
constexpr FieldRun kBinaryHeaderFields[] = {
    {0, 4, 3}, {12, 2, 24}, {300, 2, 3},
};

// The runs join without gaps from byte 0 to byte 231; the last eight bytes of the 240 are left as
// they are in the file.
constexpr FieldRun kTraceHeaderFields[] = {
    {0, 4, 7},   {28, 2, 4},  {36, 4, 8},  {68, 2, 2},  {72, 4, 4},   {88, 2, 46},
    {180, 4, 5}, {200, 2, 2}, {204, 4, 3}, {216, 2, 2}, {220, 4, 3},
};

// Big-endian fields of the record turned into machine order in place.
template <size_t N>
void to_machine_order(uint8_t* record, const FieldRun (&runs)[N]) noexcept {
  // The value is built by shifts and so does not depend on the machine's own byte order: the bytes
  // 01 02 give 258 on any machine. A record may pass through here once only, since on a
  // little-endian machine a second pass would swap it back.
  for (const FieldRun& run : runs) {
    for (uint64_t f = 0; f < run.count; ++f) {
      uint8_t* p = record + run.offset + f * run.width;
      if (run.width == 2) {
        const uint16_t v = static_cast<uint16_t>((p[0] << 8) | p[1]);
        // Copying by memcpy keeps this valid for fields that are not aligned for their type.
        std::memcpy(p, &v, 2);
      } else {
        const uint32_t v = (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                           (static_cast<uint32_t>(p[2]) << 8) | p[3];
        std::memcpy(p, &v, 4);
      }
    }
  }
}

// Bytes per sample of the format codes 1..8 (4, 6 and 7 are skipped, not
// decoded); 0 for any other code.
uint64_t sample_bytes(int64_t format) noexcept {
  static constexpr uint64_t kBytes[] = {0, 4, 4, 2, 4, 4, 8, 3, 1};
  return format >= 1 && format <= 8 ? kBytes[format] : 0;
}

bool is_decoded_format(int64_t format) noexcept { return format != 4 && format != 6 && format != 7; }

uint32_t be32(const uint8_t* p) noexcept {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// IBM hexadecimal float: sign bit 31, exponent bits 24-30 in excess 64 to
// base 16, fraction bits 0-23 below the point.
double ibm_to_double(uint32_t v) noexcept {
  const double fraction = static_cast<double>(v & 0x00FFFFFF);
  const int exponent = static_cast<int>((v >> 24) & 0x7F) - 64;
  // The 24 fraction bits are taken as an integer, hence the -24, and each step of the base 16
  // exponent counts four binary places. For 0x41100000 the exponent is 65 - 64 = 1 and the
  // fraction 2^20, so the result is 2^20 * 2^(4 - 24) = 1; with the sign bit set it is -1.
  const double magnitude = std::ldexp(fraction, 4 * exponent - 24);
  return (v & 0x80000000u) != 0 ? -magnitude : magnitude;
}

double decode_sample(int64_t format, const uint8_t* p) noexcept {
  switch (format) {
    case 1: return ibm_to_double(be32(p));
    case 2: return static_cast<int32_t>(be32(p));
    // The two bytes are joined unsigned and then reinterpreted as signed, so FF FE becomes -2 and
    // not 65534.
    case 3: return static_cast<int16_t>(static_cast<uint16_t>((p[0] << 8) | p[1]));
    case 5: {
      const uint32_t bits = be32(p);
      float f = 0;
      std::memcpy(&f, &bits, sizeof f);
      return f;
    }
    case 8: return static_cast<int8_t>(p[0]);
    // Formats 4, 6 and 7 do not get this far: read_trace steps over their samples before any
    // decoding.
    default: return 0.0;
  }
}

class SegyReader {
 public:
  SegyReader(const WString& path, SegyData& data) noexcept : path_(path), data_(data) {}

  bool read() noexcept {
    if (!file_.open_read(path_)) {
      program_log_error(load_error_text(path_));
      return false;
    }
    const int64_t size = file_.measure_size();
    if (size < 0) return false;
    size_ = static_cast<uint64_t>(size);
    // From here on failures return false without a log line, and the binary header may already
    // have been overwritten by then.
    if (!skip(kSegyTextHeaderBytes) || !read_block(data_.binary_header, kSegyBinaryHeaderBytes)) return false;
    to_machine_order(data_.binary_header, kBinaryHeaderFields);
    const int64_t extended = data_.binary_i16(kSegyExtendedHeadersOffset);
    // A zero or negative count skips nothing and is not an error.
    if (extended > 0 && !skip(static_cast<uint64_t>(extended) * kSegyTextHeaderBytes)) return false;
    const int64_t n = data_.binary_i16(kSegyTraceCountOffset);
    const int64_t s = data_.binary_i16(kSegySampleCountOffset);
    const int64_t format = data_.binary_i16(kSegyFormatOffset);
    // The fields are signed, so a stored count above 32767 arrives here as a negative number and
    // is refused.
    if (n < 0 || s < 0) return false;
    // A file without traces succeeds before its format is looked at. Earlier traces in data_ are
    // freed, while the binary header just read stays.
    if (n == 0) {
      data_.clear();
      tell_of_unread_traces(0, static_cast<uint64_t>(s), format);
      return true;
    }
    // traces_fit computes n - 1 without a sign, so it relies on n == 0 having been dealt with
    // above.
    if (sample_bytes(format) == 0 || !traces_fit(static_cast<uint64_t>(n), static_cast<uint64_t>(s), format)) {
      return false;
    }
    if (!data_.trace_headers.resize(static_cast<uint64_t>(n)) || !data_.trace_samples.resize(static_cast<uint64_t>(n))) {
      return false;
    }
    // One buffer serves every trace, as all of them declare the same sample count.
    ByteArray block;
    const uint64_t block_bytes = static_cast<uint64_t>(s) * sample_bytes(format);
    if (block_bytes > 0 && !block.resize(block_bytes)) return false;
    for (uint64_t t = 0; t < static_cast<uint64_t>(n); ++t) {
      if (!read_trace(t, static_cast<uint64_t>(s), format, block)) return false;
    }
    tell_of_unread_traces(static_cast<uint64_t>(n), static_cast<uint64_t>(s), format);
    return true;
  }

 private:
  uint64_t remaining() noexcept {
    // The comparison comes before the subtraction, which would wrap for a position past the end;
    // such a position gives 0.
    const uint64_t position = static_cast<uint64_t>(file_.get_position());
    return position < size_ ? size_ - position : 0;
  }

  bool skip(uint64_t n) noexcept {
    if (n > remaining()) return false;
    return file_.seek(file_.get_position() + static_cast<int64_t>(n));
  }

  bool read_block(uint8_t* out, uint64_t n) noexcept { return n <= remaining() && file_.read_bytes(out, n) == n; }

  // Every trace but the last must be whole; the last needs its header.
  bool traces_fit(uint64_t n, uint64_t s, int64_t format) noexcept {
    // With n = 3, s = 100 and 2-byte samples a trace takes 440 bytes. The rest must then hold 2 *
    // 440 + 240 = 1120 bytes: (1120 - 240) / 440 = 2 is just enough for the two traces before the
    // last.
    const uint64_t trace_bytes = kSegyTraceHeaderBytes + s * sample_bytes(format);
    const uint64_t rest = remaining();
    if (kSegyTraceHeaderBytes > rest) return false;
    return (n - 1) <= (rest - kSegyTraceHeaderBytes) / trace_bytes;
  }

  // The trace count is a 16-bit field, so a larger file reads as its first
  // traces only: when a whole further trace follows the last one read, the
  // user is told that the rest stays unread.
  void tell_of_unread_traces(uint64_t n, uint64_t s, int64_t format) noexcept {
    const uint64_t width = sample_bytes(format);
    // Dividing instead of multiplying shows that the samples of a further trace fit, so that the
    // subtraction on the next line cannot wrap.
    if (width == 0 || s > (remaining() / width)) return;
    if (remaining() - s * width < kSegyTraceHeaderBytes) return;
    WString text = concat_wstring(wstring_from_narrow("Warning: The file holds more traces than the "),
                                  format_double(static_cast<double>(n)));
    text = concat_wstring(std::move(text), wstring_from_narrow(" its header counts, the rest is not read: "));
    program_log_message(concat_wstring(std::move(text), path_));
  }

  bool read_trace(uint64_t t, uint64_t s, int64_t format, ByteArray& block) noexcept {
    uint8_t* header = data_.trace_headers.data[t].bytes;
    if (!read_block(header, kSegyTraceHeaderBytes)) return false;
    to_machine_order(header, kTraceHeaderFields);
    DoubleArray& samples = data_.trace_samples.data[t];
    if (!samples.resize(s)) return false;
    // Zeros go in before the samples are read, so whatever is cut off or not decoded needs no
    // further handling.
    samples.fill(0.0);
    const uint64_t width = sample_bytes(format);
    // Less than a full trace can be left for the last trace only. With 4-byte samples, s = 100 and
    // 350 bytes left, 350 / 4 = 87 samples are decoded and the last 13 stay 0.
    const uint64_t available = remaining() < s * width ? remaining() : s * width;
    // The bytes still have to be passed over, or the next trace header would be read from the
    // middle of these samples.
    if (!is_decoded_format(format)) return skip(available);
    if (available > 0 && file_.read_bytes(block.data, available) != available) return false;
    // A sample cut by the end of the file stays 0.
    for (uint64_t j = 0; j < available / width; ++j) samples.data[j] = decode_sample(format, block.data + j * width);
    return true;
  }

  // Held by reference: the path parameter of read_segy outlives the reader.
  const WString& path_;
  SegyData& data_;
  TextFile file_;
  uint64_t size_ = 0;
};

}  // namespace

int16_t SegyData::binary_i16(uint64_t offset) const noexcept {
  int16_t v = 0;
  // The offset is not checked; it must be at most 398 for both bytes to lie in the header.
  std::memcpy(&v, binary_header + offset, sizeof v);
  return v;
}

void SegyData::clear() noexcept {
  trace_headers.release();
  trace_samples.release();
}

bool read_segy(WString path, SegyData& data) noexcept {
  SegyReader reader(path, data);
  return reader.read();
}
