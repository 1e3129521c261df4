#pragma once
// The file type a save chooser gives a typed name. GTK's chooser keeps the
// name as typed, so "saved_all" in a chooser of "DATA files (*.data)" would
// be written without the extension its loaders look for.
#include "core/wstring.h"

// The extension (without the dot) of the one file type a chooser's wildcard
// ("DATA files (*.data)|*.data|All files (*.*)|*.*") offers besides "all
// files" (*.* or *); empty when it offers none or several, or when that
// type's pattern is not a single "*.ext".
WString single_file_type_extension(const WString& wildcard) noexcept;

// The extension a save chooser gives a typed name when the type at chosen
// (counted from 0) is the one chosen in it: the first "*.ext" of that type's
// pattern ("*.jpeg;*.jpg" gives "jpeg"); when that type is all files or
// has no such extension, the one type's of single_file_type_extension.
WString chosen_file_type_extension(const WString& wildcard, int chosen) noexcept;

// path with "." and extension appended when its file name holds no dot (and
// extension is not empty); otherwise path.
WString path_with_file_type(const WString& path, const WString& extension) noexcept;
