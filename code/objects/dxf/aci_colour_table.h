#pragma once
// The AutoCAD Color Index: 256 rows of red, green, blue, indexed by the
// colour number resolve_dxf_colour returns. Row 255 is black, not white.
#include <cstdint>

#include "code/objects/dxf/dxf_piece.h"

inline constexpr int kAciRows = 256;

// The colour of row (0..255); other rows give black.
DxfRgb aci_colour(int64_t row) noexcept;
