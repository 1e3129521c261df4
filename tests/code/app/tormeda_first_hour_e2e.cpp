// The README's first hour with the program a user runs: the Tormeda of this
// build's bin/ (a hard-linked copy, so that its settings stay out of bin/),
// started as "Tormeda SORVANE <result>" on a result project the solver
// wrote, driven through the X server with keys and the mouse as the README
// says. The resistivity model ticked with its colour scale draws in colours
// of the colour map, the chooser offers the shipped maps, and "IP Model"
// exists under "Mesh and Model". Alone on the X server: it types into the
// focused window.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <wx/utils.h>

#include "gui_support/gui_test.h"
#include "gui_support/shown_picture.h"
#include "gui_support/x_windows.h"
#include "support/test_support.h"
#include "tests/code/app/program_under_test.h"

namespace tormeda_first_hour_e2e {

namespace {

namespace fs = std::filesystem;

// The example survey with the demo's kind of ground: blocks of 10, 30 and
// 1000 ohm-m in 100 ohm-m, one of them chargeable, as the solver meshes it
// (no inversion: its result would take far longer and look the same here).
constexpr const char* kGround =
    "#background_ip= 5\n"
    "#res_anomaly= 3 7 -2 2 -3 -1 10\n"
    "#res_anomaly= 9 14 -2 2 -3 -1 30\n"
    "#res_anomaly= 16 20 -2 2 -4 -1 1000\n"
    "#ip_anomaly= 9 14 -2 2 -3 -1 30\n";

using programtest::key;
using programtest::Picture;
using programtest::type_in_tree;
using programtest::xdotool;

bool coloured(const unsigned char* p) { return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60; }
bool black(const unsigned char* p) { return std::max({p[0], p[1], p[2]}) < 40; }
bool grey(const unsigned char* p) { return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) < 30; }

// Hue in twelve 30-degree bins.
int hue_bin(const unsigned char* p) {
  const int r = p[0], g = p[1], b = p[2];
  const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
  const double d = hi - lo;
  double h = 0;
  if (hi == r) h = 60 * ((g - b) / d);
  else if (hi == g) h = 60 * ((b - r) / d + 2);
  else h = 60 * ((r - g) / d + 4);
  if (h < 0) h += 360;
  return static_cast<int>(h / 30) % 12;
}

class FirstHour : public ::testing::Test {
 protected:
  void SetUp() override {
    run.prepare();
    work = run.work;
  }

  std::string result_project() { return run.result_project(kGround); }

  void start_program(const std::string& project) {
    run.start({"SORVANE", project});
    pid = run.pid;
  }

  // The shown window of the program with that title.
  XTopWindow window_titled(const std::string& title) {
    for (const XTopWindow& w : shown_x_windows()) {
      if (w.pid == pid && w.title == title) return w;
    }
    return {};
  }
  XTopWindow window_with_id(unsigned long id) {
    for (const XTopWindow& w : shown_x_windows()) {
      if (w.id == id) return w;
    }
    return {};
  }
  XTopWindow wait_for_window(const std::string& title) {
    XTopWindow found;
    pump_events_until([&] {
      found = window_titled(title);
      return found.id != 0;
    }, 30000);
    return found;
  }

  Picture picture() { return programtest::window_picture(main_window.id, main_window.width, main_window.height); }
  Picture still_picture() {
    return programtest::still_window_picture(main_window.id, main_window.width, main_window.height);
  }

  // The 3D view: right of the tree and panels, below the view's buttons.
  bool in_view(int x, int y) const { return x >= main_window.width * 45 / 100 && y >= main_window.height / 20; }

  // The chooser shows its map's picture: a run from cyan through green to
  // red in the panels' lower half. Its middle, or (-1, -1).
  std::array<int, 2> colour_map_chooser(const Picture& p) const {
    for (int y = p.height / 2; y < p.height; ++y) {
      for (int x = 0; x < p.width * 45 / 100; ++x) {
        const unsigned char* red = p.at(x, y);
        if (!(red[0] > 200 && red[1] < 60 && red[2] < 60)) continue;
        for (int back = 10; back < 100 && back <= x; ++back) {
          const unsigned char* green = p.at(x - back, y);
          if (green[1] > 200 && green[0] < 80 && green[2] < 120) return {x - back / 2, y};
        }
      }
    }
    return {-1, -1};
  }

  programtest::ProgramUnderTest run;
  fs::path work;
  pid_t pid = -1;
  XTopWindow main_window;
};

}  // namespace

