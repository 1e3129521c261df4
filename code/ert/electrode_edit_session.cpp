/*
 * Moves edits between work copies and the project, and shifts measurement indices after an
 * insertion. Tables are swapped in first and stamps renewed afterwards, so whoever reacts to a new
 * stamp finds the new tables.
 */
#include "code/ert/electrode_edit_session.h"

#include "core/change_stamp.h"
#include "ert/editing/quadrupole_maintenance.h"

bool ElectrodeEditCopy::take(const ErtProjectData& project) noexcept {
  return assign_electrode_table(electrodes, project.electrodes) && quadrupoles.copy_from(project.quadrupoles);
}

// After the swap this object holds the project's former tables, so a second install would put them
// back.
void ElectrodeEditCopy::install(ErtProjectData& project, EditedParts parts) noexcept {
  swap_table_contents(project.electrodes, electrodes);
  swap_table_contents(project.quadrupoles, quadrupoles);
  renew_edit_stamps(project, parts);
}

void renew_edit_stamps(ErtProjectData& project, EditedParts parts) noexcept {
  if (parts.electrodes) take_change_stamp(project.electrode_stamp);
  if (parts.quadrupoles) take_change_stamp(project.quadrupole_stamp);
}

bool renumber_after_insertion(QuadrupoleTable& quadrupoles, uint64_t first, uint64_t n) noexcept {
  Int64Matrix& ends = quadrupoles.electrodes;
  if (n == 0 || ends.rows == 0 || !ends.has_data()) return false;
  bool moved = false;
  for (uint64_t c = 0; c < ends.cols; ++c) {
    for (uint64_t r = 0; r < ends.rows; ++r) {
      int64_t& index = ends.at(r, c);
      // The sign test comes before the unsigned cast, which would turn -1 into a huge index. With
      // first 3 and n 2, index 3 becomes 5 and 2 stays.
      if (index >= 0 && static_cast<uint64_t>(index) >= first) {
        index += static_cast<int64_t>(n);
        moved = true;
      }
    }
  }
  return moved;
}

bool group_name_has_blank(const WString& name) noexcept {
  for (char16_t c : name.view()) {
    if (c == u' ' || c == u'\t') return true;
  }
  return false;
}
