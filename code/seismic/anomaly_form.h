#pragma once
// The anomaly table of the "Model Configuration" form, without the toolkit:
// one row per box anomaly of the starting model, 8 columns: the type code
// (0 Vs, 1 Vp, 2 density), x min, x max, y min, y max, z min, z max and the
// value. The settings keep one matrix per property whose column 0 is the
// to-flat-grid mark; the form has no column for it, drops it on loading and
// writes 0 on storing.
#include <cstdint>
#include <string_view>

#include "code/seismic/engine/seismic_settings.h"
#include "core/matrix.h"
#include "core/wstring.h"

inline constexpr uint64_t kAnomalyFormColumns = 8;
inline constexpr char16_t kAnomalyInvalidColour[] = u"#FFAAAA";
inline constexpr char16_t kAnomalyValidColour[] = u"#FFFFFF";

// The column labels, spelled as the form shows them.
extern const char16_t* const kAnomalyColumnLabels[kAnomalyFormColumns];
// "Vs", "Vp", "Density" by type code.
extern const char16_t* const kAnomalyTypeNames[3];

// The table of the settings: Vs rows, then Vp rows, then density rows, each
// in its order; empty (0 x 0) without anomalies. false when memory ran out.
bool load_anomaly_table(const SeismicSettings& settings, Matrix& table) noexcept;

// The three settings matrices rebuilt from the table (rows of an unknown
// type code are dropped), every to-flat-grid mark 0. false when memory ran
// out.
bool store_anomaly_table(const Matrix& table, SeismicSettings& settings) noexcept;

// A cell edit at (row, column) with the cell's text. An edit in the row
// after the last appends a row of zeros first (appended then true). Column
// 0 takes "Vs", "Vp" or "Density" (exact); other columns take text that
// starts with a number. Returns whether the table changed or grew: a text
// that does not apply leaves the table as it was.
bool edit_anomaly_cell(Matrix& table, uint64_t row, uint64_t column, const WString& text, bool& appended) noexcept;

// The cell's text: the type name in column 0, the number otherwise; empty
// for the new row after the last.
WString anomaly_cell_text(const Matrix& table, uint64_t row, uint64_t column) noexcept;

// Whether a cell of a table row is shown valid: type cells always; a box
// bound when its maximum lies strictly above its minimum; the value when
// above 0. Rows beyond the table (the new row) are valid.
bool anomaly_cell_valid(const Matrix& table, uint64_t row, uint64_t column) noexcept;
