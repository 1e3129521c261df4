#pragma once
// The quadrupole table as named columns: a fixed key and a label per column,
// the value of each column for one quadrupole, the grouping of rows into
// measurements by id and the normalisation that makes duplicate and
// reciprocal measurements comparable.
//
// Labels are shown in the user's language. This library knows only the
// English texts; the caller passes a ColumnLabelLookup that turns an English
// label into the current language's text (null: English).
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"
#include "ert/model/data_columns.h"
#include "ert/model/derived_data.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

// Columns with a key (the first 30) and the four label-only columns.
inline constexpr uint32_t kKeyedColumnCount = 30;
inline constexpr uint32_t kColumnCount = 34;

// The named per-quadrupole quantities, one per column in column order: the
// values the measurement table, the filters and the presets pick by name.
enum class QuadQuantity : uint32_t {
  kRes, kAppRes, kIp, kK, kV, kI, kStdV, kStdRes, kStdVPerc, kStdResPerc, kStdIp, kStdIpPerc,
  kCalcV, kCalcRes, kCalcAppRes, kCalcIp, kCalcStdV, kCalcStdVPerc, kCalcStdRes, kCalcStdResPerc,
  kCalcStdIp, kCalcStdIpPerc, kId, kElA, kElB, kElM, kElN, kPosX, kPosY, kPosZ,
  kDistTxRx, kWidthRx, kWidthTx, kDistanceFactor,
};
static_assert(static_cast<uint32_t>(QuadQuantity::kDistanceFactor) + 1 == kColumnCount);
constexpr uint32_t column_of(QuadQuantity q) noexcept { return static_cast<uint32_t>(q); }

// Key (null for the label-only columns) and English label of column c.
const char16_t* quadrupole_column_key(uint32_t c) noexcept;
const char16_t* quadrupole_column_english_label(uint32_t c) noexcept;

// One column's test: with a label and no key, the column's key when the
// label matches; with a key and no label, the column's label when the key
// matches. true and out set on a match, else out empty.
bool match_column_key_label(const WString& label, const WString& key, const WString& column_label,
                            const WString& column_key, WString& out) noexcept;
// The key of a label or the label of a key (first matching column of the 30
// keyed ones); empty when nothing or both texts are given. Both consumed.
WString column_names(WString label, WString key, ColumnLabelLookup lookup) noexcept;

// The value of the column labelled label (consumed) for quadrupole i; out
// stays NaN when the label names no column or the column has no value.
void quadrupole_column_value(WString label, const RunSettings& settings, const QuadrupoleTable& quadrupoles,
                             const DerivedDataCache& derived, uint64_t i, double& out,
                             ColumnLabelLookup lookup) noexcept;
// The same for a column number 0 .. kColumnCount - 1.
double quadrupole_column_value_at(uint32_t column, const RunSettings& settings, const QuadrupoleTable& quadrupoles,
                                  const DerivedDataCache& derived, uint64_t i) noexcept;

// Rows grouped by id (ids ascending, rows ascending, skipped rows left out):
// all groups; those of one row; those of several rows sharing M and N.
bool group_quadrupoles_by_id(const QuadrupoleTable& quadrupoles, Int64ArrayArray& all, Int64ArrayArray& single,
                             Int64ArrayArray& multi) noexcept;

// Normalised pairs of each group: the key pair (potential pair, or the lower
// of the two pairs for single rows) and the other electrodes; groups end
// sorted by key. reversals counts per row the dipoles turned round; exchanged
// marks single rows whose pairs were swapped. false when memory ran out.
struct NormalisedGroups {
  Int64Array key_first;
  Int64Array key_second;
  Int64ArrayArray other_first;
  Int64ArrayArray other_second;
  Int64Array reversals;
  ByteArray exchanged;
};
bool normalise_quadrupole_groups(const QuadrupoleTable& quadrupoles, bool multi, Int64ArrayArray& groups,
                                 NormalisedGroups& out) noexcept;

// Values in [0, 1e-30) become 1e-30, in (-1e-30, 0) -1e-30; then x -> 1 / x.
void reciprocal_guarded(DoubleArray& values) noexcept;
// x -> log10(x), no guard.
void log10_in_place(DoubleArray& values) noexcept;
