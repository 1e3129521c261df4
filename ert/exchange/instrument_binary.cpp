#include "ert/exchange/instrument_binary.h"

#include <utility>

#include "core/path.h"
#include "core/report.h"
#include "ert/exchange/gps_placement.h"
#include "ert/exchange/instrument_formats.h"

namespace {

// Every imported electrode joins a cable of this name and the first free number.
constexpr char16_t kImportCablePrefix[] = u"Cable_";

bool add_import_cable(ElectrodeTable& electrodes) {
  WString name = next_free_prefixed_name(wstring_from_utf16(kImportCablePrefix), electrodes.cable_names);
  if (name.is_empty_text() || !electrodes.cable_names.append_copies(std::move(name), 1)) {
    report_memory_error();
    return false;
  }
  return true;
}

bool read_format(InstrumentFormat format, BinaryInput& in, ImportReadState& state, uint64_t value_index,
                 WString& error_text, InstrumentNumberPairs* pairs) {
  switch (format) {
    case InstrumentFormat::bin: return read_bin_records(in, state, value_index, error_text);
    case InstrumentFormat::binx: return read_binx_records(in, state, value_index, error_text);
    case InstrumentFormat::rpp: return read_rpp_records(in, state, value_index, error_text, pairs);
    case InstrumentFormat::unknown: break;
  }
  return true;
}

// Puts the new electrodes in the order of their instrument numbers (as
// unsigned values) when no two share a number; the quadrupoles follow.
// Only a table that held no rows before the import is reordered.
bool order_by_instrument_number(Int64Array numbers, ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles) {
  if (numbers.count != electrodes.count) return false;
  if (numbers.count == 0) return true;
  Int64Array permutation;
  const Int64Array sorted = Int64Array::sorted_with_index(std::move(numbers), permutation);
  if (sorted.count != electrodes.count || permutation.count != electrodes.count) {
    report_memory_error();
    return false;
  }
  for (uint64_t k = 1; k < sorted.count; ++k) {
    if (sorted.data[k] == sorted.data[k - 1]) return false;
  }
  return reorder_electrodes(std::move(permutation), electrodes, quadrupoles);
}

// path: the file read, or null for bytes in memory.
bool read_input(InstrumentFormat format, BinaryInput& in, const WString* path, const RunSettings& settings,
                ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, WString& error_text,
                bool& electrodes_sorted_by_id, uint64_t value_index, InstrumentNumberPairs* pairs) {
  if (!add_import_cable(electrodes)) return false;
  const uint64_t rows_before = electrodes.count;
  ImportReadState state;
  begin_imported_measurements(state, settings, electrodes, quadrupoles);
  state.path = path;
  state.decimal_degrees = format != InstrumentFormat::bin;
  const bool read_ok = read_format(format, in, state, value_index, error_text, pairs);
  // Measurements read before a failure are stored all the same.
  const bool placed = !read_ok || place_measurements_on_track(state);
  Int64Array numbers;
  const bool kept_none = state.quadrupole_rows.used == 0;
  const bool stored = finish_imported_measurements(state, numbers);
  if (!read_ok || !placed || !stored) return false;
  // Records that all came to nothing (left out, ignored, cut short, their
  // electrodes merged) would read as a successful import of no data.
  if (state.saw_record && kept_none) return fail_with(error_text, kInstrumentNoValidMeasurement);
  if (rows_before == 0) {
    electrodes_sorted_by_id = order_by_instrument_number(std::move(numbers), electrodes, quadrupoles);
  }
  return true;
}

}  // namespace

InstrumentFormat instrument_format_of(const WString& path) noexcept {
  WString extension = file_extension(path);
  extension.lower_ascii();
  const std::u16string_view e = extension.view();
  if (e == u"bin") return InstrumentFormat::bin;
  if (e == u"binx") return InstrumentFormat::binx;
  if (e == u"rpp") return InstrumentFormat::rpp;
  return InstrumentFormat::unknown;
}

double chosen_chargeability(double main, const double* windows, uint64_t value_index) noexcept {
  if (value_index >= 1 && value_index <= kIpWindows) return windows[value_index - 1];
  return main;
}

bool fail_with(WString& error_text, const char* text) noexcept {
  error_text = wstring_from_narrow(text);
  return false;
}

bool read_instrument_binary(ProgressNode& progress, const WString& path, const RunSettings& settings,
                            ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, WString& error_text,
                            bool& electrodes_sorted_by_id, uint64_t value_index, InstrumentNumberPairs* pairs) noexcept {
  (void)progress;  // the read is not split into steps
  electrodes_sorted_by_id = false;
  error_text.release();
  TextFile file;
  if (!file.open_read(path)) return fail_with(error_text, kInstrumentCannotOpen);
  BinaryInput in = BinaryInput::over_file(file);
  return read_input(instrument_format_of(path), in, &path, settings, electrodes, quadrupoles, error_text,
                    electrodes_sorted_by_id, value_index, pairs);
}

bool read_instrument_bytes(InstrumentFormat format, const uint8_t* data, uint64_t size, const RunSettings& settings,
                           ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, WString& error_text,
                           bool& electrodes_sorted_by_id, uint64_t value_index, InstrumentNumberPairs* pairs) noexcept {
  electrodes_sorted_by_id = false;
  error_text.release();
  BinaryInput in = BinaryInput::over_bytes(data, size);
  return read_input(format, in, nullptr, settings, electrodes, quadrupoles, error_text, electrodes_sorted_by_id,
                    value_index, pairs);
}
