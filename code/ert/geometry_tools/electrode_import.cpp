/*
 * Merges a file's electrode table into a project's and builds such a table from KML points. The
 * incoming table is checked first, then the chosen method works on a separate table that is
 * swapped with the project's as the last step, so every early return leaves the project untouched.
 * Matching by group name and id serves both the offer of methods and the modify method.
 * Coordinates change without the terrain elevation following; terrain_follows_z is a separate call
 * for the time after an import.
 */
#include "code/ert/geometry_tools/electrode_import.h"

#include <utility>

#include "ert/editing/quadrupole_maintenance.h"
#include "ert/exchange/geodesy.h"

namespace {

// Lets the import loops index the incoming columns by its count and look up group names without
// further tests. The lengths are compared first because the loop below already reads cable_index
// up to count.
bool columns_consistent(const ElectrodeTable& t) noexcept {
  const uint64_t n = t.count;
  const bool lengths = visit_electrode_columns([n](const auto& c) { return c.count == n; }, t);
  if (!lengths) return false;
  for (uint64_t i = 0; i < n; ++i) {
    const int64_t g = t.cable_index.data[i];
    if (g < 0 || static_cast<uint64_t>(g) >= t.cable_names.count) return false;
  }
  return true;
}

int64_t find_name(const WStringArray& names, const WString& name) noexcept {
  for (uint64_t k = 0; k < names.count; ++k) {
    if (names.data[k].equals(name)) return static_cast<int64_t>(k);
  }
  return -1;
}

// The id after the largest of group g's electrodes; 0 for an empty group.
int64_t first_free_id(const ElectrodeTable& t, int64_t g) noexcept {
  // The flag, not a start value of 0, marks the first hit, so negative ids work too: ids -5 and -3
  // give -2, where a plain maximum from 0 would give 1.
  bool any = false;
  int64_t largest = 0;
  for (uint64_t i = 0; i < t.count; ++i) {
    if (t.cable_index.data[i] != g) continue;
    if (!any || t.electrode_id.data[i] > largest) largest = t.electrode_id.data[i];
    any = true;
  }
  return any ? largest + 1 : 0;
}

bool copy_columns(ElectrodeColumns& out, const ElectrodeTable& t) noexcept {
  return visit_electrode_columns([](auto& target, const auto& source) { return target.assign(source); }, out, t);
}

// Translates the file's group numbers and ids into work's before appending. If the project's group
// "A" holds ids 0 to 47, its offset is 48, and the file's electrode 5 of "A" becomes 53. A group
// new to the project gets offset 0 and keeps its ids.
bool append_incoming(ElectrodeTable& work, const ElectrodeTable& incoming) noexcept {
  const uint64_t groups = incoming.cable_names.count;
  Int64Array target_group;
  Int64Array id_offset;
  if (!target_group.resize(groups) || !id_offset.resize(groups)) return false;
  for (uint64_t g = 0; g < groups; ++g) {
    int64_t p = find_name(work.cable_names, incoming.cable_names.data[g]);
    if (p < 0) {
      // The name is added at once, so a name that occurs twice in the file finds this group on its
      // second turn.
      if (!work.cable_names.push_back_copy(copy_wstring(incoming.cable_names.data[g]))) return false;
      p = static_cast<int64_t>(work.cable_names.count - 1);
    }
    target_group.data[g] = p;
    id_offset.data[g] = first_free_id(work, p);
  }
  ElectrodeColumns columns;
  // incoming is const, and its group numbers and ids have to be rewritten, hence the copy.
  if (!copy_columns(columns, incoming)) return false;
  for (uint64_t i = 0; i < incoming.count; ++i) {
    const uint64_t g = static_cast<uint64_t>(incoming.cable_index.data[i]);
    columns.cable_index.data[i] = target_group.data[g];
    columns.electrode_id.data[i] += id_offset.data[g];
  }
  return append_electrode_columns(work, columns);
}

}  // namespace

WString electrode_group_name(const ElectrodeTable& table, uint64_t i) noexcept {
  if (i >= table.cable_index.count) return WString();
  const int64_t g = table.cable_index.data[i];
  if (g < 0 || static_cast<uint64_t>(g) >= table.cable_names.count) return WString();
  return copy_wstring(table.cable_names.data[g]);
}

Int64Array match_electrodes(const ElectrodeTable& project, const ElectrodeTable& incoming) noexcept {
  Int64Array matches;
  // An empty result for a project with electrodes means that memory ran out; callers detect it by
  // comparing the counts.
  if (!matches.resize(project.count)) return Int64Array();
  matches.fill(-1);
  for (uint64_t i = 0; i < project.count; ++i) {
    if (i >= project.electrode_id.count) break;
    const WString name = electrode_group_name(project, i);
    for (uint64_t j = 0; j < incoming.count && j < incoming.electrode_id.count; ++j) {
      // The id is compared first, which spares building a name string for most pairs of this
      // nested search.
      if (incoming.electrode_id.data[j] == project.electrode_id.data[i] &&
          electrode_group_name(incoming, j).equals(name)) {
        matches.data[i] = static_cast<int64_t>(j);
        break;
      }
    }
  }
  return matches;
}

