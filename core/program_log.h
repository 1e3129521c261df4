#pragma once
// The program log of the desktop engines (the seismic engine first): error
// and message lines that are written, never shown in a box, from any thread.
// Unlike report_error (core/report.h), whose desktop sink also shows a box,
// these lines only reach the log. Until a program installs its own writer
// (the desktop program: its desktop log, code/wxvtkpanel/desktop_log.h) the
// lines go through the message channel (print_error / print_message); tests
// install a recorder.
#include <vector>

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

// While it lives, the lines logged on the creating thread are also kept
// here (they reach the log as usual), so that an operation that failed can
// tell the user why. Captures nest; the innermost keeps the lines.
class ProgramLogCapture {
 public:
  ProgramLogCapture() noexcept;
  ~ProgramLogCapture();
  ProgramLogCapture(const ProgramLogCapture&) = delete;
  ProgramLogCapture& operator=(const ProgramLogCapture&) = delete;

  // The error lines, one a line, after the last message before the first
  // of them (what was being read: "Importing: <file>"); empty when no error
  // was logged.
  WString failure_text() const;

  struct Line {
    ProgramLogKind kind;
    WString text;
  };
  std::vector<Line> lines;

 private:
  ProgramLogCapture* outer_;
};
