/*
 * Keeps a table of stored cameras beside a list of their names and moves both to and from a JSON
 * record. Adding and removing prepare a copy of the table, then change the names, and move the
 * copy in last, so a failed step leaves rows and names paired. Loading appends through the same
 * add function and its checks.
 */
#include "code/widgets/favourite_views.h"

#include <cmath>

#include "code/i18n/scene_keys.h"
#include "code/wxvtkpanel/entry_number.h"
#include "core/json_members.h"
#include "core/number_format.h"

namespace {

constexpr double kTableScale = 1e4;  // 4 decimals

WString member(const char16_t* text) { return wstring_from_utf16(text); }

bool read_view(const JsonValue& object, WString& name, DoubleArray& values) {
  JsonValue copy;
  if (!JsonValue::copy_construct(copy, object)) return false;
  uint64_t it = 0;
  if (!get_json_member_text(copy, member(u"name"), name, it)) return false;
  // The search starts again from the beginning, so "values" is found even when it stands before
  // "name".
  it = 0;
  if (!get_json_member_number_list(copy, member(scene_key_values), values, it)) return false;
  return values.count == kViewValueCount;
}

}  // namespace

bool add_favourite_view(FavouriteViews& views, const WString& name, const double values[kViewValueCount]) noexcept {
  if (name.is_empty_text()) return false;
  DoubleArray row;
  if (!row.resize(kViewValueCount)) return false;
  for (uint64_t c = 0; c < kViewValueCount; ++c) row.data[c] = values[c];
  // Both containers are built before either is replaced: a failure keeps
  // rows and names in step.
  Matrix grown;
  if (!grown.copy_construct(views.views) || !grown.append_row(row)) return false;
  WString copy = copy_wstring(name);
  // name was not empty, so an empty copy means that copying failed.
  if (copy.is_empty_text() || !views.names.push_back(copy)) return false;
  views.views = std::move(grown);
  return true;
}

bool remove_favourite_view(FavouriteViews& views, uint64_t index) noexcept {
  if (index >= views.names.count || index >= views.views.rows) return false;
  Matrix kept;
  if (!kept.copy_construct(views.views) || !kept.remove_row(index)) return false;
  // If this fails, the table still has its old rows, because the shortened copy is moved in only
  // afterwards.
  if (!views.names.erase_at(index)) return false;
  views.views = std::move(kept);
  return true;
}

bool get_favourite_view(const FavouriteViews& views, uint64_t index, double out[kViewValueCount]) noexcept {
  if (index >= views.names.count || index >= views.views.rows) return false;
  for (uint64_t c = 0; c < kViewValueCount; ++c) out[c] = views.views.at(index, c);
  return true;
}

bool save_favourite_views(const FavouriteViews& views, const WString& key, JsonValue& record) noexcept {
  for (uint64_t r = 0; r < views.names.count && r < views.views.rows; ++r) {
    JsonValue view;
    DoubleArray values;
    if (!values.resize(kViewValueCount)) return false;
    for (uint64_t c = 0; c < kViewValueCount; ++c) values.data[c] = views.views.at(r, c);
    if (!set_json_member_text(view, member(u"name"), views.names.data[r], false)) return false;
    if (!set_json_member_number_list(view, member(scene_key_values), values, false)) return false;
    if (!set_json_member_object(record, key, view)) return false;
  }
  return true;
}

uint64_t load_favourite_views(FavouriteViews& views, const WString& key, JsonValue& record) noexcept {
  uint64_t read = 0;
  uint64_t position = 0;
  JsonItem item;
  // position carries over from one round to the next, so each round takes the following member
  // with the same key.
  while (find_json_member(record, key, item, position)) {
    const JsonValue* object = item.object();
    if (object == nullptr) continue;
    WString name;
    DoubleArray values;
    if (!read_view(*object, name, values)) break;
    // A view with an empty name is refused here and also ends the loop. Views added before that
    // stay in the table and are counted.
    if (!add_favourite_view(views, name, values.data)) break;
    ++read;
  }
  return read;
}

// For example 1.23456 is scaled to 12345.6, rounded to 12346 and shown as 1.2346.
WString camera_table_text(double value) noexcept { return format_double(std::round(value * kTableScale) / kTableScale); }

bool parse_camera_table_cell(const WString& text, double& value) noexcept {
  double number = 0;
  if (!parse_entry_number(copy_wstring(text), number)) return false;
  value = number;
  return true;
}
