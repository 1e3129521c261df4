#pragma once
// What an ERT project root keeps for its solver runs besides its data: the
// inversion's two switches and the sensitivity options ("info.json"). The
// working folder is the root's output folder.
#include "core/dyn_array.h"

// The options a sensitivity run reads from "info.json".
struct SensitivityOptions {
  Int64Array quad_ids;  // unsigned; a single 0 means every quadrupole
  bool absolute = false;
  bool use_k = true;
  bool ignore_skip = false;
  bool save_potentials = false;
};

struct ErtRunOptions {
  bool invert_rho = false;
  bool invert_ip = false;
  SensitivityOptions sensitivity;  // use_k on, the rest off
};
