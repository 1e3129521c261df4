#pragma once
// Electrode files: plain text tables of electrode positions.
//
// A line that is empty or starts with '#' (first character only) is ignored.
// Other lines are split into words at blanks, tabs, CR and LF. The first
// line of exactly 3 or 5 words fixes the layout; later lines are data rows
// only when they have as many words, other lines are ignored.
//   3 words: x y z                        (one cable "1", ids 0, 1, 2, ...)
//   5 words: cable number-from-1 x y z    (cables in order of first use)
// Every electrode gets terrain elevation z, tx and rx 1, the other flags 0.
#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"

// Appends the electrodes of the file at path to table (the long-operation
// convention: false at once when the root or node is aborted, errors
// reported and the node aborted). A number word that does not read fails the
// load with "Error: No valid value specified" and leaves the table as it
// was. The file's cable names that the table does not know yet are added
// after its own, so every row's cable index stays valid; an empty table ends
// up with exactly the file's cables.
bool load_electrodes(ProgressNode& node, ElectrodeTable& table, const WString& path) noexcept;
