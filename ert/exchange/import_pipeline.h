#pragma once
// Bringing one instrument data file into the working tables.
//
// import_dataset reads the file into tables of its own, then, by the state
// of the working tables and the request:
//   value update      (working electrodes present): the measured values of
//                     the working quadrupoles are refilled row by row;
//   conversion table  (no working electrodes, ConvTablePath given): the
//                     table places, names and orders the electrodes;
//   plain import      (neither): the electrodes are put in order along the
//                     profile unless the reader ordered them by number.
// ImportLevel: 0 reads and checks only, 1 also merges the electrodes, 2 also
// appends the quadrupoles without measured values, 3 and above with them.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/exchange/import_export_request.h"
#include "ert/exchange/instrument_binary.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

// The record of one conversion-table import.
struct ImportWork {
  Matrix table;               // rows: ID, x0, y0, z0, x1, y1, z1
  WStringArray cable_names;   // per row, 8-column tables only
  Int64Array row_cables;      // per row, index into the imported cable names
  Int64Array row_ids;         // per row, 8-column tables only
  uint64_t default_cable = 0;
  uint64_t remote_cable = 1;
  bool table_applied = false;
  // Per electrode as the reader delivered it, its position after ordering.
  Int64Array electrode_order;
  // Per imported electrode (current position), the table row it matched,
  // -1 for none; moves with the electrodes when they are reordered.
  Int64Array electrode_rows;
};

void destroy_import_work(ImportWork& work) noexcept;

// true when the import ran to its end; on false the node is aborted and
// every message printed. pairs, when given, receives the number pairs of an
// "rpp" file as the instrument reader returns them.
bool import_dataset(ProgressNode& progress, const ImportRequest& request, const RunSettings& settings,
                    ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles,
                    InstrumentNumberPairs* pairs = nullptr) noexcept;

// ---- the steps, in pipeline order ----

// Reads the conversion table at path, checks its optional sequence against
// the imported quadrupoles and moves every imported electrode from its
// initial to its destination position, with the row's cable and number.
bool match_sequence(ProgressNode& progress, const WString& path, ElectrodeTable& electrodes,
                    const QuadrupoleTable& quadrupoles, ImportWork& work) noexcept;

// Puts the imported electrodes in the order of the table rows they stand on
// (exact destination), unmatched ones after them; the quadrupoles keep the
// reader's indices, which electrode_order translates.
bool reorder_by_destination(ProgressNode& progress, ElectrodeTable& electrodes, ImportWork& work) noexcept;

// Appends the imported electrodes not already in the working table (exact
// position), with cables and numbers of their own; index_list receives the
// working index of every imported electrode.
bool merge_imported_electrodes(ProgressNode& progress, ElectrodeTable& working, const ElectrodeTable& imported,
                               const ImportWork& work, Int64Array& index_list) noexcept;

// Appends the imported quadrupoles to the working table with working
// electrode indices (measured values only above level 2) and gives every
// quadrupole without an id a fresh one.
bool renumber_by_conversion(ProgressNode& progress, QuadrupoleTable& working, QuadrupoleTable& imported,
                            const ImportWork& work, const Int64Array& index_list, uint64_t import_level) noexcept;
