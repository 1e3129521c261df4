#pragma once
// The checks of the values of a keyword project file. Every validator takes
// the key (lower-cased, as the reader cut it), the value text (read only; it
// may begin with blanks) and an output, and returns true when the output
// holds the accepted value. A refusal prints one error line, the message
// followed directly by the key ("Error: Only positive values allowed for
// forw_max_iterations"); a text that is no number prints "Error: No numeric
// value specified for " and the key. On false the output holds no defined
// value. None of them aborts a progress node: ending the load is the
// reader's business. Every validator fails at once, silently, when the run
// has been aborted (root progress node).
//
// Scalars read a leading number and ignore what follows ("12abc" is 12, 2.7
// read as an integer is 2). Lists take the runs of the characters
// " 0123456789eE.,i+-TF" as tokens, so a comma stays inside a token: "1,5"
// is one token, read as 1.
#include <cstdint>
#include <string_view>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

bool parse_positive_int(const WString& key, const WString& value, int64_t& out) noexcept;     // > 0
bool parse_nonnegative_int(const WString& key, const WString& value, int64_t& out) noexcept;  // >= 0
bool parse_real(const WString& key, const WString& value, double& out) noexcept;
bool parse_positive_real(const WString& key, const WString& value, double& out) noexcept;      // > 0
bool parse_relaxation_factor(const WString& key, const WString& value, double& out) noexcept;  // 0 < v < 2
// > 0, or -1 for a column that is not used; stored as given (1-based).
bool parse_column_index(const WString& key, const WString& value, int64_t& out) noexcept;
// 1 gives true, 2 false.
bool parse_yes_no(const WString& key, const WString& value, bool& out) noexcept;
// 1 gives true, -1 false.
bool parse_plus_minus_one(const WString& key, const WString& value, bool& out) noexcept;

bool parse_real_list(const WString& key, const WString& value, DoubleArray& out) noexcept;
bool parse_nonnegative_real_list(const WString& key, const WString& value, DoubleArray& out) noexcept;
// Exactly 5 or 6 reals.
bool parse_bounds_list(const WString& key, const WString& value, DoubleArray& out) noexcept;
// 5 or 6 codes of 0, 1 or 2; always stored as 6 (a missing sixth is 2).
bool parse_boundary_conditions(const WString& key, const WString& value, Int64Array& out) noexcept;
bool parse_positive_list(const WString& key, const WString& value, Int64Array& out) noexcept;
bool parse_nonnegative_list(const WString& key, const WString& value, Int64Array& out) noexcept;
// The words of the text (blank, tab, CR, LF separate them); never refuses.
bool parse_name_list(const WString& key, const WString& value, WStringArray& out) noexcept;

// An anomaly line: x min, x max, y min, y max, z min, z max, value and, for
// a borehole (only when borehole is given), the radius. 7 values give the
// box row 0, limits, value (the leading slot is the reader's flat-grid
// marker); 8 values give the borehole row limits, value, radius. Both
// outputs are emptied first; the one that holds a row is the result.
bool parse_anomaly(const WString& key, const WString& value, Matrix& box, Matrix* borehole) noexcept;

// true when the 0-based column, taken as unsigned, is below column_count;
// otherwise prints "Error: Bad column index for " and the key.
bool check_column_index(int64_t column, const WString& key, uint64_t column_count) noexcept;
bool check_column_index(int64_t column, std::u16string_view key, uint64_t column_count) noexcept;

// The mesh settings of one axis are usable when the cell sizes are not
// empty and the foreground maxima and the depths are non-empty and strictly
// increasing; otherwise prints "Error: Bad mesh setting for axe " and the
// axis name.
bool check_mesh_axis_setting(const DoubleArray& cell_sizes, const DoubleArray& foreground_max,
                             const DoubleArray& depths, std::u16string_view axis) noexcept;

// While pending is true, a ',' in the text prints the warning that the
// decimal separator must be '.', and clears pending, so that one load warns
// once. text is consumed.
void warn_decimal_separator(WString text, bool& pending) noexcept;
void warn_decimal_separator(std::u16string_view text, bool& pending) noexcept;

// Fills in the missing member of voltage (V), resistance (ohm) and current
// (mA), related by V = R * I / 1000; a member is missing when it is 0 or -1.
// With all three given the resistance is recomputed from V and I.
void complete_v_res_i(double& voltage, double& resistance, double& current) noexcept;
