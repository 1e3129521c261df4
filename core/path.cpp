/*
 * Handles file paths held as 16-bit text with '/' between the parts: cleaning, joining, splitting,
 * and a few operations on the file system. The splitting functions only look at characters and
 * never ask whether the path exists. They build on split_path, which finds the tail after the last
 * separator, and split_file_name, which cuts that tail at its last dot. Functions that pass a path
 * to the system first convert it with path_to_utf8 and return false when that fails.
 */
#include "core/path.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

#include "core/ascii_text.h"
#include "core/utf8_text.h"

namespace {

bool ends_with_separator(std::u16string_view v) { return !v.empty() && v.back() == kPathSeparator; }

WString text_of(std::u16string_view v) { return wstring_from_utf16(v); }

// Index of the last '/', or npos.
size_t last_separator(std::u16string_view v) { return v.rfind(kPathSeparator); }

// stat follows symbolic links, so a link to a folder counts as a folder.
bool is_folder(const CharArray& utf8) {
  struct stat st {};
  return stat(utf8.data, &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates one folder whose parent exists; an existing name is accepted.
bool make_folder(const WString& folder) {
  CharArray utf8;
  if (!path_to_utf8(folder, utf8)) return false;
  if (is_folder(utf8)) return true;
  // EEXIST also covers a folder that another process creates between the check above and mkdir.
  // The process umask reduces the mode 0777.
  return mkdir(utf8.data, 0777) == 0 || errno == EEXIST;
}

}  // namespace

WString normalize_path(const WString& path) noexcept {
  WString out = text_of(trimmed(path.view()));
  for (uint64_t i = 0; i < out.length(); ++i) {
    if (out.data[i] == u'\\') out.data[i] = kPathSeparator;
  }
  return out;
}

bool is_relative_path(const WString& path) noexcept {
  const std::u16string_view v = path.view();
  return v.empty() || v.front() != kPathSeparator;
}

WString absolute_path(const WString& path, const WString& folder) noexcept {
  // An empty path counts as relative but comes back empty, not as the folder.
  if (!is_relative_path(path) || path.view().empty()) return copy_wstring(path);
  std::u16string_view rest = path.view();
  while (rest.substr(0, 2) == u"./") rest.remove_prefix(2);
  // Only leading "./" parts are gone by now: "././a/b" in "/home" gives "/home/a/b", while a "../"
  // stays in the text.
  std::u16string joined(folder.view());
  if (!ends_with_separator(joined)) joined += kPathSeparator;
  joined += rest;
  return text_of(joined);
}

WString working_folder() noexcept {
  char buffer[4096];
  // getcwd also fails when the folder's name does not fit the buffer; the result is then empty.
  if (getcwd(buffer, sizeof buffer) == nullptr) return WString();
  return wstring_from_utf8(buffer);
}

// Creates the folder before each separator, outermost first, since mkdir needs the parent. What
// follows the last '/' is not created: "a/b/c.txt" makes "a" and "a/b", and "a/b/" makes the same
// two. Folders made before a failure stay.
bool create_directory_path(const WString& path) noexcept {
  const std::u16string_view v = path.view();
  // The '/' at index 0 is the root: there is nothing to create before it.
  for (size_t i = 1; i < v.size(); ++i) {
    // The second test skips repeated separators, so "a//b" handles "a" once.
    if (v[i] != kPathSeparator || v[i - 1] == kPathSeparator) continue;
    const WString folder = normalize_path(text_of(v.substr(0, i)));
    if (folder.is_empty_text()) continue;
    if (!make_folder(folder)) return false;
  }
  return true;
}

bool rename_file(const WString& from, const WString& to) noexcept {
  CharArray a, b;
  if (!path_to_utf8(from, a) || !path_to_utf8(to, b)) return false;
  // On POSIX systems rename replaces an existing target file and fails across file systems.
  return std::rename(a.data, b.data) == 0;
}

bool remove_file(const WString& path) noexcept {
  CharArray utf8;
  if (!path_to_utf8(path, utf8)) return false;
  // On POSIX systems this also removes an empty folder.
  return std::remove(utf8.data) == 0;
}

// For "/a/b.txt" name_start is 3, last_index is 7 and the result is "b.txt". With a trailing
// separator name_start equals the length, which substr accepts, and the result is empty.
// last_index is 0 for an empty path as well as for a single character.
WString split_path(const WString& path, uint64_t& name_start, uint64_t& last_index) noexcept {
  const std::u16string_view v = path.view();
  last_index = v.empty() ? 0 : v.size() - 1;
  const size_t sep = last_separator(v);
  name_start = sep == std::u16string_view::npos ? 0 : sep + 1;
  return text_of(v.substr(static_cast<size_t>(name_start)));
}

WString file_folder(const WString& path) noexcept {
  if (ends_with_separator(path.view())) return copy_wstring(path);
  uint64_t name_start = 0, last_index = 0;
  split_path(path, name_start, last_index);
  // The separator stays on the folder: "/a/b.txt" gives "/a/", and a bare "b.txt" gives an empty
  // text.
  return text_of(path.view().substr(0, static_cast<size_t>(name_start)));
}

WString name_and_extension(const WString& path) noexcept {
  if (ends_with_separator(path.view())) return WString();
  uint64_t name_start = 0, last_index = 0;
  return split_path(path, name_start, last_index);
}

// The end indexes are inclusive. "/a/b.tar.gz" gives name "b.tar" at 3 to 7 and extension "gz" at
// 9 to 10. name and extension must be objects other than path, because they are released before
// path is read.
void split_file_name(const WString& path, WString& name, WString& extension, uint64_t& name_start,
                     uint64_t& name_end, uint64_t& extension_start, uint64_t& extension_end) noexcept {
  name.release();
  extension.release();
  name_start = name_end = extension_start = extension_end = 0;
  const std::u16string_view v = path.view();
  if (v.empty() || ends_with_separator(v)) return;
  uint64_t last_index = 0;
  const WString tail = split_path(path, name_start, last_index);
  // Searching the tail alone keeps dots in folder names out: "/a.b/c" has no extension.
  const size_t dot = tail.view().rfind(u'.');
  if (dot == std::u16string_view::npos) {
    name = copy_wstring(tail);
    name_end = last_index;
    // Without a dot both extension indexes equal the path length, one past the last character. A
    // one-letter extension also has equal indexes, but they lie inside the path.
    extension_start = extension_end = last_index + 1;
    return;
  }
  const uint64_t dot_index = name_start + dot;
  name = text_of(tail.view().substr(0, dot));
  extension = text_of(tail.view().substr(dot + 1));
  // With an empty name this is the index before the tail (wrapping to the
  // maximum for a path that starts with the dot): name_end + 1 is always the
  // length of the path before the '.'.
  name_end = dot_index - 1;
  extension_start = dot_index + 1;
  // For a path ending in a dot, such as "a.", extension_end is 1 and extension_start is 2, so the
  // start lies after the end.
  extension_end = last_index;
}

WString file_name(const WString& path) noexcept {
  WString name, extension;
  uint64_t a = 0, b = 0, c = 0, d = 0;
  split_file_name(path, name, extension, a, b, c, d);
  return name;
}

WString file_extension(const WString& path) noexcept {
  WString name, extension;
  uint64_t a = 0, b = 0, c = 0, d = 0;
  split_file_name(path, name, extension, a, b, c, d);
  return extension;
}

void change_file_extension(WString& path, WString extension) noexcept {
  const std::u16string_view v = path.view();
  if (v.empty() || ends_with_separator(v)) return;
  WString name, old_extension;
  uint64_t name_start = 0, name_end = 0, extension_start = 0, extension_end = 0;
  split_file_name(path, name, old_extension, name_start, name_end, extension_start, extension_end);
  WString dot = text_of(u".");
  // name_end + 1 is the length to keep, also when name_end has wrapped: ".x" keeps 0 characters.
  // "/a/b.txt" with "csv" keeps 4 and gives "/a/b.csv". The dot is added here, so extension comes
  // without one; an empty extension leaves a final dot.
  WString changed = concat_wstring(concat_wstring(text_of(v.substr(0, static_cast<size_t>(name_end + 1))), dot),
                                   extension);
  // v views the characters of path, so path is replaced only after the new text is complete. If
  // joining yields no data, path keeps its old text.
  if (changed.has_data()) path = std::move(changed);
}

// Must count exactly the bytes that path_to_utf8 writes, since that function sizes its buffer from
// this result. A surrogate pair is two units but one 4-byte sequence, hence the extra step of i.
uint64_t path_utf8_size(std::u16string_view v) noexcept {
  // Lone surrogates become U+FFFD, 3 bytes.
  uint64_t bytes = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const char16_t c = v[i];
    if (c < 0x80) bytes += 1;
    else if (c < 0x800) bytes += 2;
    else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < v.size() && v[i + 1] >= 0xDC00 && v[i + 1] <= 0xDFFF) {
      bytes += 4;
      ++i;
    } else bytes += 3;
  }
  return bytes;
}

