#pragma once
// One entry of the desktop program's message catalogue: the same text in the
// six languages. The entries themselves are generated from catalog.txt
// (generated/i18n/catalog_entries.h); read them through tr().
#include <cstdint>

// The language index: the position of a language's text in every entry.
enum LanguageIndex : uint32_t {
  kLangEnglish = 0,
  kLangItalian = 1,
  kLangFrench = 2,
  kLangSpanish = 3,
  kLangGerman = 4,
  kLangRussian = 5,
};
inline constexpr uint32_t kLanguageCount = 6;

// text[k] is the NUL-terminated UTF-16 text in language k; never null.
struct MessageEntry {
  const char16_t* text[kLanguageCount];
};
