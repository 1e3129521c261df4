/*
 * Stores a polyline as three separate number lists in a JSON record and rebuilds it from them,
 * both directions pairing column c with the same key.
 */
#include "code/objects/matrix/polyline_record.h"

#include "core/json_members.h"

// A column the polyline lacks is written as an empty list, and loading such a record gives an
// empty polyline.
bool save_polyline_columns(JsonValue& record, const PolylineKeys& keys, const Matrix& polyline) noexcept {
  const char16_t* names[3] = {keys.x, keys.y, keys.z};
  for (uint64_t c = 0; c < 3; ++c) {
    DoubleArray column;
    if (polyline.has_data() && polyline.cols > c) column = polyline.column_to_array(c);
    if (!set_json_member_number_list(record, wstring_from_utf16(names[c]), column, false)) return false;
  }
  return true;
}

void load_polyline_columns(JsonValue& record, const PolylineKeys& keys, Matrix& polyline) noexcept {
  polyline.release();
  const char16_t* names[3] = {keys.x, keys.y, keys.z};
  DoubleArray columns[3];
  for (int c = 0; c < 3; ++c) {
    uint64_t iterator = 0;
    if (!get_json_member_number_list(record, wstring_from_utf16(names[c]), columns[c], iterator)) return;
  }
  const uint64_t n = columns[0].count;
  // Checked before the resize, so lists of 5, 5 and 4 numbers leave the polyline released.
  if (n == 0 || columns[1].count != n || columns[2].count != n || !polyline.resize(n, 3)) return;
  for (uint64_t c = 0; c < 3; ++c) polyline.set_column(c, columns[c]);
}
