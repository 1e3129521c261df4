#pragma once
// What an ERT project root keeps for its solver runs besides its data: the
// inversion's two switches and the sensitivity options ("info.json"). The
// working folder is the root's output folder.
#include "code/ert/run/run_folder.h"

struct ErtRunOptions {
  bool invert_rho = false;
  bool invert_ip = false;
  SensitivityOptions sensitivity;  // use_k on, the rest off
};
