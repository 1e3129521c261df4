// The number fields' hover pop-up and the tool windows with the program a
// user runs (the Tormeda of this build's bin/) under a real window manager,
// which focuses a frame as it maps it: run by under_window_manager.sh. On a
// result project the colour scale of the resistivity model is selected,
// "Auto" unticked, and a number typed into a "Data Range" field with the
// pointer resting on it: the pop-up shows, the keyboard stays with the
// field, the typed value applies (the field reads what was typed before and
// after the pop-up showed, the model's colours change), and the pop-up goes
// once the pointer has left. Tool windows stay above the window that opened
// them; a pop-up opens at its field in a tool window too, covering no other
// field; the wheel over a scrolling panel changes no value.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/utils.h>

#include "gui_support/gui_test.h"
#include "gui_support/shown_picture.h"
#include "gui_support/x_windows.h"
#include "support/test_support.h"
#include "tests/code/app/managed_windows.h"
#include "tests/code/app/program_under_test.h"

namespace tormeda_number_popup_e2e {

namespace {

// The example survey with a conductive and a resistive block: a model of
// several values for the colour scale to spread.
constexpr const char* kGround =
    "#res_anomaly= 3 7 -2 2 -3 -1 10\n"
    "#res_anomaly= 16 20 -2 2 -4 -1 1000\n";

// Bounds of the program's waits: long enough for a loaded machine.
constexpr int kWindowWaitMs = 30000;
constexpr int kPopupWaitMs = 5000;
constexpr int kFocusWaitMs = 3000;
// The pop-up closes about 400 ms after the pointer left.
constexpr int kCloseWaitMs = 3000;

using managedwindows::output_of;
using managedwindows::program_windows;
using managedwindows::ShownWindow;
using programtest::key;
using programtest::type_in_tree;
using programtest::xdotool;

unsigned long focused_window() { return std::strtoul(output_of("xdotool getwindowfocus 2>/dev/null").c_str(), nullptr, 10); }

struct Picture : programtest::Picture {
  bool is(int x, int y, int r, int g, int b) const {
    const unsigned char* p = at(x, y);
    return p[0] == r && p[1] == g && p[2] == b;
  }
};

struct Box {
  int x0 = -1, y0 = -1, x1 = -1, y1 = -1;  // edges included
  bool found() const { return x0 >= 0; }
  int cx() const { return (x0 + x1) / 2; }
  int cy() const { return (y0 + y1) / 2; }
};

// Where the colour scale's panel shows its histogram (a picture on a grey
// of 200) and, on the row below it, the two range entries (white) and the
// "Auto" check box (its tick drawn in blue).
struct ScalePanel {
  Box histogram, min_entry, max_entry, auto_box;
};

ScalePanel find_scale_panel(const Picture& p, bool auto_ticked = true) {
  ScalePanel found;
  const int panel_right = p.width * 45 / 100;
  // The histogram: the longest run of its grey.
  int best = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < panel_right;) {
      if (!p.is(x, y, 200, 200, 200)) {
        ++x;
        continue;
      }
      int end = x;
      while (end + 1 < panel_right && p.is(end + 1, y, 200, 200, 200)) ++end;
      if (end - x + 1 > best) {
        best = end - x + 1;
        found.histogram = {x, y, end, y};
      }
      x = end + 1;
    }
  }
  if (best < 100) return {};
  Box& h = found.histogram;
  // Its lower edge: where the grey and the bars end in its middle column.
  const unsigned char* background = p.at(panel_right - 5, h.y0);
  auto is_background = [&](int x, int y) { return std::equal(background, background + 3, p.at(x, y)); };
  h.y1 = h.y0;
  while (h.y1 + 1 < p.height && !is_background(h.x0 + 2, h.y1 + 1)) ++h.y1;
  // The row below: white runs of an entry's width, left to right.
  for (int y = h.y1 + 1; y < std::min(p.height, h.y1 + 80) && !found.max_entry.found(); ++y) {
    std::vector<Box> runs;
    for (int x = 0; x < panel_right;) {
      if (!p.is(x, y, 255, 255, 255)) {
        ++x;
        continue;
      }
      int end = x;
      while (end + 1 < panel_right && p.is(end + 1, y, 255, 255, 255)) ++end;
      if (end - x + 1 >= 30) runs.push_back({x, y, end, y});
      x = end + 1;
    }
    if (runs.size() < 2) continue;
    found.min_entry = runs[0];
    found.max_entry = runs[1];
  }
  for (Box* e : {&found.min_entry, &found.max_entry}) {
    if (!e->found()) return {};
    while (e->y1 + 1 < p.height && p.is(e->cx(), e->y1 + 1, 255, 255, 255)) ++e->y1;
  }
  if (!auto_ticked) return found;
  // The ticked box right of the second entry: blue pixels.
  const Box& m = found.max_entry;
  Box& a = found.auto_box;
  for (int y = m.y0 - 5; y <= m.y1 + 5; ++y) {
    for (int x = m.x1 + 1; x < std::min(panel_right, m.x1 + 120); ++x) {
      const unsigned char* c = p.at(x, y);
      if (!(c[2] > c[0] + 60 && c[2] > 150)) continue;
      if (!a.found()) a = {x, y, x, y};
      a.x0 = std::min(a.x0, x);
      a.x1 = std::max(a.x1, x);
      a.y1 = std::max(a.y1, y);
    }
  }
  if (!a.found()) return {};
  return found;
}

