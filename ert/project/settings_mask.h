#pragma once
// Settings masks: the run settings of one kind (1 mesh, 2 model, 3 forward
// model, 4 inversion) as a JSON document under their project-file keys,
// written after the settings of that kind were brought up to date from the
// data (statistics refresh, then the kind's updater). Numbers use "%.15g";
// lists are bracketed, one element per line after a tab.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/json.h"
#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/model/derived_data.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

// Mask types.
inline constexpr uint64_t kMaskMesh = 1;
inline constexpr uint64_t kMaskModel = 2;
inline constexpr uint64_t kMaskForwardModel = 3;
inline constexpr uint64_t kMaskInversion = 4;

// The records a mask reads; the updaters change settings and cache.
struct SettingsMaskRecords {
  RunSettings& settings;
  const ElectrodeTable& electrodes;
  const QuadrupoleTable& quadrupoles;
  DerivedDataCache& cache;
};

// Writes the mask of mask_type to path (missing folders are created). A type
// other than 1 to 4: "Error: Mask Type not implemented", the node aborted,
// false, no updater run and no file touched. false when the file cannot be
// written (the updaters have run by then). An updater or member that fails
// does not stop the mask.
bool write_settings_mask(ProgressNode& progress, uint64_t mask_type, const WString& path,
                         const SettingsMaskRecords& records) noexcept;

// Member name becomes the bracketed list of the values, each an unsigned
// decimal. With replace an existing member of that name is overwritten,
// otherwise one is appended. false when the member cannot be set.
bool write_int_array_json(JsonValue& document, const WString& name, const Int64Array& values, bool replace) noexcept;
// The same for rows of reals, each row one element (format_json_number_row).
bool write_real_array_json(JsonValue& document, const WString& name, const DynArray<DoubleArray>& rows,
                           bool replace) noexcept;

// One integer element: the unsigned decimal of value.
WString format_json_integer(const JsonValue& document, int64_t value) noexcept;
// One row element: every value as "%15.6f", separated by one tab; an empty
// row gives the empty text.
WString format_json_number_row(const JsonValue& document, const DoubleArray& row) noexcept;
