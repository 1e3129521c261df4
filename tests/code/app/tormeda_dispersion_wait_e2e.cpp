// The surface-wave inversion's wait for its dispersion image with the
// program a user runs (the Tormeda of this build's bin/) under a real window
// manager: run by under_window_manager.sh. A project of one shot is loaded
// through the Action Tool's seismic "Load" and the file chooser, and "Full
// Waveform Inversion" is pressed on "Inverse Model Configuration". While the
// run waits, the image window's title says what for, it stays above the
// main window when that is clicked, the progress dialog keeps counting its
// time, and the main window repaints what a moved window uncovered. Once
// the image window is closed the run ends with "Process terminated".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/utils.h>

#include "code/seismic/engine/project_file_writer.h"
#include "code/seismic/engine/seg2_file.h"
#include "core/progress_node.h"
#include "gui_support/gui_test.h"
#include "support/test_support.h"
#include "tests/code/app/managed_windows.h"
#include "tests/code/app/program_under_test.h"
#include "tests/code/seismic/dispersive_shot.h"

namespace tormeda_dispersion_wait_e2e {

namespace {

constexpr const char* kImageTitle = "Dispersion image - close this window to continue the inversion";
// Bounds of the program's waits: long enough for a loaded machine.
constexpr int kWindowWaitMs = 30000;
constexpr int kStepWaitMs = 5000;
constexpr int kRunStartWaitMs = 10000;

using managedwindows::output_of;
using managedwindows::program_windows;
using managedwindows::ShownWindow;
using programtest::key;
using programtest::Picture;
using programtest::xdotool;

// The client windows (as xdotool finds them) from the bottom of the
// manager's stack to its top.
std::vector<unsigned long> stacking_order() {
  std::vector<unsigned long> out;
  const std::string line = output_of("xprop -root -notype _NET_CLIENT_LIST_STACKING 2>/dev/null");
  for (std::size_t at = line.find("0x"); at != std::string::npos; at = line.find("0x", at + 2))
    out.push_back(std::strtoul(line.c_str() + at, nullptr, 16));
  return out;
}

// Whether client window upper is stacked above client window lower.
bool above(unsigned long upper, unsigned long lower) {
  const std::vector<unsigned long> order = stacking_order();
  const auto u = std::find(order.begin(), order.end(), upper), l = std::find(order.begin(), order.end(), lower);
  return u != order.end() && l != order.end() && u > l;
}

long differing_pixels(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
  long n = 0;
  for (int y = std::max(0, y0); y < std::min({a.height, b.height, y1}); ++y)
    for (int x = std::max(0, x0); x < std::min({a.width, b.width, x1}); ++x)
      if (!std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y))) ++n;
  return n;
}

class DispersionWait : public ::testing::Test {
 protected:
  void SetUp() override { run.prepare(); }

  ShownWindow wait_for_window(const std::string& title, int ms = kWindowWaitMs) { return run.shown_window(title, ms); }
  bool window_gone(unsigned long id, int ms) {
    return pump_events_until([&] {
      for (const ShownWindow& w : program_windows(run.pid))
        if (w.id == id) return false;
      return true;
    }, ms);
  }
  // The program's shown windows, for a failure's message.
  std::string titles() {
    std::string out;
    for (const ShownWindow& w : program_windows(run.pid)) out += "'" + w.title + "' ";
    return out;
  }
  // The one-shot project in the work folder: its path.
  std::string write_project() {
    SeismicProject p;
    seismictest::dispersive_shot(p);
    DoubleArray offsets;
    for (uint64_t r = 0; r < p.receivers.x.count; ++r) offsets.push_back(p.receivers.x.data[r]);
    const std::string shot = (run.work / "shot.sg2").string();
    EXPECT_TRUE(write_seg2(wstring_from_narrow(shot.c_str()), p.seismograms.traces.data[0], offsets,
                           p.seismograms.sampling.data[0]));
    const std::string path = (run.work / "waves.data").string();
    ProgressNode progress;
    EXPECT_TRUE(save_seismic_project(progress, wstring_from_narrow(path.c_str()), ProjectDate{2024, 3, 5},
                                     p.settings, p.sources, p.receivers, p.seismograms, p.arrival_times,
                                     p.surfaces, p.grid));
    return path;
  }

  programtest::ProgramUnderTest run;
  ShownWindow main;
};

}  // namespace

