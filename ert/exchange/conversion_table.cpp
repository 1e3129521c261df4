// Reading and checking electrode conversion tables.
#include "ert/exchange/conversion_table.h"

#include <cmath>

#include "core/message_table.h"
#include "core/number_parse.h"
#include "ert/project/survey_readers.h"
#include "ert/project/text_table_reader.h"

namespace {

// Positions closer than this in every coordinate are the same spot, metres.
constexpr double kSameSpot = 0.001;
// 2^53, up to which a double holds every whole number. 2^53 + 1 would round to 2^53, and two
// different IDs could become one in the table.
constexpr int64_t kLargestId = int64_t{1} << 53;

bool fail(WString& message, MessageId id) noexcept {
  message = message_text(id);
  return false;
}

// The 8-column form: cable name, integer ID, then six reals.
bool read_cable_form(const WStringMatrix& cells, Matrix& table, WStringArray& cable_names, Int64Array& row_ids,
                     WString& message) noexcept {
  const uint64_t n = cells.rows;
  // Seven columns for eight cells, because the cable name is kept in its own array.
  if (!cable_names.resize(n) || !row_ids.resize(n) || !table.resize(n, 7)) return fail(message, msg_error_memory);
  for (uint64_t i = 0; i < n; ++i) {
    // A false from assign counts as a memory shortage only when the cell has text, so an empty
    // cable name is accepted.
    if (!cable_names.data[i].assign(cells.at(i, 0)) && !cells.at(i, 0).is_empty_text()) {
      return fail(message, msg_error_memory);
    }
    int64_t id = 0;
    // The ID is also kept as a real: only whole numbers a double holds exactly.
    if (!parse_int64(copy_wstring(cells.at(i, 1)), id) || id > kLargestId || id < -kLargestId) {
      return fail(message, msg_error_invalid_file);
    }
    if (id == 0) return fail(message, msg_error_electrode_id_null);
    row_ids.data[i] = id;
    table.at(i, 0) = static_cast<double>(id);
    for (uint64_t c = 2; c < 8; ++c) {
      double v = 0;
      if (!parse_double(copy_wstring(cells.at(i, c)), v)) return fail(message, msg_error_invalid_file);
      // Cells 2 to 7 move one column left, to 1 to 6, giving the same layout as the 7-column form.
      table.at(i, c - 1) = v;
    }
  }
  // IDs must be unique within each cable group.
  for (uint64_t i = 0; i < n; ++i) {
    for (uint64_t j = i + 1; j < n; ++j) {
      // ID 5 may stand on two different cables but not twice on one. The sign counts here, so 5
      // and -5 on one cable are distinct.
      if (row_ids.data[i] == row_ids.data[j] && cable_names.data[i].equals(cable_names.data[j])) {
        return fail(message, msg_error_conversion_group_ids);
      }
    }
  }
  return true;
}

// The 7-column form: every cell a real number.
bool read_number_cells(const WStringMatrix& cells, Matrix& table) noexcept {
  if (!table.resize(cells.rows, cells.cols)) return false;
  for (uint64_t i = 0; i < cells.count; ++i) {
    if (!parse_double(copy_wstring(cells.data[i]), table.data[i])) return false;
  }
  return true;
}

// first_column is 1 for initial and 4 for destination positions. The negated comparison means that
// a NaN coordinate never matches; a difference of exactly kSameSpot does not match either.
bool within(const Matrix& t, uint64_t j, uint64_t k, uint64_t first_column) noexcept {
  for (uint64_t c = first_column; c < first_column + 3; ++c) {
    if (!(std::fabs(t.at(j, c) - t.at(k, c)) < kSameSpot)) return false;
  }
  return true;
}

}  // namespace

bool read_conversion_table(ProgressNode& progress, const WString& path, Matrix& table, WStringArray& cable_names,
                           Int64Array& row_ids, Int64Matrix& sequence, WString& message) noexcept {
  // Cleared first, so nothing from an earlier call survives into the checks below, which use
  // cable_names to tell the forms apart.
  table.release();
  cable_names.release();
  row_ids.release();
  sequence.release();
  message.release();

  bool tabular = false;
  {
    ProgressNode child;
    create_child_progress(child, &progress, 0.0001);
    Matrix numbers;
    // The tabular form is tried first, under a progress node of its own. If that fails, any
    // partial sequence is dropped and the file is read again as a plain text table.
    if (read_tab_block(child, path, numbers, sequence)) {
      table = std::move(numbers);
      tabular = true;
    } else {
      sequence.release();
    }
    destroy_progress_node(child);
  }

  if (!tabular) {
    WStringMatrix cells;
    if (read_text_table(cells, path) && !cells.is_empty()) {
      if (cells.cols == 7) {
        if (!read_number_cells(cells, table)) {
          table.release();
          return fail(message, msg_error_invalid_file);
        }
      } else if (cells.cols == 8) {
        // read_cable_form has already set the message.
        if (!read_cable_form(cells, table, cable_names, row_ids, message)) return false;
      } else {
        return fail(message, msg_error_invalid_file);
      }
    } else {
      table.release();
    }
  }

  // Also reached when neither reader got any rows from the file.
  if (table.is_empty()) return fail(message, msg_error_empty_data_table);
  if (tabular) {
    if (table.cols != 4) return fail(message, msg_error_columns_expected_4);
    Matrix wide;
    if (!wide.resize(table.rows, 7)) return fail(message, msg_error_memory);
    for (uint64_t r = 0; r < table.rows; ++r) {
      for (uint64_t c = 0; c < 4; ++c) wide.at(r, c) = table.at(r, c);
      // Repeats the position as the destination: a row 5 10 20 0 becomes 5 10 20 0 10 20 0, so the
      // electrode stays where it is.
      for (uint64_t c = 1; c < 4; ++c) wide.at(r, c + 3) = table.at(r, c);
    }
    table = std::move(wide);
  }
  if (table.cols != 7) return fail(message, msg_error_columns_expected_7);

  const uint64_t n = table.rows;
  // With cable names present, uniqueness was already checked within each cable, and the same ID on
  // two cables is allowed.
  if (!cable_names.has_data()) {
    for (uint64_t j = 0; j < n; ++j) {
      for (uint64_t k = j + 1; k < n; ++k) {
        // Compares magnitudes, so 3 and -3 clash although one of them names a remote electrode.
        if (std::fabs(table.at(j, 0)) == std::fabs(table.at(k, 0))) {
          return fail(message, msg_error_conversion_ids_not_unique);
        }
      }
    }
  }
  bool initial_repeated = false;
  bool destination_repeated = false;
  for (uint64_t j = 0; j < n; ++j) {
    // Remote electrodes take no part in the position checks, so their coordinates may repeat or
    // coincide with those of other rows.
    if (table.at(j, 0) < 0) continue;
    for (uint64_t k = j + 1; k < n; ++k) {
      if (table.at(k, 0) < 0) continue;
      // Only noted here, not returned: the scan finishes first, so repeated initial positions are
      // reported ahead of repeated destinations, whichever pair comes first in the file.
      if (within(table, j, k, 1)) initial_repeated = true;
      if (within(table, j, k, 4)) destination_repeated = true;
    }
  }
  if (initial_repeated) return fail(message, msg_error_conversion_initial_positions);
  if (destination_repeated) return fail(message, msg_error_conversion_destination_positions);
  return true;
}
