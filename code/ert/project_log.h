#pragma once
// The project log of an ERT project: one growing text of dated entries.
// Each entry is "[YYYY/MM/DD hh:mm:ss] ", its text as it comes (line breaks
// included: only the first line carries the date) and CR LF.
#include "core/wstring.h"

// The "[YYYY/MM/DD hh:mm:ss] " stamp of the local time, read once per entry.
using LogStampSource = WString (*)() noexcept;

// Appends one entry per text, in list order, to log in one step (texts
// consumed). An empty list changes nothing; so does a failed allocation.
void append_project_log_entries(WString& log, WStringArray texts, LogStampSource stamp) noexcept;
// The same with the local time now.
void append_project_log_entries(WString& log, WStringArray texts) noexcept;
