#pragma once
// File names read from stored files (scenes, projects) are joined to the
// stored file's folder only when they cannot lead out of it: a file from
// someone else must not make the program read elsewhere. '/' and '\' both
// separate, as in stored paths; blanks around a part count as nothing,
// since normalize_path trims them off a joined path.
#include "core/wstring.h"

// A bare file name: not empty, not "." or "..", without '/' or '\'.
bool is_bare_file_name(const WString& stored) noexcept;

// A path that may reach into subfolders: every part between separators a
// bare file name (so no absolute path, no "..", no empty part).
bool is_path_inside_folder(const WString& stored) noexcept;
