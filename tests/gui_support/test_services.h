#pragma once
// The program's services of a display test, built by the test as start-up
// builds the program's: a scripted dialog service without answers (a
// dialog nobody expected is cancelled and counted, never shown; a test that
// expects dialogs makes its own ScriptedDialogs of these services), a fixed
// clock, one processor, empty settings, a silent update check and a
// process launcher that only count their calls. A test adds the entries
// its code calls, or replaces these.
#include <ctime>

#include "code/app/ui/tormedaframe.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "gui_support/scripted_dialogs.h"

struct TestServices : ProgramServices {
  TestServices() {
    dialogs = &unexpected_dialogs;
    clock = [] { return std::time_t{1700000000}; };
    processor_count = [] { return 1; };
    tools.add(kUpdateCheckTool, std::function<void(wxWindow*, bool)>(
                                    [this](wxWindow*, bool silent) { update_checks += silent ? 1 : 100; }));
    tools.add(kShowNodePanel, std::function<void(wxWindow*)>(&show_in_main_window));
    // Nothing is started: a restart counts and fails unless a test says so.
    start_program = [this](const WString&) {
      ++programs_started;
      return program_starts;
    };
  }
  TestServices(const TestServices&) = delete;
  TestServices& operator=(const TestServices&) = delete;

  int update_checks = 0;
  int programs_started = 0;
  bool program_starts = false;
  ScriptedDialogs unexpected_dialogs;
};
