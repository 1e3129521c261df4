/*
 * Processes the seismogram files of a folder in batches, either converting each one to SEG-2 or
 * summing repeated shots and filtering the sum. Both paths start from the sorted listing of
 * folder_file_names and return the number of files written; a failed save is logged and the batch
 * goes on. Stacking reads shot, repetition and line from each file name, gathers the files with
 * equal shot and line, adds their samples and filters the traces on several threads. The first
 * file loaded into a group supplies its sampling interval and offsets.
 */
#include "code/seismic/trace_batch.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "code/seismic/engine/engine_texts.h"
#include "code/seismic/engine/seismogram_files.h"
#include "code/seismic/engine/trace_filters.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/path.h"
#include "core/program_log.h"
#include "core/utf8_text.h"

namespace {

// Goes through UTF-8 so that names outside ASCII survive on every platform. The last unit of the
// converted text is its terminator and is left out. A path that cannot be converted becomes empty.
std::filesystem::path os_path(const WString& path) {
  CharArray utf8;
  if (!path_to_utf8(path, utf8) || utf8.count == 0) return {};
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data), utf8.count - 1));
}

WString text_of(std::u16string_view s) { return wstring_from_utf16(s); }

WString with_final_separator(const WString& folder) {
  WString out = normalize_path(folder);
  if (out.is_empty_text() || out.view().back() != kPathSeparator) out = concat_wstring(std::move(out), text_of(u"/"));
  return out;
}

// The digits that start text, as a number; false when text starts with none.
bool leading_number(std::u16string_view text, uint64_t& value) {
  return !text.empty() && text.front() >= u'0' && text.front() <= u'9' && parse_uint64(text_of(text), value);
}

// Files that carry no positions (text tables) get the trace numbers, so
// that every trace has the offset a SEG-2 file needs.
void complete_offsets(DoubleArray& offsets, uint64_t traces) {
  while (offsets.count < traces) offsets.push_back(static_cast<double>(offsets.count + 1));
}

}  // namespace

// Lists regular files of the folder itself, not of its subfolders. An error while opening or
// advancing ends the listing with the names found so far.
WStringArray folder_file_names(const WString& folder) {
  const WString base = with_final_separator(folder);
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(os_path(base), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) {
      const std::u8string name = it->path().filename().u8string();
      names.emplace_back(name.begin(), name.end());
    }
  }
  // Directory order is unspecified, so sorting makes the result repeatable. The order is by bytes,
  // which puts "10" before "2", and it decides which file heads a stack.
  std::sort(names.begin(), names.end());
  WStringArray out;
  for (const std::string& name : names) {
    out.push_back_copy(normalize_path(concat_wstring(copy_wstring(base), wstring_from_utf8(name))));
  }
  return out;
}

bool parse_stack_file_name(const WString& path, StackFileName& out) {
  const std::u16string name(file_name(path).view());
  if (name.size() < 5) return false;
  std::vector<std::u16string> tokens;
  std::u16string token;
  for (char16_t c : name) {
    if (c == u'_' || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
      if (!token.empty()) tokens.push_back(std::move(token));
      // A moved-from string has an unspecified value, so it is cleared before the next token is
      // collected.
      token.clear();
    } else {
      token += c;
    }
  }
  if (!token.empty()) tokens.push_back(std::move(token));
  if (tokens.size() < 2 || tokens[1].size() < 2) return false;
  const std::u16string& second = tokens[1];
  StackFileName parsed;
  if (!leading_number(std::u16string_view(second).substr(second.size() - 1), parsed.repetition) ||
      !leading_number(std::u16string_view(second).substr(0, second.size() - 1), parsed.shot) ||
      !leading_number(tokens.back(), parsed.line)) {
    return false;
  }
  // Shot_121_x_5 loses its last two characters and becomes Shot_121_x.
  std::u16string output = name.substr(0, name.size() - 2);
  const size_t first_bar = output.find(u'_');
  const size_t second_bar = first_bar == std::u16string::npos ? first_bar : output.find(u'_', first_bar + 1);
  if (second_bar == std::u16string::npos) return false;
  // Removes the repetition digit in front of the second underscore: Shot_121_x becomes Shot_12_x.
  // A second underscore stands at index 1 or later, so the subtraction cannot wrap.
  output.erase(second_bar - 1, 1);
  WString target = concat_wstring(file_folder(path), format_double(static_cast<double>(parsed.line)));
  target = concat_wstring(std::move(target), text_of(u"/" + output + u".sg2"));
  parsed.output_path = normalize_path(target);
  out = std::move(parsed);
  return true;
}

// Files that cannot be read or hold no traces are skipped without a log entry. The results go to
// the ToSeg2 subfolder, which the listing does not enter, so a second run does not convert its own
// output.
uint64_t convert_folder_to_seg2(const WString& folder) {
  const WStringArray files = folder_file_names(folder);
  uint64_t written = 0;
  for (uint64_t f = 0; f < files.count; ++f) {
    const WString& path = files.data[f];
    const WString target = normalize_path(concat_wstring(
        concat_wstring(file_folder(path), text_of(u"ToSeg2/")), concat_wstring(file_name(path), text_of(u".sg2"))));
    Matrix traces;
    double interval = -1;
    DoubleArray offsets;
    if (!load_seismogram_file(path, traces, interval, offsets) || traces.is_empty()) continue;
    // Three traces without offsets get 1, 2, 3; offsets that were read are kept and only the tail
    // is filled.
    complete_offsets(offsets, traces.rows);
    if (save_seismogram_file(target, traces, interval, offsets)) {
      ++written;
    } else {
      program_log_error(save_error_text(target));
    }
  }
  return written;
}

