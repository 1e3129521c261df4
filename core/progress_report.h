#pragma once
// The progress-report thread and the three files named by SETMESSAGEPATH:
// the log file, the progress file and the abort file. Once a second the
// thread looks at the root progress node, rewrites the progress file with a
// short status text when it changes enough and echoes it as a "PRG" line;
// every sixth pass it looks for the abort file and, when it is an abort
// request (core/abort_request.h), deletes it and aborts the whole tree. The second path is also the output base path.
//
// How the command layer uses it:
//   set_message_paths(log, progress, abort);   // the body of SETMESSAGEPATH
//   ... commands run, reporting into progress_root() ...
//   stop_progress_report();      // the closing "Complete"/"Aborted" lines
//   shutdown_message_log(message_log());       // every queued line is out
#include <cstdint>

#include "core/message_log.h"
#include "core/progress_node.h"
#include "core/wstring.h"

enum ReportStatus : uint8_t {
  kReportNone = 0,
  kReportStarting = 1,
  kReportRunning = 2,
  kReportEnding = 3,
  kReportAborting = 4,
};

// Passes between two looks for the abort file, minus one.
inline constexpr int kAbortCheckRounds = 5;
inline constexpr int kReportPauseMs = 1000;
// What the command layer waits after clearing the running flag: one pause
// plus one pass of the thread.
inline constexpr int kReportStopWaitMs = 2000;

// State of one report thread.
struct ProgressReportState {
  uint8_t last_status = kReportNone;
  uint64_t last_remaining = UINT64_MAX;  // seconds of the last running text written
  int abort_counter = 0;
};

// The body of SETMESSAGEPATH: sets the log file path and empties the log
// file, prints "Start Logging...", sets the progress and abort paths,
// starts one more report thread and makes the progress path the output
// base path. An abort request already at the abort path is removed when it
// is older than this process (abort_request_predates_process) and kept for
// the report thread otherwise; anything else there is kept with a warning.
// false when the log file cannot be written (the paths are set all the same).
bool set_message_paths(const WString& log_path, const WString& progress_path, const WString& abort_path) noexcept;

// The output base path; "Brelith_DefaultFile.dat" in the working folder
// until SETMESSAGEPATH or a project load sets it.
WString get_output_base_path() noexcept;
void set_output_base_path(const WString& path) noexcept;

// Clears the running flag, waits kReportStopWaitMs so that every report
// thread prints its closing lines, and joins them. Nothing when none runs.
void stop_progress_report() noexcept;
bool progress_report_running() noexcept;

// The pieces of one pass, on their own for the tests.
uint8_t progress_report_status(const ProgressNode& root) noexcept;
// Applies the skip rule; true (and the state updated) when the text is to be written.
bool progress_report_should_write(ProgressReportState& state, uint8_t status, uint64_t remaining_seconds) noexcept;
WString progress_status_text(uint8_t status, double percent, uint64_t hours, uint64_t minutes,
                             uint64_t seconds) noexcept;
// One pass: the abort check, the status, the skip rule, the progress file and its "PRG" line.
void progress_report_pass(ProgressReportState& state, ProgressNode& root, MessageLog& log,
                          const WString& progress_path, const WString& abort_path) noexcept;
// The lines a report thread prints when it ends.
void progress_report_closing(const ProgressNode& root, MessageLog& log) noexcept;
