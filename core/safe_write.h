#pragma once
// Writing by the kernel's rule for links in shared folders, on what is
// opened rather than on a name: a path is walked part by part from folders
// held open (never looked up again by name), each link is judged where it
// is met, missing folders are made there, and the file is opened relative
// to the last folder without following a link. A link swapped in between
// two steps is met by the next one. TextFile's writers and the temporaries
// of its replacing writer (text_file.h) go through it.
#include <cstdint>
#include <cstdio>

#include "core/wstring.h"

// Opens path for writing: emptied, or with append at its end, the missing
// folders made. nullptr for a link the rule refuses (nothing is made
// behind it), a folder, a pipe or a socket; a device is opened.
FILE* open_for_writing_by_link_rule(const WString& path, bool append) noexcept;

// Removes the entry at path (a link at the name itself, not what it leads
// to) when it is a regular file of at most largest bytes, the folders on
// the way walked by the rule. false when nothing was removed.
bool remove_small_file_by_link_rule(const WString& path, int64_t largest) noexcept;
