#pragma once
// Writing a seismic project file ("#VELM3D"): the header, the settings as
// commented key blocks, then the tables (receivers, sources, seismograms,
// arrival times, topography, layers, mesh nodes, model). The column layout
// of the tables is fixed by the writer, whatever the column settings held.
// Lines end with CR LF.
#include "code/seismic/engine/seismic_project.h"
#include "core/progress_node.h"
#include "core/wstring.h"

#include <ctime>

// The date written after "#date= " (year, month 1..12, day 1..31).
struct ProjectDate {
  int year = 0;
  int month = 0;
  int day = 0;
};
// The local date of a moment (the program's clock gives the moment).
ProjectDate local_project_date(std::time_t moment) noexcept;

// Writes the parts to path. Every index the tables hold is checked first;
// the file is written under a temporary name that replaces path only when
// every line was written, so a failure leaves an older file as it was.
// false after logging "Error: Can not save the file " + path and aborting
// progress; false without a message when progress was aborted before (the
// file untouched) or during the write (the file then complete).
bool save_seismic_project(ProgressNode& progress, const WString& path, const ProjectDate& date,
                          const SeismicSettings& settings,
                          const SeismicPointSet& sources, const SeismicPointSet& receivers,
                          const SeismogramList& seismograms, const ArrivalTimeTable& arrival_times,
                          const SurfaceSet& surfaces, const SeismicGrid& grid) noexcept;
