#pragma once
// The value checks of the seismic project file's setting keys. Each takes
// the key (for its message), the value text (leading blanks skipped,
// numbers read as far as they go: "12abc" is 12, "1.5" as an integer is 1)
// and the target; a refusal is logged as an error line naming the key and
// leaves the target unchanged. Column numbers are 1-based in the file and
// stored zero-based.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

// -1, or at least 1 (stored minus 1).
bool read_column_number(const WString& key, const WString& value, int64_t& out) noexcept;
// At least 1, stored as read (required columns subtract 1 themselves).
bool read_positive_integer(const WString& key, const WString& value, int64_t& out) noexcept;
// 0 or more.
bool read_nonnegative_integer(const WString& key, const WString& value, int64_t& out) noexcept;
bool read_real(const WString& key, const WString& value, double& out) noexcept;
// Above 0.
bool read_positive_real(const WString& key, const WString& value, double& out) noexcept;
// 0 or above.
bool read_nonnegative_real(const WString& key, const WString& value, double& out) noexcept;
// 1 (true) or 2 (false).
bool read_switch(const WString& key, const WString& value, bool& out) noexcept;
// Any numbers; an empty value gives an empty list.
bool read_real_list(const WString& key, const WString& value, DoubleArray& out) noexcept;
// Every number above 0.
bool read_positive_real_list(const WString& key, const WString& value, DoubleArray& out) noexcept;
// Every integer at least 1.
bool read_positive_integer_list(const WString& key, const WString& value, Int64Array& out) noexcept;
// Every integer 0 or more.
bool read_nonnegative_integer_list(const WString& key, const WString& value, Int64Array& out) noexcept;
// The words of the value.
bool read_word_list(const WString& key, const WString& value, WStringArray& out) noexcept;
// 5 or 6 integers; a sixth value 2 follows five.
bool read_boundary_conds(const WString& key, const WString& value, Int64Array& out) noexcept;
// x1 x2 y1 y2 z1 z2 value with each pair ordered and value >= 0: out
// becomes the 1 x 8 row 0.0, x1, x2, y1, y2, z1, z2, value.
bool read_anomaly(const WString& key, const WString& value, Matrix& out) noexcept;

// -1 or below cells; otherwise logs "Error: Bad column index for " + key.
bool check_table_column(int64_t column, const WString& key, uint64_t cells) noexcept;
// sizes not empty, maxima and depths not empty and strictly increasing;
// otherwise logs "Error: Bad mesh setting for axe " + axis.
bool check_mesh_axis(const DoubleArray& sizes, const DoubleArray& maxima, const DoubleArray& depths,
                     const WString& axis) noexcept;
