#pragma once
// Where the program keeps its data folder for this run, for the parts that
// write beside the settings (filter presets, run folders).
#include "core/wstring.h"

struct ProgramPaths;

// The paths' data folder; the running executable's data folder when the
// paths name none.
WString data_folder_of(const ProgramPaths& paths);
