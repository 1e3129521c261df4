// "bin" files: a format word and a record type, optional header parts,
// then fixed-size records up to the end of the file.
#include <cmath>

#include "ert/exchange/instrument_formats.h"

namespace {

// Format words that change the header and record layout.
constexpr uint32_t kFormat2 = 0x80000002;
constexpr uint32_t kFormat3 = 0x80000003;
constexpr uint32_t kFormat4 = 0x80000004;
constexpr uint32_t kThreeWordsFlag = 0x01000000;

constexpr uint64_t kHeaderBlockBytes = 1024;
constexpr uint64_t kThreeWordsBytes = 12;
constexpr uint64_t kBlockListLeadBytes = 260;

constexpr uint64_t kRecordBytes = 280;
constexpr uint64_t kShortRecordBytes = 248;  // record type 5, format word kFormat2
constexpr uint64_t kType2RecordBytes = 70;
// Extension bytes after a full record, by layout version and format word.
constexpr uint64_t kExtensionV2Bytes = 16;
constexpr uint64_t kExtensionV3Bytes = 8;
constexpr uint64_t kExtensionFormat4Bytes = 4;

// Remote electrode position of type-2 records: 99999.99 in single precision.
constexpr float kType2Remote = 99999.99f;

bool is_full_record_type(uint8_t t) { return t == 3 || t == 4 || t == 5 || t == 8 || t == 9 || t == 11; }

bool has_header_block(uint32_t format, uint8_t type) {
  if (is_full_record_type(type) || type == 10) return true;
  return format >= kFormat2 && (type == 1 || type == 2 || type == 6 || type == 7);
}

bool has_three_words(uint32_t format, uint8_t type) {
  if (is_full_record_type(type)) return format == kFormat3 || (format & kThreeWordsFlag) != 0;
  return (type == 1 || type == 6 || type == 10) && format >= kFormat3;
}

// The block list: 260 bytes, an i16 count, then blocks of an i16 length
// and that many bytes. A negative count or length is a bad file.
bool skip_block_list(BinaryInput& in) {
  int16_t blocks = 0;
  if (!in.skip(kBlockListLeadBytes) || !in.read_i16(blocks) || blocks < 0) return false;
  for (int16_t b = 0; b < blocks; ++b) {
    int16_t length = 0;
    if (!in.read_i16(length) || length < 0 || !in.skip(static_cast<uint64_t>(length))) return false;
  }
  return true;
}

bool skip_header(BinaryInput& in, uint32_t format, uint8_t type) {
  if (has_header_block(format, type) && !in.skip(kHeaderBlockBytes)) return false;
  if (has_three_words(format, type) && !in.skip(kThreeWordsBytes)) return false;
  if (format == kFormat4 && !skip_block_list(in)) return false;
  return true;
}

// Layout versions below 2 are expected only in two old files.
bool expected_layout(int16_t version, uint8_t type, uint32_t format) {
  if (version >= 2) return true;
  return format == kFormat2 && ((version == 0 && type == 5) || (version == 1 && type == 8));
}

// A full record: electrodes x, y, z at 16, 32, 48 (f32 each, A B M N).
InstrumentRecord decode_full_record(const uint8_t* r, uint64_t length, uint64_t value_index) {
  InstrumentRecord rec;
  rec.kind = le_i16(r);
  for (int k = 0; k < 4; ++k) {
    ImportedElectrode& e = rec.values.electrodes[k];
    e.x = le_f32(r + 16 + 4 * k);
    e.y = le_f32(r + 32 + 4 * k);
    e.z = le_f32(r + 48 + 4 * k);
    e.number = -1;
  }
  rec.values.voltage_mv = le_f32(r + 68);
  rec.values.current_ma = le_f32(r + 72);
  double windows[kIpWindows];
  for (uint64_t w = 0; w < kIpWindows; ++w) windows[w] = le_f32(r + 168 + 4 * w);
  rec.values.chargeability = chosen_chargeability(le_f32(r + 80), windows, value_index);
  rec.deviation1 = le_f32(r + 84);
  for (int k = 0; k < 3; ++k) rec.q[k] = le_f32(r + 88 + 4 * k);
  if (length == kRecordBytes) {
    rec.latitude = le_f32(r + 264);
    rec.longitude = le_f32(r + 268);
  } else {
    // The short layout ends before the position: the record cannot be
    // placed on a track and is taken as it stands.
    rec.kind = 0;
  }
  return rec;
}

// Electrode x of A, B, M, N and the common y from the array code.
void type2_positions(int8_t code, float p1, float p2, float p3, float p4, double x[4], double& y) {
  const double s = (p2 - p1) >= 0 ? 1.0 : -1.0;
  const double d1 = p1, d2 = p2, d3 = p3, d4 = p4;
  const double remote = kType2Remote;
  auto set = [&](double a, double b, double m, double n, double yy) {
    x[0] = a;
    x[1] = b;
    x[2] = m;
    x[3] = n;
    y = yy;
  };
  switch (code) {
    case 0: set(d1 - s * d3, d1, d2, d2 + s * d3, d4); break;
    case 1: set(d1, remote, d2, d2 + s * d3, d4); break;
    case 2: set(d1, remote, d2, remote, d4); break;
    // Sums and differences of codes 3 and 5 stay in single precision.
    case 3: set(-d4, d4, d1, static_cast<float>(p1 + p3), 0); break;
    case 4: set(-d1, d1, -d2, d2, d3); break;
    case 5:
      set(static_cast<float>(p1 - p2), static_cast<float>(p1 + p2), static_cast<float>(p1 - p3),
          static_cast<float>(p1 + p3), d4);
      break;
    case 6: set(-1.5 * d1, 1.5 * d1, -0.5 * d1, 0.5 * d1, d2); break;
    case 7: set(d1 - 1.5 * d2, d1 + 1.5 * d2, d1 - 0.5 * d2, d1 + 0.5 * d2, d3); break;
    default: set(0, 0, 0, 0, 0); break;
  }
}

// A type-2 record, the file's record-th; false when it comes short.
bool read_type2_record(BinaryInput& in, ImportReadState& state, uint64_t record) {
  uint8_t r[kType2RecordBytes];
  if (!in.read(r, kType2RecordBytes)) return false;
  if (r[6] != 0) return true;  // ignore flag
  double x[4];
  double y = 0;
  type2_positions(static_cast<int8_t>(r[7]), le_f32(r + 8), le_f32(r + 12), le_f32(r + 16), le_f32(r + 20), x, y);
  MeasurementValues values;
  for (int k = 0; k < 4; ++k) values.electrodes[k] = ImportedElectrode{x[k], y, 0, -1};
  values.voltage_mv = le_f32(r + 50);
  values.current_ma = le_f32(r + 54);
  values.chargeability = le_f32(r + 62);
  values.record = record;
  const double q[3] = {0, 0, 0};
  add_measurement_with_deviation(state, values, q, le_f32(r + 66));
  return true;
}

}  // namespace

