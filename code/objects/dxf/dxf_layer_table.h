#pragma once
// DxfLayerTable: the layers of the drawing being read, in file order: a name
// (upper-cased, as the reader normalises every value) and an ACI colour
// number (-1 until one is read; a negative number is a layer switched off).
// Entries are only appended and a name may occur more than once: the first
// entry of a name counts. The table belongs to one read.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DxfLayerTable {
  std::vector<std::u16string> names;
  std::vector<int64_t> colours;

  // A new last entry without a name and colour -1.
  void add_entry();
  // The first entry of that name; -1 when there is none.
  int64_t find(std::u16string_view name) const noexcept;
};

// The BYBLOCK and BYLAYER colour numbers.
inline constexpr int64_t kDxfColourByBlock = 0;
inline constexpr int64_t kDxfColourByLayer = 256;

// The ACI row (0..255) an entity of that colour number on that layer is
// drawn in, or -1: not drawn. BYBLOCK and BYLAYER take the colour of the
// layer's first entry; a missing layer, an unread or negative layer colour,
// a negative colour or one above 255 give -1.
int64_t resolve_dxf_colour(const DxfLayerTable& layers, int64_t colour, std::u16string_view layer) noexcept;
