#pragma once
// What each command does once the interpreter has found it and accepted its
// parameter count: read and check the parameters, call the body. Prints the
// command's failure texts; the success text and "Done" are the interpreter's.
#include "core/progress_node.h"
#include "core/wstring.h"
#include "solver/command_table.h"

// words[0] is the command word, words[1..] its parameters (at least the
// command's minimum). RUNSCRIPT is run by the interpreter itself.
bool execute_command(CommandId id, const WStringArray& words, ProgressNode& node) noexcept;

// An unsigned number word; a word with a minus sign is refused rather than
// wrapped to a huge value.
bool parse_unsigned_word(const WString& word, uint64_t& value) noexcept;

// The code of a settings or mask type word (MESH 1, MODEL 2, FORWARDMODEL 3,
// INVERSION 4, SENSITIVITY 5); 0 for any other word (case matters).
uint64_t settings_type_code(const WString& word) noexcept;

// Whether SETMESSAGEPATH ran in this process (the progress report then needs
// its closing pause at exit).
bool message_paths_were_set() noexcept;
