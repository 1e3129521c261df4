// The console solver: Brelith64 (Brelith32 in the 32-bit build).
#include <csignal>

#include "solver/command_interpreter.h"
#include "solver/solver_startup.h"

int main(int argc, char** argv) {
  // A reader that goes away must not end the run half-way.
  std::signal(SIGPIPE, SIG_IGN);
  solver_start_up();
  const int code = solver_main(argc, argv);
  solver_tear_down();
  return code;
}
