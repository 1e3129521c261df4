#pragma once
// How the sequence generator adds rows to a quadrupole table and takes them
// out again. Every pass of generated rows enters a table through
// add_generator_quadrupoles; every removal builds a keep mask (one byte per
// row, non-zero keeps) and hands it to keep_selected_quadrupoles, so rows are
// never removed one at a time.
#include <cstdint>
#include <span>

#include "core/dyn_array.h"
#include "core/progress_node.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/solver_work_record.h"

// Rows handed to add_generator_quadrupoles: one read-only span per column,
// named like the table's columns. The spans must all have the length of a.
struct QuadrupoleRows {
  std::span<const int64_t> quadrupole_id;
  std::span<const int64_t> a, b, m, n;  // electrode rows, -1 = at infinity
  std::span<const double> geometric_factors;
  std::span<const uint8_t> skip;
  std::span<const double> current, voltage, ip_voltage, std_voltage, std_ip_voltage, calc_voltage, calc_ip_voltage,
      calc_voltage_weight, calc_ip_weight;
};

// A pass of generated rows: the given columns, with every one of the nine
// value columns reading values.
QuadrupoleRows generated_rows(std::span<const int64_t> ids, std::span<const int64_t> a, std::span<const int64_t> b,
                              std::span<const int64_t> m, std::span<const int64_t> n, std::span<const double> k,
                              std::span<const uint8_t> skip, std::span<const double> values) noexcept;

// The count rows of a table as a pass (read in place; the table must outlive it).
QuadrupoleRows table_rows(const QuadrupoleTable& table) noexcept;

// Appends the rows of the pass to the table, in order, leaving out every row
// that names one electrode twice (two -1 are no repetition). Spans of
// unequal length: false, nothing printed, table unchanged. Allocation
// failure: "Error: Memory", false, table unchanged (so a caller that fails
// on it has been reported). true also when nothing was appended.
bool add_generator_quadrupoles(QuadrupoleTable& table, const QuadrupoleRows& rows) noexcept;

// mask becomes n bytes of 1 (keep every row). false with "Error: Memory"
// reported when it cannot be allocated.
bool new_keep_mask(uint64_t n, ByteArray& mask) noexcept;

// Keeps the rows whose mask byte is set, in their order; a row also goes
// when a dropped row has its id (rows of one id form one measurement). The
// mask is consumed. A mask whose length differs from the row count: "Error:
// Software Bug", "No quadrupole", false, table unchanged. Allocation
// failure: "Error: Memory", false, table unchanged.
bool keep_selected_quadrupoles(QuadrupoleTable& table, ByteArray mask) noexcept;

// Drops every row whose A or B may not carry current or whose M or N may
// not measure (TX and RX flags; -1 is never tested). With swap, a dropped
// row whose exchanged form (A, B with M, N) passes is exchanged instead and
// its K recomputed. Flag columns whose length differs from the electrode
// count: "Error: Software Bug", "Check Tx Rx properties, bad length", false,
// table unchanged.
bool check_tx_rx_lengths(ElectrodeTable& electrodes, QuadrupoleTable& table, bool swap) noexcept;

// Appends the reciprocal of every row (A, B exchanged with M, N; K
// recomputed; id unnumbered, flag and values 0), or with replace leaves the
// reciprocals alone in the table. node: a child node of the caller's. Empties
// the calculated group arrays of forward_work. false on an aborted node
// (nothing printed) or when the rows cannot be added ("Error: Memory", node
// aborted).
bool add_reciprocal_quadrupoles(ProgressNode& node, ElectrodeTable& electrodes, QuadrupoleTable& table,
                                SolverWorkRecord& forward_work, bool replace) noexcept;

// Releases the four calculated group arrays of the forward model (Calc_V,
// Calc_IP and their standard deviations): they no longer match the table.
void clear_calculated_groups(SolverWorkRecord& forward_work) noexcept;
