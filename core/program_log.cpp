#include "core/program_log.h"

#include <atomic>

#include "core/message_log.h"

namespace {

std::atomic<ProgramLogSink> g_sink{nullptr};

void write_line(ProgramLogKind kind, const WString& text) noexcept {
  const ProgramLogSink sink = g_sink.load(std::memory_order_acquire);
  if (sink != nullptr) {
    sink(kind, text);
  } else if (kind == ProgramLogKind::error) {
    print_error(text);
  } else {
    print_message(text);
  }
}

}  // namespace

ProgramLogSink set_program_log_sink(ProgramLogSink sink) noexcept {
  return g_sink.exchange(sink, std::memory_order_acq_rel);
}

void program_log_error(const WString& text) noexcept { write_line(ProgramLogKind::error, text); }

void program_log_message(const WString& text) noexcept { write_line(ProgramLogKind::message, text); }
