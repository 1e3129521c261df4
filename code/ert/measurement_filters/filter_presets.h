#pragma once
// Filter presets: "*.hpt" text files of limit filters, one a line, that the
// histogram window saves, applies in file order and opens in an editor.
//
// A line is a quantity key (lower case exactly), a keyword ("keeprange",
// "killrange", "min", "max", each also with "inv_", "abs_" or "inv_abs_" in
// front; any case), the first value and, for the two range keywords, the
// second; further fields are ignored. Lines are written with CR LF, one
// byte per character; any line end and a byte-order mark are read.
#include <cstdint>

#include "code/ert/ert_project_data.h"
#include "core/dyn_array.h"
#include "core/wstring.h"

inline constexpr char kPresetExtension[] = ".hpt";

struct PresetFilter {
  WString label;  // the quantity's name in the current language
  bool reciprocal = false;
  bool absolute = false;
  int mode = 0;  // 0 keeprange, 1 killrange, 2 min, 3 max
  double min = 0, max = 0;
};

// The keyword of the flags and mode, lower case; null for another mode.
const char16_t* preset_keyword(bool reciprocal, bool absolute, int mode) noexcept;
// The flags and mode of a keyword (any case); false when it is none.
bool parse_preset_keyword(const WString& word, bool& reciprocal, bool& absolute, int& mode) noexcept;

// One line read: false (line ignored) for fewer than three fields, an
// unknown key (it would filter a column of zeros), an unknown keyword, an
// unreadable value, or a range keyword without its second value. For min
// and max the second value is the first.
bool parse_preset_line(const WString& line, PresetFilter& out) noexcept;
// The line for the filter, without its line end; empty when the quantity
// has no key (such a filter cannot be stored). Limits are written as they
// stand, also when min > max.
WString preset_line(const PresetFilter& filter) noexcept;

// Whether a new preset name is accepted: only a-z, A-Z, 0-9, blank, '-'
// and '_', and, lower-cased and trimmed of blanks, tabs, CR and LF, equal
// to no entry treated the same way. The empty name is accepted.
bool preset_name_accepted(const WString& name, const WStringArray& entries) noexcept;

// The preset names of the folder (file names without ".hpt", sorted);
// false when the folder cannot be opened.
bool list_presets(const WString& folder, WStringArray& names) noexcept;
// folder + name + ".hpt", normalised.
WString preset_file_path(const WString& folder, const WString& name) noexcept;

// Appends line and CR LF to the file's text (a missing file is empty; a
// byte-order mark is dropped) and writes the whole text back one byte per
// character; an existing file stays as it was when the write fails.
bool append_preset_line(const WString& path, const WString& line) noexcept;

// Applies every line of the file in order with the limit filter of the
// project (logged, re-stamped when a row was hit). false when the file
// cannot be read (nothing applied). applied (optional) counts the lines
// that were valid filters.
bool execute_preset_file(ErtProjectData& project, const WString& path, uint64_t* applied = nullptr) noexcept;

// The lines of the file, each followed by CR LF (the editor's fallback);
// false when it cannot be read.
bool preset_file_text(const WString& path, WString& text) noexcept;
