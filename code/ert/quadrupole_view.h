#pragma once
// What the quadrupole node shows, without the toolkit: the rows drawn (the
// skipped ones only on request), the highlight among them, the values of
// the chosen quantity at those rows and their label rounding.
#include <cstdint>

#include "core/dyn_array.h"

struct QuadrupoleTable;
struct DerivedDataCache;

// Index of "App Res [Ohm*m]" in the quantity list; chosen once for a new
// node whose voltages hold data.
inline constexpr int kDefaultQuantityWithVoltages = 3;

// The voltage column holds data: it has values and they are neither all 0
// nor all -1.
bool voltages_hold_data(const DoubleArray& voltage) noexcept;

// Table rows drawn, in table order: all, or those whose skip flag is 0 (a
// row past the skip column counts as not skipped).
Int64Array quadrupole_shown_rows(const QuadrupoleTable& table, bool show_skipped) noexcept;

// Positions of the highlighted rows among the drawn rows, in list order.
// Rows outside the table are dropped; with skipped rows hidden, a row that
// is not drawn is dropped too.
Int64Array highlight_positions(const Int64Array& highlight, const Int64Array& shown, uint64_t row_count) noexcept;

// The pseudo-position of every drawn row ((0, 0, 0) past the derived arrays).
void shown_positions(const DerivedDataCache& derived, const Int64Array& shown, DoubleArray& x, DoubleArray& y,
                     DoubleArray& z) noexcept;

// The values of the drawn rows from a quantity's column: a column of only
// -1 (no value set) shows zeros; a row past a shorter column reads 0.
DoubleArray shown_values(const DoubleArray& column, const Int64Array& shown) noexcept;

// round(v 10^d) / 10^d, halves away from zero, d the integer part of digits.
double label_rounding(double v, double digits) noexcept;
DoubleArray label_values(const DoubleArray& values, double digits) noexcept;

// Smallest and largest value; false when there is none.
bool value_span(const DoubleArray& values, double& low, double& high) noexcept;
