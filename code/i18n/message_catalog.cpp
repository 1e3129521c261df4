#include "code/i18n/message_catalog.h"

// The entry definitions: constant-initialised, so they exist before any
// dynamic initialiser or thread could read them. Declared first, so that
// they have external linkage.
#include "generated/i18n/catalog_entries.h"
#include "generated/i18n/catalog_entries.inc"

std::atomic<uint32_t> current_language{kLangEnglish};

// current_language is still English while the statics are built.
constexpr const char16_t* startup_error_memory = msg_error_memory.text[kLangEnglish];
constexpr const char16_t* startup_error_software_bug = msg_error_software_bug.text[kLangEnglish];
constexpr const char16_t* startup_error_load_file = msg_error_can_not_load_the_file.text[kLangEnglish];
constexpr const char16_t* startup_error_save_file = msg_error_can_not_save_the_file.text[kLangEnglish];
constexpr const char16_t* startup_error_invalid_file = msg_error_invalid_file.text[kLangEnglish];
constexpr const char16_t* startup_error_bad_parameter = msg_error_bad_parameter.text[kLangEnglish];
constexpr const char16_t* startup_error_fatal = msg_error_fatal_error.text[kLangEnglish];

namespace {

bool same_text(const char16_t* a, const char16_t* b) noexcept {
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

}  // namespace

bool language_index_from_code(const char16_t* code, uint32_t& index) noexcept {
  if (code == nullptr) return false;
  for (uint32_t k = 0; k < kLanguageCount; ++k) {
    if (same_text(code, msg_language_codes.text[k])) {
      index = k;
      return true;
    }
  }
  return false;
}

bool set_language_from_setting(const char16_t* value) noexcept {
  uint32_t index = 0;
  if (!language_index_from_code(value, index)) return false;
  current_language.store(index, std::memory_order_relaxed);
  return true;
}

const char16_t* language_code(uint32_t index) noexcept {
  return index < kLanguageCount ? msg_language_codes.text[index] : nullptr;
}
