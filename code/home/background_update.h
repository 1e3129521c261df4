#pragma once
// The time-lapse ("4D") project from two surveys of one site: a background
// survey with its inversion (calculated data, mesh and model) and a later
// survey. Each later measurement that the background also holds becomes the
// background's calculated value moved by the measured change; the output is
// the background's data set with these values and the four time-lapse
// model columns. Toolkit-free; messages go through the report sink (a box
// captioned "Message" in the desktop program).
#include <cstdint>

#include "code/ert/ert_dataset.h"
#include "core/dyn_array.h"
#include "core/wstring.h"

// Tolerance of electrode positions in each of x, y and z.
inline constexpr double kElectrodeMatchTolerance = 0.001;

// The measurement groups of a data set in their canonical form: groups
// (rows, members in the order of their lists: the groups of one row, then
// the groups of several rows sharing their potential pair), both keys and
// both electrode lists of each group. false after "Error: Data not Found"
// (no unskipped quadrupole) or "Error: Memory"; the outputs then get
// nothing appended.
bool gather_quadrupole_columns(const ErtDataset& data, Int64ArrayArray& groups, Int64Array& key_first,
                               Int64Array& key_second, Int64ArrayArray& list_first,
                               Int64ArrayArray& list_second) noexcept;

// Electrodes of each survey that the other lacks (within the tolerance) are
// appended to it, on a cable of the same name; then background's electrodes
// (and its quadrupoles' electrode indices) are brought into measurements'
// order. false when memory ran out.
bool merge_background_measurements(ErtDataset& measurements, ErtDataset& background) noexcept;

// Both tables list the same positions in the same order (within the
// tolerance).
bool electrodes_match(const ElectrodeTable& a, const ElectrodeTable& b) noexcept;

// A matched pair: group index in the measurements' and the background's
// gathered groups.
struct GroupMatch {
  uint64_t measured = 0;
  uint64_t background = 0;
};
using GroupMatches = PlainRecordArray<GroupMatch>;

// Every pair of groups with equal keys and equal lists, ordered by the
// quadrupole id of the measured group's first row (ties: measured group
// order, then background group order). false when memory ran out.
struct GatheredGroups {
  Int64ArrayArray groups;
  Int64Array key_first, key_second;
  Int64ArrayArray list_first, list_second;
};
bool gather_groups(const ErtDataset& data, GatheredGroups& out) noexcept;
bool match_groups(const GatheredGroups& measured, const QuadrupoleTable& measured_rows,
                  const GatheredGroups& background, GroupMatches& matches) noexcept;

// The whole update on loaded data sets (steps after the file choice):
// alignment, checks, matching, the output data set, the two reduced inputs
// written beside their files as "<name>_Updated.data" and the output
// written at output_path. true when the output was written; every failure
// has been reported. workers: threads of the derived-value refresh.
bool update_from_background(ErtDataset& background, ErtDataset& measurements, const WString& output_path,
                            uint64_t workers) noexcept;

// Loads both files with the project readers and runs the update; a file
// that does not load gives "Error: Can not load the file " + its path.
bool update_from_background_files(const WString& background_path, const WString& measurements_path,
                                  const WString& output_path, uint64_t workers) noexcept;

// folder of path + its name without extension + "_Updated.data".
WString updated_data_path(const WString& path) noexcept;
