#include "solver/solver_startup.h"

#include <chrono>
#include <thread>

#include "core/message_log.h"
#include "core/message_table.h"
#include "core/progress_node.h"
#include "core/progress_report.h"
#include "core/utf8_text.h"
#include "solver/command_set.h"
#include "solver/shell_text.h"
#include "solver/solver_texts.h"
#include "solver/solver_workspace.h"

#ifndef BRELITH_WEB_ADDRESS
#define BRELITH_WEB_ADDRESS ""
#endif

void solver_start_up() noexcept {
  message_table();
  solver_workspace();
  message_log();
  progress_root();
}

void print_banner() noexcept {
  WString first = wstring_from_utf16(u"Brelith version ");
  first = concat_wstring(std::move(first), wstring_from_utf16(kVersionText));
  first = concat_wstring(std::move(first), wstring_from_utf16(sizeof(void*) == 4 ? u" (32bit)" : u" (64bit)"));
  print_message(first);
  print_message(u"Halvenor");
  print_message(wstring_from_utf8(BRELITH_WEB_ADDRESS));
  print_message(u"");
}

void finish_progress_report() noexcept { stop_progress_report(); }

void solver_tear_down() noexcept {
  if (message_paths_were_set()) {
    // The report thread is already stopped; this pause belongs to releasing
    // the message paths and is kept so that a run's end stays as long as ever.
    stop_progress_report();
    std::this_thread::sleep_for(std::chrono::milliseconds(kReportStopWaitMs));
  }
  shutdown_message_log(message_log());
}
