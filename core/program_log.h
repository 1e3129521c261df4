#pragma once
// The program log of the desktop engines (the seismic engine first): error
// and message lines that are written, never shown in a box, from any thread.
// Unlike report_error (core/report.h), whose desktop sink also shows a box,
// these lines only reach the log. Until a program installs its own writer
// (the desktop program: its desktop log, code/wxvtkpanel/desktop_log.h) the
// lines go through the message channel (print_error / print_message); tests
// install a recorder.
#include "core/wstring.h"

enum class ProgramLogKind { message, error };
using ProgramLogSink = void (*)(ProgramLogKind kind, const WString& text);

// Installs sink (null: the message channel again) and returns the previous
// one (null when the channel was in use).
ProgramLogSink set_program_log_sink(ProgramLogSink sink) noexcept;

// One "ERR: " line of text.
void program_log_error(const WString& text) noexcept;
// One "LOG: " line of text with the local date and time.
void program_log_message(const WString& text) noexcept;
