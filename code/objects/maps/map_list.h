#pragma once
// The map type list "Map.txt": blocks of a map type name followed by its
// tile URL templates, one per tile server, separated by empty lines; lines
// starting with '#' are comments that neither end nor start a block. Every
// line is trimmed (blank, tab, CR, LF) first. A type without templates is
// dropped. The program reads the file and never writes it.
//
// A template is a tile address in which "{x}", "{y}" and "{z}" stand for
// the tile column, row and zoom level; each may occur any number of times.
#include <cstdint>

#include "core/wstring.h"

// Parallel tables: url_templates[i] holds the templates of
// map_type_names[i], in file order, at least one each.
struct MapList {
  WStringArray map_type_names;
  WStringArrayArray url_templates;
};

enum class MapListResult : uint8_t {
  kOk,       // at least one type
  kEmpty,    // missing or unreadable file, or no type with a template
  kBadFile,  // the two tables ended with different lengths (memory ran out)
};

// The text of the message box shown for kBadFile.
inline constexpr char16_t kBadMapListMessage[] = u"Bad 'Map.txt' file!";

// Fills list (emptied first) from the lines of the file.
MapListResult read_map_list_lines(const WStringArray& lines, MapList& list) noexcept;
// The same from the file at path (consumed); a missing file gives kEmpty.
MapListResult read_map_list(WString path, MapList& list) noexcept;

// The index of the listed type nearest to requested: the smallest edit
// distance between the lower-cased texts ('A'..'Z' only), the first of
// equally near names winning. -1 for an empty list.
int64_t nearest_map_type(const MapList& list, const WString& requested) noexcept;
