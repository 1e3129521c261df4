#pragma once
// Bringing electrodes from a file into a project: the matching of file
// electrodes to project electrodes (same group name, same id), the methods
// offered for it, the four methods themselves, the terrain rule that follows
// every import, and the electrode table of a KML file's points. Every method
// builds its result apart and puts it in place only when complete, so a
// refused or failed import leaves the project's tables as they were.
#include <cstdint>

#include "code/ert/geometry_tools/kml_points.h"
#include "core/dyn_array.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"

enum class ElectrodeImportMethod : int { kAppend = 0, kModify = 1, kUpdate = 2, kReplace = 3 };
using ElectrodeImportMethods = PlainRecordArray<ElectrodeImportMethod>;

// The group name of electrode i; empty for a group index outside the names.
WString electrode_group_name(const ElectrodeTable& table, uint64_t i) noexcept;

// For each project electrode, in order, the index of the first incoming
// electrode with the same group name and the same id; -1 when none.
Int64Array match_electrodes(const ElectrodeTable& project, const ElectrodeTable& incoming) noexcept;

// The methods the import offers, in this order: Append; Modify when every
// project electrode has a match; Update when both tables hold as many
// electrodes; Replace.
ElectrodeImportMethods offered_import_methods(const ElectrodeTable& project, const ElectrodeTable& incoming) noexcept;

// Applies one method (see the import dialog):
// - Append: file groups known to the project join them with their ids
//   raised past the group's largest id (from 0 when the group holds no
//   electrode); unknown group names are added as new groups;
// - Modify: each matched project electrode takes its match's x, y, z;
// - Update: x, y, z replaced element by element (both tables as long);
// - Replace: the project's table becomes a copy of the file's and the
//   measurements are cleared.
// false, both tables unchanged, when the file table's columns are not all
// as long as its count or point at a group it does not name, when Update
// finds the counts differ, or when memory runs out.
bool apply_electrode_import(ElectrodeImportMethod method, ElectrodeTable& project, QuadrupoleTable& quadrupoles,
                            const ElectrodeTable& incoming) noexcept;

// Every electrode not flagged borehole takes its z as terrain elevation.
void terrain_follows_z(ElectrodeTable& table) noexcept;

// The electrodes of a KML file's points: one group "Elec", one electrode
// per point in file order (id = its position), UTM easting and northing as
// x and y, the altitude as z and terrain elevation, TX and RX set. Every
// point is projected in the UTM zone and hemisphere of the first point, so
// a survey across a zone border stays in one grid. false, table empty, when
// there is no point, the ellipsoid name is not in the table, a point cannot
// be converted or memory runs out.
bool kml_electrode_table(const KmlPoints& points, const WString& ellipsoid, ElectrodeTable& table) noexcept;