TEST_F(DispersionWait, TheProgramStaysServedWhileTheRunWaitsForTheImage) {
  const std::string project = write_project();
  ASSERT_FALSE(HasFailure());
  run.write_settings("{\r\n\t\"WinPosition\": [0, 0, 1500, 1000],\r\n\t\"AutoUpdate\": false\r\n}\r\n");
  run.start({});
  main = wait_for_window("Tormeda");
  ASSERT_NE(main.id, 0u) << run.output();
  const ShownWindow tool = wait_for_window("Action Tool");
  ASSERT_NE(tool.id, 0u);

  // The project through the Action Tool's seismic "Load" (its tenth button)
  // and the file chooser's location entry.
  xdotool("windowactivate --sync " + std::to_string(tool.id));
  wxMilliSleep(500);
  for (int i = 0; i < 9; ++i) key("Tab");
  key("space");
  const ShownWindow chooser = wait_for_window("Choose the DATA file name");
  ASSERT_NE(chooser.id, 0u);
  xdotool("key ctrl+l");
  wxMilliSleep(300);
  xdotool("type --delay 20 '" + project + "'");
  key("Return");
  ASSERT_TRUE(window_gone(chooser.id, kWindowWaitMs));
  // Loaded once the program's busy note has gone and the main window is
  // still.
  ASSERT_TRUE(pump_events_until([&] { return program_windows(run.pid).size() <= 2; }, kWindowWaitMs))
      << titles();
  (void)programtest::still_window_picture(main.id, main.width, main.height);
  // "Inverse Model Configuration" selected in the tree (the 19th row of
  // the expanded tree: the keys queue, unlike a typed search); its panel's
  // last widget, "Full Waveform Inversion", pressed. A loaded machine may
  // lose the keys to a focus change: the user tries again.
  std::string downs;
  for (int i = 0; i < 18; ++i) downs += "Down ";
  bool started = false;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    // A lost key may have pressed another button: its dialog is closed
    // before the user tries again.
    for (const ShownWindow& w : program_windows(run.pid)) {
      if (w.id == main.id || w.id == tool.id) continue;
      xdotool("windowactivate --sync " + std::to_string(w.id));
      key("Escape");
      (void)window_gone(w.id, kWindowWaitMs);
    }
    xdotool("mousemove --window " + std::to_string(main.id) + " 300 12 click 1");
    wxMilliSleep(300);
    key("Home");
    xdotool("key --delay 60 " + downs);
    (void)programtest::still_window_picture(main.id, main.width, main.height);
    for (int i = 0; i < 12; ++i) key("Tab");
    key("space");
    started = wait_for_window("Wait...", kRunStartWaitMs).id != 0;
  }
  ASSERT_TRUE(started) << "no run started; shown: " << titles();

  const ShownWindow image = wait_for_window(kImageTitle);
  ASSERT_NE(image.id, 0u) << "no image window titled with what the run waits for; shown: " << titles();
  const ShownWindow dialog = wait_for_window("Wait...");
  ASSERT_NE(dialog.id, 0u);

  // The progress dialog keeps counting while the run waits.
  const Picture first = programtest::window_picture(dialog.id, dialog.width, dialog.height);
  wxMilliSleep(1500);
  const Picture later = programtest::window_picture(dialog.id, dialog.width, dialog.height);
  EXPECT_GT(differing_pixels(first, later, 0, 0, dialog.width, dialog.height), 0)
      << "the progress dialog stood still";

  // A click on the main window leaves the image window above it.
  xdotool("mousemove --window " + std::to_string(main.id) + " 300 12 click 1");
  wxMilliSleep(500);
  EXPECT_TRUE(above(image.id, main.id)) << "the image window went below the main window";

  // The image window moved over the main window's tree and back: the main
  // window repaints what it uncovers.
  const Picture before = programtest::still_window_picture(main.id, main.width, main.height);
  xdotool("windowmove " + std::to_string(image.id) + " 60 80");
  wxMilliSleep(700);
  xdotool("windowmove " + std::to_string(image.id) + " " + std::to_string(image.x) + " " + std::to_string(image.y));
  const Picture after = programtest::still_window_picture(main.id, main.width, main.height);
  EXPECT_LT(differing_pixels(before, after, 0, 0, 560, 560), 50) << "the main window did not repaint";

  // Closed, the image lets the run go on to its end.
  ASSERT_EQ(std::system(("wmctrl -i -c " + std::to_string(image.id)).c_str()), 0);
  const ShownWindow box = wait_for_window("Message");
  ASSERT_NE(box.id, 0u) << "the run did not end after the image window closed";
  EXPECT_TRUE(window_gone(dialog.id, kStepWaitMs));
  xdotool("windowactivate --sync " + std::to_string(box.id));
  key("Return");
  EXPECT_TRUE(window_gone(box.id, kStepWaitMs));
}

}  // namespace tormeda_dispersion_wait_e2e
