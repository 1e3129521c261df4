#include "core/report.h"

#include <atomic>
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

}  // namespace

ReportSink message_channel_sink() noexcept { return kChannelSink.sink; }

ReportSink current_report_sink() noexcept { return current_sink(); }

void set_report_sink(const ReportSink& sink) noexcept {
  const InstalledSink* previous = g_sink.load(std::memory_order_acquire);
  auto* installed = new (std::nothrow) InstalledSink{sink, previous};
  // Without memory for the new sink the old one keeps reporting.
  if (installed == nullptr) return;
  while (!g_sink.compare_exchange_weak(previous, installed, std::memory_order_acq_rel)) {
    installed->previous = previous;
  }
}

void report_error(const WString& text) noexcept {
  if (auto error = current_sink().error) error(text);
}

void report_message(const WString& text) noexcept {
  if (auto message = current_sink().message) message(text);
}

void report_keyed(const WString& key, const WString& text) noexcept {
  if (auto keyed = current_sink().keyed) keyed(key, text);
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

bool fail_with_save_error(ProgressNode& node, TextFile& file, const WString& path) noexcept {
  file.close();
  return fail_with_save_error(node, path);
}
