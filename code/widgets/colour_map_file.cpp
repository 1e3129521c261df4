/*
 * Reads, checks and writes colour map files, expands their points into 256 colours, and keeps the
 * list of maps to choose from. read_lut_file gathers rows with read_int_rows, tests them with
 * is_valid_map and hands out a map only when both succeed. ColorMapList lists names first and
 * marks the files unread; read_entry reads one when it is needed and keeps its status. It builds
 * the path from the folder that list_names stored, so listing comes first. Colours for drawing go
 * from points through lut_to_color_table to color_map_picture.
 */
#include "code/widgets/colour_map_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/ascii_text.h"
#include "core/file_size.h"
#include "core/folder_files.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/path.h"
#include "core/text_file.h"
#include "core/utf8_text.h"
#include "ert/exchange/profile_order.h"

namespace {

constexpr uint64_t kLutColumns = 4;
constexpr uint64_t kLutMinRows = 2;

// No separator is put between folder and name here, so the folder has to end in one.
WString folder_file(const WString& folder, const WString& name, std::u16string_view extension) {
  WString path = concat_wstring(copy_wstring(folder), name);
  return concat_wstring(std::move(path), wstring_from_utf16(extension));
}

WString folded(const WString& text) {
  WString out = copy_wstring(text);
  out.lower_ascii();
  return out;
}

// Distinct positions ascending, each with the first row that carries it.
std::vector<uint64_t> first_rows_by_position(const Int64Matrix& points) {
  std::vector<uint64_t> rows;
  for (uint64_t r = 0; r < points.rows; ++r) rows.push_back(r);
  // The stable sort leaves rows of equal position in row order, so unique keeps the lowest of
  // them: positions 0, 50, 50, 255 give rows 0, 1, 3.
  std::stable_sort(rows.begin(), rows.end(),
                   [&](uint64_t a, uint64_t b) { return points.at(a, 0) < points.at(b, 0); });
  rows.erase(std::unique(rows.begin(), rows.end(),
                         [&](uint64_t a, uint64_t b) { return points.at(a, 0) == points.at(b, 0); }),
             rows.end());
  return rows;
}

}  // namespace

Int64Matrix default_color_map() noexcept {
  // The first and last points sit at 0 and 255, so every table entry lies on or between two
  // points. If memory runs out the returned map is empty.
  static constexpr int64_t kPoints[6][4] = {{0, 127, 0, 127},   {50, 0, 0, 255},    {101, 0, 255, 255},
                                            {153, 0, 255, 0},   {204, 255, 255, 0}, {255, 255, 0, 0}};
  Int64Matrix map;
  if (!map.resize(6, kLutColumns)) return map;
  for (uint64_t r = 0; r < 6; ++r) {
    for (uint64_t c = 0; c < kLutColumns; ++c) map.at(r, c) = kPoints[r][c];
  }
  return map;
}

