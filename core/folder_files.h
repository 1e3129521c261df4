#pragma once
// The files of one folder by their extension (colour maps, filter presets).
#include "core/dyn_array.h"
#include "core/wstring.h"

// The names (without the extension, case kept) of the files directly in the
// folder (empty: the working folder) whose names end with extension (given
// with its dot; compared exactly), hidden files included, sorted by their
// bytes. false when the folder cannot be opened.
bool folder_file_names(const WString& folder, const char* extension, WStringArray& names) noexcept;
