#pragma once
// Caption rules of the scene tree: two item captions are the same name when
// they are equal with 'A'..'Z' folded (same_text_ignoring_case, every other
// character exact); a new caption takes the smallest free number.
#include <functional>

#include "core/ascii_text.h"
#include "core/wstring.h"

// The caption for a new item: base itself when always_number is false and
// is_used(base) is false; otherwise base + " " + n for the smallest n from 1
// on that is_used refuses, so a freed number is taken again.
WString make_unique_name(const WString& base, bool always_number,
                         const std::function<bool(const WString&)>& is_used) noexcept;
