#pragma once
// The data section of the project file writer.
#include "ert/project/project_write_state.h"

// "! Data input/output format" and its keys.
bool write_data_keys(ProjectWrite& w) noexcept;
// "#data_start" ... "#data_end"; rows naming an electrode the table does not
// hold (an electrode at infinity) are left out with one LOG warning.
bool write_data_block(ProjectWrite& w) noexcept;