namespace {

// kBadLine also stands for running out of memory while the rows are gathered or copied out.
enum class RowsRead : uint8_t { kOk, kUnreadable, kBadLine, kTooManyRows };

// Every non-blank line as a row of integers, at most max_rows of them:
// reading stops at the row past the bound.
RowsRead read_int_rows(const WString& path, uint64_t max_rows, Int64Matrix& out) noexcept {
  out.release();
  // Rows are gathered first: a file's size never decides an allocation.
  std::vector<int64_t> values;
  uint64_t cols = 0;
  uint64_t rows = 0;
  RowsRead result = RowsRead::kOk;
  const bool opened = for_each_text_line(copy_wstring(path), LineEnds::kCrOrLf, [&](std::u16string_view line) noexcept {
    const std::u16string_view text = trimmed(line);
    if (text.empty()) return true;
    // Tested after blank lines are skipped and before parsing: blank lines past the last allowed
    // row do no harm, and a further row stops the reading whatever it holds.
    if (rows == max_rows) {
      result = RowsRead::kTooManyRows;
      return false;
    }
    Int64Array row;
    // The first row sets the column count and each later row must match it, which the flat copy
    // into the matrix relies on.
    if (!parse_int_list(wstring_from_utf16(text), row) || (rows > 0 && row.count != cols)) {
      result = RowsRead::kBadLine;
      return false;
    }
    if (rows == 0) cols = row.count;
    // The callback is noexcept, so an exception from the growing vector would end the program if
    // it were not caught here.
    try {
      values.insert(values.end(), row.data, row.data + row.count);
    } catch (...) {
      result = RowsRead::kBadLine;
      return false;
    }
    ++rows;
    return true;
  });
  if (!opened) return RowsRead::kUnreadable;
  if (result != RowsRead::kOk) return result;
  // A file without rows is read successfully as an empty matrix; for a map, is_valid_map refuses
  // it afterwards.
  if (rows == 0 || cols == 0) return RowsRead::kOk;
  if (!out.resize(rows, cols)) return RowsRead::kBadLine;
  for (uint64_t r = 0; r < rows; ++r) {
    // The values lie row after row: with 4 columns, row 2 column 1 is values[9].
    for (uint64_t c = 0; c < cols; ++c) out.at(r, c) = values[r * cols + c];
  }
  return RowsRead::kOk;
}

bool is_valid_map(const Int64Matrix& map) noexcept {
  if (map.cols != kLutColumns || map.rows < kLutMinRows) return false;
  for (uint64_t i = 0; i < map.count; ++i) {
    // Read as unsigned, so a negative value is refused too.
    if (static_cast<uint64_t>(map.data[i]) > kColorMapMaxValue) return false;
  }
  for (uint64_t r = 1; r < map.rows; ++r) {
    // Equal neighbours pass, so a map may hold two colours at one position; only a descending
    // position is refused.
    if (map.at(r, 0) < map.at(r - 1, 0)) return false;
  }
  return true;
}

}  // namespace

bool read_int_matrix_file(const WString& path, Int64Matrix& out) noexcept {
  // The row bound is effectively off here, and neither column count nor value range is checked.
  return read_int_rows(path, UINT64_MAX, out) == RowsRead::kOk;
}

LutFileStatus read_lut_file(const WString& path, Int64Matrix& map) noexcept {
  map.release();
  // The size is looked at before anything is parsed, so an oversized file is turned away without
  // being read.
  const int64_t length = file_length(path);
  if (length < 0) return LutFileStatus::kUnreadable;
  if (length > kColorMapMaxFileBytes) return LutFileStatus::kTooLarge;
  // Rows go into a local matrix first, so on any failure the caller's map stays empty, as released
  // above.
  Int64Matrix read;
  switch (read_int_rows(path, kColorMapMaxPoints, read)) {
    case RowsRead::kOk: break;
    case RowsRead::kUnreadable: return LutFileStatus::kUnreadable;
    case RowsRead::kBadLine: return LutFileStatus::kInvalid;
    case RowsRead::kTooManyRows: return LutFileStatus::kTooManyPoints;
  }
  if (!is_valid_map(read)) return LutFileStatus::kInvalid;
  map = std::move(read);
  return LutFileStatus::kOk;
}

Int64Matrix read_lut_file(const WString& path) noexcept {
  Int64Matrix map;
  // The status is dropped: here an empty map is the only sign of failure.
  read_lut_file(path, map);
  return map;
}

WString lut_file_text(const Int64Matrix& points) noexcept {
  Matrix values;
  if (!values.resize(points.rows, points.cols)) return WString();
  // format_matrix takes doubles, which hold colour map values of 0 to 255 exactly.
  for (uint64_t i = 0; i < points.count; ++i) values.data[i] = static_cast<double>(points.data[i]);
  return format_matrix(values);
}

namespace {

// The bytes of the map file as they are now, under backup (replaced whole).
// A map replaced meanwhile by another save is read whole all the same: the
// open file keeps its bytes.
bool keep_backup(const WString& map, const WString& backup) noexcept {
  TextFile from;
  // With no map yet there is nothing to back up and the save may go on; a map that exists but
  // cannot be opened stops it.
  if (!from.open_read(map)) return !path_exists(map);
  return write_file_replacing(backup, [&](TextFile& to) {
    unsigned char block[4096];
    for (;;) {
      const uint64_t got = from.read_bytes(block, sizeof block);
      // Zero bytes mean either the end of the file or a read error. Only the end counts as
      // success, so a copy cut short by an error is reported as failed.
      if (got == 0) return std::ferror(from.file) == 0;
      if (!to.write_raw(block, got)) return false;
    }
  });
}

}  // namespace