// The fields of a picture (entries and lists): rectangles 30 to 700
// pixels wide and 12 to 40 high drawn in the toolkit's field border, a top
// edge over a bottom edge, in the picture's coordinates.
std::vector<Box> fields_in(const Picture& p) {
  const auto border = [&](int x, int y) { return p.is(x, y, 205, 199, 194); };
  const std::vector<programtest::Run> runs = programtest::runs_where(p, border, p.width, 30, 700);
  std::vector<Box> found;
  for (const programtest::Run& top : runs) {
    for (const programtest::Run& bottom : runs) {
      if (bottom.y < top.y + 12 || bottom.y > top.y + 40 || std::abs(bottom.x0 - top.x0) > 2 ||
          std::abs(bottom.x1 - top.x1) > 2)
        continue;
      found.push_back({top.x0, top.y, top.x1, bottom.y});
      break;
    }
  }
  return found;
}

// a and b (screen rectangles, edges included) share a pixel.
bool overlap(const Box& a, const Box& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

Box on_screen(const Box& b, int x, int y) { return {b.x0 + x, b.y0 + y, b.x1 + x, b.y1 + y}; }

// A window's rectangle as the server has it.
Box box_of(unsigned long window) {
  const XPlace p = x_window_place(window);
  return {p.x, p.y, p.x + p.width - 1, p.y + p.height - 1};
}

class NumberPopup : public ::testing::Test {
 protected:
  void SetUp() override { run.prepare(); }

  ShownWindow wait_for_window(const std::string& title) { return run.shown_window(title, kWindowWaitMs); }
  // The program on a result project, its main window resized to width x
  // height (the Action Tool closed, as it opens over the main window's
  // bottom).
  void start_on_result_project(int width, int height) {
    const std::string project = run.result_project(kGround);
    ASSERT_FALSE(HasFailure());
    run.write_settings("{\r\n\t\"WinPosition\": [100, 40, 1600, 1000],\r\n\t\"AutoUpdate\": false\r\n}\r\n");
    run.start({"SORVANE", project});
    main = wait_for_window("Tormeda");
    ASSERT_NE(main.id, 0u) << run.output();
    const ShownWindow tool = wait_for_window("Action Tool");
    ASSERT_NE(tool.id, 0u);
    action_tool_parent = x_transient_for(tool.id);
    close_window(tool);
    // Asked again now and then: a loaded start may map the window anew.
    const std::string resize =
        "windowsize " + std::to_string(main.id) + " " + std::to_string(width) + " " + std::to_string(height);
    wxLongLong asked = 0;
    pump_events_until([&] {
      if (wxGetLocalTimeMillis() - asked > 2000) {
        xdotool(resize);
        asked = wxGetLocalTimeMillis();
      }
      renew(main);
      return main.width == width && main.height == height;
    }, kWindowWaitMs);
    ASSERT_EQ(main.width, width);
  }
  // The window as it is shown now; false (and the window as it was) while
  // it is not shown.
  bool renew(ShownWindow& window) {
    for (const ShownWindow& w : program_windows(run.pid)) {
      if (w.id != window.id) continue;
      window = w;
      return true;
    }
    return false;
  }
  void close_window(ShownWindow window) {
    ASSERT_EQ(std::system(("wmctrl -i -c " + std::to_string(window.id)).c_str()), 0);
    pump_events_until([&] { return !renew(window); }, kWindowWaitMs);
  }
  // The tree item found by typing word, selected.
  void select_in_tree(const std::string& word) {
    point_at(300, 12);
    xdotool("click 1");
    wxMilliSleep(300);
    key("Home");
    type_in_tree(word);
  }
  // The resistivity model ticked and its colour scale selected.
  ScalePanel select_colour_scale() {
    select_in_tree("resistivity");
    key("space");
    type_in_tree("colour");
    return find_scale_panel(still_picture());
  }
  // The window once the manager has placed it and it stands still.
  ShownWindow settled(ShownWindow window) {
    ShownWindow last;
    int still = 0;
    pump_events_until([&] {
      still = renew(window) && window.x == last.x && window.y == last.y && window.width == last.width &&
                      window.height == last.height
                  ? still + 1
                  : 0;
      last = window;
      return still >= 8;
    }, kWindowWaitMs);
    return window;
  }
  // window lies above below in the manager's stacking order.
  static bool stacked_above(unsigned long window, unsigned long below) {
    const std::vector<unsigned long> order = x_stacking_order();
    const auto upper = std::find(order.begin(), order.end(), window);
    const auto lower = std::find(order.begin(), order.end(), below);
    return upper != order.end() && lower != order.end() && upper > lower;
  }

  // The pop-up: a shown window of the program without a title, larger
  // than a hover help's icon.
  ShownWindow popup() {
    for (const ShownWindow& w : program_windows(run.pid))
      if (w.title.empty() && w.id != main.id && w.width > 40) return w;
    return {};
  }
  // "Run Inversion" from the project's menu, whose last entries are "Run
  // Inversion", "Run Forward Model" and "Run Sensitivity"; placed and still.
  ShownWindow open_run_inversion() {
    select_in_tree("result");
    key("Menu");
    for (const char* k : {"Up", "Up", "Up", "Return"}) key(k);
    const ShownWindow window = wait_for_window("Run Inversion");
    return window.id != 0 ? settled(window) : window;
  }
  Picture still_picture() { return {programtest::still_window_picture(main.id, main.width, main.height)}; }
  // The focused field's text, copied through the clipboard.
  std::string field_text() {
    if (wxTheClipboard->Open()) {
      wxTheClipboard->Clear();
      wxTheClipboard->Close();
    }
    xdotool("key ctrl+a key ctrl+c");
    std::string text;
    pump_events_until([&] {
      if (!wxTheClipboard->Open()) return false;
      wxTextDataObject data;
      if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data))
        text = data.GetText().ToStdString();
      wxTheClipboard->Close();
      return !text.empty();
    }, kFocusWaitMs);
    return text;
  }
  void point_at(int x, int y) {
    xdotool("mousemove --window " + std::to_string(main.id) + " " + std::to_string(x) + " " + std::to_string(y));
  }
  // Pixels of the 3D view (right of the panels, from left_percent of the
  // width) that differ.
  long view_changes(const Picture& a, const Picture& b, int left_percent = 55) const {
    long n = 0;
    for (int y = a.height / 20; y < a.height; ++y)
      for (int x = a.width * left_percent / 100; x < a.width; ++x)
        if (!std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y))) ++n;
    return n;
  }

  programtest::ProgramUnderTest run;
  ShownWindow main;
  unsigned long action_tool_parent = 0;  // the window the Action Tool was transient for
};

}  // namespace

