#pragma once
// How the shared library reports in the desktop program: an error becomes the
// "Message" box plus an "ERR: " line of the desktop log; a message becomes a
// library LOG line and a keyed line a library keyed line (standard output
// only). Errors raised on worker threads are written to the log at once and
// shown by the main thread.
#include "core/wstring.h"

void desktop_report_error(const WString& text) noexcept;
void desktop_report_message(const WString& text) noexcept;
void desktop_report_keyed(const WString& key, const WString& text) noexcept;

// Installs the three through the shared library's reporting seam, and the
// desktop log as the engines' program log.
void install_desktop_report_sink() noexcept;
