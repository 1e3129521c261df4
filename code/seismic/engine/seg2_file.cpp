#include "code/seismic/engine/seg2_file.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

#include "code/seismic/engine/engine_texts.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/program_log.h"
#include "core/text_file.h"
#include "ert/exchange/binary_input.h"

namespace {

constexpr uint64_t kDescriptorBytes = 32;  // fixed part of both descriptor blocks
constexpr uint64_t kPointerBytes = 4;
constexpr uint64_t kFloat20GroupBytes = 10;  // one exponent word and four mantissas
constexpr uint64_t kFloat20GroupSamples = 4;
constexpr uint64_t kMaxStringOffset = 0xFFFF;
constexpr uint8_t kWrittenFormat = 4;  // 32-bit IEEE float
constexpr uint64_t kWriteChunkSamples = 4096;

// ---------------------------------------------------------------- reading

// Bytes that count samples of the format occupy. An unknown format is not
// read, but its samples are counted as one byte each so that the matrix
// sized from them stays within what the file can hold.
uint64_t sample_block_bytes(uint8_t format, uint64_t count) noexcept {
  switch (format) {
    case 1: return 2 * count;
    case 2: return 4 * count;
    case 3: return (count + kFloat20GroupSamples - 1) / kFloat20GroupSamples * kFloat20GroupBytes;
    case 4: return 4 * count;
    case 5: return 8 * count;
    default: return count;
  }
}

bool is_readable_format(uint8_t format) noexcept { return format >= 1 && format <= 5; }

bool is_keyword_char(uint8_t c) noexcept { return (c >= 'A' && c <= 'Z') || c == '_'; }

WString text_of_bytes(const uint8_t* bytes, uint64_t n) noexcept {
  WString out;
  if (!out.allocate(n + 1)) return out;
  for (uint64_t i = 0; i < n; ++i) out.data[i] = bytes[i];
  out.data[n] = 0;
  return out;
}

// One string of the file: the text ends at the string terminator; the
// keyword is the leading run of 'A'..'Z' and '_', the character after it is
// dropped and the rest is the value. false when there is no keyword or the
// text ends inside it.
bool split_seg2_string(const uint8_t* bytes, uint64_t n, const SeismicTraceSet& set, WString& keyword,
                       WString& value) noexcept {
  uint64_t end = n;
  const uint8_t t0 = set.string_terminator[0], t1 = set.string_terminator[1];
  for (uint64_t i = 0; i < n; ++i) {
    if (set.string_terminator_length == 1 && bytes[i] == t0) {
      end = i;
      break;
    }
    if (set.string_terminator_length == 2 && bytes[i] == t0 && i + 1 < n && bytes[i + 1] == t1) {
      end = i;
      break;
    }
  }
  uint64_t k = 0;
  while (k < end && is_keyword_char(bytes[k])) ++k;
  if (k == 0 || k == end) return false;
  keyword = text_of_bytes(bytes, k);
  value = text_of_bytes(bytes + k + 1, end - k - 1);
  return true;
}

bool keyword_is(const WString& keyword, std::u16string_view name) noexcept { return keyword.view() == name; }

void commas_to_points(WString& text) noexcept {
  for (uint64_t i = 0; i < text.length(); ++i) {
    if (text.data[i] == u',') text.data[i] = u'.';
  }
}

// UNITS: the last of CENTIMETERS, FEET, INCHES (in this order) found in the
// value sets the factor; any other unit leaves it.
void apply_units(const WString& value, double& factor) noexcept {
  struct Unit {
    std::u16string_view word;
    double metres;
  };
  static constexpr Unit kUnits[] = {{u"CENTIMETERS", 0.01}, {u"FEET", 0.3048}, {u"INCHES", 0.0254}};
  for (const Unit& u : kUnits) {
    if (value.view().find(u.word) != std::u16string_view::npos) factor = u.metres;
  }
}

void read_location(WString value, double factor, double (&position)[3]) noexcept {
  commas_to_points(value);
  DoubleArray numbers;
  parse_double_list(std::move(value), numbers);
  for (uint64_t i = 0; i < 3; ++i) position[i] = (i < numbers.count ? numbers.data[i] : 0.0) * factor;
}

void apply_trace_string(const WString& keyword, WString value, double factor, SeismicTraceHeader& h) noexcept {
  if (keyword_is(keyword, u"RECEIVER_LOCATION")) {
    read_location(std::move(value), factor, h.receiver_position);
  } else if (keyword_is(keyword, u"SOURCE_LOCATION")) {
    read_location(std::move(value), factor, h.source_position);
  } else if (keyword_is(keyword, u"SAMPLE_INTERVAL")) {
    commas_to_points(value);
    parse_double(std::move(value), h.sample_interval);
  }
}

class Seg2Reader {
 public:
  Seg2Reader(const WString& path, SeismicTraceSet& set) noexcept : path_(path), set_(set) {}

