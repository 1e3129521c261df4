/*
 * Sends each line to the installed sink, or to the message channel when there is none, after
 * storing a copy in the calling thread's innermost capture. The sink is shared by all threads,
 * while captures form a stack per thread.
 */
#include "core/program_log.h"

#include <atomic>

#include "core/message_log.h"
#include "core/text_builder.h"

namespace {

std::atomic<ProgramLogSink> g_sink{nullptr};
thread_local ProgramLogCapture* t_capture = nullptr;

void write_line(ProgramLogKind kind, const WString& text) noexcept {
  if (t_capture != nullptr) {
    try {
      t_capture->lines.push_back({kind, copy_wstring(text)});
    } catch (...) {
      // Out of memory: the line still reaches the log.
    }
  }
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

// Each capture remembers the one it covers and the destructor puts it back, so captures must end
// in reverse order on their own thread.
ProgramLogCapture::ProgramLogCapture() noexcept : outer_(t_capture) { t_capture = this; }

ProgramLogCapture::~ProgramLogCapture() { t_capture = outer_; }

// Messages "A", "B", error "E1", message "C", error "E2" give "B", "E1" and "E2" on three lines.
WString ProgramLogCapture::failure_text() const {
  size_t first_error = 0;
  while (first_error < lines.size() && lines[first_error].kind != ProgramLogKind::error) ++first_error;
  if (first_error == lines.size()) return WString();
  TextBuilder text;
  if (first_error > 0) {
    text.add(lines[first_error - 1].text.view());
    text.add(u'\n');
  }
  for (size_t i = first_error; i < lines.size(); ++i) {
    if (lines[i].kind != ProgramLogKind::error) continue;
    text.add(lines[i].text.view());
    text.add(u'\n');
  }
  text.drop_last();
  return text.finish();
}
