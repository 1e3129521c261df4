#pragma once
// How the data model reports its errors: through the solver's message
// channel as error lines ("ERR: " on the console, the text in the log).
#include <string_view>

#include "core/wstring.h"

// The one text for a number, id or cell that does not parse.
inline constexpr std::u16string_view kNoValidValue = u"Error: No valid value specified";

// Reports text as an error.
void report_error(const WString& text) noexcept;
// Reports "Error: Memory".
void report_memory_error() noexcept;
