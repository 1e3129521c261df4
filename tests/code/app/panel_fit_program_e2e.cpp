// The node panels of the program a user runs (the Tormeda of this build's
// bin/) at its first-start size, under a real window manager: run by
// under_window_manager.sh. Started with a new settings file that lists one
// recent seismic project, the main window opens at 800x600; the panel pane
// scrolls sideways until the recent list's "Load" shows whole beside the
// list, and a click on it loads the project. The project's panel shows its
// "Lock Ratio" check box whole, inside the transform box.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <wx/utils.h>

#include "gui_support/gui_test.h"
#include "support/test_support.h"
#include "tests/code/app/managed_windows.h"
#include "tests/code/app/program_under_test.h"

namespace panel_fit_program_e2e {

namespace {

constexpr int kWindowWaitMs = 30000;

using managedwindows::output_of;
using managedwindows::ShownWindow;
using programtest::Picture;
using programtest::Run;
using programtest::xdotool;
using Colour = std::array<unsigned char, 3>;

// The toolkit's theme: a button's top and sides, a box's frame; a button's
// bottom and a check box's border.
constexpr Colour kEdge{205, 199, 194};
constexpr Colour kLowerEdge{191, 184, 177};

struct Box {
  int x0 = -1, y0 = -1, x1 = -1, y1 = -1;  // edges included
  bool found() const { return x0 >= 0; }
  int cx() const { return (x0 + x1) / 2; }
  int cy() const { return (y0 + y1) / 2; }
};

bool is(const Picture& p, int x, int y, const Colour& c) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return false;
  const unsigned char* at = p.at(x, y);
  return at[0] == c[0] && at[1] == c[1] && at[2] == c[2];
}

// Runs of colour c along rows, left of x_end, of length least..most.
std::vector<Run> runs_of(const Picture& p, const Colour& c, int x_end, int least, int most) {
  return programtest::runs_where(p, [&](int x, int y) { return is(p, x, y, c); }, x_end, least, most);
}

bool column_of(const Picture& p, const Colour& c, int x, int y0, int y1) {
  for (int y = y0; y <= y1; ++y)
    if (!is(p, x, y, c)) return false;
  return true;
}

// A side edge within a rounded corner's reach of a top edge's end (or at
// it, where the corner is square).
bool side_near(const Picture& p, int from, int step, int y) {
  for (int k = 0; k <= 6; ++k)
    if (is(p, from + step * k, y, kEdge)) return true;
  return false;
}

// Whole buttons (and drop-down lists, drawn as buttons) left of x_end: a top
// edge over a bottom edge, with both sides.
std::vector<Box> buttons_in(const Picture& p, int x_end) {
  const std::vector<Run> tops = runs_of(p, kEdge, x_end, 20, 700);
  const std::vector<Run> bottoms = runs_of(p, kLowerEdge, x_end, 20, 700);
  std::vector<Box> found;
  for (const Run& top : tops) {
    for (const Run& bottom : bottoms) {
      if (bottom.y < top.y + 20 || bottom.y > top.y + 45 || std::abs(bottom.x0 - top.x0) > 3 ||
          std::abs(bottom.x1 - top.x1) > 3)
        continue;
      const int middle = (top.y + bottom.y) / 2;
      if (side_near(p, top.x0, -1, middle) && side_near(p, top.x1, 1, middle) && top.x1 + 6 < x_end)
        found.push_back({top.x0, top.y, top.x1, bottom.y});
      break;
    }
  }
  return found;
}

// The drop-down part of a list: drawn as a button, but the text field's
// edge runs on left of its top.
bool is_list(const Picture& p, const Box& b) { return is(p, b.x0 - 3, b.y0, kEdge) && is(p, b.x0 - 4, b.y0, kEdge); }

// Whole unticked check boxes left of x_end: squares bordered all round.
std::vector<Box> check_boxes_in(const Picture& p, int x_end) {
  std::vector<Box> found;
  for (const Run& top : runs_of(p, kLowerEdge, x_end, 6, 14)) {
    // The corners are rounded: the sides stand about three pixels out.
    const int side = top.x1 - top.x0 + 7;
    const int left = top.x0 - 3, right = left + side - 1, bottom = top.y + side - 1;
    if (column_of(p, kLowerEdge, left, top.y + 3, bottom - 3) &&
        column_of(p, kLowerEdge, right, top.y + 3, bottom - 3) && is(p, top.x0, bottom, kLowerEdge) &&
        is(p, top.x1, bottom, kLowerEdge))
      found.push_back({left, top.y, right, bottom});
  }
  return found;
}

// The pane shows the same in a and b, but for the scroll bars that the
// toolkit fades out.
bool same_pane(const Picture& a, const Picture& b, int pane_right) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int y = 0; y < a.height - 20; ++y)
    if (!std::equal(a.at(0, y), a.at(pane_right - 15, y), b.at(0, y))) return false;
  return true;
}

