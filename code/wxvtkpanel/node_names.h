#pragma once
// Caption rules of the scene tree: when two item captions count as the same
// name, and the smallest free numbered variant of a base caption.
#include <functional>
#include <string_view>

#include "core/wstring.h"

// true when the texts are equal after folding 'A'..'Z' to 'a'..'z'; every
// other character (accented letters included) must match exactly.
bool node_names_match(std::u16string_view a, std::u16string_view b) noexcept;

// The caption for a new item: base itself when always_number is false and
// is_used(base) is false; otherwise base + " " + n for the smallest n from 1
// on that is_used refuses, so a freed number is taken again.
WString make_unique_name(const WString& base, bool always_number,
                         const std::function<bool(const WString&)>& is_used) noexcept;
