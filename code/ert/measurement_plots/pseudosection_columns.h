#pragma once
// The pseudosection of a project's measurements: one filled cell per
// quadrupole, placed across by the mean number of its four electrodes and
// down by its depth rank, coloured by its resistance. Everything the chart
// shows is computed here; the window only copies it into its table.
//
// Electrode numbers are electrode-table indexes plus 1; an electrode at
// infinity (index -1) counts as 0. Depth ranks start at 1 for the
// shallowest measurements. Resistances are in ohm, -1 where the voltage or
// the current is missing.
#include <cstdint>

#include "core/dyn_array.h"

struct QuadrupoleTable;

// Pseudo-position elevations are binned into this many levels.
inline constexpr int kPseudosectionLevels = 30;
// Cells are drawn this share of their spacing, leaving a gap between them.
inline constexpr double kPseudosectionCellShare = 0.95;

struct PseudosectionColumns {
  DoubleArray resistance;  // "Res"
  DoubleArray electrode;   // "Electrode": mean electrode number
  DoubleArray depth;       // "Quad Depth": minus the depth rank
};

// The mean electrode number of A, B, M, N.
double electrode_mean(int64_t a, int64_t b, int64_t m, int64_t n) noexcept;

// Depth rank (1 = shallowest) of each elevation z (larger z shallower):
// z binned into 30 levels between its extremes, every empty level closed up
// by lowering the levels above it (one pass, lowest level first), rank =
// highest level - level + 1. Equal extremes give every rank 1; an empty z
// gives an empty result.
Int64Array depth_ranks(const DoubleArray& z) noexcept;
// Its second half, from levels 0 .. 29 (others are clamped into that span).
Int64Array depth_ranks_of_levels(const Int64Array& levels) noexcept;

// The three columns of every quadrupole, in table order (empty tables give
// empty columns), with pos_z the pseudo-position elevation of each (the
// project's derived values; a quadrupole past its end counts as 0). false,
// columns empty, when memory runs short.
bool pseudosection_columns(const QuadrupoleTable& quadrupoles, const DoubleArray& pos_z,
                           PseudosectionColumns& out) noexcept;

// Cell size in the units of the plotted columns. Cells of one depth rank
// never overlap: the width is a share of the smallest gap between distinct
// electrode means of one rank (1 when no rank holds two); ranks are one
// apart, so the height is a share of 1. Sorting keeps it n log n.
struct PseudosectionCellSize {
  double width = kPseudosectionCellShare;
  double height = kPseudosectionCellShare;
};
PseudosectionCellSize pseudosection_cell_size(const PseudosectionColumns& columns) noexcept;

// The resistance range the colours span: the extremes of the resistances
// that are not -1; low < high always (a single value v gives v - 0.5 to
// v + 0.5, none gives 0 to 1).
struct PseudosectionColourRange {
  double low = 0;
  double high = 1;
};
PseudosectionColourRange pseudosection_colour_range(const DoubleArray& resistance) noexcept;

// The span the chart's axes show: across, every electrode (numbers 1 to
// electrode_count) and every whole cell; down, every whole cell. The
// chart's own fit follows the cell centres only and cut the outer
// electrodes off. Without cells the span is 1 to electrode_count across
// (at least 1 to 2) and -1.5 to -0.5 down.
struct PseudosectionAxes {
  double x_min = 1, x_max = 2;
  double y_min = -1.5, y_max = -0.5;
};
PseudosectionAxes pseudosection_axes(const PseudosectionColumns& columns, const PseudosectionCellSize& cell,
                                     uint64_t electrode_count) noexcept;