// A NUL inside the path is refused because C calls would stop there and act on a shorter name; out
// is then left empty.
bool path_to_utf8(const WString& path, CharArray& out) noexcept {
  out.release();
  const std::u16string_view v = path.view();
  // Sizing pass, then the encoding pass.
  if (v.find(u'\0') != std::u16string_view::npos) return false;
  const uint64_t bytes = path_utf8_size(v);
  if (!out.resize(bytes + 1)) return false;
  char* p = out.data;
  auto put = [&p](uint32_t b) { *p++ = static_cast<char>(static_cast<unsigned char>(b)); };
  for (size_t i = 0; i < v.size(); ++i) {
    uint32_t c = v[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < v.size() && v[i + 1] >= 0xDC00 && v[i + 1] <= 0xDFFF) {
      // Each half carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(v[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    // The first byte tells the sequence length and each later byte carries 6 bits: U+00E9 becomes
    // C3 A9, and U+1F600 becomes F0 9F 98 80.
    if (c < 0x80) {
      put(c);
    } else if (c < 0x800) {
      put(0xC0 | (c >> 6));
      put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      put(0xE0 | (c >> 12));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    } else {
      put(0xF0 | (c >> 18));
      put(0x80 | ((c >> 12) & 0x3F));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    }
  }
  *p = 0;
  return true;
}

bool path_names_non_regular_file(const WString& path) noexcept {
  CharArray utf8;
  if (!path_to_utf8(path, utf8)) return false;
  struct stat64 st {};
  // True for a folder, device or pipe. False does not prove a regular file, as a missing path or a
  // failed stat gives false too.
  return stat64(utf8.data, &st) == 0 && !S_ISREG(st.st_mode);
}

bool path_exists(const WString& path) noexcept {
  CharArray utf8;
  if (!path_to_utf8(path, utf8)) return false;
  struct stat st;
  // lstat looks at the link itself, so a symbolic link whose target is gone still counts as
  // existing.
  return lstat(utf8.data, &st) == 0;
}
