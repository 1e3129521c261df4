#pragma once
// Tile addresses and the tile cache on disk. The cache folder holds one
// sub-folder per map type; a tile is the file z_x_y (no extension) in it,
// holding whatever image the downloader stored. Tiles shown stay for a
// month after they were last shown (their access time is touched); the
// expiry removes older tiles, empty files and any file with an extension
// (left-over temporary files of the downloader among them).
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "core/wstring.h"

// The template with every "{x}" replaced by x, then "{y}" by y, then "{z}"
// by z, as plain decimal integers; every other character kept.
WString fill_tile_url(const WString& url_template, int64_t x, int64_t y, int zoom) noexcept;

// The folder name of a map type in the cache: the name as written, except
// that '/', '\', ':', control characters and the whole names "." and ".."
// become '_' characters, so that a name never leaves the cache folder.
WString cache_folder_name(const WString& map_type) noexcept;

// cache_folder (ending with '/') + the type's folder name + "/" + z_x_y.
WString tile_cache_path(const WString& cache_folder, const WString& map_type, int zoom, int64_t x,
                        int64_t y) noexcept;

// Every file under folder (UTF-8, with or without its final '/'), sub-folders
// and hidden files included, as UTF-8 paths. Symbolic links are neither
// listed nor followed. Empty when the folder cannot be read.
std::vector<std::string> list_cache_files(const std::string& folder);

// The local time one calendar month before now (seconds since the epoch).
std::time_t one_month_before(std::time_t now) noexcept;

// The expiry's verdict on a tile that has no extension and a size above 0:
// kept while its latest access or modification is at or after one month
// before now. The creation time, which the other system's files carry, has
// no settable counterpart here; a tile is written once, so its modification
// time stands in for it.
bool cache_tile_expired(std::time_t accessed, std::time_t modified, std::time_t now) noexcept;

enum class CacheExpiry : uint8_t { kKept, kDeleted, kRefused };

// One step of the expiry for file (a UTF-8 path listed under cache_folder):
// a file with an extension or of size 0 is deleted, a tile by
// cache_tile_expired. After a deletion the file's folder is removed when
// nothing is left in it, unless it is the cache folder itself. kRefused, with
// nothing touched, for a path outside cache_folder (or holding a ".."
// part) and for anything but a regular file (links are never followed).
CacheExpiry expire_cache_file(const std::string& cache_folder, const std::string& file, std::time_t now) noexcept;

// Sets the access time of the file to now, keeping its modification time:
// how a tile that was shown stays in the cache. false when it cannot.
bool touch_access_time(const WString& path) noexcept;