// Handles every step-th row from first on. With 3 tasks and 8 rows, task 0 takes rows 0, 3, 6,
// task 1 rows 1, 4, 7 and task 2 rows 2, 5. The rows of two tasks never overlap, which is why the
// shared matrix needs no lock.
void filter_traces_task(FilterTask& task) {
  Matrix& stack = *task.stack;
  // A step of 0 would never leave the loop.
  const uint64_t step = std::max<uint64_t>(task.step, 1);
  for (uint64_t r = task.first; r < stack.rows; r += step) {
    DoubleArray trace = stack.get_row(r);
    if (task.min_cut > 0) trace = apply_highpass_filter(std::move(trace), task.min_cut);
    if (task.max_cut > 0) trace = apply_lowpass_filter(std::move(trace), task.max_cut);
    // A filter that could not allocate leaves the trace as it was.
    if (trace.count == stack.cols) stack.assign_row(r, trace);
  }
}

// Turns the limits into cycles per sample: 50 Hz at an interval of 0.002 s is 0.1. A limit of zero
// or less switches its filter off, and with both off no thread is started.
void filter_stack(Matrix& stack, double interval, double min_hz, double max_hz, unsigned thread_count) {
  const double min_cut = min_hz > 0 ? min_hz * interval : 0;
  const double max_cut = max_hz > 0 ? max_hz * interval : 0;
  if (!(min_cut > 0) && !(max_cut > 0)) return;
  const unsigned n = std::max(thread_count, 1u);
  // Sized before the threads start and not resized afterwards, because each thread holds a
  // reference to its element.
  std::vector<FilterTask> tasks(n);
  for (unsigned t = 0; t < n; ++t) tasks[t] = FilterTask{t, n, &stack, min_cut, max_cut};
  std::vector<std::thread> threads;
  threads.reserve(n);
  for (unsigned t = 0; t < n; ++t) threads.emplace_back(filter_traces_task, std::ref(tasks[t]));
  for (std::thread& thread : threads) thread.join();
}

namespace {

struct StackMember {
  WString path;
  StackFileName name;
  bool processed = false;
};

bool same_shape(const Matrix& a, const Matrix& b) { return a.rows == b.rows && a.cols == b.cols; }

// Adds sample by sample without dividing, so the stack is a sum and not a mean. Both matrices must
// have the same shape, which the caller checks with same_shape.
void add_into(Matrix& stack, const Matrix& traces) {
  for (uint64_t i = 0; i < stack.count; ++i) stack.data[i] += traces.data[i];
}

}  // namespace

// The outer loop takes the first unprocessed file as head of a group, and the inner loop collects
// the later files with the same shot and line, which need not be neighbours in the list.
uint64_t filter_and_stack_folder(const WString& folder, double min_hz, double max_hz, unsigned thread_count) {
  const WStringArray files = folder_file_names(folder);
  std::vector<StackMember> members;
  for (uint64_t f = 0; f < files.count; ++f) {
    StackMember member;
    if (!parse_stack_file_name(files.data[f], member.name)) continue;
    member.path = copy_wstring(files.data[f]);
    members.push_back(std::move(member));
  }
  uint64_t written = 0;
  for (size_t g = 0; g < members.size(); ++g) {
    if (members[g].processed) continue;
    // The reference stays valid because members no longer grows at this point.
    const StackFileName& head = members[g].name;
    Matrix stack;
    double interval = -1;
    DoubleArray group_offsets;
    bool have_stack = false;
    for (size_t m = g; m < members.size(); ++m) {
      StackMember& member = members[m];
      if (member.processed || member.name.shot != head.shot || member.name.line != head.line) continue;
      Matrix traces;
      double member_interval = -1;
      DoubleArray offsets;
      if (!load_seismogram_file(member.path, traces, member_interval, offsets)) continue;
      // Set before the checks below, so a file refused there does not head a group of its own,
      // whose output could replace this one's. A file that failed to load stays unmarked and is
      // tried again as a head.
      member.processed = true;
      if (!have_stack) {
        interval = member_interval;
        group_offsets = std::move(offsets);
        stack = std::move(traces);
        have_stack = true;
        continue;
      }
      // The intervals must be exactly equal, since samples taken at different times cannot be
      // added index by index.
      if (member_interval != interval) {
        program_log_error(text_of(u"Found a wrong sampling frequency"));
        continue;
      }
      if (!same_shape(stack, traces)) {
        program_log_error(concat_wstring(text_of(u"The traces differ in number or length from the stack: "),
                                         member.path));
        continue;
      }
      add_into(stack, traces);
    }
    if (!have_stack || stack.is_empty()) continue;
    complete_offsets(group_offsets, stack.rows);
    // The filters run once on the finished sum rather than on each repetition.
    filter_stack(stack, interval, min_hz, max_hz, thread_count);
    if (save_seismogram_file(head.output_path, stack, interval, group_offsets)) {
      ++written;
    } else {
      program_log_error(save_error_text(head.output_path));
    }
  }
  return written;
}
