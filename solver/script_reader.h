#pragma once
// Reading a command script: its lines, decoded as command files are, up to
// the first line that the interpreter would refuse before running anything.
// Such a line ends the script, so a long file after it is never read.
#include <string_view>

#include "core/wstring.h"

// The command word as run_command compares it: upper-cased (ASCII letters
// only) and trimmed of blanks, in place. false when memory runs out.
bool normalize_command_word(WString& word) noexcept;

// true when the script line (raw, untrimmed) names no command or gives the
// command too few parameters. Empty lines, comments and lines that cannot be
// examined for lack of memory are not refused here: running them tells.
bool script_line_is_refused(std::u16string_view line) noexcept;

// The lines of the script file at path (used as passed), the first refused
// line being the last one read and kept, so that running it reports it.
// false when the file does not open (missing, not a regular file) or memory
// runs out; lines are then empty.
bool read_script_lines(const WString& path, WStringArray& lines) noexcept;