TEST_F(NumberPopup, ATypedRangeAppliesAndThePopupGoesAfterThePointer) {
  start_on_result_project(1600, 1000);
  ASSERT_FALSE(HasFatalFailure());

  const ScalePanel panel = select_colour_scale();
  ASSERT_TRUE(panel.max_entry.found()) << "no histogram with the range entries and a ticked \"Auto\" below it";

  // "Auto" unticked; the pointer rests on the clicked upper range entry.
  point_at(panel.auto_box.cx(), panel.auto_box.cy());
  xdotool("click 1");
  wxMilliSleep(500);
  point_at(panel.max_entry.cx(), panel.max_entry.cy());
  // The first digit before the pop-up shows, the others after.
  xdotool("click 1 key ctrl+a type 1");
  ShownWindow shown_popup;
  ASSERT_TRUE(pump_events_until([&] {
    shown_popup = popup();
    return shown_popup.id != 0;
  }, kPopupWaitMs)) << "no pop-up while the pointer rests on the entry";
  // The window manager focused the pop-up as it mapped it: the keyboard
  // comes back to the field.
  EXPECT_TRUE(pump_events_until([&] { return focused_window() == main.id; }, kFocusWaitMs))
      << "the keyboard stays with window " << focused_window() << " (the pop-up is " << shown_popup.id << ")";

  const Picture before = still_picture();
  xdotool("type --delay 40 50");
  key("Return");
  const Picture typed = still_picture();
  EXPECT_GT(view_changes(before, typed), 1000) << "the typed range did not recolour the model";
  EXPECT_EQ(field_text(), "150");
  // The pointer leaves for the 3D view: the pop-up goes.
  point_at(main.width * 3 / 4, main.height / 2);
  EXPECT_TRUE(pump_events_until([&] { return popup().id == 0; }, kCloseWaitMs))
      << "the pop-up stayed after the pointer left";
}