bool read_bin_records(BinaryInput& in, ImportReadState& state, uint64_t value_index, WString& error_text) noexcept {
  uint32_t format = 0;
  uint8_t type = 0;
  if (!in.read_u32(format) || !in.read_u8(type)) return fail_with(error_text, kInstrumentBadFile);
  if (!skip_header(in, format, type)) return fail_with(error_text, kInstrumentBadFile);

  const uint64_t length = (type == 5 && format == kFormat2) ? kShortRecordBytes : kRecordBytes;
  // Records are counted from 1, ignored ones included, as they lie in the file.
  uint64_t record = 0;
  while (in.position < in.size) {
    ++record;
    state.saw_record = true;
    if (type == 2) {
      if (!read_type2_record(in, state, record)) return fail_with(error_text, kInstrumentBadFile);
      continue;
    }
    if (!is_full_record_type(type)) return fail_with(error_text, kInstrumentSubFormatNotSupported);
    uint8_t r[kRecordBytes];
    if (!in.read(r, length)) {  // a last record cut short ends the file
      warn_cut_record(state, record);
      break;
    }
    const int16_t layout = le_i16(r + 2);
    if (!expected_layout(layout, type, format)) error_text = wstring_from_narrow(kInstrumentUnexpectedBinType);
    if ((layout == 2 || layout == 3) && !in.skip(kExtensionV2Bytes)) return fail_with(error_text, kInstrumentBadFile);
    if (layout == 3 && !in.skip(kExtensionV3Bytes)) return fail_with(error_text, kInstrumentBadFile);
    if (format >= kFormat4 && !in.skip(kExtensionFormat4Bytes)) return fail_with(error_text, kInstrumentBadFile);
    if (le_i16(r + 14) != 0) continue;  // ignore flag
    InstrumentRecord decoded = decode_full_record(r, length, value_index);
    decoded.values.record = record;
    add_or_buffer_measurement(state, decoded);
  }
  return true;
}