  bool read() noexcept {
    if (!file_.open_read(path_)) return fail();
    uint8_t head[kDescriptorBytes];
    if (file_.read_bytes(head, 2) != 2) return fail();
    set_.block_id = le_u16(head);
    if (set_.block_id != kSeg2FileBlockId) {
      program_log_error(wstring_from_narrow("Invalid SEG2 file"));
      return fail();
    }
    if (file_.read_bytes(head + 2, kDescriptorBytes - 2) != kDescriptorBytes - 2) return fail();
    take_file_descriptor(head);
    size_ = file_.measure_size();
    if (size_ < 0) return fail();
    if (!read_pointers()) return fail();
    read_file_strings();
    for (uint64_t i = 0; i < set_.trace_count; ++i) {
      if (!read_trace_descriptor(i)) return fail();
    }
    if (!data_blocks_fit()) return fail();
    if (!read_all_samples()) return fail();
    file_.close();
    return true;
  }

 private:
  bool fail() noexcept {
    file_.close();
    program_log_error(load_error_text(path_));
    return false;
  }

  uint64_t file_size() const noexcept { return static_cast<uint64_t>(size_); }

  void take_file_descriptor(const uint8_t* head) noexcept {
    set_.revision = le_u16(head + 2);
    set_.pointer_block_size = le_u16(head + 4);
    set_.trace_count = le_u16(head + 6);
    set_.string_terminator_length = head[8];
    set_.string_terminator[0] = head[9];
    set_.string_terminator[1] = head[10];
    set_.line_terminator_length = head[11];
    set_.line_terminator[0] = head[12];
    set_.line_terminator[1] = head[13];
    std::memcpy(set_.reserved, head + 14, sizeof set_.reserved);
  }

  // The pointers must lie in the file before anything is sized by N.
  bool read_pointers() noexcept {
    const uint64_t n = set_.trace_count;
    if (kDescriptorBytes + kPointerBytes * n > file_size()) return false;
    if (!set_.trace_pointers.resize(n) || !set_.trace_headers.resize(n)) return false;
    for (uint64_t i = 0; i < n; ++i) {
      uint8_t b[kPointerBytes];
      if (file_.read_bytes(b, kPointerBytes) != kPointerBytes) return false;
      set_.trace_pointers.data[i] = static_cast<int64_t>(le_u32(b));
    }
    return true;
  }

  // The file descriptor's strings, right after the pointers: only UNITS
  // matters. An offset below 2 (shorter than itself) or a short read ends
  // the list.
  void read_file_strings() noexcept {
    uint8_t body[kMaxStringOffset];
    for (;;) {
      uint8_t b[2];
      if (file_.read_bytes(b, 2) != 2) return;
      const uint64_t offset = le_u16(b);
      if (offset < 2) return;
      const uint64_t n = offset - 2;
      if (file_.read_bytes(body, n) != n) return;
      WString keyword, value;
      if (split_seg2_string(body, n, set_, keyword, value) && keyword_is(keyword, u"UNITS")) {
        apply_units(value, unit_factor_);
      }
    }
  }

