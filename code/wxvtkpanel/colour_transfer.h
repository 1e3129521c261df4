#pragma once
// What a coloured node shows: its 256-colour table as displayed (inverted,
// mirrored) and the 256 points of the colour transfer function that maps
// its value range onto that table. Toolkit-free; dv_GUIPanel_Color hands
// the points to VTK.
//
// Tables are 256 x 3 Int64Matrix values 0..255 (red, green, blue per row);
// transfer-function colours are fractions 0..1 (channel / 255).
#include <array>
#include <cstdint>

#include "core/matrix.h"

inline constexpr uint64_t kColourTableRows = 256;

struct ColourDisplayOptions {
  double range_min = 0;
  double range_max = 1;
  bool log_scale = false;
  uint64_t log_decades = 1;
  bool inverted = false;
  bool symmetric = false;
};

struct TransferPoint {
  double x = 0;
  double red = 0;
  double green = 0;
  double blue = 0;
};
using TransferPoints = std::array<TransferPoint, kColourTableRows>;

// A 256 x 3 table of zeros (black); empty when memory runs out.
Int64Matrix black_colour_table() noexcept;

// The table as displayed: reversed when inverted, then mirrored around the
// middle when symmetric (rows 128 + k and 127 - k both take row 2k, so the
// middle shows the first colour and both ends colour 254). The inversion
// comes first. A table that is not 256 x 3 is returned as a plain copy.
Int64Matrix effective_color_table(const Int64Matrix& colors, bool inverted, bool symmetric) noexcept;

// Point i of the transfer function for the displayed table: linear spacing
// over the range, or logarithmic over N decades (crowded towards
// range_min). At least 1 decade is used: 0 decades would divide by zero.
void transfer_function_points(const Int64Matrix& table, const ColourDisplayOptions& options,
                              TransferPoints& points) noexcept;

// Position of point i of 0..255 on the range.
double transfer_point_position(uint64_t i, double range_min, double range_max, bool log_scale,
                               uint64_t log_decades) noexcept;
