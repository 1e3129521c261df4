#pragma once
// EXPORTELECTRODES: the electrode block ("#elec_start" .. "#elec_end") of a
// text file as a JSON document with the arrays "Cable", "SubEl", "PosX",
// "PosY", "PosZ", "PosZ0" and "Type", one element per row.
#include "core/wstring.h"

// Both paths already normalised. Prints "Can't load the file: " or "Can't
// save the file: " with the path and fails when a file cannot be read or
// written; rows after one whose numbers do not parse are left out.
bool export_electrodes(const WString& electrode_path, const WString& output_path) noexcept;
