#pragma once
// Helpers of the display tests. The test programs link gui_test_main.cpp,
// which starts the toolkit once before the first test and ends it after the
// last; every test runs on the main thread with an event loop active.
#include <cstdint>
#include <functional>

// Runs the event loop for about ms milliseconds: native events, timers,
// queued events and deferred destruction.
void pump_events(int ms);
// Runs the event loop until done() holds or max_ms have passed; done()'s
// last answer. For waits whose length depends on the machine's load.
bool pump_events_until(const std::function<bool()>& done, int max_ms = 5000);
