// "binx" files: a header of texts and text lists, a measurement count, and
// measurement records whose layout grows with their record version.
#include "ert/exchange/instrument_formats.h"

namespace {

constexpr uint32_t kFormatWithShortBlock = 6;
constexpr uint64_t kShortBlockBytes = 7;  // u8, 3 x u16
constexpr uint32_t kNewestRecordVersion = 13;
// Also the smallest space a text can take, which skip_text_list uses to bound its count.
constexpr uint64_t kTextLengthBytes = 4;

// Byte counts of groups of fields the import does not use, named by their
// first field in the record layout.
constexpr uint64_t kAfterVersionBytes = 16 + 8 + 8;    // 2 f64, 2 u32, f64
constexpr uint64_t kAfterWindowsBytes = 16;            // 2 f64
// 3228 bytes in all; like the other group sizes, it must match the file layout exactly, since one
// byte too many or too few shifts every later field.
constexpr uint64_t kAfterDeviationsBytes = 8 + 20 + 3200;  // f64, 5 u32, 800 u32
constexpr uint64_t kAfterKindBytes = 8 + 16 + 92 + 1 + 8 + 9 + 4 + 1;  // up to the text
constexpr uint64_t kBeforeElectrodesBytes = 40 + 8 + 8 + 3 + 16;      // 10 u32 .. 2 f64
constexpr uint64_t kElectrodeTailBytes = 8 + 4 + 2 + 4 + 4;  // f64, u32, u16, u32, u32
constexpr uint64_t kAfterElectrodesBytes = 10 + 16;           // 10 u8, 2 f64
constexpr uint64_t kAfterPositionBytes = 2 + 12;              // u16, 3 u32
constexpr uint64_t kOldNameFieldsBytes = 2 * 28;               // version 1
constexpr uint64_t kMiddleBytes = 24 + 1;                      // 3 f64, u8
constexpr uint64_t kOldWordsBytes = 48;                        // 12 u32 below version 9
constexpr uint64_t kSixWordsBytes = 24;
constexpr uint64_t kCommonTailBytes = 1 + 8 + 3 + 24 + 2 + 16;
constexpr uint64_t kV3TailBytes = 5 + 4 + 4 + 12 + 1 + 4;
constexpr uint64_t kV4TailBytes = 4 + 6 + 4 + 6;
constexpr uint64_t kV10TailBytes = 16 + 4 + 8;
constexpr uint64_t kWindowListBytes = 40 * 8;  // 20 f64 twice
constexpr uint64_t kV12TailBytes = 16;
constexpr int kElectrodeBlocks = 5;

// Bounds the count by the bytes left before looping: with 100 bytes remaining, a count of 26 is
// refused because its length fields alone need 104. The product is 64-bit, so a large count cannot
// wrap past the test.
bool skip_text_list(BinaryInput& in) {
  uint32_t count = 0;
  if (!in.read_u32(count)) return false;
  // Every text takes at least its length field.
  if (static_cast<uint64_t>(count) * kTextLengthBytes > in.remaining()) return false;
  for (uint32_t k = 0; k < count; ++k) {
    if (!in.skip_text()) return false;
  }
  return true;
}

// Leaves the input at the first measurement record. The count is meaningful only when this returns
// true.
bool read_header(BinaryInput& in, uint32_t& measurements) {
  uint32_t format = 0;
  uint8_t unused = 0;
  if (!in.read_u32(format) || !in.read_u8(unused)) return false;
  if (format == kFormatWithShortBlock && !in.skip(kShortBlockBytes)) return false;
  // The short-circuit chain follows the file's order: two texts, two text lists, then the count.
  return in.skip_text() && in.skip_text() && skip_text_list(in) && skip_text_list(in) && in.read_u32(measurements);
}

bool read_f64s(BinaryInput& in, double* out, uint64_t n) {
  for (uint64_t k = 0; k < n; ++k) {
    if (!in.read_f64(out[k])) return false;
  }
  return true;
}

// Each block takes 50 bytes: three f64, the 22-byte tail and the i32 number. From version 5 one
// more byte follows, making 51.
bool read_electrodes(BinaryInput& in, uint32_t version, ImportedElectrode* electrodes) {
  for (int b = 0; b < kElectrodeBlocks; ++b) {
    double xyz[3];
    int32_t number = 0;
    if (!read_f64s(in, xyz, 3) || !in.skip(kElectrodeTailBytes) || !in.read_i32(number)) return false;
    if (version >= 5 && !in.skip(1)) return false;
    // The fifth block is read like the others to keep the input aligned, but only the first four
    // are stored.
    if (b < 4) electrodes[b] = ImportedElectrode{xyz[0], xyz[1], xyz[2], number};
  }
  return true;
}

// The fields after the position, by record version.
bool skip_record_tail(BinaryInput& in, uint32_t v) {
  // The steps below follow the layout and add up by version. A version 3 record, for example,
  // takes 203 bytes here plus its two texts with their length fields.
  if (!in.skip(kAfterPositionBytes)) return false;
  // Version 1 has a fixed 56 bytes where the other versions, 0 included, have two texts with
  // lengths of their own.
  if (v == 1) {
    if (!in.skip(kOldNameFieldsBytes)) return false;
  } else if (!in.skip_text() || !in.skip_text()) {
    return false;
  }
  if (!in.skip(kMiddleBytes)) return false;
  if (v < 9 && !in.skip(kOldWordsBytes)) return false;
  if (!in.skip(kSixWordsBytes)) return false;
  if (v >= 3 && !in.skip(4)) return false;
  if (!in.skip(kCommonTailBytes)) return false;
  if (v >= 3 && !in.skip(kV3TailBytes)) return false;
  // These four bytes exist in versions 3 to 5 only; unlike most later additions, they do not carry
  // on into newer versions.
  if (v >= 3 && v <= 5 && !in.skip(4)) return false;
  if (v >= 4 && !in.skip(kV4TailBytes)) return false;
  if (v >= 6 && !in.skip(8)) return false;
  if (v >= 7 && !in.skip(4)) return false;
  if (v >= 8 && !in.skip(10)) return false;
  if (v >= 10 && !in.skip(kV10TailBytes)) return false;
  if (v >= 11) {
    uint32_t n = 0;
    // n is widened before the multiplication: in 32 bits, 0x20000000 * 8 would wrap to 0 and the
    // list would not be skipped. The true size is then checked by skip against what remains.
    if (!in.skip(1) || !in.read_u32(n) || !in.skip(static_cast<uint64_t>(n) * 8) || !in.skip(kWindowListBytes)) {
      return false;
    }
  }
  if (v >= 12 && !in.skip(kV12TailBytes)) return false;
  if (v >= 13 && !in.skip(1)) return false;
  return true;
}

// ok also covers a record that was read in full but marked to be ignored.
enum class RecordResult { ok, bad_file, unsupported };

// The file's record-th measurement record (from 1).
RecordResult read_record(BinaryInput& in, ImportReadState& state, uint64_t value_index, uint64_t record) {
  uint32_t v = 0;
  if (!in.read_u32(v)) return RecordResult::bad_file;
  // Tested before the layout is used. No record length is read, so a record of unknown layout
  // cannot be stepped over and the import has to stop.
  if (v > kNewestRecordVersion) return RecordResult::unsupported;
  InstrumentRecord rec;
  double vim[3];
  double windows[kIpWindows];
  double deviations[2];
  uint8_t ignore = 0;
  double position[2];
  // One chain in the exact field order of the record; && evaluates left to right and stops at the
  // first failure. Moving a term would make every field after it read from the wrong bytes.
  // Nothing reaches state until the whole chain has succeeded.
  const bool ok = in.skip(kAfterVersionBytes) && read_f64s(in, vim, 3) && read_f64s(in, windows, kIpWindows) &&
                  in.skip(kAfterWindowsBytes) && read_f64s(in, deviations, 2) && in.skip(kAfterDeviationsBytes) &&
                  in.skip_text() && in.skip(4) && in.skip(v < 3 ? 4 : 8) && in.read_i16(rec.kind) &&
                  in.skip(kAfterKindBytes) && in.skip_text() && in.skip(kBeforeElectrodesBytes) &&
                  read_electrodes(in, v, rec.values.electrodes) && in.skip(kAfterElectrodesBytes) &&
                  in.read_u8(ignore) && read_f64s(in, position, 2) && skip_record_tail(in, v);
  if (!ok) return RecordResult::bad_file;
  // Decided only after the whole record is consumed, so the next one starts at its own version
  // field.
  if (ignore != 0) return RecordResult::ok;
  // The number counts ignored records too: if record 2 is ignored, the one after it is still 3.
  rec.values.record = record;
  rec.values.voltage_mv = vim[0];
  rec.values.current_ma = vim[1];
  // Both the single value and the window values are handed over; value_index goes along to make
  // the choice.
  rec.values.chargeability = chosen_chargeability(vim[2], windows, value_index);
  rec.deviation1 = deviations[0];
  rec.deviation2 = deviations[1];
  rec.latitude = position[0];
  rec.longitude = position[1];
  add_or_buffer_measurement(state, rec);
  return RecordResult::ok;
}

}  // namespace

// A count of 0 succeeds and leaves saw_record as it was. Records passed to state before a later
// one fails are not taken back here.
bool read_binx_records(BinaryInput& in, ImportReadState& state, uint64_t value_index, WString& error_text) noexcept {
  uint32_t measurements = 0;
  if (!read_header(in, measurements)) return fail_with(error_text, kInstrumentBadFile);
  for (uint32_t i = 0; i < measurements; ++i) {
    // Set before the record is read, so an ignored or unreadable record also counts as seen.
    state.saw_record = true;
    switch (read_record(in, state, value_index, uint64_t{i} + 1)) {
      case RecordResult::ok: break;
      case RecordResult::bad_file: return fail_with(error_text, kInstrumentBadFile);
      case RecordResult::unsupported: return fail_with(error_text, kInstrumentUnsupportedBinx);
    }
  }
  return true;
}
