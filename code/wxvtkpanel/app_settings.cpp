/*
 * Chooses where the settings live, loads and saves them as JSON text, and reads or replaces single
 * members. At start the path runs from program_data_folder_now through settings_file_path to
 * load_settings_at_start, which fills the JsonValue that the read and store functions work on. The
 * store functions change only that value in memory; save_settings_file has to follow for the
 * change to reach the disk. A reader that finds its member absent or of another type gives a
 * default or reports false, so an empty settings value is valid input.
 */
#include "code/wxvtkpanel/app_settings.h"

#include <string>
#include <unistd.h>

#include "code/i18n/message_catalog.h"
#include "code/i18n/settings_keys.h"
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

bool find_item(JsonValue& settings, std::u16string_view key, JsonItem& item) {
  uint64_t start = 0;
  return find_json_member(settings, text(key), item, start);
}

}  // namespace

// Takes the environment as arguments, so the choice depends on nothing else. Callers append file
// names directly, which is why the result has to end in a slash: with home "/home/u" and no
// xdg_config_home it is "/home/u/.config/tormeda/".
WString program_data_folder(const WString& executable_path, bool executable_folder_writable,
                            const char* xdg_config_home, const char* home) {
  if (executable_folder_writable) return file_folder(normalize_path(executable_path));
  WString base;
  // A relative value is passed over, since it would point to a different folder with each working
  // directory.
  if (xdg_config_home && xdg_config_home[0] == '/') {
    base = from_utf8_env(xdg_config_home);
  } else {
    // A null or empty home leads to "/tmp/.config/tormeda/".
    base = concat_wstring(from_utf8_env(home && home[0] ? home : "/tmp"), text(u"/.config"));
  }
  if (!base.view().ends_with(u'/')) base = concat_wstring(std::move(base), text(u"/"));
  return concat_wstring(std::move(base), text(u"tormeda/"));
}

WString program_data_folder_now(const WString& executable_path) {
  const WString folder = file_folder(normalize_path(executable_path));
  CharArray utf8;
  // A folder name that can't be turned into UTF-8 counts as not writable, and access is then not
  // called.
  const bool writable = path_to_utf8(folder, utf8) && access(utf8.data, W_OK) == 0;
  return program_data_folder(executable_path, writable, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

WString settings_file_path(const WString& executable_path, const WString& data_folder) {
  // The file is named after the executable, so a renamed executable reads and writes a different
  // settings file.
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
  // A failed parse may have stored some members already; the caller gets a freshly initialised
  // value instead of a partial one.
  JsonValue::init_text_buffers(settings);
  return false;
}

bool load_settings_at_start(JsonValue& settings, const WString& path) {
  if (load_settings_file(settings, path)) return true;
  // No file yet is the normal first start and is not logged. A path that names something other
  // than a regular file is left where it is.
  if (!path_exists(path) || path_names_non_regular_file(path)) return false;
  // Moved aside so that the next save to the same path does not overwrite what the user had.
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
  JsonItem item;
  // Stays 0 when the member is missing or is not a string.
  uint32_t index = 0;
  if (find_item(settings, settings_key_language, item) && item.string())
    language_index_from_code(item.string()->is_empty() ? u"" : item.string()->data, index);
  return index;
}

void store_language(JsonValue& settings, uint32_t index) {
  // An index without a code gives null, and the stored language then stays as it was.
  const char16_t* code = language_code(index);
  // Replaces the member read from the file: a second one would never be read.
  if (code) set_json_member_text(settings, text(settings_key_language), text(code), true);
}

void store_window_layout(JsonValue& settings, const int position[4], int size_3d, int size_info) {
  DoubleArray list;
  // Without memory for the list the old position stays, but both sizes are still stored.
  if (list.resize(4)) {
    for (uint64_t i = 0; i < 4; ++i) list[i] = position[i];
    set_json_member_number_list(settings, text(settings_key_win_position), list, true);
  }
  set_json_member_number(settings, text(settings_key_size_3d), size_3d, true);
  set_json_member_number(settings, text(settings_key_size_info), size_info, true);
}

// Use out only after true: a refused later value leaves the earlier ones already written.
bool read_window_position(JsonValue& settings, int out[4]) {
  JsonItem item;
  if (!find_item(settings, settings_key_win_position, item) || !item.number_list()) return false;
  const DoubleArray& list = *item.number_list();
  if (list.count != 4) return false;
  for (int i = 0; i < 4; ++i) {
    const double v = list[static_cast<uint64_t>(i)];
    // Converting a double outside the range of int is undefined, so the limit is tested before the
    // cast; 1e9 lies well below 2147483647.
    if (!(v > -1e9 && v < 1e9)) return false;  // also refuses NaN
    out[i] = static_cast<int>(v);
  }
  return true;
}

namespace {
// Only the type is checked here; a number of any size is passed on to the caller.
double read_number(JsonValue& settings, std::u16string_view key, double fallback) {
  JsonItem item;
  if (!find_item(settings, key, item) || !item.number()) return fallback;
  return *item.number();
}
}  // namespace

double read_size_3d(JsonValue& settings) { return read_number(settings, settings_key_size_3d, kDefaultSize3D); }
double read_size_info(JsonValue& settings) { return read_number(settings, settings_key_size_info, kDefaultSizeInfo); }

bool read_auto_update(JsonValue& settings) {
  JsonItem item;
  // Updates count as switched on until a boolean member says otherwise.
  if (!find_item(settings, settings_key_auto_update, item) || !item.boolean()) return true;
  return *item.boolean() != 0;
}

WString read_last_update_check(JsonValue& settings) {
  JsonItem item;
  if (!find_item(settings, settings_key_last_update_check, item) || !item.string()) return WString();
  return copy_wstring(*item.string());
}

bool update_check_due(JsonValue& settings, const WString& today) {
  if (!read_auto_update(settings)) return false;
  // Compares texts, not dates: any difference makes the check due, including an empty text from a
  // missing member, so today must be written in the stored format.
  return !read_last_update_check(settings).equals(today);
}
