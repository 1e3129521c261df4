#pragma once
// How the electrode tools change a project: an edit is made on copies of the
// electrode and quadrupole tables and installed only when it has succeeded,
// so a refused or failed edit leaves the project exactly as it was. After
// the installation the stamps of the changed parts are renewed, electrodes
// first, so the project's views and open tools refresh.
//
// Also the renumbering that keeps the measurements on their electrodes when
// electrodes are inserted (an index of -1, no electrode, stays -1), and the
// limit on how many electrodes one edit may add.
#include <cstdint>

#include "code/ert/ert_project_data.h"

// The most electrodes that one picker insertion, mouse append or line
// generation may add: a tiny step or a huge count would otherwise ask for
// millions of electrodes.
inline constexpr uint64_t kMaxElectrodesPerEdit = 100000;

enum class EditOutcome : int {
  kDone,       // the tables changed
  kNothing,    // nothing to do, nothing changed
  kTooMany,    // more electrodes than kMaxElectrodesPerEdit asked for
  kRefused,    // the input breaks a rule of the table (see each operation)
  kMemory,     // memory ran out ("Error: Memory" reported)
};

// Which parts an edit changed, for the stamps.
struct EditedParts {
  bool electrodes = false;
  bool quadrupoles = false;
};

// Work copies of a project's two tables.
struct ElectrodeEditCopy {
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;

  // Deep copies of the project's tables; false (reported) when memory ran out.
  bool take(const ErtProjectData& project) noexcept;
  // Exchanges the copies with the project's tables (cannot fail) and renews
  // the stamps of the parts named, electrodes first.
  void install(ErtProjectData& project, EditedParts parts) noexcept;
};

// Renews the electrode stamp and then, when asked, the quadrupole stamp.
void renew_edit_stamps(ErtProjectData& project, EditedParts parts) noexcept;

// Runs edit (bool/EditOutcome-returning callable on an ElectrodeEditCopy&
// and EditedParts&) on copies; installs them and renews the stamps only for
// kDone. The project is untouched otherwise.
template <class Edit>
EditOutcome edit_project_tables(ErtProjectData& project, Edit&& edit) {
  ElectrodeEditCopy copy;
  if (!copy.take(project)) return EditOutcome::kMemory;
  EditedParts parts;
  const EditOutcome outcome = edit(copy, parts);
  if (outcome == EditOutcome::kDone) copy.install(project, parts);
  return outcome;
}

// Electrodes were inserted at positions first .. first + n - 1: every A, B,
// M, N index from first upwards is raised by n (-1 stays). true when an
// index moved.
bool renumber_after_insertion(QuadrupoleTable& quadrupoles, uint64_t first, uint64_t n) noexcept;

// true when the text holds a blank or a tab: group names never do.
bool group_name_has_blank(const WString& name) noexcept;
