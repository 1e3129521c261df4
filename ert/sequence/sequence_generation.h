#pragma once
// Generation of an acquisition sequence: the quadrupoles an instrument should
// measure over the electrodes of a survey, appended to its quadrupole table.
// The body of GENERATESEQUENCE in the solver and of the desktop program's
// sequence step.
//
// Order of the run: the electrodes are re-sorted by cable and id (ids
// renumbered from 0 on every cable), the parameters are checked, the
// direction-mode generators run on the electrode grid, the cable stage runs
// on a copy of the electrodes (renumbered along short paths when asked), and
// the assembly joins, filters, de-duplicates and numbers the rows. Rows come
// out after the quadrupoles the table already held: the direction-mode rows
// by array type in the order PP, PD, DD, EqDD, Wn, Ws, Gr, then the
// cable-mode rows by cable combination, then array type.
#include <cstdint>

#include "core/progress_node.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/solver_work_record.h"
#include "ert/sequence/sequence_parameters.h"

// The whole run. node: the command's progress node (nine steps: the seven
// array types, the cable stage and the assembly). true when the sequence was
// appended (also when it is empty); false after a reported error (node
// aborted) or when the node was aborted. The re-sort of the electrodes stays
// in place whatever the result. On success the calculated group arrays of
// forward_work are emptied and remote electrodes may have been added on a
// cable "Rem_<k>".
bool generate_sequence(ProgressNode& node, const SequenceParameters& params, ElectrodeTable& electrodes,
                       QuadrupoleTable& quadrupoles, SolverWorkRecord& forward_work) noexcept;

// ---- the steps, in the order of the run ----

// Orders the electrodes by cable index, then id (both unsigned; ties keep
// table order), renumbers the ids 0, 1, ... within each cable, and rewrites
// the quadrupoles' electrode indices so they name the same electrodes.
// false when memory runs out ("Error: Memory" reported; nothing changed).
bool sort_electrodes_by_cable(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles) noexcept;

// Checks the parameters against the electrode table; prints the first
// failure's text as an error and returns false.
bool check_sequence_parameters(const SequenceParameters& params, const ElectrodeTable& electrodes) noexcept;

// The cable stage: a copy of the electrodes (renumbered along short paths
// when ModeCable_OptimElName is set) laid out for every cable combination,
// the cable-mode generators appending to cable_rows, whose electrode
// indices then name the electrodes of the table again. false after a
// reported shortage of memory (node aborted).
bool run_cable_mode(ProgressNode& node, const SequenceParameters& params, const ElectrodeTable& electrodes,
                    QuadrupoleTable& cable_rows) noexcept;

// Joins the generated rows (direction mode, then cable mode), adds
// reciprocals, numbers, filters and de-duplicates them, appends them to
// quadrupoles, gives every pole at infinity a remote electrode and gives the
// new rows their final ids. Prints the GSN line. Completes the node; false (node aborted) on failure.
bool assemble_sequence(ProgressNode& node, const SequenceParameters& params, ElectrodeTable& electrodes,
                       const QuadrupoleTable& direction_rows, const QuadrupoleTable& cable_rows,
                       QuadrupoleTable& quadrupoles, SolverWorkRecord& forward_work) noexcept;

// First id of a block of w free ids: just after the first gap of more than w
// unused ids between the table's ids (unsigned order), else after the
// largest id; 0 for a table without rows. false when memory runs out.
bool temporary_id_start(const QuadrupoleTable& quadrupoles, uint64_t w, uint64_t& first) noexcept;

// Replaces every -1 in the table by an electrode of the remote cable at the
// role's remote pole: the (j + 1)-th electrode of that cable when it holds
// one (j = the roles before this one that need one), else a new one. The
// remote cable is the first "Rem_<k>" (case ignored) whose electrodes are all
// remote, created when no cable has that name. false when an electrode or
// the name cannot be added ("Error: Memory"); no -1 is replaced then.
bool attach_remote_poles(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles) noexcept;

// The rows whose id lies in first .. first + w - 1 (unsigned), and any row
// still unnumbered, get the smallest positive ids unused in the table, in
// row order. false when memory runs out.
bool number_new_quadrupoles(QuadrupoleTable& quadrupoles, uint64_t first, uint64_t w) noexcept;
