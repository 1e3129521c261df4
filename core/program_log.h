#pragma once
// The program log of the desktop engines: error and message lines that are
// written, never shown in a box, from any thread. Until a program installs
// its own log writer the lines go through the message channel
// (print_error / print_message); tests install a recorder.
#include "core/wstring.h"

enum class LogLineKind { message, error };
using LogLineSink = void (*)(LogLineKind kind, const WString& text);

// Installs sink (null: the message channel again) and returns the previous
// one (null when the channel was in use).
LogLineSink set_log_line_sink(LogLineSink sink) noexcept;

// One "ERR: " line of text.
void log_error(const WString& text) noexcept;
// One "LOG: " line of text with the local date and time.
void log_message(const WString& text) noexcept;
