#pragma once
// Loading the traces of every seismogram a project lists. Names are paths
// inside the project file's folder, subfolders allowed (a name leading out
// of it is refused: is_path_inside_folder); a name whose extension is "sg2"
// (any case) is a SEG-2 file, any other a text table with one trace per
// column read with the project's default sampling interval (seconds).
#include "code/seismic/engine/seismic_points.h"
#include "code/seismic/engine/seismic_project.h"
#include "code/seismic/engine/seismic_settings.h"
#include "core/progress_node.h"
#include "core/wstring.h"

// Fills seismograms.traces (one matrix per entry, one row per trace) and
// seismograms.sampling (one interval per entry, all equal). Every receiver
// group needs as many traces as its largest channel + 1 (at least one).
// false, after logging why and aborting progress, at the first entry that
// fails (a name leading out of the folder is refused before anything is
// read);
// false without a message when progress is aborted.
bool load_project_seismograms(ProgressNode& progress, const WString& project_path, const SeismicSettings& settings,
                              const SeismicPointSet& receivers, SeismogramList& seismograms) noexcept;
