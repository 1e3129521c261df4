#pragma once
// One sequence generation into an ERT project: the present measurements kept
// or replaced, the generator run, the table regrouped into multisource
// measurements when asked, and the change stamps renewed. A generation that
// fails leaves the electrodes and the measurements exactly as they were.
#include <cstdint>

#include "code/ert/ert_project_data.h"
#include "ert/sequence/sequence_parameters.h"

struct SequenceRunCounts {
  uint64_t rows_before = 0;  // after a replace: 0
  uint64_t ids_before = 0;
  uint64_t rows_after = 0;
  uint64_t ids_after = 0;
};

// replace: the present quadrupoles are dropped before generating. sources:
// the simultaneous sources of a multisource sequence, 0 for a single-source
// one. true after a successful generation (electrode and quadrupole stamps
// renewed: the generator renumbers the electrodes); false after the
// generator reported its error, or "Error: Memory" when the copies that
// guard the project cannot be made (nothing run then).
bool generate_project_sequence(const SequenceParameters& request, bool replace, uint64_t sources,
                               ErtProjectData& project, SequenceRunCounts& counts) noexcept;
