#pragma once
// One setting of the program settings document, declared once beside the
// part that owns it: its key, the kind of value it holds (the template
// argument), its owner (a short text naming that part) and the value a
// reader gets when the key is missing or holds another kind of value. Every
// reader and writer of the document goes through a declaration, so a key's
// kind and default are never written twice:
//
//   constexpr ProgramSetting<double> setting_pane_width{u"PaneWidth", u"main window", 560};
//   double width = read_setting(settings, setting_pane_width);
//   write_setting(settings, setting_pane_width, 480);
//
// A reader takes the first member of the key that holds the declared kind
// (members of that key holding another kind are passed over); a writer
// replaces the first member of the key, whatever its kind, or appends one,
// so a document read and written back keeps its members, their order and
// their bytes. Kinds: bool, double (numbers; the owner checks the range),
// WString (texts; the default as UTF-16 text), WStringArray (lists of
// texts) and DoubleArray (lists of numbers); lists default to empty.
// Toolkit-free and light: it only needs the JSON document.
#include <string_view>

#include "core/json.h"

// The default of a list setting: the empty list.
struct EmptyList {};

template <typename Value>
struct ProgramSettingFallback {
  using type = Value;
};
template <>
struct ProgramSettingFallback<WString> {
  using type = std::u16string_view;
};
template <>
struct ProgramSettingFallback<WStringArray> {
  using type = EmptyList;
};
template <>
struct ProgramSettingFallback<DoubleArray> {
  using type = EmptyList;
};

// Declarations only (consteval): one without a key or an owner does not
// compile. docs/settings.md lists the declarations by owner.
template <typename Value>
struct ProgramSetting {
  using Fallback = typename ProgramSettingFallback<Value>::type;
  consteval ProgramSetting(std::u16string_view key_text, std::u16string_view owner_text, Fallback fallback_value = {})
      : key(key_text), owner(owner_text), fallback(fallback_value) {
    if (key.empty() || owner.empty()) setting_needs_key_and_owner();
  }
  std::u16string_view key;
  std::u16string_view owner;
  Fallback fallback;

 private:
  static void setting_needs_key_and_owner() {}  // not constexpr: reaching it fails the compile
};

bool read_setting(JsonValue& settings, const ProgramSetting<bool>& setting) noexcept;
double read_setting(JsonValue& settings, const ProgramSetting<double>& setting) noexcept;
WString read_setting(JsonValue& settings, const ProgramSetting<WString>& setting) noexcept;
WStringArray read_setting(JsonValue& settings, const ProgramSetting<WStringArray>& setting) noexcept;
DoubleArray read_setting(JsonValue& settings, const ProgramSetting<DoubleArray>& setting) noexcept;

// false only when memory runs out (the document is then as it was).
bool write_setting(JsonValue& settings, const ProgramSetting<bool>& setting, bool value) noexcept;
bool write_setting(JsonValue& settings, const ProgramSetting<double>& setting, double value) noexcept;
bool write_setting(JsonValue& settings, const ProgramSetting<WString>& setting, const WString& value) noexcept;
bool write_setting(JsonValue& settings, const ProgramSetting<WStringArray>& setting, const WStringArray& value) noexcept;
bool write_setting(JsonValue& settings, const ProgramSetting<DoubleArray>& setting, const DoubleArray& value) noexcept;
