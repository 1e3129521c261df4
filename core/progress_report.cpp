#include "core/progress_report.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include "core/abort_request.h"
#include "core/alloc.h"
#include "core/number_format.h"
#include "core/path.h"
#include "core/text_file.h"

namespace {

// The process-wide state of SETMESSAGEPATH. The paths are read and replaced
// under the channel's lock; the running flag is polled after every pause.
struct ReportRegistry {
  ReportRegistry() noexcept {
    // Built after the channel and the root, so destroyed before them: the
    // threads are joined while what they use still exists.
    message_log();
    progress_root();
  }
  ~ReportRegistry() { stop_progress_report(); }

  WString progress_path;
  WString abort_path;
  WString output_base_path;
  std::atomic<bool> running{false};
  std::thread* threads = nullptr;  // every thread started, joined by stop_progress_report
  uint64_t thread_count = 0;
};

ReportRegistry& registry() noexcept {
  static ReportRegistry r;
  return r;
}

WString text_of(const char* ascii) { return wstring_from_narrow(ascii); }

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void progress_report_thread() {
  ReportRegistry& r = registry();
  ProgressReportState state;
  sleep_ms(kReportPauseMs);
  while (r.running.load()) {
    WString progress_path;
    WString abort_path;
    {
      LockHolder hold(message_log().lock);
      progress_path.assign(r.progress_path);
      abort_path.assign(r.abort_path);
    }
    progress_report_pass(state, progress_root(), message_log(), progress_path, abort_path);
    sleep_ms(kReportPauseMs);
  }
  progress_report_closing(progress_root(), message_log());
}

// Under the channel's lock. false when the thread could not be kept or started.
bool start_report_thread(ReportRegistry& r) {
  std::thread* grown = alloc_array<std::thread>(r.thread_count + 1);
  if (grown == nullptr) return false;
  for (uint64_t i = 0; i < r.thread_count; ++i) grown[i] = std::move(r.threads[i]);
  try {
    grown[r.thread_count] = std::thread(progress_report_thread);
  } catch (...) {
    for (uint64_t i = 0; i < r.thread_count; ++i) r.threads[i] = std::move(grown[i]);
    free_array(grown);
    return false;
  }
  free_array(r.threads);
  r.threads = grown;
  ++r.thread_count;
  return true;
}

void check_abort_file(ProgressReportState& state, ProgressNode& root, const WString& abort_path) {
  if (state.abort_counter < kAbortCheckRounds) {
    ++state.abort_counter;
    return;
  }
  state.abort_counter = 0;
  // Its content is never read: being there is the request.
  if (abort_path.is_empty_text() || !is_abort_request(abort_path)) return;
  abort_progress(root);
  // A file that cannot be deleted is left; the abort stands all the same.
  remove_abort_request(abort_path);
}

}  // namespace

uint8_t progress_report_status(const ProgressNode& root) noexcept {
  if (root.aborted.load()) return kReportAborting;
  if (progress_is_complete(root)) return kReportEnding;
  if (progress_is_idle(root)) return kReportStarting;
  return kReportRunning;
}

bool progress_report_should_write(ProgressReportState& state, uint8_t status, uint64_t remaining_seconds) noexcept {
  if (status == kReportRunning) {
    if (state.last_status == kReportRunning) {
      const double r = static_cast<double>(remaining_seconds);
      const double last = static_cast<double>(state.last_remaining);
      if (r > 0.7 * last && r < 1.5 * last) return false;
    }
    state.last_remaining = remaining_seconds;
  } else if (status == state.last_status) {
    return false;
  }
  state.last_status = status;
  return true;
}

