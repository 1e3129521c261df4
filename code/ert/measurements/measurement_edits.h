#pragma once
// The edits the measurement launcher and table make, without the toolkit.
// Rows that share an ID form one measurement: skipping, unskipping and
// deleting act on every row of it.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"
#include "ert/model/quadrupole_table.h"

// Distinct IDs of the table and distinct IDs among its skipped rows.
struct MeasurementCounts {
  uint64_t measurements = 0;
  uint64_t skipped = 0;
};
MeasurementCounts count_measurements(const QuadrupoleTable& quadrupoles) noexcept;
// "Num Measurements= " n CR LF "Num Skipped= " s.
WString delete_counts_text(const MeasurementCounts& counts) noexcept;

// The launcher's Delete: with only_skipped every skipped measurement goes
// (kept rows: skip flag 0), else the whole table is emptied. false when the
// removal failed (reported; table unchanged).
bool delete_measurements(QuadrupoleTable& quadrupoles, bool only_skipped) noexcept;

// A double click: quadrupole q's flag reversed, for every row of its ID.
// false, nothing changed, when q is past the table or the skip column.
bool toggle_measurement_skip(QuadrupoleTable& quadrupoles, uint64_t q) noexcept;
// Every listed quadrupole (and the rows of its ID) takes the flag; true
// when at least one listed quadrupole is in the table and its skip column.
bool set_measurements_skip(QuadrupoleTable& quadrupoles, const Int64Array& quads, uint8_t flag) noexcept;
// The listed quadrupoles and every row sharing an ID with one of them
// removed. false when the removal failed (reported; table unchanged).
bool delete_listed_measurements(QuadrupoleTable& quadrupoles, const Int64Array& quads) noexcept;
// The voltage's sign flipped where current, K and voltage are each set
// (neither 0 nor -1) and the apparent resistivity given for the row is set
// and below 0. Returns the voltages changed.
uint64_t make_app_res_not_negative(QuadrupoleTable& quadrupoles, const DoubleArray& app_res) noexcept;
