/*
 * Turns multi-trace recordings into stacked correlation gathers. Both stacking engines load
 * through load_inputs, cut each recording into half-overlapping windows, and add the correlations
 * of windowed rows to a matrix sized before the loop. Its size comes from the first input alone,
 * which works because load_traces_with_offsets refuses inputs of differing shape. write_stack runs
 * after the last window of the last input, so a failure on the way leaves no output from a partial
 * stack.
 */
#include "code/seismic/engine/seismic_interferometry.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "code/seismic/engine/seg2_file.h"
#include "code/seismic/engine/seismogram_files.h"
#include "core/path.h"
#include "core/program_log.h"
#include "core/signal_routines.h"
#include "core/text_table.h"

namespace {

constexpr double kDefaultInterval = 0.001;    // seconds, when no input sets one
constexpr double kRemiWindowLength = 2.0;     // seconds

void log_error_text(const char* text) noexcept { program_log_error(wstring_from_narrow(text)); }

// interval and offsets carry over from file to file: the caller passes the same two variables for
// each input, and this call either fills them or checks against them.
bool load_seg2_input(const WString& path, Matrix& traces, double& interval, DoubleArray& offsets) noexcept {
  SeismicTraceSet set;
  if (!read_seg2(copy_wstring(path), set)) return false;
  for (uint64_t i = 0; i < set.trace_headers.count; ++i) {
    const double dt = set.trace_headers.data[i].sample_interval;
    // An interval of 0.0 means not known yet, so the first header sets it and later ones must
    // match it exactly: 0.001 followed by 0.002 fails.
    if (interval == 0.0) {
      interval = dt;
    } else if (!(dt == interval)) {
      log_error_text("Found a wrong sampling frequency");
      return false;
    }
  }
  if (!offsets.has_data()) {
    if (set.trace_headers.count != 0 && !offsets.resize(set.trace_headers.count)) return false;
    for (uint64_t i = 0; i < set.trace_headers.count; ++i) {
      const SeismicTraceHeader& h = set.trace_headers.data[i];
      offsets.data[i] = source_receiver_distance(h);
    }
  }
  traces = std::move(set.samples);
  return true;
}

// A window's length and step in samples.
struct Windowing {
  uint64_t length = 0;
  uint64_t step = 0;
};

// A 2.0 s window at 0.001 s gives 2000 samples and a step of 1000. Rounding keeps a quotient just
// under a whole number from losing a sample. NaN, negative or huge quotients leave length 0, which
// callers take as failure; the range is tested first because casting an out-of-range double is
// undefined.
Windowing windowing(double window_length, double interval) noexcept {
  Windowing w;
  const double samples = std::round(window_length / interval);
  if (samples >= 1.0 && samples < 4.0e9) w.length = static_cast<uint64_t>(samples);
  w.step = w.length / 2;
  return w;
}

// Row r of traces over samples start .. start + W - 1, zero beyond the
// recording: the last window is padded to its full length.
DoubleArray window_row(const Matrix& traces, uint64_t r, uint64_t start, uint64_t length) noexcept {
  DoubleArray out;
  if (!out.resize(length)) return out;
  out.fill(0.0);
  // With 2500 columns, start 1000 and length 2000, k stops after 1499 and the last 500 samples
  // keep their zeros.
  for (uint64_t k = 0; k < length && start + k < traces.cols; ++k) out.data[k] = traces.at(r, start + k);
  return out;
}

// Calls visit(window start) for every window of a recording of S samples:
// starts 0, step, 2 step, ... until the window that reaches the end.
template <class Visit>
bool for_each_window(uint64_t samples, const Windowing& w, Visit visit) noexcept {
  if (w.length == 0) return false;
  // A window of one sample has step 0; advancing by 1 instead keeps the loop moving.
  for (uint64_t start = 0;; start += (w.step == 0 ? 1 : w.step)) {
    if (!visit(start)) return false;
    // Tested after the visit, so a recording shorter than one window is still visited once. With
    // 5000 samples, length 2000 and step 1000 the starts are 0, 1000, 2000 and 3000.
    if (start + w.length >= samples) return true;
  }
}

// out row `row` += correlation of reference with other (reference first).
bool add_correlation(Matrix& out, uint64_t row, const DoubleArray& reference, const DoubleArray& other) noexcept {
  DoubleArray r;
  DoubleArray t;
  DoubleArray c;
  // cross_correlation is handed its inputs by move, so it gets copies: callers reuse the same
  // reference for the other traces of the window.
  if (!r.assign(reference) || !t.assign(other) || !cross_correlation(c, std::move(r), std::move(t))) return false;
  // The engines give out 2W - 1 columns, the number of lags between two windows of W samples. The
  // double bound guards against a result of another length.
  for (uint64_t k = 0; k < c.count && k < out.cols; ++k) out.at(row, k) += c.data[k];
  return true;
}

bool zero_matrix(Matrix& m, uint64_t rows, uint64_t cols) noexcept {
  if (rows == 0 || cols == 0 || !m.resize(rows, cols)) return false;
  // The sums are built with +=, so they must start from zero.
  m.fill(0.0);
  return true;
}

// The loaded inputs of one engine run.
struct LoadedInputs {
  MatrixArray traces;
  double interval = 0.0;
  DoubleArray offsets;
};

bool load_inputs(ProgressNode& progress, const WStringArray& files, LoadedInputs& in) noexcept {
  // Only a failed load aborts the node; inputs that loaded but are too small just return false.
  // Checking the first matrix is enough, since all inputs share its shape.
  if (!load_traces_with_offsets(files, in.traces, in.interval, in.offsets)) {
    abort_progress(progress);
    return false;
  }
  // A line needs a reference and at least one other trace.
  return in.traces.count != 0 && in.traces.data[0].rows >= 2 && in.traces.data[0].cols != 0;
}

// Distances of traces 1..N-1 relative to trace 0; the trace numbers when the
// inputs carried no geometry (as SEG-Y inputs get).
DoubleArray relative_offsets(const DoubleArray& offsets, uint64_t traces) noexcept {
  // traces counts the reference as well, so it must be at least 1 or the subtraction wraps.
  DoubleArray out;
  if (!out.resize(traces - 1)) return out;
  // Geometry is used only when every trace has an offset. Offsets 5, 7, 9 give 2, 4; without them
  // the result is 1, 2. The differences are signed, so a line shot from the far end gives negative
  // values.
  const bool geometry = offsets.count >= traces;
  for (uint64_t j = 1; j < traces; ++j) {
    out.data[j - 1] = geometry ? offsets.data[j] - offsets.data[0] : static_cast<double>(j);
  }
  return out;
}

bool write_stack(const WStringArray& files, const char* name, const Matrix& stack, const LoadedInputs& in) noexcept {
  // The reference has no row in the stack, hence the + 1 to get back to the trace count.
  const DoubleArray distances = relative_offsets(in.offsets, stack.rows + 1);
  if (distances.count != stack.rows) return false;
  // files is not empty here, because load_inputs fails when no matrix was loaded.
  const WString path = normalize_path(concat_wstring(file_folder(files.data[0]), wstring_from_narrow(name)));
  return write_seg2(copy_wstring(path), stack, distances, in.interval);
}

}  // namespace

