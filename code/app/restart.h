#pragma once
// Starting the program again (after a language change): the executable runs
// as a new, independent process with an argument vector of its own path
// alone; no shell sees the path. Toolkit-free.
#include <sys/types.h>

#include "core/wstring.h"

// true when the process started; its id goes to pid when given.
bool start_program_again(const WString& executable_path, pid_t* pid = nullptr);
