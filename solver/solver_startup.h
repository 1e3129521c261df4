#pragma once
// Start-up and tear-down of the solver process, and its banner.

// Builds the process-wide objects in their order: the message table, the
// workspace, the message channel, the root progress node. Their static
// lifetimes then end in the reverse order.
void solver_start_up() noexcept;

// The four banner lines: name, version and word size; the maker; the maker's
// web address (a build setting, empty by default); an empty line.
void print_banner() noexcept;

// At the end of the top-level command: when a progress report runs, its
// running flag is cleared and the program waits for its closing lines.
void finish_progress_report() noexcept;

// After solver_main: the closing pause of the message paths (when they were
// set) and every queued message line written out.
void solver_tear_down() noexcept;
