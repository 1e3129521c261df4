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

class wxButton;
// Presses button as a user does: its click event through its handlers.
void click(wxButton* button);

class BoxGUI;
// Runs the event loop until the one-shot update timers of node and of every
// node below it stand still, so each requested update has run however late a
// loaded machine fired it, then a few milliseconds more for what the updates
// queued. false when a timer still ran after max_ms.
bool wait_for_update(BoxGUI* node, int max_ms = 5000);
