#pragma once
// The solver's entry and its command interpreter: one command from the
// process arguments, or RUNSCRIPT and a script whose lines are commands.
#include <cstdint>

#include "core/progress_node.h"
#include "core/wstring.h"

// Scripts may run scripts; deeper nesting than this fails (a script that
// runs itself would otherwise exhaust the stack).
inline constexpr int kMaxScriptDepth = 32;

// The process arguments as texts, decoded from UTF-8; a null argument gives
// an empty element. Empty when the list cannot be allocated.
WStringArray build_argument_list(int argc, const char* const* argv) noexcept;

// Banner, the command of the arguments (argv[0], the program path, is
// skipped), the closing pause of the progress report. Returns the exit code:
// 0 when the command succeeded, 1 otherwise.
int solver_main(int argc, const char* const* argv) noexcept;

// Runs one command. words[0] is the command word (upper-cased and trimmed in
// place), the rest its parameters; `node` is where the command reports.
// Prints the echo line, the command's texts and "Done" on success.
bool run_command(WStringArray& words, ProgressNode& node) noexcept;

// RUNSCRIPT: runs every line of the script file under `node`.
bool run_script(const WString& path, ProgressNode& node) noexcept;
