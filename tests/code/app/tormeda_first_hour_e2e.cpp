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

std::string quoted(const std::string& s) { return "'" + s + "'"; }

void xdotool(const std::string& arguments) {
  const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// The find-as-you-type of the scene tree forgets its prefix after half a
// second.
void type_in_tree(const std::string& word) {
  xdotool("type --delay 40 " + word);
  wxMilliSleep(900);
}

void key(const std::string& name) {
  xdotool("key " + name);
  wxMilliSleep(250);
}

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const { return &rgb[3 * (static_cast<std::size_t>(y) * width + x)]; }
};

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
    const fs::path bin = fs::path(testsupport::bin_path("Tormeda")).parent_path();
    std::string work_template = (bin.parent_path() / "first_hour_XXXXXX").string();
    ASSERT_NE(mkdtemp(work_template.data()), nullptr);
    work = work_template;
    // Hard links where the file system allows them: a copy of the whole
    // bin/ costs nothing then.
    const std::string copy = "cp -al " + quoted(bin.string()) + " " + quoted((work / "bin").string()) +
                             " 2>/dev/null || cp -a " + quoted(bin.string()) + " " + quoted((work / "bin").string());
    ASSERT_EQ(std::system(copy.c_str()), 0);
  }

  void TearDown() override {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
  }

  std::string result_project() {
    std::string survey = testsupport::read_file_bytes(testsupport::data_path("../../examples/survey/inversion.data"));
    const std::size_t electrodes = survey.find("#elec_start");
    EXPECT_NE(electrodes, std::string::npos);
    survey.insert(electrodes, kGround);
    testsupport::write_file_bytes((work / "survey.data").string(), survey);
    testsupport::write_file_bytes((work / "script.txt").string(),
                                  "LOADCONFIGURATION \"survey.data\"\nGENERATEMESH\nSAVECONFIGURATION \"result.data\"\n");
    const std::string command = "cd " + quoted(work.string()) + " && bin/Brelith64 RUNSCRIPT script.txt > solver.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << testsupport::read_file_bytes((work / "solver.txt").string());
    return (work / "result.data").string();
  }

  void start_program(const std::string& project) {
    const std::string program = (work / "bin" / "Tormeda").string();
    const std::string output = (work / "tormeda.txt").string();
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
      }
      if (chdir(work.c_str()) != 0) _exit(126);
      execl(program.c_str(), program.c_str(), "SORVANE", project.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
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

  Picture picture() {
    Picture p;
    p.width = main_window.width;
    p.height = main_window.height;
    p.rgb = shown_picture(main_window.id, p.width, p.height);
    return p;
  }
  // The main window once it has stopped changing.
  Picture still_picture() {
    // The program redraws from timers: give it time to begin.
    wxMilliSleep(700);
    Picture last = picture();
    for (int i = 0; i < 40; ++i) {
      wxMilliSleep(300);
      Picture now = picture();
      if (now.rgb == last.rgb) return now;
      last = std::move(now);
    }
    return last;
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
