// "rpp" files: records of 4096 bytes, no header; a partial record at the
// end is left out with a warning.
#include "core/report.h"
#include "ert/exchange/instrument_formats.h"

namespace {

constexpr uint64_t kRecordBytes = 4096;
// From this record version on the record carries a number pair.
constexpr uint32_t kNumberPairVersion = 10004;
// V and I are stored 1000 times larger than in millivolts and milliamperes.
constexpr double kValueScale = 1000;

constexpr uint64_t kFirstNumberOffset = 296;
constexpr uint64_t kSecondNumberOffset = 592;
constexpr uint64_t kElectrodeOffset = 328;
constexpr uint64_t kElectrodeBlockBytes = 40;
constexpr uint64_t kElectrodeNumberOffset = 36;
constexpr uint64_t kVoltageOffset = 616;
constexpr uint64_t kCurrentOffset = 624;
constexpr uint64_t kChargeabilityOffset = 632;
constexpr uint64_t kWindowsOffset = 640;
constexpr uint64_t kDeviationVOffset = 816;
constexpr uint64_t kDeviationMOffset = 824;

// Every field sits at a fixed offset from the record start, so r must point at kRecordBytes
// readable bytes. The record number is not stored here; read_rpp_records sets it afterwards.
InstrumentRecord decode_record(const uint8_t* r, uint64_t value_index) {
  InstrumentRecord rec;
  for (int k = 0; k < 4; ++k) {
    // Blocks follow each other every 40 bytes: k = 3 starts at 328 + 120 = 448 and has its number
    // at 484.
    const uint8_t* block = r + kElectrodeOffset + kElectrodeBlockBytes * k;
    rec.values.electrodes[k] =
        ImportedElectrode{le_f64(block), le_f64(block + 8), le_f64(block + 16), le_i32(block + kElectrodeNumberOffset)};
  }
  rec.values.voltage_mv = le_f64(r + kVoltageOffset) / kValueScale;
  rec.values.current_ma = le_f64(r + kCurrentOffset) / kValueScale;
  double windows[kIpWindows];
  for (uint64_t w = 0; w < kIpWindows; ++w) windows[w] = le_f64(r + kWindowsOffset + 8 * w);
  rec.values.chargeability = chosen_chargeability(le_f64(r + kChargeabilityOffset), windows, value_index);
  rec.deviation1 = le_f64(r + kDeviationVOffset);
  rec.deviation2 = le_f64(r + kDeviationMOffset);
  return rec;
}

// Entry i of both lists comes from the same record, so the two must grow and shrink together.
struct PairBuffers {
  GrowBuffer<int64_t> first;
  GrowBuffer<int64_t> second;
};

// Records of an older version add nothing, so a position in the lists is not a record index. A
// failed push is reported but does not stop the reading.
void keep_number_pair(const uint8_t* r, PairBuffers& buffers) {
  if (le_u32(r) < kNumberPairVersion) return;
  if (!buffers.first.push(le_i32(r + kFirstNumberOffset))) {
    report_memory_error();
  } else if (!buffers.second.push(le_i32(r + kSecondNumberOffset))) {
    --buffers.first.used;  // the lists stay pairwise
    report_memory_error();
  }
}

// A copy shorter than its buffer means the allocation failed. Both lists are then emptied, so the
// caller does not get lists of different lengths.
void hand_over(PairBuffers& buffers, InstrumentNumberPairs* pairs) {
  if (pairs == nullptr) return;
  pairs->first = buffers.first.used_part();
  pairs->second = buffers.second.used_part();
  if (pairs->first.count != buffers.first.used || pairs->second.count != buffers.second.used) {
    pairs->first.release();
    pairs->second.release();
    report_memory_error();
  }
}

}  // namespace

bool read_rpp_records(BinaryInput& in, ImportReadState& state, uint64_t value_index, WString& error_text,
                      InstrumentNumberPairs* pairs) noexcept {
  // Whole records only: 10000 bytes give 2 records, and the 1808 bytes left over are reported
  // below as record 3.
  const uint64_t records = in.size / kRecordBytes;
  // Set for a file with any bytes at all, even one shorter than a single record.
  state.saw_record = in.size != 0;
  PairBuffers buffers;
  bool ok = true;
  for (uint64_t i = 0; i < records && ok; ++i) {
    uint8_t r[kRecordBytes];
    ok = in.read(r, kRecordBytes);
    if (!ok) break;
    keep_number_pair(r, buffers);
    InstrumentRecord decoded = decode_record(r, value_index);
    // Record numbers count from 1.
    decoded.values.record = i + 1;
    add_or_buffer_measurement(state, decoded);
  }
  // Done before ok is looked at, so pairs gathered ahead of a read failure still reach the caller.
  hand_over(buffers, pairs);
  if (!ok) return fail_with(error_text, kInstrumentBadFile);
  if (in.size % kRecordBytes != 0) warn_cut_record(state, records + 1);
  return true;
}