TEST_F(FirstHour, TheResultDrawsInTheMapsColoursWithItsIpModelAndTheShippedMaps) {
  const std::string project = result_project();
  ASSERT_FALSE(HasFailure());
  // Where the chooser should offer the shipped "grey": after "default",
  // among the folder's maps by name.
  std::vector<std::string> shipped;
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(work / "bin" / "Colormap", missing)) {
    if (entry.path().extension() == ".lut") shipped.push_back(entry.path().stem().string());
  }
  std::sort(shipped.begin(), shipped.end());
  const auto grey_map = std::find(shipped.begin(), shipped.end(), "grey");
  EXPECT_TRUE(grey_map != shipped.end()) << "bin/ has no Colormap/grey.lut";
  const long grey_item = 1 + (grey_map - shipped.begin());

  // 1. Started as the demo prints it; the Action Tool closed.
  start_program(project);
  main_window = wait_for_window("Tormeda");
  ASSERT_NE(main_window.id, 0u) << testsupport::read_file_bytes((work / "tormeda.txt").string());
  const XTopWindow tool = wait_for_window("Action Tool");
  ASSERT_NE(tool.id, 0u);
  ask_x_window_to_close(tool.id);
  // Large enough for the colour scale's whole panel.
  xdotool("windowmove " + std::to_string(main_window.id) + " 0 0");
  xdotool("windowsize " + std::to_string(main_window.id) + " 1600 1000");
  const unsigned long main_id = main_window.id;
  pump_events_until([&] {
    main_window = window_with_id(main_id);
    return main_window.width == 1600 && main_window.height == 1000 && window_titled("Action Tool").id == 0;
  }, 10000);
  ASSERT_EQ(main_window.width, 1600);
  keep_shown_picture(main_window.id);
  const Picture before = still_picture();

  // 2. and 3. In the scene tree: "Resistivity Model" ticked, "Mesh"
  // unticked, the model's "Colour Scale" ticked.
  xdotool("mousemove --window " + std::to_string(main_window.id) + " 300 12 click 1");
  wxMilliSleep(300);
  key("Home");
  type_in_tree("resistivity");
  key("space");
  key("Up");
  key("space");
  key("Down");
  type_in_tree("colour");
  key("space");
  const Picture model = still_picture();
  ASSERT_EQ(model.rgb.size(), before.rgb.size());

  // What ticking drew in the view: coloured, in several hues, not black.
  long region = 0, drawn = 0, drawn_black = 0;
  std::array<long, 12> hues{};
  std::vector<std::array<int, 2>> model_pixels;
  for (int y = 0; y < model.height; ++y) {
    for (int x = 0; x < model.width; ++x) {
      if (!in_view(x, y)) continue;
      ++region;
      const unsigned char* now = model.at(x, y);
      if (std::equal(now, now + 3, before.at(x, y))) continue;
      if (black(now)) ++drawn_black;
      if (!coloured(now)) continue;
      ++drawn;
      ++hues[hue_bin(now)];
      model_pixels.push_back({x, y});
    }
  }
  ASSERT_GT(region, 0);
  EXPECT_GT(drawn, region / 50) << "the model draws too few coloured pixels: " << drawn << " of " << region;
  EXPECT_LT(drawn_black, drawn / 2) << "the model is drawn black: " << drawn_black << " black, " << drawn << " coloured";
  const long distinct = std::count_if(hues.begin(), hues.end(), [&](long n) { return n > region / 2000; });
  EXPECT_GE(distinct, 3) << "the model's colours hold fewer than three hues";

  // 3. The chooser offers the shipped maps after "default": the wheel over
  // it steps to "grey", and the model turns grey.
  if (grey_map == shipped.end()) return;
  const std::array<int, 2> chooser = colour_map_chooser(model);
  ASSERT_GE(chooser[0], 0) << "no colour-map chooser showing the map in the colour scale's panel";
  xdotool("mousemove --window " + std::to_string(main_window.id) + " " + std::to_string(chooser[0]) + " " +
          std::to_string(chooser[1]));
  wxMilliSleep(300);
  for (long i = 0; i < grey_item; ++i) {
    xdotool("click 5");
    wxMilliSleep(300);
  }
  const Picture greyed = still_picture();
  long still_coloured = 0;
  for (const auto& [x, y] : model_pixels) {
    if (!grey(greyed.at(x, y))) ++still_coloured;
  }
  EXPECT_LT(still_coloured, static_cast<long>(model_pixels.size()) / 10) << "the grey map was not offered or not applied: " << still_coloured << " of " << model_pixels.size() << " still coloured";

  // 2. "IP Model" under "Mesh and Model": the resistivity model unticked,
  // the IP model found by its name and ticked draws over the same cells in
  // the colours of its own (default) map.
  xdotool("mousemove --window " + std::to_string(main_window.id) + " 300 12 click 1");
  wxMilliSleep(300);
  key("Home");
  type_in_tree("resistivity");
  key("space");
  type_in_tree("ip");
  key("space");
  const Picture ip = still_picture();
  long ip_coloured = 0;
  for (const auto& [x, y] : model_pixels) {
    if (coloured(ip.at(x, y))) ++ip_coloured;
  }
  EXPECT_GT(ip_coloured, static_cast<long>(model_pixels.size()) / 2) << "no \"IP Model\" to tick: " << ip_coloured << " of " << model_pixels.size() << " coloured";
}

}  // namespace tormeda_first_hour_e2e
