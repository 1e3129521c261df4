#include "core/program_log.h"

#include <atomic>

#include "core/message_log.h"

namespace {

std::atomic<LogLineSink> g_sink{nullptr};

void write_line(LogLineKind kind, const WString& text) noexcept {
  const LogLineSink sink = g_sink.load(std::memory_order_acquire);
  if (sink != nullptr) {
    sink(kind, text);
  } else if (kind == LogLineKind::error) {
    print_error(text);
  } else {
    print_message(text);
  }
}

}  // namespace

LogLineSink set_log_line_sink(LogLineSink sink) noexcept {
  return g_sink.exchange(sink, std::memory_order_acq_rel);
}

void log_error(const WString& text) noexcept { write_line(LogLineKind::error, text); }

void log_message(const WString& text) noexcept { write_line(LogLineKind::message, text); }