bool write_lut_file(const WString& folder, const WString& name, const Int64Matrix& points) noexcept {
  const WString target = folder_file(folder, name, kColorMapExtension);
  const WString backup = folder_file(folder, name, kColorMapBackupExtension);
  // Staged as ".lut.~new", or under a tagged name of this save's own while
  // another save holds that one; it takes the map's name only when whole
  // and still this save's, so of two saves the last one wins and the map's
  // name always leads to a whole map.
  TextFile fresh;
  if (!fresh.open_replacing(target, ".new") || !fresh.write_text(lut_file_text(points))) return false;
  // The version replaced stays as ".bak" (a copy: the map never goes missing).
  if (!keep_backup(target, backup)) return false;
  // Must come after keep_backup: committed earlier, the new map would already be under the target
  // name and the backup would copy it instead of the one replaced.
  return fresh.commit();
}

// Walks the 256 entries once, with lower and upper as the points on either side of the current
// one. Entries before the first point take its colour, and entries after the last point take the
// last colour.
Int64Matrix lut_to_color_table(const Int64Matrix& points) noexcept {
  Int64Matrix table;
  if (points.is_empty() || points.cols < kLutColumns) return table;
  const std::vector<uint64_t> p = first_rows_by_position(points);
  if (!table.resize(256, 3)) return table;
  uint64_t lower = 0;
  uint64_t upper = p.size() > 1 ? 1 : 0;
  for (int64_t i = 0; i < 256; ++i) {
    // One step per entry is enough, because the positions are distinct whole numbers and so is i.
    // With points at 0, 50 and 101, entry 50 still uses 0 and 50, and entry 51 moves on to 50 and
    // 101. Past the last point both indices rest on it.
    if (points.at(p[upper], 0) < i) {
      lower = upper;
      if (upper + 1 < p.size()) ++upper;
    }
    const int64_t d = points.at(p[lower], 0);
    const int64_t e = points.at(p[upper], 0);
    for (uint64_t c = 0; c < 3; ++c) {
      const int64_t low = points.at(p[lower], c + 1);
      const int64_t high = points.at(p[upper], c + 1);
      double v = static_cast<double>(low);
      // When lower and upper are the same point, high equals low and the division by e - d = 0 is
      // skipped; otherwise the positions differ. In the built-in map, entry 25 between red 127 at
      // 0 and red 0 at 50 gives -127 * 25 / 50 + 127 = 63.5, rounded to 64.
      if (d <= i && i <= e && high != low) {
        v = std::round(static_cast<double>(high - low) * static_cast<double>(i - d) / static_cast<double>(e - d) +
                       static_cast<double>(low));
      }
      table.at(static_cast<uint64_t>(i), c) = static_cast<int64_t>(std::clamp(v, 0.0, 255.0));
    }
  }
  return table;
}

RgbImage color_map_picture(const Int64Matrix& points, uint64_t width, uint64_t height) noexcept {
  const Int64Matrix table = lut_to_color_table(points);
  if (table.is_empty() || width == 0 || height == 0) return RgbImage();
  RgbImage image(width, height);
  // A picture one column wide would otherwise divide by zero; it shows entry 0.
  const double last = width > 1 ? static_cast<double>(width - 1) : 1.0;
  for (uint64_t x = 0; x < width; ++x) {
    // Spreads the table so that the first column is entry 0 and the last is 255. At width 512,
    // column 256 gives 256 * 255 / 511 = 127.75, so entry 128.
    const auto entry = static_cast<uint64_t>(std::round(static_cast<double>(x) * 255.0 / last));
    for (uint64_t y = 0; y < height; ++y) {
      image.set(x, y, static_cast<uint8_t>(table.at(entry, 0)), static_cast<uint8_t>(table.at(entry, 1)),
                static_cast<uint8_t>(table.at(entry, 2)));
    }
  }
  return image;
}

