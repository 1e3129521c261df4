#pragma once
// Sensitivity of chosen quadrupoles to every model cell: a forward run on a
// reduced copy of the survey (the chosen rows and the electrodes they use),
// then J^T w for a single requested quadrupole id or sqrt(diag(J^T W^2 J))
// for several, scaled by the cell conductivity, stored in the mesh's
// sensitivity array. Optionally the electrode positions and the potential
// fields on the inner grid nodes are written beside the output base path;
// a node-potential file that cannot be written ("Error: Can not save the
// file ") fails the command.
#include "core/progress_node.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "solver/sensitivity_options.h"

// File names of the node-potential files, in the folder of the output base path.
inline constexpr char16_t kNodePotentialElectrodeFile[] = u"NodePotential_Elec.txt";
inline constexpr char16_t kNodePotentialFile[] = u"NodePotential_Pot.txt";

// The computation on given records; quadrupoles should carry 1 A currents
// (see generate_sensitivity_command). electrodes and quadrupoles are only
// read (electrodes' cached remote poles aside); the forward run may complete
// the mesh as RUNFORWARDMODEL does. On true mesh.sensitivity holds one value
// per cell; on false an error has been printed and the progress tree is
// aborted.
bool generate_sensitivity(ProgressNode& node, const SensitivityOptions& options, RunSettings& settings,
                          const SurfaceSet& surfaces, const ElectrodeTable& electrodes,
                          const QuadrupoleTable& quadrupoles, MeshModel& mesh);

// GENERATESENSITIVITY on a project's records: the quadrupoles are copied
// with every current-carrying row rescaled to 1000 mA (V with it); the
// project's own table is left alone.
bool generate_sensitivity_command(ProgressNode& node, const SensitivityOptions& options, RunSettings& settings,
                                  const SurfaceSet& surfaces, const ElectrodeTable& electrodes,
                                  const QuadrupoleTable& quadrupoles, MeshModel& mesh);
