/*
 * Loads and saves seismograms by choosing a format from the lower-cased file extension and handing
 * the work to that format's reader or writer. Each loader turns its source into the same shape, a
 * matrix with one row per trace, plus a sampling interval; the SEG-2 and SEG-Y loaders also deal
 * with the offsets. The public load function clears traces and interval before it picks a loader,
 * and the loaders count on that when a file holds no traces.
 */
#include "code/seismic/engine/seismogram_files.h"

#include <cmath>
#include <string_view>

#include "code/seismic/engine/seg2_file.h"
#include "code/seismic/engine/segy_reader.h"
#include "core/number_format.h"
#include "core/path.h"
#include "core/program_log.h"
#include "core/text_file.h"
#include "core/text_table.h"

namespace {

constexpr double kTextTableInterval = 0.001;    // seconds
constexpr double kSegyIntervalUnit = 1000000.0;  // microseconds per second

enum class SeismogramKind { seg2, segy, text, other };

SeismogramKind kind_of(const WString& path) noexcept {
  WString extension = file_extension(path);
  extension.lower_ascii();
  const std::u16string_view e = extension.view();
  if (e == u"sg2" || e == u"seg2") return SeismogramKind::seg2;
  if (e == u"sgy") return SeismogramKind::segy;
  if (e == u"txt") return SeismogramKind::text;
  return SeismogramKind::other;
}

bool load_seg2(const WString& path, Matrix& traces, double& interval, DoubleArray& offsets) noexcept {
  SeismicTraceSet set;
  if (!read_seg2(copy_wstring(path), set)) return false;
  const uint64_t n = set.trace_headers.count;
  // Trace 0 is the reference, because one interval has to stand for the whole matrix; files with
  // zero or one trace pass.
  for (uint64_t i = 1; i < n; ++i) {
    // Exact comparison: a NaN on either side counts as different.
    if (!(set.trace_headers.data[i].sample_interval == set.trace_headers.data[0].sample_interval)) {
      program_log_error(wstring_from_narrow("Found a wrong sampling frequency"));
      return false;
    }
  }
  if (n > 0) interval = set.trace_headers.data[0].sample_interval;
  // Distances already given by the caller win over those computed from the trace headers.
  if (!offsets.has_data()) {
    if (!offsets.resize(n)) return false;
    for (uint64_t i = 0; i < n; ++i) {
      const SeismicTraceHeader& h = set.trace_headers.data[i];
      offsets.data[i] = source_receiver_distance(h);
    }
  }
  return traces.assign(set.samples);
}

bool load_segy(const WString& path, Matrix& traces, double& interval, DoubleArray& offsets) noexcept {
  SegyData data;
  if (!read_segy(copy_wstring(path), data)) return false;
  // The header holds whole microseconds: 250 becomes 0.00025 s.
  interval = data.binary_i16(kSegySampleIntervalOffset) / kSegyIntervalUnit;
  const uint64_t n = data.trace_samples.count;
  if (!offsets.resize(n)) return false;
  for (uint64_t t = 0; t < n; ++t) offsets.data[t] = static_cast<double>(t + 1);
  // Traces may differ in length, so the matrix takes the longest and the rest end in zeros: traces
  // of 3 and 5 samples give a 2 by 5 matrix whose first row ends in two zeros.
  uint64_t longest = 0;
  for (uint64_t t = 0; t < n; ++t) {
    if (data.trace_samples.data[t].count > longest) longest = data.trace_samples.data[t].count;
  }
  // No traces still counts as success; the matrix stays empty as the caller left it.
  if (n == 0) return true;
  if (!traces.resize(n, longest)) return false;
  traces.fill(0.0);
  for (uint64_t t = 0; t < n; ++t) {
    const DoubleArray& row = data.trace_samples.data[t];
    for (uint64_t j = 0; j < row.count; ++j) traces.at(t, j) = row.data[j];
  }
  return true;
}

bool load_text_table(const WString& path, Matrix& traces, double& interval) noexcept {
  if (!read_number_matrix_file(traces, copy_wstring(path))) return false;
  if (!traces.transpose()) return false;
  interval = kTextTableInterval;
  return true;
}

}  // namespace

bool load_seismogram_file(const WString& path, Matrix& traces, double& interval, DoubleArray& offsets) noexcept {
  traces.release();
  interval = 0.0;
  switch (kind_of(path)) {
    case SeismogramKind::seg2: return load_seg2(path, traces, interval, offsets);
    case SeismogramKind::segy: return load_segy(path, traces, interval, offsets);
    case SeismogramKind::text: return load_text_table(path, traces, interval);
    case SeismogramKind::other: return false;
  }
  return false;
}

bool save_seismogram_file(const WString& path, const Matrix& traces, double interval,
                          const DoubleArray& offsets) noexcept {
  switch (kind_of(path)) {
    case SeismogramKind::seg2: return write_seg2(copy_wstring(path), traces, offsets, interval);
    // Only the samples go into the text file; interval and offsets are not passed on.
    case SeismogramKind::text: return write_text_file(format_matrix(traces), copy_wstring(path));
    case SeismogramKind::segy:
    case SeismogramKind::other: return false;
  }
  return false;
}
