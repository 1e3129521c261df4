#pragma once
// Removing measurements from use: the skipping rule (a hit row and every
// row with its quadrupole id are skipped; the count grows only for a hit
// row whose own flag was clear), the one-quantity limit filter, the filter
// on electrodes, and the project-log entries that record every removal.
// Texts are built here; the project's log and stamps are written through
// the project data.
#include <cstdint>

#include "code/ert/ert_project_data.h"
#include "core/dyn_array.h"
#include "core/wstring.h"

enum QuadFilterMode : int { kFilterOutside = 0, kFilterInside = 1, kFilterMin = 2, kFilterMax = 3 };

// Whether value x is hit: outside (x < min or x > max), inside (min < x <
// max), below min, above max; never for NaN or another mode.
bool quad_filter_hit(int mode, double x, double min, double max) noexcept;

// Whether quad_filter_hit holds for any of the values.
bool any_filter_hit(const DoubleArray& values, int mode, double min, double max) noexcept;

// The mode's catalogue text in the current language; empty for another mode.
WString quad_filter_mode_text(int mode) noexcept;

// Applies the skipping rule to every row whose hit flag is set (one byte
// per row, rows in order) in one pass over the table, however many rows
// share an id. Returns the rows counted. hits shorter than the table: the
// rows past it are not hit.
int64_t skip_hit_rows(QuadrupoleTable& quadrupoles, const ByteArray& hits) noexcept;
// One value per row: the rows quad_filter_hit marks, skipped by the rule.
int64_t skip_rows_by_value(QuadrupoleTable& quadrupoles, const DoubleArray& values, int mode, double min,
                           double max) noexcept;

// The number of distinct quadrupole ids of the table, skipped rows included.
int64_t count_distinct_quadrupole_ids(const QuadrupoleTable& quadrupoles) noexcept;

// Entry texts (CR LF and TAB as the entries hold them).
WString quad_filter_log_text(const WString& label, bool invert, bool absolute, int mode, const WString& mode_text,
                             double min, double max, int64_t count) noexcept;
WString quad_rectangle_filter_log_text(const WString& x_label, bool x_invert, bool x_absolute, bool x_log,
                                       const WString& y_label, bool y_invert, bool y_absolute, bool y_log,
                                       double min_x, double max_x, double min_y, double max_y,
                                       int64_t count) noexcept;
WString electrode_skip_log_text(const ElectrodeTable& electrodes, const Int64Array& list, int64_t count) noexcept;

// The quantity labelled label (consumed; current language) of every row,
// inverted (reciprocal_guarded) and made absolute on request, skipped by
// mode and limits; the entry logged when write_log; the quadrupole data
// re-stamped when a row was hit. A label that names no column, or a column
// the data set does not hold, skips and logs nothing: 0.
int64_t filter_quads_by_limits(ErtProjectData& project, WString label, bool invert, bool absolute, int mode,
                               double min, double max, bool write_log) noexcept;

// Skips every unskipped row that uses a listed electrode at A, B, M or N
// (list order, then rows, then positions), re-stamps the quadrupole data
// always and logs one entry. Returns the rows counted.
int64_t skip_quads_on_electrodes(ErtProjectData& project, const Int64Array& list) noexcept;

// The entries of filters that chose their rows themselves (label and mode
// text consumed).
void log_quad_filter(ErtProjectData& project, WString label, bool invert, bool absolute, int mode,
                     WString mode_text, double min, double max, int64_t count) noexcept;
void log_quad_rectangle_filter(ErtProjectData& project, WString x_label, bool x_invert, bool x_absolute, bool x_log,
                               WString y_label, bool y_invert, bool y_absolute, bool y_log, double min_x,
                               double max_x, double min_y, double max_y, int64_t count) noexcept;
