/*
 * Reads the folder into UTF-8 strings and closes it, then sorts them and converts them into the
 * caller's array.
 */
#include "core/folder_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/path.h"
#include "core/utf8_text.h"

bool folder_file_names(const WString& folder, const char* extension, WStringArray& names) noexcept {
  names.release();
  CharArray folder_utf8;
  // The "./" also keeps base non-empty for base.back() below.
  const WString where = folder.is_empty_text() ? wstring_from_utf16(u"./") : copy_wstring(folder);
  if (!path_to_utf8(where, folder_utf8)) return false;
  const std::string base(folder_utf8.data);
  DIR* dir = opendir(base.c_str());
  if (dir == nullptr) return false;
  std::vector<std::string> found;
  const std::string ext = extension;
  // The 64-bit forms: in the 32-bit build the plain ones skip (or end at)
  // entries whose inode numbers need more than 32 bits.
  while (dirent64* entry = readdir64(dir)) {
    const std::string file = entry->d_name;
    // The size test comes first: for a name shorter than ext the subtraction would wrap around.
    if (file.size() < ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext) != 0) continue;
    struct stat64 st;
    const std::string full = base + (base.back() == '/' ? "" : "/") + file;
    // stat64 follows links, so a link to a folder is skipped, and so is a dangling one.
    if (stat64(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    found.push_back(file.substr(0, file.size() - ext.size()));
  }
  closedir(dir);
  std::sort(found.begin(), found.end());
  for (const std::string& name : found) {
    // On failure the names already added stay in the array.
    if (!names.push_back_copy(wstring_from_utf8(name))) return false;
  }
  return true;
}