// The left edge of the 3D view (an X window of its own inside the main
// window), in the main window: the panel pane lies left of it.
int view_left(unsigned long main) {
  std::istringstream tree(output_of("xwininfo -children -id " + std::to_string(main) + " 2>/dev/null"));
  int left = -1;
  long largest = 0;
  for (std::string line; std::getline(tree, line);) {
    int w = 0, h = 0, x = 0, y = 0;
    const std::size_t at = line.find("):");
    if (at == std::string::npos || std::sscanf(line.c_str() + at + 2, " ()  %dx%d+%d+%d", &w, &h, &x, &y) != 4)
      continue;
    if (static_cast<long>(w) * h > largest) {
      largest = static_cast<long>(w) * h;
      left = x;
    }
  }
  return left;
}

class FirstStartPanels : public ::testing::Test {
 protected:
  void SetUp() override { run.prepare(); }

  void point_at(int x, int y) {
    xdotool("mousemove --window " + std::to_string(main.id) + " " + std::to_string(x) + " " + std::to_string(y));
  }
  Picture still_picture() { return {programtest::still_window_picture(main.id, main.width, main.height)}; }

  programtest::ProgramUnderTest run;
  ShownWindow main;
};

}  // namespace

TEST_F(FirstStartPanels, HomeScrollsToTheRecentLoadAndTheSeismicRootShowsLockRatio) {
  const std::string project = (run.work / "quarry.data").string();
  testsupport::write_file_bytes(project,
                                testsupport::read_file_bytes(testsupport::data_path("seismic/empty_project.data")));
  run.write_settings("{\r\n\t\"RecentSEISM\": [\"" + project + "\"]\r\n}\r\n");
  run.start({});
  main = run.shown_window("Tormeda", kWindowWaitMs);
  ASSERT_NE(main.id, 0u) << run.output();
  const ShownWindow tool = run.shown_window("Action Tool", kWindowWaitMs);
  ASSERT_NE(tool.id, 0u);
  ASSERT_EQ(std::system(("wmctrl -i -c " + std::to_string(tool.id)).c_str()), 0);
  // The first-start size, the manager's frame included.
  EXPECT_LE(main.width, 800);
  EXPECT_LE(main.height, 600);
  EXPECT_GE(main.width, 780);
  const int pane_right = view_left(main.id) - 3;
  ASSERT_GT(pane_right, 100) << "no 3D view in the main window";

  // Home: sideways, on the pane's empty bottom margin, until the recent
  // list's "Load" shows whole right of the list.
  Box list, load;
  Picture last;
  for (int step = 0; step < 40; ++step) {
    const Picture now = still_picture();
    const std::vector<Box> buttons = buttons_in(now, pane_right);
    for (const Box& b : buttons)
      if (is_list(now, b)) list = b;
    for (const Box& b : buttons)
      if (list.found() && std::abs(b.y0 - list.y0) <= 4 && b.x0 > list.x1) load = b;
    if (load.found() || same_pane(now, last, pane_right)) break;
    last = now;
    point_at(3, main.height - 40);
    for (int i = 0; i < 6; ++i) xdotool("click 7");
  }
  ASSERT_TRUE(list.found()) << "no recent list in the Home panel";
  ASSERT_TRUE(load.found()) << "the recent list's \"Load\" is not shown and the panel does not scroll to it";
  point_at(load.cx(), load.cy());
  xdotool("click 1");

  // The loaded project's panel.
  wxMilliSleep(1000);
  point_at(150, 12);
  xdotool("click 1");
  wxMilliSleep(300);
  programtest::key("Home");
  programtest::type_in_tree("quarry");
  const Picture root = still_picture();
  // "Lock Ratio", the transform box's last row: its check box whole, the
  // box's frame below it (in the lower half: the scene tree above has check
  // boxes of its own).
  const std::vector<programtest::Run> frames = runs_of(root, kEdge, pane_right, 100, 2000);
  bool inside = false;
  for (const Box& b : check_boxes_in(root, pane_right))
    for (const programtest::Run& f : frames)
      inside = inside || (b.y0 > main.height / 2 && f.y > b.y1 && f.y <= b.y1 + 16 && f.x0 < b.x0 && f.x1 > b.x1);
  EXPECT_TRUE(inside) << "\"Lock Ratio\" is not shown whole inside its box";
}

}  // namespace panel_fit_program_e2e
