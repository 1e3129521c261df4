#pragma once
// Appending data files to an open ERT project ("Append Electrodes and
// Data"): each file is read into a temporary dataset and merged.
//
// Merging one file: when every electrode of the file lies within 1e-4 m
// (strictly, in x, in y and in z) of a project electrode, the electrodes of
// one file cable all on one project cable, only the quadrupoles are added,
// renumbered onto the project's electrodes. Otherwise the file's electrodes
// come in on new cables (names prefixed "1_", "2_", ... while they collide,
// the prefix carried from file to file of one operation) and its
// quadrupoles follow them. Either way the new ids continue after the
// project's largest id and an electrode at infinity (-1) stays -1.
//
// The electrode columns grow all together or not at all, and a file whose
// electrodes did not come in adds no quadrupoles (they would name
// electrodes the project lacks).
#include <cstdint>
#include <functional>

#include "code/ert/ert_dataset.h"
#include "code/ert/ert_project_data.h"
#include "core/wstring.h"

// Carried over the files of one operation.
struct AppendCableNaming {
  WString prefix;        // empty at the start
  uint64_t counter = 0;  // the number of the last prefix made
};

enum class AppendMerge {
  kQuadrupolesOnly,    // every electrode matched
  kNewCables,          // electrodes and quadrupoles added on new cables
  kElectrodesRefused,  // columns of unequal length, or memory: nothing added
};

// ---- steps shared with the multi-transmitter merge ----

// true when every per-electrode column holds count elements.
bool electrode_columns_complete(ElectrodeTable& table) noexcept;
// The file's electrodes appended with their cable indices moved past the
// target's cable names, which then become names (consumed; the target's
// names followed by the new ones). All columns or none: false, target
// unchanged, for a file whose columns differ in length or when memory ran
// out (reported). The file's columns are consumed.
bool append_electrodes_on_new_cables(ElectrodeTable& target, ElectrodeTable& file, WStringArray names) noexcept;
// The file's quadrupoles appended (add_generator_quadrupoles) with ids[i]
// as ids and every electrode index e other than -1 renamed to map[e] when a
// map is given, else to e + offset; the other columns as they are.
bool append_renamed_quadrupoles(QuadrupoleTable& target, const QuadrupoleTable& file, const Int64Array& ids,
                                const Int64Array* map, int64_t offset) noexcept;

// true when every electrode index of the file's quadrupoles is -1 or names
// one of its own electrodes.
bool appended_indices_valid(const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles) noexcept;

// map (one entry per file electrode) receives the matching project
// electrode, -1 where none was found; true when every file electrode found
// one.
bool match_appended_electrodes(const ElectrodeTable& project, const ElectrodeTable& file, Int64Array& map) noexcept;

// Merges the file's electrodes and quadrupoles (whose indices must be
// valid) into the project tables; the file's tables are consumed.
AppendMerge merge_appended_file(ElectrodeTable& project_electrodes, QuadrupoleTable& project_quadrupoles,
                                ElectrodeTable& file_electrodes, QuadrupoleTable& file_quadrupoles,
                                AppendCableNaming& naming) noexcept;

// Called for every file read, before its log lines go to the project log:
// may move the file's data to local coordinates and add log lines.
using OfferLocalCoordinates = std::function<void(ErtDataset& file, WStringArray& log_lines)>;

struct AppendRunResult {
  uint64_t files_read = 0;  // files that read (merged or refused)
  bool completed = false;   // every file read; false after the first that did not
};

// The files in order: each path normalised, "Appending: " and the path as
// its first log line, read (instrument files through the import with
// ip_window), offered local coordinates, its log lines appended to the
// project log, merged, then the electrode and quadrupole stamps renewed. A
// file that no reader accepts, or whose quadrupoles name electrodes it does
// not hold ("Error: Invalid file " and its path), ends the operation; the
// files merged before stay. A file whose electrodes were refused is
// reported the same way and the next file follows.
AppendRunResult append_data_files(ErtProjectData& project, const WStringArray& paths, uint64_t ip_window,
                                  const OfferLocalCoordinates& offer) noexcept;

// "Append Configuration": the file is read over a copy of the project's
// settings (instrument files by the project readers) and only on success
// that copy replaces the project's settings; nothing else changes.
bool append_configuration_file(ErtProjectData& project, const WString& path) noexcept;
