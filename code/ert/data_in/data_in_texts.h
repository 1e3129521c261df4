#pragma once
// The catalogue texts the loading and merging steps report, joined with a
// path, in the current language. Kept apart because the catalogue's entry
// names and the shared library's message ids cannot meet in one file.
#include "core/wstring.h"

// "Error: Can not load the file " and the path.
WString cannot_load_file_text(const WString& path) noexcept;
// "Error: Invalid file " and the path.
WString invalid_file_text(const WString& path) noexcept;
