#pragma once
// Measurements taken more than once: duplicates (the same electrodes in the
// same roles) and reciprocals (current and potential dipoles exchanged).
// The analysis matches them into sets, measures how well the repeats agree
// (apparent resistivity and IP), writes the CSV report and the summary, and
// on request skips redundant or inconsistent rows and sets the project's
// noise levels from the observed spread. The dialogs that gather the
// choices belong to the toolkit layer.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/dyn_array.h"
#include "core/wstring.h"
#include "ert/model/derived_data.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

// How the analysis was started.
enum DuplicateAnalysisMode : int { kDuplicatesInteractive = 0, kDuplicatesRemove = 1, kDuplicatesNoise = 2 };

struct DuplicateAnalysis {
  bool any_group = false;  // an unskipped measurement exists
  Int64ArrayArray sets;    // row lists: the single-measurement sets, then the multi-row ones
  uint64_t single_sets = 0;
  ByteArray reversed;  // per row: its normal form exchanged the two dipoles
  int64_t single_repeats = 0;  // D1: rows - 1 summed over the single sets
  int64_t multi_repeats = 0;   // D2: distinct ids - 1 summed over the multi-row sets
  int64_t distinct_ids = 0;    // T: ids in the whole table, skipped rows included
  DoubleArray res_spread;      // per set, percent (NaN with one valid value)
  DoubleArray ip_spread;
  DoubleArray res_differences;  // percent, one per report row that has one
  DoubleArray ip_differences;
  double res_mean = 0, res_median = 0, ip_mean = 0, ip_median = 0;
  WString report;  // the CSV text
};

// Runs the matching and the statistics. false after an allocation failure
// in the report (out then partly filled); a matching that runs out of memory
// ("Error: Memory") yields no sets of its kind and the analysis goes on.
bool analyse_repeated_measurements(const RunSettings& settings, const ElectrodeTable& electrodes,
                                   const QuadrupoleTable& quadrupoles, const DerivedDataCache& derived,
                                   DuplicateAnalysis& out) noexcept;

// The text of the summary box.
WString duplicate_summary_text(const DuplicateAnalysis& analysis) noexcept;

// A CSV field: as it is, or between double quotes (inner quotes doubled)
// when it holds ',', '"', CR or LF.
std::u16string csv_field(std::u16string_view text);

// What to remove after the analysis.
enum DuplicateAction : int {
  kRemoveAnything = 0,
  kRemoveDuplicated = 1,
  kRemoveBadMeasurements = 2,
  kKeepOnlyDuplicated = 3,
};

// The measurement id that survives in a set under "Remove Duplicated".
int64_t duplicate_survivor_id(const QuadrupoleTable& quadrupoles, const Int64Array& set, double ip_scale) noexcept;

// Skips rows by the action (the skipping rule of the filters); thresholds
// only for kRemoveBadMeasurements, where neither above 0 removes the
// duplicates instead. Returns the rows counted.
int64_t remove_repeated_measurements(QuadrupoleTable& quadrupoles, const DuplicateAnalysis& analysis, int action,
                                     double threshold_res, double threshold_ip, double ip_scale) noexcept;

// res_noise_percent and ip_noise_percent (set flags raised) from the
// medians rounded to 2 decimals, each only when above 0.
void set_noise_from_repeats(RunSettings& settings, const DuplicateAnalysis& analysis) noexcept;
