#pragma once
// Options of GENERATESENSITIVITY; field names are the keys of its parameter file.
#include <cstdint>

#include "core/dyn_array.h"

struct SensitivityOptions {
  DynArray<uint64_t> Sensitivity_Quad_ID;  // quadrupole ids; 0 = every quadrupole
  bool Sensitivity_Abs = false;            // store absolute values
  bool Sensitivity_UseK = true;            // weight measurements by 100 K
  bool Sensitivity_IgnoreSkip = false;     // leave out skipped quadrupoles
  bool Sensitivity_SavePot = false;        // write the node-potential files
};