bool lut_file_names(const WString& folder, WStringArray& names) noexcept {
  return folder_file_names(folder, ".lut", names);
}

bool ColorMapList::list_names(const WString& map_folder) {
  WStringArray names;
  // On failure an earlier list, its folder and the loaded flag stay as they are.
  if (!lut_file_names(map_folder, names)) {
    // The built-in map needs no file: without the folder the choosers still
    // offer it, so nothing coloured by value is drawn black.
    if (entries.empty()) entries.push_back({wstring_from_utf16(kDefaultColorMapName), default_color_map()});
    return false;
  }
  entries.clear();
  // Kept for read_entry, which opens the files later and is given only an index.
  folder = copy_wstring(map_folder);
  entries.push_back({wstring_from_utf16(kDefaultColorMapName), default_color_map()});
  for (uint64_t i = 0; i < names.count; ++i) {
    ColorMapEntry entry{std::move(names.data[i]), Int64Matrix()};
    // Only the name is known so far; the points are read on the first call of read_entry for this
    // entry.
    entry.unread = true;
    entries.push_back(std::move(entry));
  }
  loaded = true;
  return true;
}

void ColorMapList::load(const WString& map_folder) {
  if (!list_names(map_folder)) return;
  std::vector<ColorMapEntry> valid;
  for (uint64_t i = 0; i < entries.size(); ++i) {
    // Reads each listed file at once and drops those refused. The kept entries are gathered aside,
    // since read_entry finds its entry by index and the list must not shift during the loop.
    if (read_entry(i) == LutFileStatus::kOk) valid.push_back(std::move(entries[i]));
  }
  entries = std::move(valid);
}

LutFileStatus ColorMapList::read_entry(uint64_t entry) {
  if (entry >= entries.size()) return LutFileStatus::kUnreadable;
  ColorMapEntry& e = entries[entry];
  // A failed read clears the flag too, so a refused file is not tried again until the folder is
  // listed anew or reload_map succeeds for it.
  if (e.unread) {
    e.status = read_lut_file(folder_file(folder, e.name, kColorMapExtension), e.points);
    e.unread = false;
  }
  return e.status;
}

bool ColorMapList::reload_map(const WString& map_folder, const WString& name) {
  if (name.is_empty_text()) return false;
  // Read before the list is touched, so a missing or refused file leaves the existing entry as it
  // was.
  Int64Matrix points = read_lut_file(folder_file(map_folder, name, kColorMapExtension));
  if (points.is_empty()) return false;
  for (ColorMapEntry& entry : entries) {
    if (same_text_ignoring_case(entry.name.view(), name.view())) {
      // The match ignores case, so the entry takes over the spelling just given, from which
      // read_entry would build its path.
      entry.name = copy_wstring(name);
      entry.points = std::move(points);
      entry.unread = false;
      entry.status = LutFileStatus::kOk;
      return true;
    }
  }
  entries.push_back({copy_wstring(name), std::move(points)});
  return true;
}

int64_t ColorMapList::nearest_entry(const WString& name) const {
  const WString wanted = folded(name);
  int64_t best = -1;
  uint64_t best_distance = UINT64_MAX;
  for (uint64_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name.is_empty_text() || entries[i].is_refused()) continue;
    const uint64_t distance = edit_distance(folded(entries[i].name), copy_wstring(wanted));
    // The strict comparison keeps the earliest entry among equally near names. There is no limit
    // on the distance: some entry is returned as long as one has a name and is not refused.
    if (best < 0 || distance < best_distance) {
      best = static_cast<int64_t>(i);
      best_distance = distance;
    }
  }
  return best;
}

int64_t ColorMapList::nearest_readable_entry(const WString& name) {
  // Each pass refuses one more entry, so this ends.
  for (;;) {
    const int64_t entry = nearest_entry(name);
    // A failed read leaves its status in the entry, and nearest_entry then passes over it as
    // refused. The result is -1 once no candidate is left.
    if (entry < 0 || read_entry(static_cast<uint64_t>(entry)) == LutFileStatus::kOk) return entry;
  }
}