  bool read_trace_descriptor(uint64_t i) noexcept {
    SeismicTraceHeader& h = set_.trace_headers.data[i];
    h = SeismicTraceHeader{};
    const uint64_t pointer = static_cast<uint64_t>(set_.trace_pointers.data[i]);
    uint8_t b[kDescriptorBytes];
    if (!file_.seek(static_cast<int64_t>(pointer)) || file_.read_bytes(b, kDescriptorBytes) != kDescriptorBytes) {
      return false;
    }
    h.block_id = le_u16(b);
    if (h.block_id != kSeg2TraceBlockId) return false;
    h.block_size = le_u16(b + 2);
    h.data_size = le_u32(b + 4);
    h.sample_count = le_u32(b + 8);
    h.data_format = b[12];
    std::memcpy(h.reserved, b + 13, sizeof h.reserved);
    if (i > 0) {
      const SeismicTraceHeader& first = set_.trace_headers.data[0];
      if (h.data_size != first.data_size || h.sample_count != first.sample_count) return false;
    }
    // The data block and the samples it declares must lie in the file.
    const uint64_t data_start = pointer + h.block_size;
    if (data_start > file_size() || h.data_size > file_size() - data_start) return false;
    if (sample_block_bytes(h.data_format, h.sample_count) > h.data_size) return false;
    return read_trace_strings(h);
  }

  // The string area is read as pieces that end at a NUL byte; each standard
  // entry's 2-byte offset forms pieces that yield no keyword.
  bool read_trace_strings(SeismicTraceHeader& h) noexcept {
    if (h.block_size <= kDescriptorBytes) return true;
    const uint64_t n = h.block_size - kDescriptorBytes;
    uint8_t area[kMaxStringOffset];
    if (file_.read_bytes(area, n) != n) return false;
    uint64_t start = 0;
    while (start < n) {
      uint64_t end = start;
      while (end < n && area[end] != 0) ++end;
      if (end < n) ++end;  // the NUL belongs to the piece
      WString keyword, value;
      if (split_seg2_string(area + start, end - start, set_, keyword, value)) {
        apply_trace_string(keyword, std::move(value), unit_factor_, h);
      }
      start = end;
    }
    return true;
  }

  // Every trace has trace 0's data size: together they must fit the file.
  bool data_blocks_fit() const noexcept {
    if (set_.trace_count == 0) return true;
    return set_.trace_count * static_cast<uint64_t>(set_.trace_headers.data[0].data_size) <= file_size();
  }

  bool read_all_samples() noexcept {
    const uint64_t n = set_.trace_count;
    if (n == 0) return true;
    const SeismicTraceHeader& first = set_.trace_headers.data[0];
    if (!set_.samples.resize(n, first.sample_count)) return false;
    set_.samples.fill(0.0);
    ByteArray block;
    if (first.data_size > 0 && !block.resize(first.data_size)) return false;
    for (uint64_t i = 0; i < n; ++i) {
      if (!read_trace_samples(i, block)) return false;
    }
    return true;
  }

  bool read_trace_samples(uint64_t i, ByteArray& block) noexcept {
    const SeismicTraceHeader& h = set_.trace_headers.data[i];
    if (!is_readable_format(h.data_format) || h.sample_count == 0) return true;
    const uint64_t bytes = sample_block_bytes(h.data_format, h.sample_count);
    const uint64_t start = static_cast<uint64_t>(set_.trace_pointers.data[i]) + h.block_size;
    if (!file_.seek(static_cast<int64_t>(start)) || file_.read_bytes(block.data, bytes) != bytes) return false;
    decode_samples(h.data_format, block.data, h.sample_count, i);
    return true;
  }

  void decode_samples(uint8_t format, const uint8_t* p, uint64_t count, uint64_t row) noexcept {
    Matrix& m = set_.samples;
    for (uint64_t j = 0; j < count; ++j) {
      switch (format) {
        case 1: m.at(row, j) = le_i16(p + 2 * j); break;
        case 2: m.at(row, j) = le_i32(p + 4 * j); break;
        case 4: m.at(row, j) = le_f32(p + 4 * j); break;
        case 5: m.at(row, j) = le_f64(p + 8 * j); break;
        default: break;
      }
    }
    if (format == 3) decode_float20(p, count, row);
  }

