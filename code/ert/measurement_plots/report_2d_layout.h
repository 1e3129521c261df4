#pragma once
// What the 2D report computes before it draws: the three point sets of its
// data viewports, the direction of the electrode line, the vertical model
// section that faces the viewer, and the shared camera looking at the
// survey horizontally, perpendicular to the line. Angles are in radians,
// counter-clockwise from +x.
#include <cstdint>

#include "core/dyn_array.h"

struct ElectrodeTable;

// Points with one value each.
struct ReportPointSet {
  DoubleArray x, y, z, value;
};

// The data of the report: positions per quadrupole (a quadrupole past the
// end of the position arrays sits at the origin), skip flags (past the end:
// kept), the measured and the calculated column (past the end: -1).
struct ReportData {
  uint64_t count = 0;
  const DoubleArray* pos_x = nullptr;
  const DoubleArray* pos_y = nullptr;
  const DoubleArray* pos_z = nullptr;
  const ByteArray* skip = nullptr;
  const DoubleArray* measured = nullptr;
  const DoubleArray* calculated = nullptr;
};

struct ReportPointSets {
  ReportPointSet field;       // every quadrupole, measured values as read
  ReportPointSet filtered;    // kept quadrupoles, measured values
  ReportPointSet calculated;  // kept quadrupoles, calculated values
};

// A column whose every value is -1 (no data at all) gives 0 for every kept
// point instead. false, sets empty, when memory runs short.
bool report_point_sets(const ReportData& data, ReportPointSets& sets) noexcept;

// The mean direction in [−π/2, π/2] of the steps between consecutive
// non-remote electrodes in table order, each step folded into [0, π) and
// its angle doubled before averaging, so a line walked back and forth reads
// as one way; 0 without a step.
double electrode_line_direction(const ElectrodeTable& electrodes) noexcept;
// The horizontal direction the camera stands in, seen from the survey.
double report_viewing_azimuth(double line_direction) noexcept;

// A section plane's normal.
struct SectionNormal {
  double x = 0, y = 0, z = 1;
};
// The vertical section (horizontal extent of the normal at least 100 times
// its vertical one) whose normal angle lies nearest azimuth, the angles
// compared without wrapping; the first on ties. -1 when none is vertical.
int64_t nearest_vertical_section(const DynArray<SectionNormal>& normals, double azimuth) noexcept;

// The section a model node lends the report: its second (the vertical
// plane along x), or -1 when it holds fewer than two.
int64_t model_section_for_report(uint64_t section_count) noexcept;

// The shared camera: looking at the centre of bounds (xmin, xmax, ymin,
// ymax, zmin, zmax) from the azimuth, z up. With a viewport of w × h pixels
// the projection turns parallel and its scale fits the wider of the
// horizontal and vertical extents; with no pixels it stays as it is.
struct ReportCamera {
  double position[3] = {0, 0, 0};
  double focal_point[3] = {0, 0, 0};
  double view_up[3] = {0, 0, 1};
  bool parallel = false;
  double parallel_scale = 1;
};
ReportCamera report_camera(const double bounds[6], int width, int height, double azimuth) noexcept;
