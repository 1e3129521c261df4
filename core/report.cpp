/*
 * Routes errors, messages and keyed lines to a sink: that of the calling thread's innermost
 * ThreadReportScope, or else the process-wide one, which starts out as the message channel. Errors
 * alone can take a detour: when the thread has no scope, an active OtherThreadErrorHold collects
 * those raised off its creator's thread until take() fetches them. The fail functions build on
 * this: they report, abort the progress node and return false, so an operation can end in one
 * return statement.
 */
#include "core/report.h"
#include "core/report_scope.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <new>

#include "core/message_log.h"
#include "core/message_table.h"
#include "core/progress_node.h"
#include "core/text_file.h"

namespace {

void channel_error(const WString& text) noexcept { print_error(text); }
void channel_message(const WString& text) noexcept { print_message(text); }
void channel_keyed(const WString& key, const WString& text) noexcept { print_labelled_message(key, text); }

// Every sink ever installed stays allocated and reachable through
// `previous`: a reporter on another thread may still be calling the one
// just replaced.
struct InstalledSink {
  ReportSink sink;
  const InstalledSink* previous;
};

constexpr InstalledSink kChannelSink{{channel_error, channel_message, channel_keyed}, nullptr};

std::atomic<const InstalledSink*> g_sink{&kChannelSink};

const ReportSink& current_sink() noexcept { return g_sink.load(std::memory_order_acquire)->sink; }

// Top of this thread's stack of scopes, linked through outer_; null when the thread reports to the
// installed sink.
thread_local const ThreadReportScope* t_scope = nullptr;

// The active hold; a reporter holds its lock while it uses the hold, so the
// hold's destructor (which takes it too) cannot free it under the reporter.
std::mutex g_hold_lock;
OtherThreadErrorHold* g_hold = nullptr;

// The sink for this thread: its innermost scope's, else the installed one.
const ReportSink& sink_for_this_thread() noexcept { return t_scope != nullptr ? t_scope->sink : current_sink(); }

bool held_by_other_thread_hold(const WString& text) noexcept {
  std::lock_guard<std::mutex> guard(g_hold_lock);
  return g_hold != nullptr && g_hold->hold(text);
}

}  // namespace

// Remembers the scope it covers, so scopes must end in reverse order and on the thread that made
// them; otherwise the destructor would put back the wrong outer_.
ThreadReportScope::ThreadReportScope(const ReportSink& sink_in) noexcept : sink(sink_in), outer_(t_scope) {
  t_scope = this;
}

ThreadReportScope::~ThreadReportScope() { t_scope = outer_; }

struct OtherThreadErrorHold::State {
  std::mutex lock;
  // Taken while the hold is being constructed, so the constructing thread is the one whose errors
  // are passed on instead of collected.
  std::thread::id creator = std::this_thread::get_id();
  std::vector<WString> errors;
};

// The first hold wins: one made while another is active is not registered and collects nothing,
// and its destructor then leaves g_hold alone.
OtherThreadErrorHold::OtherThreadErrorHold() noexcept : state_(new (std::nothrow) State) {
  std::lock_guard<std::mutex> guard(g_hold_lock);
  // Without memory for its state a hold holds nothing.
  if (g_hold != nullptr || state_ == nullptr) return;
  g_hold = this;
}

OtherThreadErrorHold::~OtherThreadErrorHold() {
  std::lock_guard<std::mutex> guard(g_hold_lock);
  if (g_hold == this) g_hold = nullptr;
}

bool OtherThreadErrorHold::hold(const WString& text) noexcept {
  if (state_ == nullptr || std::this_thread::get_id() == state_->creator) return false;
  // A reporter gets here with g_hold_lock already held, so the order is g_hold_lock, then this
  // lock. take() needs only this one.
  std::lock_guard<std::mutex> guard(state_->lock);
  try {
    state_->errors.push_back(copy_wstring(text));
  } catch (...) {
    // Without memory the error is dropped rather than shown off its thread.
  }
  return true;
}

std::vector<WString> OtherThreadErrorHold::take() {
  std::vector<WString> out;
  if (state_ == nullptr) return out;
  std::lock_guard<std::mutex> guard(state_->lock);
  // The swap empties the stored list under the lock, so a second call returns only errors that
  // arrived after the first.
  out.swap(state_->errors);
  return out;
}

ReportSink message_channel_sink() noexcept { return kChannelSink.sink; }

ReportSink current_report_sink() noexcept { return current_sink(); }

void set_report_sink(const ReportSink& sink) noexcept {
  const InstalledSink* previous = g_sink.load(std::memory_order_acquire);
  auto* installed = new (std::nothrow) InstalledSink{sink, previous};
  // Without memory for the new sink the old one keeps reporting.
  if (installed == nullptr) return;
  // A failed exchange loads the sink now installed into previous. The new entry must link to that
  // one before the retry, or a sink installed meanwhile by another thread would drop out of the
  // chain.
  while (!g_sink.compare_exchange_weak(previous, installed, std::memory_order_acq_rel)) {
    installed->previous = previous;
  }
}

void report_error(const WString& text) noexcept {
  // A scope on this thread takes precedence over the hold. A held error reaches no sink here.
  if (t_scope == nullptr && held_by_other_thread_hold(text)) return;
  // A sink may leave a function null; that kind of report is then dropped.
  if (auto error = sink_for_this_thread().error) error(text);
}

void report_message(const WString& text) noexcept {
  if (auto message = sink_for_this_thread().message) message(text);
}

void report_keyed(const WString& key, const WString& text) noexcept {
  if (auto keyed = sink_for_this_thread().keyed) keyed(key, text);
}

void report_error(std::u16string_view text) noexcept { report_error(wstring_from_utf16(text)); }
void report_message(std::u16string_view text) noexcept { report_message(wstring_from_utf16(text)); }
void report_keyed(std::u16string_view key, std::u16string_view text) noexcept {
  report_keyed(wstring_from_utf16(key), wstring_from_utf16(text));
}

void report_memory_error() noexcept { report_error(message_table().error_memory); }

void report_load_failure(const WString& path) noexcept {
  report_error(concat_wstring(copy_wstring(message_table().error_load_file), path));
}

void report_save_failure(const WString& path) noexcept {
  report_error(concat_wstring(copy_wstring(message_table().error_save_file), path));
}

bool fail_quietly(ProgressNode& node) noexcept {
  abort_progress(node);
  return false;
}

// The text is handed over before the abort, so a thread that sees the flag set by this call finds
// the error already reported or held.
bool fail_with_error(ProgressNode& node, const WString& text) noexcept {
  report_error(text);
  return fail_quietly(node);
}

bool fail_with_error(ProgressNode& node, std::u16string_view text) noexcept {
  report_error(text);
  return fail_quietly(node);
}

bool fail_with_memory_error(ProgressNode& node) noexcept {
  report_memory_error();
  return fail_quietly(node);
}

bool fail_with_error(ProgressNode& node, MessageId id) noexcept { return fail_with_error(node, message_text(id)); }

bool fail_with_load_error(ProgressNode& node, const WString& path) noexcept {
  report_load_failure(path);
  return fail_quietly(node);
}

bool fail_with_save_error(ProgressNode& node, const WString& path) noexcept {
  report_save_failure(path);
  return fail_quietly(node);
}

// Closes the file first, so it is no longer open while the sink runs and the tree is aborted.
bool fail_with_save_error(ProgressNode& node, TextFile& file, const WString& path) noexcept {
  file.close();
  return fail_with_save_error(node, path);
}
