#pragma once
// UTF-8 as the solver meets it: in its arguments, and in scripts and
// parameter files, whose bytes are first read one character per byte.
#include <string_view>

#include "core/wstring.h"

// A text decoded from UTF-8; a byte that starts no valid sequence stands for
// itself (a Latin-1 character).
WString wstring_from_utf8(std::string_view text) noexcept;

// The same for characters that each hold one byte (0..255), as a file read
// one character per byte gives them.
WString wstring_from_utf8_bytes(std::u16string_view bytes) noexcept;

// Whether characters that each hold one byte form valid UTF-8 throughout
// (pure ASCII included). A character above 255 is no byte: false.
bool bytes_are_utf8(std::u16string_view bytes) noexcept;

// How a command file (script or parameter file), read one character per
// byte, becomes text: after a UTF-8 byte-order mark, or when all of its
// bytes are valid UTF-8, it is decoded as UTF-8; otherwise every byte stays
// one character. A path written in such a file then names the same file as
// the same path given on the command line. texts[0 .. n - 1] are the file's
// pieces (its lines, or the whole text), decoded in place. false when memory
// runs out (the texts are then as read).
bool decode_command_file_text(WString* texts, uint64_t n, bool utf8_mark) noexcept;