WString progress_status_text(uint8_t status, double percent, uint64_t hours, uint64_t minutes,
                             uint64_t seconds) noexcept {
  switch (status) {
    case kReportStarting:
      return text_of("0% Starting...");
    case kReportEnding:
      return text_of("100% Ending...");
    case kReportAborting:
      return text_of("0% Aborting...");
    default: {
      WString text = format_number(percent, u"3.1", u"f");
      text = concat_wstring(std::move(text), text_of("% "));
      const uint64_t parts[] = {hours, minutes, seconds};
      for (int i = 0; i < 3; ++i) {
        if (i != 0) text = concat_wstring(std::move(text), text_of(":"));
        const int64_t value = static_cast<int64_t>(parts[i]);
        text = concat_wstring(std::move(text), format_value(value, u"02", u"I64u"));
      }
      return text;
    }
  }
}

void progress_report_pass(ProgressReportState& state, ProgressNode& root, MessageLog& log,
                          const WString& progress_path, const WString& abort_path) noexcept {
  if (state.last_status != kReportAborting) check_abort_file(state, root, abort_path);

  const uint8_t status = progress_report_status(root);
  double percent = 0;
  uint64_t h = 0, m = 0, s = 0;
  if (status == kReportRunning) {
    percent = compute_progress_fraction(root);
    estimate_progress_times(root, h, m, s);
  }
  if (!progress_report_should_write(state, status, h * 3600 + m * 60 + s)) return;

  // Opening for writing creates the missing folders first; a short write
  // is not reported.
  TextFile file;
  if (progress_path.is_empty_text() || !file.open_write(progress_path)) return;
  const WString text = progress_status_text(status, percent, h, m, s);
  file.write_text(text);
  print_labelled_message(log, text_of("PRG"), text);
  file.close();
}

void progress_report_closing(const ProgressNode& root, MessageLog& log) noexcept {
  const WString word = text_of(root.aborted.load() ? "Aborted" : "Complete");
  print_message(log, word);
  print_labelled_message(log, text_of("PRG"), word);
}

bool set_message_paths(const WString& log_path, const WString& progress_path, const WString& abort_path) noexcept {
  ReportRegistry& r = registry();
  MessageLog& log = message_log();
  bool logging = false;
  {
    // Its first line is written at once, before the writer can take it: a
    // log that cannot hold it is known now.
    LockHolder first_line(log.lock);
    const bool created = set_log_file_path(log, log_path);
    print_message(log, text_of("Start Logging..."));
    logging = flush_log_file(log) && created;
  }
  LockHolder hold(log.lock);
  r.progress_path.assign(progress_path);
  // A request left by an earlier run, too late for it, would abort this
  // one; one made for this run, even before this line, is kept for the
  // watcher. The log just written tells the time on its file system.
  if (path_exists(abort_path)) {
    if (!is_abort_request(abort_path)) {
      print_message(log, concat_wstring(text_of("Warning: Not an abort request, kept and not taken as one: "),
                                        copy_wstring(abort_path)));
    } else if (abort_request_predates_process(abort_path, log_path)) {
      remove_abort_request(abort_path);
    }
  }
  r.abort_path.assign(abort_path);
  // Set before the thread starts, so that a stop that comes first is not undone.
  r.running.store(true);
  start_report_thread(r);
  r.output_base_path.assign(progress_path);
  return logging;
}

WString get_output_base_path() noexcept {
  ReportRegistry& r = registry();
  LockHolder hold(message_log().lock);
  if (r.output_base_path.is_empty_text()) r.output_base_path = text_of("Brelith_DefaultFile.dat");
  return copy_wstring(r.output_base_path);
}

void set_output_base_path(const WString& path) noexcept {
  ReportRegistry& r = registry();
  LockHolder hold(message_log().lock);
  r.output_base_path.assign(path);
}

bool progress_report_running() noexcept { return registry().running.load(); }

void stop_progress_report() noexcept {
  ReportRegistry& r = registry();
  std::thread* threads = nullptr;
  uint64_t count = 0;
  {
    LockHolder hold(message_log().lock);
    r.running.store(false);
    threads = r.threads;
    count = r.thread_count;
    r.threads = nullptr;
    r.thread_count = 0;
  }
  if (count == 0) return;
  sleep_ms(kReportStopWaitMs);
  for (uint64_t i = 0; i < count; ++i) {
    if (threads[i].joinable()) threads[i].join();
  }
  free_array(threads);
}
