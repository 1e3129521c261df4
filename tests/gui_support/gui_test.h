#pragma once
// Helpers of the display tests. The test programs link gui_test_main.cpp,
// which starts the toolkit once before the first test and ends it after the
// last; every test runs on the main thread with an event loop active.
#include <cstdint>

// Runs the event loop for about ms milliseconds: native events, timers,
// queued events and deferred destruction.
void pump_events(int ms);
