#pragma once
// The message catalogue: every translated text of the desktop program, one
// constant entry per text (msg_... declared in generated/i18n/catalog/), and
// the current language that selects which of an entry's six texts is shown.
//
//   show(tr(msg_cancel));          // "Cancel", "Annulla", ... by language
//
// Entries are constant data: any thread may read them without a lock.
#include <atomic>
#include <cstdint>

#include "code/i18n/message_entry.h"
// The entries themselves: generated/i18n/catalog/<section>.h, one header per
// section of catalog.txt, included by the files that use them.

// 0 (English) until the settings are read; written only by the user-interface
// thread, read at every lookup on any thread. Writers keep it below
// kLanguageCount.
extern std::atomic<uint32_t> current_language;

// The entry's text in the current language, read at the moment of the call.
inline const char16_t* tr(const MessageEntry& entry) noexcept {
  return entry.text[current_language.load(std::memory_order_relaxed)];
}

// The index of the language whose code ("ENG", "ITA", "FRA", "SPA", "GER",
// "RUS") equals code exactly, with case; false for null or any other text.
bool language_index_from_code(const char16_t* code, uint32_t& index) noexcept;

// Start-up step: the text of the "Language" setting (app_settings.h; null
// when the key is missing or its value is not a text). A known code sets
// current_language; anything else leaves it as it is, without a message.
// True when set.
bool set_language_from_setting(const char16_t* value) noexcept;

// The code stored in the settings for language index (null when out of range).
const char16_t* language_code(uint32_t index) noexcept;

// The seven start-up error texts. They are fixed while the statics are built,
// when the language is still English, and stay English for the whole run;
// other code reads the same entries through tr() in the current language.
extern const char16_t* const startup_error_memory;
extern const char16_t* const startup_error_software_bug;
extern const char16_t* const startup_error_load_file;  // a file name follows
extern const char16_t* const startup_error_save_file;  // a file name follows
extern const char16_t* const startup_error_invalid_file;  // a file name follows
extern const char16_t* const startup_error_bad_parameter;
extern const char16_t* const startup_error_fatal;
