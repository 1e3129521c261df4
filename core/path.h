#pragma once
// Paths are WStrings with '/' as the separator. A path that starts with '/'
// is absolute; every other path (the empty one included) is relative to the
// working folder. Parts of a path: the folder is everything up to and
// including the last '/'; the tail is what follows it (the whole path when
// there is none); within the tail the extension follows the last '.' and
// the name precedes it. Dots in folder names never count.
// Paths cross to the operating system as UTF-8.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"

inline constexpr char16_t kPathSeparator = u'/';

// A cleaned copy: every '\' becomes '/', and blanks, tabs, CRs and LFs are
// trimmed at both ends.
WString normalize_path(const WString& path) noexcept;

// false only for a path that starts with '/'.
bool is_relative_path(const WString& path) noexcept;
// The path as the working folder folder (absolute) makes it: an absolute or
// empty path as it is, a relative one after folder ('/' added when
// missing), its leading "./" parts dropped. The path is kept as the user
// gave it otherwise: ".." parts and links stay.
WString absolute_path(const WString& path, const WString& folder) noexcept;
// The process's working folder; empty when the system cannot tell.
WString working_folder() noexcept;

// Creates the missing folders of a file path, one level at a time; the part
// after the last '/' is the file name and is never created. An existing
// folder is accepted (so two threads may create the same folder at once).
// false when a folder cannot be created; the folders made before stay.
bool create_directory_path(const WString& path) noexcept;

// Renames from over to (an existing file at to is replaced in one step, so
// readers see either the old or the new file). false when the system refuses.
bool rename_file(const WString& from, const WString& to) noexcept;
// Deletes the file; false when it cannot be deleted (or does not exist).
bool remove_file(const WString& path) noexcept;
// true when the name leads (through links) to something other than a
// regular file: a folder, a device, a pipe, a socket. false when nothing is
// there.
bool path_names_non_regular_file(const WString& path) noexcept;
// true when an entry of any kind (file, folder, link) has that name.
bool path_exists(const WString& path) noexcept;

// The folder with its final '/'; the whole path when it ends with '/';
// empty when it has no '/'.
WString file_folder(const WString& path) noexcept;
// The tail; empty when the path ends with '/'.
WString name_and_extension(const WString& path) noexcept;
// The tail, the index of its first character (0 without a '/', length when
// the path ends with '/') and the index of the path's last character.
WString split_path(const WString& path, uint64_t& name_start, uint64_t& last_index) noexcept;

// Name and extension (without the dot) with their index ranges in the path.
// Without a '.', the extension is empty and extension_start = extension_end
// = last index + 1. A path that ends with '/' (or is empty) gives empty
// texts and all four indexes 0.
void split_file_name(const WString& path, WString& name, WString& extension, uint64_t& name_start,
                     uint64_t& name_end, uint64_t& extension_start, uint64_t& extension_end) noexcept;
WString file_name(const WString& path) noexcept;
WString file_extension(const WString& path) noexcept;

// Replaces or adds the extension (given without the dot; consumed). A path
// that ends with '/' (or is empty) stays unchanged; an empty extension
// leaves the path ending in '.'.
void change_file_extension(WString& path, WString extension) noexcept;

// The path as NUL-terminated UTF-8 for the operating system (count includes
// the NUL). false for a path holding a NUL character, which the system
// would cut short, and when memory runs out.
bool path_to_utf8(const WString& path, CharArray& out) noexcept;
// The number of bytes path_to_utf8 gives for the text (without the NUL).
uint64_t path_utf8_size(std::u16string_view text) noexcept;
