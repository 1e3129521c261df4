#pragma once
// The forward model: the voltage that every quadrupole would measure on the
// mesh model (Calc_V) and, with chargeability modelled, its IP response
// (Calc_IP). One run is the set-up, the resistivity pass (one potential
// solve per source position on the task runner) and, when asked for, the
// linearised IP pass.
#include "core/dyn_array.h"
#include "core/progress_node.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "ert/model/forward_work.h"

struct SurfaceSet;

// A full run. skip: solve only the positions that head a source-table entry
// and keep no node potentials. resistivity_only: no IP pass whatever
// model_ip says. conductivity (S/m) and chargeability: one value per cell.
bool run_forward_model(ProgressNode& parent, bool skip, bool resistivity_only, RunSettings& settings,
                       const SurfaceSet& surfaces, ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles,
                       MeshModel& mesh, ForwardWorkRecord& work, const DoubleArray& conductivity,
                       const DoubleArray& chargeability);

bool run_resistivity_pass(ProgressNode& node, const RunSettings& settings, const ElectrodeTable& electrodes,
                          QuadrupoleTable& quadrupoles, const MeshModel& mesh, ForwardWorkRecord& work,
                          const DoubleArray& conductivity);

// Needs the node potentials of every position (a resistivity pass with the
// skip flag clear).
bool run_ip_pass(ProgressNode& node, const RunSettings& settings, const ElectrodeTable& electrodes,
                 QuadrupoleTable& quadrupoles, const MeshModel& mesh, const DoubleArray& conductivity,
                 const DoubleArray& chargeability, ForwardWorkRecord& work);

// Sources solved together in one task for a run of this many positions on
// this many slots (never changes a result, only the speed).
int forward_lanes_per_task(uint64_t positions, uint64_t threads);
