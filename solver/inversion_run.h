#pragma once
// RUNINVERSION: the resistivity inversion of the measurements (on ln of the
// cell conductivities) and, with model_ip on, the IP inversion (on the cell
// chargeabilities), each a regularised Gauss-Newton loop. On success the
// mesh holds the new models and the quadrupole table the calculated
// columns; on failure or abort the mesh keeps the models it had.
#include "core/dyn_array.h"
#include "core/progress_node.h"
#include "ert/model/electrode_table.h"
#include "ert/model/forward_work.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "solver/model_update.h"
#include "solver/roughness.h"

// The records one inversion works on.
struct InversionRecords {
  RunSettings& settings;
  const SurfaceSet& surfaces;
  ElectrodeTable& electrodes;
  QuadrupoleTable& quadrupoles;  // the run's data set (rows not skipped)
  MeshModel& mesh;
  ForwardWorkRecord& work;
  RoughnessWeights& roughness;
  JacobianOperator* jacobian = nullptr;  // set by invert_workspace for its data set
};

// One inversion to its end: resistivity (true) changes conductivity, IP
// (false) changes ip. Keyed lines IDR, IIT, ISP, IRW (and IPT, IDP from the
// parts it calls); per-iteration files beside the output base path. True
// when it ended by its stopping rules.
bool inversion_iterations(ProgressNode& node, bool resistivity, InversionRecords& records, DoubleArray& conductivity,
                          DoubleArray& ip) noexcept;

// The run on the data set of records.quadrupoles: noise model and data
// weights, roughness grids, the two inversions, the calculated columns.
bool invert_resistivity_and_ip(ProgressNode& node, InversionRecords& records, DoubleArray& conductivity,
                               DoubleArray& ip) noexcept;

// The whole run on a survey whose table may hold skipped rows (records
// .quadrupoles is the survey's table): builds the data set of the rows not
// skipped, inverts it and writes models, calculated columns and standard
// deviations back. With use_exp_std_dev off the measured standard
// deviations take no part and are given back afterwards.
bool invert_workspace(ProgressNode& node, InversionRecords& records) noexcept;

// The RUNINVERSION body on a project's records (records.jacobian unused):
// invert_workspace under node, which is completed or aborted.
bool run_inversion(ProgressNode& node, InversionRecords& records) noexcept;
