/*
 * Works on whole path strings: a wanted path is split into folder, name and extension, candidates
 * are put together from these parts, and each is tested against the disk. Storing a file beside a
 * scene runs in two stages: the source is copied to a temporary in the target folder, then the
 * numbered-name search places that temporary. The search consumes the file it is given, which is
 * why the caller's own file goes in only as a copy. Failures come back as false or an empty
 * string.
 */
#include "code/wxvtkpanel/unique_file_path.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "core/path.h"
#include "core/text_file_load.h"

namespace {

WString number_text(uint64_t n) {
  const std::string digits = std::to_string(n);
  return wstring_from_narrow(digits.c_str());
}

WString joined(const WString& a, std::u16string_view b) {
  return concat_wstring(copy_wstring(a), wstring_from_utf16(b));
}

// The error_code form of copy_file reports a refused copy through the return value instead of an
// exception. An existing target is overwritten.
bool copy_over(const WString& source, const WString& target) {
  CharArray from, to;
  if (!path_to_utf8(source, from) || !path_to_utf8(target, to)) return false;
  std::error_code error;
  std::filesystem::copy_file(from.data, to.data, std::filesystem::copy_options::overwrite_existing, error);
  return !error;
}

}  // namespace

// Replaces unit for unit in a copy, so the length before the extension stays the same: "a/b" with
// ".dat" gives "a_b.dat".
WString file_name_for_node(const WString& node_name, std::u16string_view extension) noexcept {
  WString name = copy_wstring(node_name);
  for (uint64_t i = 0; i < name.length(); ++i) {
    char16_t& c = name.data[i];
    if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F) c = u'_';
  }
  return concat_wstring(std::move(name), wstring_from_utf16(extension));
}

// Only finds the name and creates nothing: until the caller makes the file, a second call returns
// the same path.
WString make_unique_folder_path(const WString& path) {
  const WString folder = file_folder(path);
  for (uint64_t n = 1;; ++n) {
    WString candidate = concat_wstring(joined(folder, u"tmp_"), number_text(n));
    candidate = joined(candidate, u".tmp");
    if (!path_exists(candidate)) return normalize_path(candidate);
  }
}

bool make_unique_file_path(const WString& source, WString& target) {
  const WString clean = normalize_path(target);
  const WString folder = file_folder(clean);
  const WString name = file_name(clean);
  const WString extension = file_extension(clean);
  for (uint64_t i = 0;; ++i) {
    WString candidate;
    if (i == 0) {
      candidate = concat_wstring(copy_wstring(folder), name_and_extension(clean));
    } else {
      // The search continues from the wanted name, not from the last candidate, so the numbers do
      // not pile up: a.txt, a_1.txt, a_2.txt.
      candidate = concat_wstring(concat_wstring(joined(concat_wstring(copy_wstring(folder), name), u"_"), number_text(i)),
                                 joined(wstring_from_utf16(u"."), extension.view()));
    }
    bool stored = false;
    if (!path_exists(candidate)) {
      // The source is consumed either way: moving it spares a copy of a
      // large file; a move the system refuses falls back to copying.
      stored = rename_file(source, candidate) || copy_over(source, candidate);
    } else if (files_equal(candidate, source)) {
      // The bytes are already stored under this name, so only the source has to go; if it cannot
      // be deleted, the call fails.
      stored = remove_file(source);
    } else {
      // The name is taken by other content: try the next number.
      continue;
    }
    // A failed store ends the search. Trying further numbers in a folder that refuses writing
    // would never come to an end.
    if (!stored) return false;
    target = std::move(candidate);
    return true;
  }
}

WString scene_side_file_path(const WString& folder, const WString& stored_name) {
  const WString name = name_and_extension(normalize_path(stored_name));
  if (name.is_empty_text() || name.view() == u"." || name.view() == u"..") return WString();
  // A record "../x/mesh.vtk" read from the scene "/s/a.scn" gives "/s/mesh.vtk".
  return normalize_path(concat_wstring(file_folder(normalize_path(folder)), name));
}

bool store_copy_beside_scene(const WString& source, const WString& folder, WString& stored_name) {
  stored_name.release();
  const WString name = name_and_extension(normalize_path(source));
  if (name.is_empty_text()) return false;
  WString target = normalize_path(concat_wstring(file_folder(normalize_path(folder)), name));
  // Made from target, so the temporary lies in the same folder and can normally be placed by a
  // plain rename.
  const WString temporary = make_unique_folder_path(target);
  const bool placed = copy_over(normalize_path(source), temporary) && make_unique_file_path(temporary, target);
  // Placing copies the temporary file or reuses an identical one: either
  // way it is not left in the scene's folder.
  if (path_exists(temporary)) remove_file(temporary);
  if (!placed) return false;
  stored_name = name_and_extension(target);
  return true;
}