TEST_F(NumberPopup, ToolWindowsStayAboveTheWindowThatOpenedThem) {
  start_on_result_project(1600, 1000);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(action_tool_parent, main.id) << "the Action Tool is not transient for the main window";
  // Maximised, as many users keep it.
  ASSERT_EQ(std::system(("wmctrl -i -r " + std::to_string(main.id) + " -b add,maximized_vert,maximized_horz").c_str()),
            0);
  pump_events_until([&] {
    renew(main);
    return main.width > 1600;
  }, kWindowWaitMs);
  ASSERT_GT(main.width, 1600);

  const ShownWindow settings = open_run_inversion();
  ASSERT_NE(settings.id, 0u);
  EXPECT_EQ(x_transient_for(settings.id), main.id) << "\"Run Inversion\" is not transient for the main window";
  // A click into the scene tree.
  point_at(100, 300);
  xdotool("click 1");
  wxMilliSleep(700);
  EXPECT_TRUE(stacked_above(settings.id, main.id)) << "\"Run Inversion\" went below the main window";
  close_window(settings);

  // "Graphic Objects" opens its "Insert Object" window on the context menu.
  select_in_tree("graphic");
  key("Menu");
  ShownWindow insert = wait_for_window("Insert Object");
  ASSERT_NE(insert.id, 0u);
  insert = settled(insert);
  EXPECT_EQ(x_transient_for(insert.id), main.id) << "\"Insert Object\" is not transient for the main window";
  EXPECT_TRUE(stacked_above(insert.id, main.id)) << "\"Insert Object\" opened below the main window";
  point_at(100, 300);
  xdotool("click 1");
  wxMilliSleep(700);
  EXPECT_TRUE(stacked_above(insert.id, main.id)) << "\"Insert Object\" went below the main window";
}

