#pragma once
// Colour maps: a few control points (position, red, green, blue, each
// 0..255) turned into a 256-colour table by linear interpolation, stored as
// ".lut" text files in the colour-map folder, and the program-wide list of
// maps every chooser offers. Toolkit-free.
//
// A ".lut" file holds one point per line, four integers separated by blanks
// or tabs. Read one byte per character (a UTF-8 or UTF-16LE mark is
// skipped), CR, LF and CR LF all end a line, blank lines are skipped.
// Written as tab-separated integers, rows joined by CR LF, no line end after
// the last row.
#include <cstdint>
#include <vector>

#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/rgb_image.h"
#include "core/matrix.h"
#include "core/wstring.h"

inline constexpr char16_t kDefaultColorMapName[] = u"default";
inline constexpr char16_t kColorMapExtension[] = u".lut";
inline constexpr char16_t kColorMapBackupExtension[] = u".bak";
inline constexpr uint64_t kColorMapMaxValue = 255;
// A map needs at most one point per position 0..255; a file with more rows
// is refused without being read to its end.
inline constexpr uint64_t kColorMapMaxPoints = 256;
// No map of at most 256 points comes near this size; a larger file is
// refused before a byte of it is read, so one endless line cannot fill
// memory either.
inline constexpr int64_t kColorMapMaxFileBytes = 1 << 20;

// The built-in map "default": purple, blue, cyan, green, yellow, red.
Int64Matrix default_color_map() noexcept;

// Every non-blank line as a row of integers; the first line fixes the
// column count and a line with another count, or one that does not parse,
// fails the whole read. A file without such a line gives true and an empty
// matrix; a file that does not open gives false.
bool read_int_matrix_file(const WString& path, Int64Matrix& out) noexcept;

// Why a ".lut" file gave no map.
enum class LutFileStatus : uint8_t {
  kOk,
  kUnreadable,     // does not open
  kInvalid,        // breaks a rule of the format
  kTooLarge,       // more than kColorMapMaxFileBytes
  kTooManyPoints,  // more than kColorMapMaxPoints rows
};

// The map of a ".lut" file: exactly 4 columns, 2..kColorMapMaxPoints rows,
// values 0..255, positions non-decreasing. map is emptied first and stays
// empty unless the result is kOk. Reading stops at the first row past the
// bound.
LutFileStatus read_lut_file(const WString& path, Int64Matrix& map) noexcept;
// The same, any refusal giving an empty matrix.
Int64Matrix read_lut_file(const WString& path) noexcept;

// The file text of a map.
WString lut_file_text(const Int64Matrix& points) noexcept;

// Writes the map as folder + name + ".lut", keeping the version it replaces
// as folder + name + ".bak". The new text is written whole to a temporary
// file of this save's own first (name + ".lut.~new" unless another save holds
// that name), so a failed write leaves the old map in place; of two saves
// at once the last wins and each result is true. false on any failure.
bool write_lut_file(const WString& folder, const WString& name, const Int64Matrix& points) noexcept;

// The 256 x 3 colour table of a map: of points sharing a position the first
// counts; before the first and after the last point their colours hold;
// between neighbours each channel is interpolated and rounded half away
// from zero. Empty for a map without points.
Int64Matrix lut_to_color_table(const Int64Matrix& points) noexcept;

// A picture of the map, width x height, column x in the table colour
// round(x * 255 / (width - 1)). Empty for a map without points.
RgbImage color_map_picture(const Int64Matrix& points, uint64_t width, uint64_t height) noexcept;

// The names (file names without ".lut", case kept) of the ".lut" files
// directly in the folder, sorted. false when the folder cannot be opened.
bool lut_file_names(const WString& folder, WStringArray& names) noexcept;

// An entry listed by name only holds no points until read_entry reads its
// file; a refused file keeps its entry (indices stay valid) with its status.
struct ColorMapEntry {
  WString name;
  Int64Matrix points;
  bool unread = false;
  LutFileStatus status = LutFileStatus::kOk;

  bool is_refused() const noexcept { return !unread && status != LutFileStatus::kOk; }
};

// The maps every chooser offers: entry 0 the built-in "default", then the
// map files of the folder. Entries are only appended or changed in place,
// never removed, so an index stays valid for the whole run.
struct ColorMapList {
  std::vector<ColorMapEntry> entries;
  WString folder;  // where unread entries are read from
  bool loaded = false;

  // Fills the list once with the names of the folder's map files, none of
  // them read yet: a chooser opens without reading any map. A folder that
  // cannot be opened leaves only the built-in map and loaded false, so the
  // next chooser tries again (false then).
  bool list_names(const WString& map_folder);
  // The same, then every map read at once; refused files get no entry.
  void load(const WString& map_folder);
  // Reads an unread entry's file (once); the entry's status after it.
  // kUnreadable for an index past the end.
  LutFileStatus read_entry(uint64_t entry);
  // Reads folder + name + ".lut" and replaces the entry of that name
  // ('A'..'Z' folded; the name takes the case passed) or appends a new one.
  // Nothing for an empty name or a file that is no valid map (false).
  bool reload_map(const WString& map_folder, const WString& name);
  // The entry whose folded name is nearest (edit distance) to the folded
  // name, the earliest on a tie; entries without a name or whose file was
  // refused are never chosen. -1 when no entry can be chosen.
  int64_t nearest_entry(const WString& name) const;
  // nearest_entry, reading the chosen entry; a refused one is passed over
  // for the next nearest. -1 when none is left.
  int64_t nearest_readable_entry(const WString& name);
};

// The list of a run, kept in the session memory of the program's services;
// its maps are read from the services' colour_map_folder ("Colormap/" in the
// program's data folder, ending with '/').
inline constexpr SessionKey<ColorMapList> kColorMapList{"colour maps"};
