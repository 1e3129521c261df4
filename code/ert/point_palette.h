#pragma once
// The colours of a point-object node (electrodes, seismic receivers and
// sources), without the toolkit: the palette indexed by group, its saved
// list, and the colour each marker, label and line point takes.
//
// Channels are 0..255; a view colour is channel / 256 (255 gives 0.996) and
// a highlight without a quadrupole is its complement 1 - channel / 256.
// The palette is a matrix of R rows and three columns (red, green, blue);
// group v takes row v mod R.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"

struct ViewColour {
  double r = 0, g = 0, b = 0;
};

// Five rows from red to green: (255,0,0) (191,63,0) (127,127,0) (63,191,0) (0,255,0).
Int64Matrix default_point_palette() noexcept;

// The saved form: red, green, blue of the first row, then the next row.
Int64Array palette_to_list(const Int64Matrix& palette) noexcept;
// The palette of a saved list, every value rounded to the nearest integer.
// Only whole triples of in-range channels load: a list whose length is no
// multiple of 3, or with a value below 0, above 255 or not finite, gives the
// empty palette and false.
bool palette_from_list(const DoubleArray& values, Int64Matrix& palette) noexcept;

ViewColour channel_colour(int64_t r, int64_t g, int64_t b) noexcept;
ViewColour complement_colour(const ViewColour& c) noexcept;

// Quadrupole highlights: current electrodes orange, potential electrodes green.
inline constexpr ViewColour kCurrentElectrodeColour{1.0, 0.5, 0.0};
inline constexpr ViewColour kPotentialElectrodeColour{0.0, 1.0, 0.0};

// What decides the colours of a node's shown points.
struct PointColouring {
  bool use_palette = false;
  int64_t widget_rgb[3] = {255, 0, 0};
  const Int64Matrix* palette = nullptr;  // may be empty
  const Int64Array* groups = nullptr;    // one per shown point
  const Int64Array* highlight = nullptr;  // point indices, may be null
  bool quadrupole_highlight = false;      // highlight holds A, B, M, N
};

// The palette is used only while it is on and has rows: an empty palette
// colours with the colour widget, as if it were off.
bool palette_in_use(const PointColouring& rules) noexcept;
// The base colour of shown point p, before any highlight.
ViewColour point_base_colour(const PointColouring& rules, uint64_t p) noexcept;
// The colour of marker and label p, highlight applied.
ViewColour point_colour(const PointColouring& rules, uint64_t p) noexcept;
// The line colour tuple of point p: the base colour's channels (widget
// channels as they are, palette channels c * 255 / 256 truncated).
void line_colour_bytes(const PointColouring& rules, uint64_t p, uint8_t out[3]) noexcept;

// Whether p is in the highlight list.
bool is_highlighted(const Int64Array* highlight, uint64_t p) noexcept;