  // The standard's 20-bit floating point: groups of four samples in 10
  // bytes, a 16-bit word of four 4-bit exponents (sample k of the group in
  // bits 4k..4k+3) followed by four 16-bit mantissas, each a sign bit and a
  // 15-bit one's complement integer; a sample is mantissa * 2^exponent. A
  // last group of fewer samples still occupies its whole 10 bytes.
  void decode_float20(const uint8_t* p, uint64_t count, uint64_t row) noexcept {
    Matrix& m = set_.samples;
    for (uint64_t j = 0; j < count; ++j) {
      const uint8_t* group = p + (j / kFloat20GroupSamples) * kFloat20GroupBytes;
      const unsigned k = static_cast<unsigned>(j % kFloat20GroupSamples);
      const int exponent = (le_u16(group) >> (4 * k)) & 0xF;
      const uint16_t word = le_u16(group + 2 + 2 * k);
      const int mantissa = (word & 0x8000) != 0 ? -static_cast<int>(~word & 0x7FFF) : static_cast<int>(word);
      m.at(row, j) = std::ldexp(static_cast<double>(mantissa), exponent);
    }
  }

  const WString& path_;
  SeismicTraceSet& set_;
  TextFile file_;
  int64_t size_ = -1;
  double unit_factor_ = 1.0;
};

// ---------------------------------------------------------------- writing

void put_le16(uint8_t* p, uint64_t v) noexcept {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void put_le32(uint8_t* p, uint64_t v) noexcept {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Two zero bytes end the list; zeros pad the block to a multiple of 4.
bool end_string_block(ByteArray& block) noexcept {
  const uint64_t ended = block.count + 2;
  const uint64_t padded = (ended + 3) / 4 * 4;
  return block.push_n(0, padded - block.count);
}

bool file_string_block(ByteArray& block) noexcept {
  return append_seg2_string(block, wstring_from_narrow("TRACE_SORT AS_ACQUIRED")) &&
         append_seg2_string(block, wstring_from_narrow("UNITS METERS")) &&
         append_seg2_string(block, wstring_from_narrow("NOTE FILE FROM VELM")) && end_string_block(block);
}

WString number_15f(double v) noexcept { return format_number(v, u"15", u"f"); }

bool trace_string_block(ByteArray& block, double offset, double interval) noexcept {
  WString receiver = concat_wstring(wstring_from_narrow("RECEIVER_LOCATION "), number_15f(offset));
  receiver = concat_wstring(std::move(receiver), wstring_from_narrow(" 0.0 0.0"));
  WString sampling = concat_wstring(wstring_from_narrow("SAMPLE_INTERVAL "), number_15f(interval));
  return append_seg2_string(block, wstring_from_narrow("DELAY 0.0")) &&
         append_seg2_string(block, std::move(receiver)) && append_seg2_string(block, std::move(sampling)) &&
         append_seg2_string(block, wstring_from_narrow("SOURCE_LOCATION 0.0 0.0 0.0")) && end_string_block(block);
}

struct Seg2Layout {
  ByteArray file_strings;
  DynArray<ByteArray> trace_strings;
  Int64Array pointers;
};

// Builds the string blocks and pointers; false when a field would overflow.
bool plan_layout(Seg2Layout& layout, const Matrix& samples, const DoubleArray& offsets, double interval) noexcept {
  const uint64_t n = samples.rows;
  const uint64_t s = samples.cols;
  const uint64_t data_bytes = 4 * s;
  if (s > UINT32_MAX / 4) return false;
  if (!file_string_block(layout.file_strings)) return false;
  if (!layout.trace_strings.resize(n) || !layout.pointers.resize(n)) return false;
  uint64_t position = kDescriptorBytes + kPointerBytes * n + layout.file_strings.count;
  for (uint64_t i = 0; i < n; ++i) {
    ByteArray& block = layout.trace_strings.data[i];
    if (!trace_string_block(block, offsets.data[i], interval)) return false;
    if (kDescriptorBytes + block.count > kMaxStringOffset) return false;
    if (position > UINT32_MAX) return false;
    layout.pointers.data[i] = static_cast<int64_t>(position);
    position += kDescriptorBytes + block.count + data_bytes;
  }
  return true;
}

bool write_file_descriptor(TextFile& f, const Seg2Layout& layout, uint64_t n) noexcept {
  uint8_t head[kDescriptorBytes] = {};
  put_le16(head, kSeg2FileBlockId);
  put_le16(head + 2, 1);
  put_le16(head + 4, kPointerBytes * n);
  put_le16(head + 6, n);
  head[8] = 1;      // string terminator: one NUL
  head[11] = 1;     // line terminator: one LF
  head[12] = 0x0A;
  if (!f.write_raw(head, kDescriptorBytes)) return false;
  for (uint64_t i = 0; i < n; ++i) {
    uint8_t b[kPointerBytes];
    put_le32(b, static_cast<uint64_t>(layout.pointers.data[i]));
    if (!f.write_raw(b, kPointerBytes)) return false;
  }
  return f.write_raw(layout.file_strings.data, layout.file_strings.count);
}

bool write_trace(TextFile& f, const ByteArray& strings, const Matrix& samples, uint64_t row) noexcept {
  const uint64_t s = samples.cols;
  uint8_t head[kDescriptorBytes] = {};
  put_le16(head, kSeg2TraceBlockId);
  put_le16(head + 2, kDescriptorBytes + strings.count);
  put_le32(head + 4, 4 * s);
  put_le32(head + 8, s);
  head[12] = kWrittenFormat;
  if (!f.write_raw(head, kDescriptorBytes) || !f.write_raw(strings.data, strings.count)) return false;
  uint8_t chunk[4 * kWriteChunkSamples];
  for (uint64_t j0 = 0; j0 < s; j0 += kWriteChunkSamples) {
    const uint64_t k = s - j0 < kWriteChunkSamples ? s - j0 : kWriteChunkSamples;
    for (uint64_t j = 0; j < k; ++j) {
      const float v = static_cast<float>(samples.at(row, j0 + j));
      uint32_t bits = 0;
      std::memcpy(&bits, &v, sizeof bits);
      put_le32(chunk + 4 * j, bits);
    }
    if (!f.write_raw(chunk, 4 * k)) return false;
  }
  return true;
}

bool write_layout(TextFile& f, const Seg2Layout& layout, const Matrix& samples) noexcept {
  bool ok = write_file_descriptor(f, layout, samples.rows);
  for (uint64_t i = 0; ok && i < samples.rows; ++i) ok = write_trace(f, layout.trace_strings.data[i], samples, i);
  return ok;
}

}  // namespace

bool append_seg2_string(ByteArray& block, WString text) noexcept {
  const uint64_t n = text.length();
  if (n + 3 > kMaxStringOffset) return false;
  ByteArray entry;
  if (!entry.resize(n + 3)) return false;
  put_le16(entry.data, n + 3);
  for (uint64_t i = 0; i < n; ++i) entry.data[2 + i] = static_cast<uint8_t>(text.data[i] < 256 ? text.data[i] : 0);
  entry.data[n + 2] = 0;
  return block.append_array(entry);
}

bool read_seg2(WString path, SeismicTraceSet& set) noexcept {
  Seg2Reader reader(path, set);
  return reader.read();
}

bool write_seg2(WString path, const Matrix& samples, const DoubleArray& offsets, double interval) noexcept {
  if (samples.rows > kSeg2MaxWrittenTraces || offsets.count < samples.rows) return false;
  Seg2Layout layout;
  if (!plan_layout(layout, samples, offsets, interval)) return false;
  // A failed write must never leave half a file in place of an older one.
  return write_file_replacing(path, [&](TextFile& f) { return write_layout(f, layout, samples); });
}
