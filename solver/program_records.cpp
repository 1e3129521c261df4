/*
 * Holds each shared record as a static inside its accessor, so it is built on the first call, even
 * if another start-up initialiser asks early. The constant at the end calls all the accessors in a
 * fixed order through comma expressions, purely for that effect.
 */
#include "solver/program_records.h"

RunSettings& program_settings() noexcept {
  static RunSettings settings;
  return settings;
}

ElectrodeTable& program_electrodes() noexcept {
  static ElectrodeTable electrodes;
  return electrodes;
}

QuadrupoleTable& program_quadrupoles() noexcept {
  static QuadrupoleTable quadrupoles;
  return quadrupoles;
}

MeshModel& program_mesh() noexcept {
  static MeshModel mesh;
  return mesh;
}

SurfaceSet& program_surfaces() noexcept {
  static SurfaceSet surfaces;
  return surfaces;
}

SolverWorkRecord& program_solver_work() noexcept {
  static SolverWorkRecord work;
  return work;
}

DerivedDataCache& program_derived_data() noexcept {
  static DerivedDataCache cache;
  return cache;
}

// Called last by the start-up constant; function statics are destroyed in reverse order of
// construction.
InversionWorkArrays& program_inversion_work() noexcept {
  static InversionWorkArrays work;
  return work;
}

namespace {
// Builds every record before the entry point runs.
const bool kRecordsBuilt = (program_settings(), program_electrodes(), program_quadrupoles(), program_mesh(),
                            program_surfaces(), program_solver_work(), program_derived_data(),
                            program_inversion_work(), true);
}  // namespace