ElectrodeImportMethods offered_import_methods(const ElectrodeTable& project, const ElectrodeTable& incoming) noexcept {
  ElectrodeImportMethods offers;
  const Int64Array matches = match_electrodes(project, incoming);
  // False after a failed allocation, so Modify is then not offered. An empty project has nothing
  // unmatched and does get it.
  bool all_matched = matches.count == project.count;
  for (uint64_t i = 0; i < matches.count; ++i) all_matched = all_matched && matches.data[i] >= 0;
  offers.push_back(ElectrodeImportMethod::kAppend);
  if (all_matched) offers.push_back(ElectrodeImportMethod::kModify);
  if (incoming.count == project.count) offers.push_back(ElectrodeImportMethod::kUpdate);
  offers.push_back(ElectrodeImportMethod::kReplace);
  return offers;
}

bool apply_electrode_import(ElectrodeImportMethod method, ElectrodeTable& project, QuadrupoleTable& quadrupoles,
                            const ElectrodeTable& incoming) noexcept {
  if (!columns_consistent(incoming)) return false;
  ElectrodeTable work;
  switch (method) {
    case ElectrodeImportMethod::kAppend:
      if (!assign_electrode_table(work, project) || !append_incoming(work, incoming)) return false;
      break;
    case ElectrodeImportMethod::kModify: {
      const Int64Array matches = match_electrodes(project, incoming);
      if (matches.count != project.count || !assign_electrode_table(work, project)) return false;
      for (uint64_t i = 0; i < matches.count; ++i) {
        const int64_t m = matches.data[i];
        // Unmatched electrodes keep their coordinates, so this method also works when only some of
        // them are in the file.
        if (m < 0) continue;
        work.x.data[i] = incoming.x.data[m];
        work.y.data[i] = incoming.y.data[m];
        work.z.data[i] = incoming.z.data[m];
      }
      break;
    }
    case ElectrodeImportMethod::kUpdate:
      if (incoming.count != project.count || !assign_electrode_table(work, project)) return false;
      // Rows are paired by position alone; ids and group names are not compared.
      for (uint64_t i = 0; i < incoming.count; ++i) {
        work.x.data[i] = incoming.x.data[i];
        work.y.data[i] = incoming.y.data[i];
        work.z.data[i] = incoming.z.data[i];
      }
      break;
    case ElectrodeImportMethod::kReplace:
      if (!assign_electrode_table(work, incoming)) return false;
      // Cleared only once the copy has succeeded, since no later step can fail and the
      // measurements must survive a refused import.
      quadrupoles.clear();
      break;
  }
  swap_table_contents(project, work);
  return true;
}

void terrain_follows_z(ElectrodeTable& table) noexcept {
  for (uint64_t i = 0; i < table.count && i < table.terrain_elevation.count; ++i) {
    // A row without a borehole flag, when that column is shorter, is treated as a surface
    // electrode.
    if (i < table.borehole.count && table.borehole.data[i] != 0) continue;
    table.terrain_elevation.data[i] = table.z.data[i];
  }
}

bool kml_electrode_table(const KmlPoints& points, const WString& ellipsoid, ElectrodeTable& table) noexcept {
  // Cleared before any check, so each return of false leaves the table empty.
  table.clear();
  const uint64_t n = points.count();
  if (n == 0) return false;
  const double lat0 = points.latitude.data[0];
  // With a first point at latitude 45, longitude 11.9, the zone is 32, and a later point at
  // longitude 12.1 is still projected in 32 instead of 33. A latitude of exactly 0 counts as
  // northern.
  const int zone = utm_zone_of(lat0, points.longitude.data[0]);
  const bool southern = lat0 < 0;
  ElectrodeTable work;
  // Added before the rows, which all refer to it as group 0.
  if (!work.cable_names.push_back_copy(wstring_from_narrow("Elec"))) return false;
  for (uint64_t i = 0; i < n; ++i) {
    ElectrodeRow row;
    if (!latlon_to_utm_in_zone(points.latitude.data[i], points.longitude.data[i], zone, southern, row.x, row.y,
                               copy_wstring(ellipsoid))) {
      return false;
    }
    row.z = points.altitude.data[i];
    row.terrain_elevation = row.z;
    row.cable_index = 0;
    row.electrode_id = static_cast<int64_t>(i);
    if (!add_electrode(work, row)) return false;
  }
  swap_table_contents(table, work);
  return true;
}
