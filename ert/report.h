#pragma once
// How the data model reports its errors: through the solver's message
// channel as error lines ("ERR: " on the console, the text in the log).
#include "core/wstring.h"

// Reports text as an error.
void report_error(const WString& text) noexcept;
// Reports "Error: Memory".
void report_memory_error() noexcept;
