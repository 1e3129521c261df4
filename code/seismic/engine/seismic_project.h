#pragma once
// SeismicProject: a whole seismic project in memory, carried from the
// project file reader (or built empty for a new project) to the seismic
// project root node, which copies every part into its own members. The
// record owns its parts by value.
#include <cstdint>

#include "code/seismic/engine/seismic_grid.h"
#include "code/seismic/engine/seismic_points.h"
#include "code/seismic/engine/seismic_settings.h"
#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"
#include "ert/model/mesh_model.h"  // SurfaceSet: topography and layer surfaces

// The seismogram files of a project, one entry per file. names, source and
// receiver_group come from the project file; traces (one row per channel,
// one column per sample) and sampling (seconds) are loaded from the files.
struct SeismogramList {
  WStringArray names;         // relative to the project file's folder
  Int64Array source;          // index into the sources
  Int64Array receiver_group;  // index into the receivers' group_names
  MatrixArray traces;
  DoubleArray sampling;

  SeismogramList() noexcept = default;
  SeismogramList(const SeismogramList&) = delete;
  SeismogramList& operator=(const SeismogramList&) = delete;

  void clear() noexcept;
  bool assign(const SeismogramList& source) noexcept;
};

// Picked and calculated first-arrival times in seconds, one row per
// source-receiver pair; -1 when there is no time.
struct ArrivalTimeTable {
  Int64Array source;    // index into the sources
  Int64Array receiver;  // index into the receivers
  DoubleArray time_ex;  // picked
  DoubleArray time_th;  // calculated

  ArrivalTimeTable() noexcept = default;
  ArrivalTimeTable(const ArrivalTimeTable&) = delete;
  ArrivalTimeTable& operator=(const ArrivalTimeTable&) = delete;

  void clear() noexcept;
  bool assign(const ArrivalTimeTable& source) noexcept;
};

struct SeismicProject {
  WString path;  // the project file; empty for a new project
  SeismicSettings settings;
  SeismicPointSet sources;
  SeismicPointSet receivers;
  SeismogramList seismograms;
  ArrivalTimeTable arrival_times;
  SurfaceSet surfaces;
  SeismicGrid grid;

  SeismicProject() noexcept = default;
  SeismicProject(const SeismicProject&) = delete;
  SeismicProject& operator=(const SeismicProject&) = delete;
};
