#pragma once
// Sequence files: the electrodes and quadrupoles of a survey saved for an
// acquisition instrument, in one of two layouts chosen by a format index.
//
// Index 0, the solver sequence file: keyword lines headed "#Sorvane_Solver"
// (fixed version and date lines), the electrode block (cable name, id from
// 1, x, y, z, terrain elevation, type), the quadrupole block (cable and id
// from 1 of A, B, M, N, a position above the electrodes and K) and the mesh
// settings. Index 1, two plain tables: coordinates with one decimal, then
// the electrode numbers (table rows from 1, 0 for a pole at infinity) of
// every quadrupole. Lines end with CR LF. The tables are only read.
#include <cstdint>

#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

inline constexpr uint64_t kSequenceFileSolver = 0;
inline constexpr uint64_t kSequenceFileTables = 1;

// Writes the file; true when it was written whole and the node was not
// aborted. An aborted node at entry: false, nothing touched, no message.
// Another index: "Error Saving: unknown format", false, node not aborted.
// Index 0: a failed open or write prints "Error: Can not save the file "
// and the path and aborts the node; an abort while the rows are written
// closes the file silently; both leave what was written. Index 1: the text
// is built first ("Error: Memory" when it cannot be, nothing written), a
// failed write prints the save error; the node is not aborted by either.
bool save_sequence_file(ProgressNode& node, const WString& path, const RunSettings& settings,
                        const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles,
                        uint64_t format) noexcept;
