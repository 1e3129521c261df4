#pragma once
// The polyline of a delimiter or fence section in a saved record: three
// lists of numbers, one per column (x, y, z), under the keys the node gives.
#include "core/json.h"
#include "core/matrix.h"

struct PolylineKeys {
  const char16_t* x;
  const char16_t* y;
  const char16_t* z;
};

// Writes the three columns in the order x, y, z; false when a member cannot
// be written.
bool save_polyline_columns(JsonValue& record, const PolylineKeys& keys, const Matrix& polyline) noexcept;

// The polyline of the three lists when all are present and of the same
// length (rows x, y, z); otherwise an empty polyline, so that a damaged
// record never mixes columns of different points.
void load_polyline_columns(JsonValue& record, const PolylineKeys& keys, Matrix& polyline) noexcept;
