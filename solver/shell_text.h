#pragma once
// Small text helpers of the command layer.
#include <string_view>

#include "core/wstring.h"

// prefix followed by text (for messages such as "Can't load the file: " + path).
WString prefixed_text(std::u16string_view prefix, const WString& text) noexcept;

// Every word followed by one blank, in order (the echo line of a command).
WString words_with_blanks(const WStringArray& words) noexcept;
