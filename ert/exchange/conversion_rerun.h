#pragma once
// Applying an electrode conversion table to a data set already loaded: the
// conversion-table steps of the import run on copies of the project's
// tables, the results are built in tables of their own and replace the
// project's tables only when every step succeeded.
#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"

// Deep copies for import and export tools; target ends empty and false when
// memory runs out. The source is not touched.
bool copy_electrode_table_for_import(ElectrodeTable& target, const ElectrodeTable& source) noexcept;
bool copy_quadrupole_table_for_import(QuadrupoleTable& target, const QuadrupoleTable& source) noexcept;

// Moves the electrodes to the table's destination positions with its
// cables and numbers; the quadrupoles follow with their measured values
// (calculated values unset). false, with the step's messages shown, the
// node aborted and both project tables exactly as they were, when a step
// fails.
bool rerun_conversion_import(ProgressNode& progress, const WString& path, ElectrodeTable& electrodes,
                             QuadrupoleTable& quadrupoles) noexcept;
