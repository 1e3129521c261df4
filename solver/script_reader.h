#pragma once
// Reading a command script: its lines, decoded as command files are, up to
// the first line that the interpreter would refuse before running anything.
// Such a line ends the script, so a long file after it is never read.
#include <cstdint>
#include <string_view>

#include "core/wstring.h"

// The command word as run_command compares it: upper-cased (ASCII letters
// only) and trimmed of blanks, in place. false when memory runs out.
bool normalize_command_word(WString& word) noexcept;

// true when the script line (raw, untrimmed) names no command or gives the
// command too few parameters. Empty lines, comments and lines that cannot be
// examined for lack of memory are not refused here: running them tells.
bool script_line_is_refused(std::u16string_view line) noexcept;

// The longest script line, in characters: no command needs more, and a
// longer one would cost memory in proportion to its length.
inline constexpr uint64_t kLongestScriptLine = uint64_t{1} << 20;

// The lines of the script file at path (used as passed), the first refused
// line being the last one read and kept, so that running it reports it.
// false when the file does not open (missing, not a regular file), memory
// runs out or a line is longer than kLongestScriptLine; lines are then
// empty. too_long_line is the number (from 1) of that line, else 0.
bool read_script_lines(const WString& path, WStringArray& lines, uint64_t& too_long_line) noexcept;
