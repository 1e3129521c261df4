/*
 * Reads and updates lists of texts held in the settings document. An update works on a copy of the
 * list and stores it back as its last step, so an earlier failure leaves the settings unchanged.
 */
#include "code/wxvtkpanel/recent_files.h"

#include "core/ascii_text.h"

namespace {

bool same_recent_entry(const WString& a, const WString& b) {
  return same_text_ignoring_case(trimmed(a.view()), trimmed(b.view()));
}

}  // namespace

WStringArray get_settings_string_list(JsonValue& settings, const WString& key) {
  WStringArray list;
  JsonItem item;
  uint64_t start = 0;
  if (find_json_member(settings, key, item, start)) {
    if (const WStringArray* texts = item.string_list()) list.assign(*texts);
  }
  return list;
}


bool add_recent_file(JsonValue& settings, const WString& key, const WString& path) {
  WStringArray list = get_settings_string_list(settings, key);
  for (uint64_t i = 0; i < list.count; ++i) {
    if (same_recent_entry(list[i], path)) {
      if (!list.erase_at(i)) return false;
      break;
    }
  }
  WString entry = copy_wstring(path);
  if (!list.insert_at(0, entry)) return false;
  // Cutting after the insertion drops the oldest entry of a full list, but nothing when the path
  // was already among the ten.
  list.keep_first(kRecentFileCount);
  return set_json_member_text_list(settings, key, list, true);
}

