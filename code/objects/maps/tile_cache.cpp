/*
 * Names the map tiles in the cache, lists them and removes the stale ones. A map type and tile
 * numbers become a path by way of cache_folder_name; clean-up takes the paths of list_cache_files,
 * one expire_cache_file call each, and that call tests the path and the file again. The access
 * time links the two sides: touch_access_time renews it and expire_cache_file reads it back. The
 * functions share no state in memory, just the folder on disk.
 */
#include "code/objects/maps/tile_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/number_format.h"
#include "core/path.h"
#include "core/text_builder.h"

namespace {

bool unsafe_in_folder_name(char16_t c) noexcept { return c == u'/' || c == u'\\' || c == u':' || c < 0x20 || c == 0x7F; }

// Repeated slashes go too, but a lone "/" stays, so the root folder does not turn into an empty
// path.
std::string without_final_slash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

void list_into(const std::string& folder, std::vector<std::string>& files, int depth) {
  // Deep enough for any cache; a loop of bind mounts cannot recurse forever.
  if (depth > 32) return;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat st;
    // lstat describes a link itself, so a link is neither a folder nor a regular file here and
    // drops out of both branches.
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      list_into(path, files, depth + 1);
    } else if (S_ISREG(st.st_mode)) {
      files.push_back(path);
    }
  }
  closedir(dir);
}

bool folder_is_empty(const std::string& folder) noexcept {
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be opened counts as not empty, so expire_cache_file leaves it alone.
  if (dir == nullptr) return false;
  bool empty = true;
  while (dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      empty = false;
      break;
    }
  }
  closedir(dir);
  return empty;
}

// The file lies below folder and no part of its path climbs out of it.
bool inside_folder(const std::string& folder, const std::string& file) {
  // The slash at the end of root keeps siblings out: for the folder "/c/map", the file "/c/map2/a"
  // does not start with "/c/map/".
  const std::string root = without_final_slash(folder) + "/";
  if (file.size() <= root.size() || file.compare(0, root.size(), root) != 0) return false;
  size_t start = root.size();
  while (start <= file.size()) {
    size_t end = file.find('/', start);
    if (end == std::string::npos) end = file.size();
    // Whole parts are compared, so a name such as "a..b" passes.
    const std::string_view part(file.data() + start, end - start);
    if (part == "..") return false;
    start = end + 1;
  }
  return true;
}

bool has_extension(const std::string& file) {
  const size_t slash = file.rfind('/');
  // A dot counts only after the last slash: "a.b/7_63_42" has no extension, while a hidden file
  // ".x" has one.
  const size_t dot = file.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

}  // namespace

WString fill_tile_url(const WString& url_template, int64_t x, int64_t y, int zoom) noexcept {
  WString url = copy_wstring(url_template);
  // The inserted numbers hold no braces, so a later pass cannot match text put in by an earlier
  // one.
  replace_all(url, u"{x}", format_value(x, u"", u"I64d").view());
  replace_all(url, u"{y}", format_value(y, u"", u"I64d").view());
  replace_all(url, u"{z}", format_value(zoom, u"", u"I64d").view());
  return url;
}

WString cache_folder_name(const WString& map_type) noexcept {
  WString name = copy_wstring(map_type);
  const std::u16string_view view = name.view();
  if (view == u"." || view == u"..") {
    for (uint64_t i = 0; i < name.length(); ++i) name.data[i] = u'_';
    return name;
  }
  for (uint64_t i = 0; i < name.length(); ++i) {
    if (unsafe_in_folder_name(name.data[i])) name.data[i] = u'_';
  }
  return name;
}

WString tile_cache_path(const WString& cache_folder, const WString& map_type, int zoom, int64_t x,
                        int64_t y) noexcept {
  TextBuilder path;
  path.add(cache_folder.view());
  if (!cache_folder.is_empty_text() && cache_folder.view().back() != u'/') path.add(u'/');
  path.add(cache_folder_name(map_type).view());
  path.add(u'/');
  path.add(format_value(zoom, u"", u"I64d").view());
  path.add(u'_');
  path.add(format_value(x, u"", u"I64d").view());
  path.add(u'_');
  path.add(format_value(y, u"", u"I64d").view());
  return path.finish();
}

std::vector<std::string> list_cache_files(const std::string& folder) {
  std::vector<std::string> files;
  list_into(without_final_slash(folder), files, 0);
  return files;
}

std::time_t one_month_before(std::time_t now) noexcept {
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return now - 31 * 24 * 3600;
  // January gives month -1, which mktime turns into December of the year before. 31 March asks for
  // 31 February and comes out as 3 March, or 2 March in a leap year. With tm_isdst at -1, mktime
  // works out daylight saving for the new date itself.
  local.tm_mon -= 1;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

bool cache_tile_expired(std::time_t accessed, std::time_t modified, std::time_t now) noexcept {
  const std::time_t latest = accessed > modified ? accessed : modified;
  return latest < one_month_before(now);
}

CacheExpiry expire_cache_file(const std::string& cache_folder, const std::string& file, std::time_t now) noexcept {
  try {
    if (!inside_folder(cache_folder, file)) return CacheExpiry::kRefused;
    struct stat st;
    if (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return CacheExpiry::kRefused;
    bool remove = has_extension(file) || st.st_size == 0;
    if (!remove) remove = cache_tile_expired(st.st_atim.tv_sec, st.st_mtim.tv_sec, now);
    if (!remove) return CacheExpiry::kKept;
    // unlink removes the entry itself, never what a link would point to.
    if (unlink(file.c_str()) != 0) return CacheExpiry::kKept;
    const std::string folder = file.substr(0, file.rfind('/'));
    // rmdir itself refuses a folder that has gained a file since the test, so a download finishing
    // at this moment loses nothing.
    if (folder != without_final_slash(cache_folder) && folder_is_empty(folder)) rmdir(folder.c_str());
    return CacheExpiry::kDeleted;
  } catch (...) {  // std::string out of memory: the file stays
    return CacheExpiry::kKept;
  }
}

bool touch_access_time(const WString& path) noexcept {
  CharArray utf8;
  if (!path_to_utf8(path, utf8)) return false;
  // Setting the time explicitly keeps the expiry independent of mounts that do not record reads.
  const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
  return utimensat(AT_FDCWD, utf8.data, times, 0) == 0;
}
