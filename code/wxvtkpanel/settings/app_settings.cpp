/*
 * Finds, reads and writes the JSON settings file and applies the rules for the members that the
 * main window, the language choice and the update check use. program_data_folder_now gives the
 * folder, settings_file_path the file in it, load_settings_at_start fills the document and
 * save_settings_file writes it back. The store and read functions work on the document in memory
 * through read_setting and write_setting, so a change reaches the disk only with a save.
 */
#include "code/wxvtkpanel/settings/app_settings.h"

#include <string>
#include <unistd.h>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/desktop_log.h"
#include "core/json_members.h"
#include "core/path.h"
#include "core/text_file.h"
#include "core/text_file_load.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"


namespace {

WString text(std::u16string_view v) { return wstring_from_utf16(v); }

WString from_utf8_env(const char* value) {
  // Environment paths are UTF-8; ASCII is all the folder names here need,
  // other bytes pass through as they are.
  return wstring_from_narrow(value);
}

}  // namespace

WString program_data_folder(const WString& executable_path, bool executable_folder_writable,
                            const char* xdg_config_home, const char* home) {
  if (executable_folder_writable) return file_folder(normalize_path(executable_path));
  WString base;
  // A relative XDG_CONFIG_HOME is ignored like a missing one, and a missing or empty HOME then
  // gives /tmp/.config/tormeda/.
  if (xdg_config_home && xdg_config_home[0] == '/') {
    base = from_utf8_env(xdg_config_home);
  } else {
    base = concat_wstring(from_utf8_env(home && home[0] ? home : "/tmp"), text(u"/.config"));
  }
  if (!base.view().ends_with(u'/')) base = concat_wstring(std::move(base), text(u"/"));
  return concat_wstring(std::move(base), text(u"tormeda/"));
}

WString program_data_folder_now(const WString& executable_path) {
  const WString folder = file_folder(normalize_path(executable_path));
  CharArray utf8;
  // A folder whose name cannot be turned into UTF-8 counts as not writable.
  const bool writable = path_to_utf8(folder, utf8) && access(utf8.data, W_OK) == 0;
  return program_data_folder(executable_path, writable, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

WString settings_file_path(const WString& executable_path, const WString& data_folder) {
  WString name = name_and_extension(normalize_path(executable_path));
  change_file_extension(name, text(u"json"));
  return concat_wstring(copy_wstring(data_folder), name);
}

bool load_settings_file(JsonValue& settings, const WString& path) {
  JsonValue::init_text_buffers(settings);
  WString content;
  if (!load_json_file(content, copy_wstring(path))) return false;
  uint64_t pos = 0;
  if (parse_json_document(settings, content, pos)) return true;
  // A failed parse may have filled part of the document; it is emptied again so that callers do
  // not see half a file.
  JsonValue::init_text_buffers(settings);
  return false;
}

bool load_settings_at_start(JsonValue& settings, const WString& path) {
  if (load_settings_file(settings, path)) return true;
  // A path with no file, or with something other than a regular file, is neither logged nor moved.
  if (!path_exists(path) || path_names_non_regular_file(path)) return false;
  const WString kept = concat_wstring(copy_wstring(path), text(u".unreadable"));
  log_error(concat_wstring(text(tr(msg_error_can_not_load_the_file)), path));
  if (!rename_file(path, kept)) log_error(concat_wstring(text(tr(msg_error_can_not_save_the_file)), kept));
  return false;
}

bool save_settings_file(const JsonValue& settings, const WString& path) {
  if (write_utf16_text_file(write_json_value(settings), copy_wstring(path))) return true;
  log_error(concat_wstring(text(tr(msg_error_can_not_save_the_file)), path));
  return false;
}

uint32_t language_from_settings(JsonValue& settings) {
  uint32_t index = 0;
  const WString code = read_setting(settings, setting_language);
  language_index_from_code(code.is_empty() ? u"" : code.data, index);
  return index;
}

void store_language(JsonValue& settings, uint32_t index) {
  // An index without a code leaves the stored language as it is.
  const char16_t* code = language_code(index);
  // Replaces the member read from the file: a second one would never be read.
  if (code) write_setting(settings, setting_language, text(code));
}

void store_window_layout(JsonValue& settings, const int position[4], int size_3d, int size_info) {
  DoubleArray list;
  // Without memory for the list the old position stays, while the two sizes are still written.
  if (list.resize(4)) {
    for (uint64_t i = 0; i < 4; ++i) list[i] = position[i];
    write_setting(settings, setting_win_position, list);
  }
  write_setting(settings, setting_size_3d, size_3d);
  write_setting(settings, setting_size_info, size_info);
}

bool read_window_position(JsonValue& settings, int out[4]) {
  const DoubleArray list = read_setting(settings, setting_win_position);
  if (list.count != 4) return false;
  for (int i = 0; i < 4; ++i) {
    const double v = list[static_cast<uint64_t>(i)];
    // Checked before the cast, because converting a double outside the int range is undefined. out
    // may already hold the numbers before a refused one, so use it only after true.
    if (!(v > -1e9 && v < 1e9)) return false;  // also refuses NaN
    out[i] = static_cast<int>(v);
  }
  return true;
}

bool window_position_usable(const int position[4], std::span<const std::array<int, 4>> screens) {
  if (position[2] < kMinimumWindowWidth || position[3] < kMinimumWindowHeight) return false;
  // In 64 bits: a stored corner near the int range must not wrap.
  const int64_t left = position[0], top = position[1];
  const int64_t right = left + position[2], bottom = top + position[3];
  for (const std::array<int, 4>& screen : screens) {
    // Strict comparisons demand a shared pixel: on a screen from 0 with width 1920, left = 1919
    // can pass and left = 1920 cannot.
    if (left < int64_t{screen[0]} + screen[2] && right > screen[0] && top < int64_t{screen[1]} + screen[3] &&
        bottom > screen[1])
      return true;
  }
  return false;
}

bool update_check_due(JsonValue& settings, const WString& today) {
  if (!read_setting(settings, setting_auto_update)) return false;
  // A missing date reads as empty text and so differs from today; a date later than today also
  // makes the check due.
  return !read_setting(settings, setting_last_update_check).equals(today);
}
