/*
 * Reads and writes one typed member of the settings document, with one overload for each kind of
 * value. Each call turns the declaration's key into a WString and hands the work to the JSON
 * member functions; readers add the fallback, writers pass on whether the write succeeded. Nothing
 * is cached here, so a reader sees the last write at once.
 */
#include "code/wxvtkpanel/settings/setting.h"

#include <utility>

#include "core/json_members.h"

namespace {

WString key_of(std::u16string_view key) { return wstring_from_utf16(key); }

}  // namespace

bool read_setting(JsonValue& settings, const ProgramSetting<bool>& setting) noexcept {
  uint8_t value = 0;
  uint64_t at = 0;
  // The call's result tells a stored false from a missing member: with a fallback of true, a
  // stored false is still returned as false.
  return get_json_member_bool(settings, key_of(setting.key), value, at) ? value != 0 : setting.fallback;
}

double read_setting(JsonValue& settings, const ProgramSetting<double>& setting) noexcept {
  double value = 0;
  return get_json_member_number_from_start(settings, key_of(setting.key), value) ? value : setting.fallback;
}

WString read_setting(JsonValue& settings, const ProgramSetting<WString>& setting) noexcept {
  WString value;
  if (get_json_member_text_from_start(settings, key_of(setting.key), value)) return value;
  // The declaration holds the default as a view, so each call makes a text of its own.
  return wstring_from_utf16(setting.fallback);
}

WStringArray read_setting(JsonValue& settings, const ProgramSetting<WStringArray>& setting) noexcept {
  WStringArray value;
  uint64_t at = 0;
  // The result is not needed: a list has no fallback but the empty list, which value already is.
  get_json_member_text_list(settings, key_of(setting.key), value, at);
  return value;
}

DoubleArray read_setting(JsonValue& settings, const ProgramSetting<DoubleArray>& setting) noexcept {
  DoubleArray value;
  uint64_t at = 0;
  get_json_member_number_list(settings, key_of(setting.key), value, at);
  return value;
}

bool write_setting(JsonValue& settings, const ProgramSetting<bool>& setting, bool value) noexcept {
  return set_json_member_bool(settings, key_of(setting.key), value ? 1 : 0, true);
}

bool write_setting(JsonValue& settings, const ProgramSetting<double>& setting, double value) noexcept {
  return set_json_member_number(settings, key_of(setting.key), value, true);
}

bool write_setting(JsonValue& settings, const ProgramSetting<WString>& setting, const WString& value) noexcept {
  return set_json_member_text(settings, key_of(setting.key), value, true);
}

bool write_setting(JsonValue& settings, const ProgramSetting<WStringArray>& setting, const WStringArray& value) noexcept {
  return set_json_member_text_list(settings, key_of(setting.key), value, true);
}

bool write_setting(JsonValue& settings, const ProgramSetting<DoubleArray>& setting, const DoubleArray& value) noexcept {
  return set_json_member_number_list(settings, key_of(setting.key), value, true);
}
