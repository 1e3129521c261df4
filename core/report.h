#pragma once
// The one way the shared library reports: errors, messages and keyed
// progress lines go to the installed sink. The solver keeps the default
// sink, its message channel ("ERR", "LOG" and keyed console lines); the
// desktop program installs its own once at start-up. Reports may come from
// any thread: the sink in use is read atomically and an installed sink is
// never freed, so a report racing a switch reaches the old or the new sink.
#include <string_view>

#include "core/message_table.h"
#include "core/wstring.h"

struct ProgressNode;
struct TextFile;

struct ReportSink {
  void (*error)(const WString& text) noexcept;                      // "ERR" lines
  void (*message)(const WString& text) noexcept;                    // "LOG" lines
  void (*keyed)(const WString& key, const WString& text) noexcept;  // progress lines (IZL, GSN, PRG...)
};

// The solver's message channel (print_error, print_message, print_labelled_message).
ReportSink message_channel_sink() noexcept;

// Installed once at program start-up; a null member drops those reports.
void set_report_sink(const ReportSink& sink) noexcept;
// The sink in use (to put it back after a temporary one).
ReportSink current_report_sink() noexcept;

void report_error(const WString& text) noexcept;
void report_message(const WString& text) noexcept;
void report_keyed(const WString& key, const WString& text) noexcept;
// Conveniences for literal texts and keys (ASCII or UTF-16).
void report_error(std::u16string_view text) noexcept;
void report_message(std::u16string_view text) noexcept;
void report_keyed(std::u16string_view key, std::u16string_view text) noexcept;
// Reports "Error: Memory".
void report_memory_error() noexcept;

// The message table's load or save error followed by the path.
void report_load_failure(const WString& path) noexcept;
void report_save_failure(const WString& path) noexcept;

// How an operation gives up: reports the error, aborts its progress node
// (and so every node under it) and returns false.
bool fail_with_error(ProgressNode& node, const WString& text) noexcept;
bool fail_with_error(ProgressNode& node, std::u16string_view text) noexcept;
bool fail_with_error(ProgressNode& node, MessageId id) noexcept;
bool fail_with_memory_error(ProgressNode& node) noexcept;
bool fail_with_load_error(ProgressNode& node, const WString& path) noexcept;
bool fail_with_save_error(ProgressNode& node, const WString& path) noexcept;
// The same for a file being written: closes it first.
bool fail_with_save_error(ProgressNode& node, TextFile& file, const WString& path) noexcept;
// The same for a failure already reported.
bool fail_quietly(ProgressNode& node) noexcept;
