#pragma once
// Splitting of one command-script line into words.
#include "core/wstring.h"

// Appends the words of `line` to `words`. Words are separated by blanks and
// tabs; a word that opens with a double quote or an apostrophe runs to the
// next single quote character of either kind (two equal quote characters in
// a row stand for one) and may be empty. false only when memory runs out.
bool split_command_words(const WString& line, WStringArray& words) noexcept;