bool load_traces_with_offsets(const WStringArray& files, MatrixArray& traces, double& interval,
                              DoubleArray& offsets) noexcept {
  traces.release();
  interval = 0.0;
  if (files.count != 0 && !traces.resize(files.count)) {
    log_error_text("Memory Error");
    return false;
  }
  for (uint64_t f = 0; f < files.count; ++f) {
    const WString& path = files.data[f];
    Matrix& m = traces.data[f];
    if (file_extension(path).view() == std::u16string_view(u"sg2")) {
      if (!load_seg2_input(path, m, interval, offsets)) return false;
    } else if (!read_number_matrix_file(m, copy_wstring(path)) || !m.transpose()) {
      return false;
    }
    // Comparing each input with the one before it makes all shapes equal, which the engines rely
    // on when they index every matrix with the first one's row count.
    if (f > 0 && (m.rows != traces.data[f - 1].rows || m.cols != traces.data[f - 1].cols)) {
      log_error_text("Seismograms dimension mismatch");
      return false;
    }
  }
  // Applied only after the loop, because 0.0 is the marker for an unset interval. Set earlier, the
  // default would make a SEG-2 file sampled at 0.002 s fail the check.
  if (interval == 0.0) interval = kDefaultInterval;
  return true;
}

bool seismic_interferometry(ProgressNode& progress, const WStringArray& files, double window_length) noexcept {
  LoadedInputs in;
  if (!load_inputs(progress, files, in)) return false;
  const uint64_t n = in.traces.data[0].rows;
  const Windowing w = windowing(window_length, in.interval);
  Matrix stack;
  // load_inputs guarantees two rows, so n - 1 is at least 1. A window of 2000 samples gives 3999
  // lag columns.
  if (w.length == 0 || !zero_matrix(stack, n - 1, 2 * w.length - 1)) return false;
  for (uint64_t f = 0; f < in.traces.count; ++f) {
    const Matrix& traces = in.traces.data[f];
    const bool ok = for_each_window(traces.cols, w, [&](uint64_t start) {
      // Windows are summed without scaling, so louder ones weigh more in this stack, unlike in
      // remi_to_masw_interferometry.
      const DoubleArray reference = window_row(traces, 0, start, w.length);
      for (uint64_t j = 1; j < n; ++j) {
        if (!add_correlation(stack, j - 1, reference, window_row(traces, j, start, w.length))) return false;
      }
      return true;
    });
    if (!ok) return false;
  }
  return write_stack(files, kInterferometryFileName, stack, in);
}

