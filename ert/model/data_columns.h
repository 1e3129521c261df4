#pragma once
// The data set as a table of labelled columns: one row per quadrupole, one
// column per quantity, titled by a column label of the message table in the
// current language. Values are converted for showing: voltages and their
// deviations × 1000, resistances V/I in ohm, IP in mV/V, relative
// deviations in percent, electrode references 1-based (0 = at infinity).
//
// Where a rule reads a second column at the rows of the first, a row past
// the end of the second column has no value (0).
#include "core/dyn_array.h"
#include "core/wstring.h"

// The current-language text of an English column label (the desktop
// program's catalogue has more languages than the message table).
using ColumnLabelLookup = WString (*)(const char16_t* english);

struct RunSettings;
struct ElectrodeTable;
struct QuadrupoleTable;
struct DerivedDataCache;

// values (replaced) becomes the column titled header (consumed): empty for
// an empty quadrupole table, otherwise the column's values, or one 0 per
// quadrupole when the header names no column (the comparison is exact: case,
// blanks and language count) or the column's conditions do not hold. A
// header is compared with lookup's text of each column's English label, or,
// without a lookup, with the message table's label in its language. The
// derived columns are read from cache as it stands; the electrode table is
// not read. Reports nothing; a failed allocation leaves values empty.
void column_values_by_label(WString header, const RunSettings& settings, const ElectrodeTable& electrodes,
                            const QuadrupoleTable& quadrupoles, const DerivedDataCache& cache,
                            DoubleArray& values, ColumnLabelLookup lookup = nullptr) noexcept;
// The same lookup for callers that act on every value (filters): true with
// one value per quadrupole only when header names a column and the data set
// holds that column; false with values empty otherwise (no zeros that
// would pass for measured values).
bool column_values_held(WString header, const RunSettings& settings, const ElectrodeTable& electrodes,
                        const QuadrupoleTable& quadrupoles, const DerivedDataCache& cache, DoubleArray& values,
                        ColumnLabelLookup lookup = nullptr) noexcept;

// One value per quadrupole: V / I * 1000 where I is not 0, else -1; all -1
// when voltage or current holds fewer values than there are quadrupoles.
DoubleArray quadrupole_v_over_i(const QuadrupoleTable& quadrupoles) noexcept;
// One value per quadrupole: std V / I * 1000 where both are set, else 0;
// all 0 when std_voltage or current holds fewer values.
DoubleArray quadrupole_stddev_v_over_i(const QuadrupoleTable& quadrupoles) noexcept;
// One value per calc_voltage row: calc V / I * 1000 where both are set, else 0.
DoubleArray calc_v_over_i(const QuadrupoleTable& quadrupoles) noexcept;
// One value per calc_voltage row: I * calc V weight / 1000 where both are
// set, else 0.
DoubleArray calc_v_over_i_weight(const QuadrupoleTable& quadrupoles) noexcept;
