#pragma once
// How the shared library reports in the desktop program: an error becomes the
// "Message" box plus an "ERR: " line of the desktop log; a message becomes a
// library LOG line and a keyed line a library keyed line (standard output
// only). Errors raised on worker threads are written to the log at once and
// shown by the main thread.
#include "core/wstring.h"

class DialogService;

// The error's box goes through dialogs, which must outlive the box (a box
// asked for on a worker thread is shown later by the main thread).
void desktop_report_error(DialogService& dialogs, const WString& text) noexcept;
void desktop_report_message(const WString& text) noexcept;
void desktop_report_keyed(const WString& key, const WString& text) noexcept;

// Installs the three through the shared library's reporting seam, errors
// shown through dialogs (the program's service: it lives for the whole run),
// and the desktop log as the engines' program log.
void install_desktop_report_sink(DialogService& dialogs) noexcept;
