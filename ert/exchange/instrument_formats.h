#pragma once
// The record walkers of the three instrument formats (bin_reader.cpp,
// binx_reader.cpp, rpp_reader.cpp), used by instrument_binary.cpp. Each
// hands every measurement to add_or_buffer_measurement (or, for type-2
// "bin" records, add_measurement_with_deviation) and returns false with
// error_text set on a failure; a warning sets error_text and goes on.
#include <cstdint>

#include "core/wstring.h"
#include "ert/exchange/binary_input.h"
#include "ert/exchange/imported_measurements.h"
#include "ert/exchange/instrument_binary.h"

// IP windows a record may carry.
inline constexpr uint64_t kIpWindows = 20;

// The chargeability by value_index: window value_index (1 to 20) of
// windows, else main.
double chosen_chargeability(double main, const double* windows, uint64_t value_index) noexcept;
// error_text = text; false.
bool fail_with(WString& error_text, const char* text) noexcept;

bool read_bin_records(BinaryInput& in, ImportReadState& state, uint64_t value_index, WString& error_text) noexcept;
bool read_binx_records(BinaryInput& in, ImportReadState& state, uint64_t value_index, WString& error_text) noexcept;
bool read_rpp_records(BinaryInput& in, ImportReadState& state, uint64_t value_index, WString& error_text,
                      InstrumentNumberPairs* pairs) noexcept;
