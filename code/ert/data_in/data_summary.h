#pragma once
// The "File Summary" of an ERT dataset: electrodes, measurements,
// topography, mesh and model contents and, on request, the main inversion
// settings, as plain text with CR LF line ends. Numbers are written with
// format_double; empty parts read "Empty".
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

WString data_summary_text(const RunSettings& settings, const ElectrodeTable& electrodes,
                          const QuadrupoleTable& quadrupoles, const SurfaceSet& topography, const MeshModel& mesh,
                          bool with_inversion_settings) noexcept;
