#include "code/wxvtkpanel/desktop_report_sink.h"

#include "code/wxvtkpanel/desktop_log.h"
#include "core/report.h"
#include "code/wxvtkpanel/message_box.h"

void desktop_report_error(const WString& text) noexcept {
  try {
    log_error(copy_wstring(text));
    // show_message hands the box to the main thread when called elsewhere.
    show_message(text);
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

void install_desktop_report_sink() noexcept {
  set_report_sink({desktop_report_error, desktop_report_message, desktop_report_keyed});
}
