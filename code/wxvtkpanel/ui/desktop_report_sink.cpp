#include "code/wxvtkpanel/ui/desktop_report_sink.h"

#include "code/wxvtkpanel/desktop_log.h"
#include "core/program_log.h"
#include "core/report.h"
#include "code/wxvtkpanel/ui/message_box.h"

#include <atomic>

namespace {
// The service of the installed sink: set together with the sink, before any
// report can reach it, and never cleared (the program's service lives for
// the whole run; a report racing a switch reaches the old or the new one).
std::atomic<DialogService*> g_sink_dialogs{nullptr};

void installed_report_error(const WString& text) noexcept {
  if (DialogService* dialogs = g_sink_dialogs.load(std::memory_order_acquire)) desktop_report_error(*dialogs, text);
}
}  // namespace

void desktop_report_error(DialogService& dialogs, const WString& text) noexcept {
  try {
    log_error(copy_wstring(text));
    // show_message hands the box to the main thread when called elsewhere.
    show_message(dialogs, text);
  } catch (...) {
    // A report must never throw into the library code that raised it.
  }
}

void desktop_report_message(const WString& text) noexcept {
  try {
    write_log_line(copy_wstring(text));
  } catch (...) {
  }
}

void desktop_report_keyed(const WString& key, const WString& text) noexcept {
  try {
    write_keyed_line(copy_wstring(key), copy_wstring(text));
  } catch (...) {
  }
}

namespace {
// The engines' log lines (seismic computations on worker threads) go to the
// desktop log only, never to a box.
void desktop_program_log(ProgramLogKind kind, const WString& text) {
  try {
    if (kind == ProgramLogKind::error)
      log_error(copy_wstring(text));
    else
      log_message(copy_wstring(text));
  } catch (...) {
  }
}
}  // namespace

void install_desktop_report_sink(DialogService& dialogs) noexcept {
  g_sink_dialogs.store(&dialogs, std::memory_order_release);
  set_report_sink({installed_report_error, desktop_report_message, desktop_report_keyed});
  set_program_log_sink(desktop_program_log);
}