bool remi_to_masw_interferometry(ProgressNode& progress, const WStringArray& files) noexcept {
  LoadedInputs in;
  if (!load_inputs(progress, files, in)) return false;
  const uint64_t n = in.traces.data[0].rows;
  const Windowing w = windowing(kRemiWindowLength, in.interval);
  Matrix stack;
  if (w.length == 0 || !zero_matrix(stack, n - 1, 2 * w.length - 1)) return false;
  Matrix gathered;
  for (uint64_t f = 0; f < in.traces.count; ++f) {
    const Matrix& traces = in.traces.data[f];
    const bool ok = for_each_window(traces.cols, w, [&](uint64_t start) {
      // Cleared for every window; otherwise the correlations of earlier windows would be stacked
      // again.
      if (!zero_matrix(gathered, n - 1, 2 * w.length - 1)) return false;
      // With n = 4, reference 0 pairs with traces 1, 2, 3 and reference 3 with traces 2, 1, 0,
      // both filling rows 0, 1, 2. Each row thus sums two correlations of equal separation.
      for (const uint64_t r : {uint64_t{0}, n - 1}) {
        const DoubleArray reference = window_row(traces, r, start, w.length);
        for (uint64_t i = 0; i < n; ++i) {
          // A trace paired with itself would have apart 0, and apart - 1 would wrap.
          if (i == r) continue;
          const uint64_t apart = i > r ? i - r : r - i;
          if (!add_correlation(gathered, apart - 1, reference, window_row(traces, i, start, w.length))) return false;
        }
      }
      double squares = 0.0;
      for (uint64_t k = 0; k < gathered.count; ++k) squares += gathered.data[k] * gathered.data[k];
      // A silent window has no norm: it adds nothing rather than NaNs.
      if (squares == 0.0) return true;
      // One factor serves the whole window, so amplitudes keep their ratios between separations
      // while no loud window dominates the stack.
      const double scale = 1.0 / std::sqrt(squares);
      // gathered and stack have the same shape, so one flat index addresses the same row and lag
      // in both.
      for (uint64_t k = 0; k < gathered.count; ++k) stack.data[k] += gathered.data[k] * scale;
      return true;
    });
    if (!ok) return false;
  }
  return write_stack(files, kRemiToMaswFileName, stack, in);
}

bool split_sg2_by_source(ProgressNode& progress, const WString& path) noexcept {
  Matrix traces;
  double interval = 0.0;
  DoubleArray offsets;
  if (!load_seismogram_file(path, traces, interval, offsets)) {
    abort_progress(progress);
    return false;
  }
  return true;
}
