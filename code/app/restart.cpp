/*
 * Spawns the given executable with the current environment and returns without waiting for it; pid
 * is written only when the spawn succeeded.
 */
#include "code/app/restart.h"

#include <spawn.h>

#include "core/path.h"

extern char** environ;

bool start_program_again(const WString& executable_path, pid_t* pid) {
  CharArray path;
  if (!path_to_utf8(normalize_path(executable_path), path) || path.count <= 1) return false;
  char* const argv[] = {path.data, nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, path.data, nullptr, nullptr, argv, environ) != 0) return false;
  if (pid) *pid = child;
  return true;
}
