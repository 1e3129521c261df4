/*
 * Turns a project's list of seismogram names into trace matrices and a parallel list of sampling
 * intervals. load_project_seismograms takes the names in order: each one passes the folder check,
 * is read by the reader its extension selects, and is then measured against its receiver group and
 * the first entry's interval before it is stored. Failures go through fail, which aborts progress,
 * so the first bad entry ends the load. Entries stored before it stay in the list.
 */
#include "code/seismic/engine/project_seismograms.h"

#include <utility>

#include "code/seismic/engine/engine_texts.h"
#include "code/seismic/engine/seg2_file.h"
#include "core/path.h"
#include "core/program_log.h"
#include "core/stored_file_name.h"
#include "core/text_table.h"

namespace {

constexpr char kNotABareNameText[] = "Error: A seismogram must be a file of the project's folder: ";

// A null message adds no log line but still aborts progress. The constant false lets callers
// refuse in one return statement.
bool fail(ProgressNode& progress, const char* message) noexcept {
  if (message != nullptr) program_log_error(wstring_from_narrow(message));
  abort_progress(progress);
  return false;
}

// A SEG-2 file whose traces share one interval; a file without traces has
// none to give and cannot hold a receiver group.
bool read_seg2_traces(ProgressNode& progress, const WString& path, Matrix& traces, double& interval) noexcept {
  SeismicTraceSet set;
  if (!read_seg2(copy_wstring(path), set)) return fail(progress, nullptr);
  if (set.trace_headers.count == 0) return fail(progress, "The file loaded has not enough channels");
  interval = set.trace_headers.data[0].sample_interval;
  for (uint64_t i = 1; i < set.trace_headers.count; ++i) {
    // The comparison is exact, with no tolerance, and its negated form also refuses a NaN
    // interval.
    if (!(set.trace_headers.data[i].sample_interval == interval)) {
      return fail(progress, "Found a wrong sampling frequency");
    }
  }
  // The samples are handed over only after every trace has passed, so a refused file leaves traces
  // as it was.
  traces = std::move(set.samples);
  return true;
}

bool read_text_traces(ProgressNode& progress, const WString& path, Matrix& traces) noexcept {
  // The text table has one column per trace, so it is turned to match the row-per-trace layout:
  // 500 lines of 24 columns become 24 rows of 500 samples.
  if (!read_number_matrix_file(traces, copy_wstring(path)) || !traces.transpose()) return fail(progress, nullptr);
  return true;
}

// The traces a receiver group needs: its largest channel + 1, at least one.
uint64_t traces_needed(const SeismicPointSet& receivers, int64_t group) noexcept {
  // Starting at 0 makes a group without receivers ask for one trace. Channels are zero-based: 0, 5
  // and 11 in a group need 12 traces.
  int64_t largest = 0;
  const uint64_t n = receivers.group.count < receivers.channel.count ? receivers.group.count : receivers.channel.count;
  for (uint64_t p = 0; p < n; ++p) {
    if (receivers.group.data[p] == group && receivers.channel.data[p] > largest) largest = receivers.channel.data[p];
  }
  return static_cast<uint64_t>(largest) + 1;
}

}  // namespace

bool load_project_seismograms(ProgressNode& progress, const WString& project_path, const SeismicSettings& settings,
                              const SeismicPointSet& receivers, SeismogramList& seismograms) noexcept {
  if (progress_is_aborted(progress)) return false;
  reset_progress(progress);
  // Results are appended below, so old ones must go first or entry e would no longer line up with
  // name e.
  seismograms.traces.release();
  seismograms.sampling.release();
  const WString folder = file_folder(project_path);
  bool have_reference = false;
  double reference = 0.0;
  for (uint64_t e = 0; e < seismograms.names.count; ++e) {
    const WString& name = seismograms.names.data[e];
    // A project from elsewhere must not make the program read outside its folder.
    if (!is_path_inside_folder(name)) {
      program_log_error(concat_wstring(wstring_from_narrow(kNotABareNameText), name));
      return fail(progress, nullptr);
    }
    const WString path = normalize_path(concat_wstring(copy_wstring(folder), name));
    program_log_message(concat_wstring(wstring_from_narrow("Importing: "), path));
    Matrix traces;
    // Only the SEG-2 reader overwrites this default; a text table carries no interval of its own.
    double interval = settings.seism_default_sampling;
    // The list offers "sg2" in any case, so any case loads as SEG-2.
    WString extension = file_extension(path);
    extension.lower_ascii();
    if (extension.view() == u"sg2") {
      if (!read_seg2_traces(progress, path, traces, interval)) return false;
    } else if (!read_text_traces(progress, path, traces)) {
      return false;
    }
    // An entry with no stored receiver group counts as group 0.
    const int64_t group = e < seismograms.receiver_group.count ? seismograms.receiver_group.data[e] : 0;
    if (traces.rows < traces_needed(receivers, group)) {
      return fail(progress, "The file loaded has not enough channels");
    }
    if (!have_reference) {
      reference = interval;
      have_reference = true;
    } else if (!(interval == reference)) {
      // Text and SEG-2 entries mix only when the default equals the SEG-2 interval exactly: 0.001
      // beside 0.0005 is refused.
      return fail(progress, "Found a wrong sampling frequency");
    }
    if (!seismograms.traces.append(std::move(traces)) || !seismograms.sampling.push_back(reference)) {
      program_log_error(memory_error_text());
      return fail(progress, nullptr);
    }
  }
  return complete_progress(progress);
}
