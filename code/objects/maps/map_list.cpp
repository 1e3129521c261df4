/*
 * Builds the two parallel tables from the lines and finds the entry nearest to a requested name.
 * The first text line of a block adds a name and an empty template list; the lines after it go to
 * the last list. A type without templates shows only when the next block opens or the input ends,
 * so it is dropped at both points.
 */
#include "code/objects/maps/map_list.h"

#include "core/ascii_text.h"
#include "core/text_file.h"
#include "ert/exchange/profile_order.h"

namespace {

bool last_type_has_no_template(const MapList& list) noexcept {
  return list.url_templates.count > 0 && list.url_templates.data[list.url_templates.count - 1].count == 0;
}

void drop_last_type(MapList& list) noexcept {
  if (list.map_type_names.count > 0) list.map_type_names.keep_first(list.map_type_names.count - 1);
  if (list.url_templates.count > 0) list.url_templates.keep_first(list.url_templates.count - 1);
}

}  // namespace

MapListResult read_map_list_lines(const WStringArray& lines, MapList& list) noexcept {
  list.map_type_names.release();
  list.url_templates.release();
  bool block_start = true;
  for (uint64_t i = 0; i < lines.count; ++i) {
    const std::u16string_view line = trimmed(lines.data[i].view());
    if (line.empty()) {
      block_start = true;
      continue;
    }
    if (line.front() == u'#') continue;
    if (block_start) {
      if (last_type_has_no_template(list)) drop_last_type(list);
      // Each table is appended on its own, so a failure leaves them unequal
      // and the check below reports it.
      list.map_type_names.append(wstring_from_utf16(line));
      list.url_templates.append(WStringArray());
      block_start = false;
    } else if (list.url_templates.count > 0) {
      list.url_templates.data[list.url_templates.count - 1].append(wstring_from_utf16(line));
    }
  }
  // Dropping from both tables is right only while their last entries belong to the same type,
  // which unequal lengths rule out.
  if (last_type_has_no_template(list) && list.map_type_names.count == list.url_templates.count) drop_last_type(list);
  if (list.map_type_names.count != list.url_templates.count) {
    if (list.map_type_names.count > 0) list.map_type_names.keep_first(list.map_type_names.count - 1);
    return MapListResult::kBadFile;
  }
  return list.map_type_names.count > 0 ? MapListResult::kOk : MapListResult::kEmpty;
}

MapListResult read_map_list(WString path, MapList& list) noexcept {
  WStringArray lines;
  if (!read_text_file_lines(lines, std::move(path))) {
    list.map_type_names.release();
    list.url_templates.release();
    return MapListResult::kEmpty;
  }
  return read_map_list_lines(lines, list);
}

int64_t nearest_map_type(const MapList& list, const WString& requested) noexcept {
  // lower_ascii changes its text in place, so the comparison works on copies and the list keeps
  // its spelling.
  WString wanted = copy_wstring(requested);
  wanted.lower_ascii();
  int64_t best = -1;
  uint64_t best_distance = 0;
  for (uint64_t i = 0; i < list.map_type_names.count; ++i) {
    WString name = copy_wstring(list.map_type_names.data[i]);
    name.lower_ascii();
    const uint64_t d = edit_distance(copy_wstring(wanted), std::move(name));
    // The first entry is taken whatever its distance; after that only a strictly smaller one wins,
    // so distances 3, 1, 1 give index 1.
    if (best < 0 || d < best_distance) {
      best = static_cast<int64_t>(i);
      best_distance = d;
    }
  }
  return best;
}
