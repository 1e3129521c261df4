#pragma once
// What the progress window makes of the solver's standard output: bytes to
// lines, lines to keyed records, and the records to the convergence history
// of an inversion (trials, residuals, reweight ratios, the last data pairs)
// and to the status texts. No toolkit here; the window only shows it.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

// Collects output bytes and hands out whole lines: CR and LF each end a
// line, empty lines are skipped, each line is decoded as UTF-8.
class OutputLineSplitter {
 public:
  void append(std::string_view bytes);
  // The next whole line; false when none is complete yet.
  bool next_line(WString& line) noexcept;
  // At the end of the output: the unfinished last line, if it is not empty.
  bool take_rest(WString& line) noexcept;
  bool empty() const noexcept { return start_ >= bytes_.size(); }

 private:
  std::string bytes_;
  size_t start_ = 0;
};

// Key (three characters), LOG time stamp and values of one line; all empty
// for a line that has no key.
void split_progress_line(const WString& line, WString& key, WString& stamp, WString& values) noexcept;

// Columns of the trial history.
enum TrialColumn : uint64_t { kTrialIteration = 0, kTrialNumber, kTrialRoughness, kTrialResidual, kTrialChiTarget,
                              kTrialDataRms, kTrialColumns };

struct ProgressState {
  int64_t run_kind = 0;       // 0 forward model, 1 sensitivity, 2 inversion
  Matrix trial_history;       // one row per accepted IIT line, kTrialColumns columns
  DoubleArray reweight_ratios;  // 0, then the last number of each IRW line
  Matrix data_pairs;          // measured V, measured IP, calculated V, calculated IP
  uint64_t electrodes_done = 0;
  WString pending_log_text;
  WString pending_status_text;
  int64_t trial_clock_start = 0;  // seconds of the process clock; 0 = not running
  bool redraw_pending = true;
  bool residual_updated = false;
  bool data_pairs_updated = false;
};

// Acts on one line (keys in any case). true when the read pass ends here:
// after an IDR line that filled the last history row and after an accepted
// IDP line. now_ms is the process clock.
bool dispatch_progress_line(ProgressState& state, const WString& line, int64_t now_ms) noexcept;

// The RMS in percent of the relative misfits of the IP pair (when the
// calculated IP column holds values) or else of the voltage pair; 0 for no
// rows.
double data_rms_percent(const Matrix& pairs) noexcept;
// A column is empty of values when all its elements are 0 or all are -1; a
// column without rows holds values.
bool column_holds_values(const Matrix& pairs, uint64_t column) noexcept;

// "Time from start: " and the hours, minutes and seconds (empty for 0 s).
WString elapsed_time_text(int64_t seconds) noexcept;
// "Process completed !\r\n[ 1h 2m 5s ]" for 3725 s.
WString completion_text(int64_t seconds) noexcept;
