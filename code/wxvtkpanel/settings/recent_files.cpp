/*
 * Moves a path to the front of a stored recent-files list, working on a copy that is written back
 * at the end.
 */
#include "code/wxvtkpanel/settings/recent_files.h"

#include "core/ascii_text.h"

namespace {

bool same_recent_entry(const WString& a, const WString& b) {
  return same_text_ignoring_case(trimmed(a.view()), trimmed(b.view()));
}

}  // namespace

bool add_recent_file(JsonValue& settings, const ProgramSetting<WStringArray>& list_setting, const WString& path) {
  WStringArray list = read_setting(settings, list_setting);
  for (uint64_t i = 0; i < list.count; ++i) {
    if (same_recent_entry(list[i], path)) {
      if (!list.erase_at(i)) return false;
      break;
    }
  }
  WString entry = copy_wstring(path);
  if (!list.insert_at(0, entry)) return false;
  // A new path on a full list makes 11 entries, and the oldest drops off.
  list.keep_first(kRecentFileCount);
  return write_setting(settings, list_setting, list);
}
