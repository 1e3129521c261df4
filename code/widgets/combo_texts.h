#pragma once
// The texts of the read-only choice widget: how long item texts are shown,
// and which item a saved text selects.
#include <cstdint>

#include "core/wstring.h"

// Texts of more than kComboShownMax characters are shown shortened.
inline constexpr uint64_t kComboShownMax = 60;
inline constexpr uint64_t kComboShownEnd = 20;

// The text itself when it has at most 60 characters; otherwise its first 20
// characters, "..." and its last 20 (43 characters).
WString shorten_combo_text(const WString& text) noexcept;

// The index of the item closest to stored: the smallest edit distance after
// folding 'A'..'Z' to lower case in both, the first item on ties. -1 for an
// empty list.
int64_t closest_combo_item(const WStringArray& items, const WString& stored) noexcept;