// The order of events of the slow starts: the field's window is mapped,
// laid out and still before the pointer comes to rest on the field, so the
// pop-up's first showing follows it (and no move of the field follows).
TEST_F(NumberPopup, APopupOpensAtItsFieldInAToolWindowAndCoversNoOtherField) {
  start_on_result_project(1600, 1000);
  ASSERT_FALSE(HasFatalFailure());
  const ShownWindow settings = open_run_inversion();
  ASSERT_NE(settings.id, 0u);
  const Picture shown{programtest::still_window_picture(settings.id, settings.width, settings.height)};
  const std::vector<Box> fields = fields_in(shown);  // in the window
  ASSERT_GE(fields.size(), 3u);

  // The last field with a pop-up (the iteration counts, near the bottom).
  Box field;
  ShownWindow shown_popup;
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
    const Box& f = *it;
    xdotool("mousemove --window " + std::to_string(settings.id) + " " + std::to_string(f.cx()) + " " +
            std::to_string(f.cy()));
    if (pump_events_until([&] {
          shown_popup = popup();
          return shown_popup.id != 0;
        }, 1200)) {
      field = f;
      break;
    }
  }
  ASSERT_NE(shown_popup.id, 0u) << "no field of \"Run Inversion\" shows a pop-up";
  wxMilliSleep(300);  // the manager's placing and the program's answer
  const Box window = box_of(settings.id);
  const Box at = box_of(shown_popup.id);
  const Box on_field = on_screen(field, window.x0, window.y0);
  // Next to the field (below, above or right of it), or beside the window
  // on the field's row.
  const Box near{on_field.x0 - 12, on_field.y0 - 12, on_field.x1 + 12, on_field.y1 + 12};
  const bool beside_window = (at.x0 >= window.x1 || at.x1 <= window.x0) && std::abs(at.y0 - on_field.y0) <= 12;
  EXPECT_TRUE(overlap(at, near) || beside_window) << "the pop-up of the field at " << on_field.x0 << ","
                                                  << on_field.y0 << " opened at " << at.x0 << "," << at.y0;
  for (const Box& f : fields) {
    const bool other = f.x0 != field.x0 || f.y0 != field.y0;
    EXPECT_FALSE(other && overlap(at, on_screen(f, window.x0, window.y0)))
        << "the pop-up covers the field at " << f.x0 + window.x0 << "," << f.y0 + window.y0;
  }

  // The window moved, the pointer with its field: the pop-up follows.
  xdotool("windowmove " + std::to_string(settings.id) + " " + std::to_string(settings.x + 120) + " " +
          std::to_string(settings.y + 60));
  for (int i = 0; i < 10; ++i) {
    xdotool("mousemove --window " + std::to_string(settings.id) + " " + std::to_string(field.cx()) + " " +
            std::to_string(field.cy()));
    pump_events(50);
  }
  const Box moved = box_of(settings.id);
  ASSERT_TRUE(moved.x0 != window.x0 || moved.y0 != window.y0);
  EXPECT_TRUE(pump_events_until([&] {
    const Box now = box_of(shown_popup.id);
    return now.x0 - moved.x0 == at.x0 - window.x0 && now.y0 - moved.y0 == at.y0 - window.y0;
  }, kPopupWaitMs)) << "the pop-up did not follow its field";
}

// Colour Scale at 1000 x 600, "Auto" unticked, the pointer resting on the
// maximum: the wheel scrolls the panel under the pointer, the pop-up
// following its field past it, and the colours stay (no value changed).
TEST_F(NumberPopup, TheWheelOverAScrollingPanelChangesNoValue) {
  start_on_result_project(1000, 600);
  ASSERT_FALSE(HasFatalFailure());
  select_colour_scale();
  // The wheel on the panel's left margin, where no field is.
  const auto wheel_on_margin = [&](const char* button, int clicks) {
    point_at(3, main.height - 40);
    for (int i = 0; i < clicks; ++i) xdotool(std::string("click ") + button);
  };
  wheel_on_margin("5", 15);
  ScalePanel panel = find_scale_panel(still_picture());
  ASSERT_TRUE(panel.max_entry.found()) << "no histogram with the range entries and a ticked \"Auto\" below it";
  point_at(panel.auto_box.cx(), panel.auto_box.cy());
  xdotool("click 1");
  wheel_on_margin("5", 1);
  const Picture before = still_picture();

  wheel_on_margin("4", 1);
  panel = find_scale_panel(still_picture(), false);
  ASSERT_TRUE(panel.max_entry.found()) << "the range entries scrolled out of the panel";
  point_at(panel.max_entry.cx(), panel.max_entry.cy());
  ASSERT_TRUE(pump_events_until([&] { return popup().id != 0; }, kPopupWaitMs))
      << "no pop-up while the pointer rests on the entry";
  for (const char* button : {"5", "5", "5", "5", "5", "5", "4", "4"}) {
    xdotool(std::string("click ") + button);
    wxMilliSleep(200);
  }
  // The view (right of the panels at this width) shows the same colours.
  point_at(3, main.height - 40);
  EXPECT_EQ(view_changes(before, still_picture(), 80), 0) << "the wheel changed the colour scale";
}

}  // namespace tormeda_number_popup_e2e
