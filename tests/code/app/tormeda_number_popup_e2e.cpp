// The number fields' hover pop-up with the program a user runs (the Tormeda
// of this build's bin/) under a real window manager, which focuses a frame
// as it maps it: run by under_window_manager.sh. On a result project the
// colour scale of the resistivity model is selected, "Auto" unticked, and a
// number typed into a "Data Range" field with the pointer resting on it:
// the pop-up shows, the keyboard stays with the field, the typed value
// applies (the field reads what was typed before and after the pop-up
// showed, the model's colours change), and the pop-up goes once the pointer
// has left.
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
using managedwindows::ShownWindow;
using programtest::key;
using programtest::type_in_tree;
using programtest::xdotool;

// The program's shown windows.
std::vector<ShownWindow> shown_windows(pid_t pid) {
  return managedwindows::shown_windows("--pid " + std::to_string(pid) + " --class .");
}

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

ScalePanel find_scale_panel(const Picture& p) {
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

class NumberPopup : public ::testing::Test {
 protected:
  void SetUp() override { run.prepare(); }

  ShownWindow wait_for_window(const std::string& title) {
    ShownWindow found;
    pump_events_until([&] {
      for (const ShownWindow& w : shown_windows(run.pid))
        if (w.title == title) found = w;
      return found.id != 0;
    }, kWindowWaitMs);
    return found;
  }
  // The pop-up: a shown window of the program without a title.
  ShownWindow popup() {
    for (const ShownWindow& w : shown_windows(run.pid))
      if (w.title.empty() && w.id != main.id) return w;
    return {};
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
  // Pixels of the 3D view (right of the panels) that differ.
  long view_changes(const Picture& a, const Picture& b) const {
    long n = 0;
    for (int y = a.height / 20; y < a.height; ++y)
      for (int x = a.width * 55 / 100; x < a.width; ++x)
        if (!std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y))) ++n;
    return n;
  }

  programtest::ProgramUnderTest run;
  ShownWindow main;
};

}  // namespace

TEST_F(NumberPopup, ATypedRangeAppliesAndThePopupGoesAfterThePointer) {
  const std::string project = run.result_project(kGround);
  ASSERT_FALSE(HasFailure());
  run.write_settings("{\r\n\t\"WinPosition\": [100, 40, 1600, 1000],\r\n\t\"AutoUpdate\": false\r\n}\r\n");
  run.start({"SORVANE", project});
  main = wait_for_window("Tormeda");
  ASSERT_NE(main.id, 0u) << run.output();
  const ShownWindow tool = wait_for_window("Action Tool");
  ASSERT_NE(tool.id, 0u);
  ASSERT_EQ(std::system(("wmctrl -i -c " + std::to_string(tool.id)).c_str()), 0);
  // Large enough for the colour scale's whole panel.
  xdotool("windowsize " + std::to_string(main.id) + " 1600 1000");
  pump_events_until([&] {
    bool tool_shown = false;
    for (const ShownWindow& w : shown_windows(run.pid)) {
      if (w.id == main.id) main = w;
      if (w.id == tool.id) tool_shown = true;
    }
    return main.width == 1600 && main.height == 1000 && !tool_shown;
  }, kWindowWaitMs);
  ASSERT_EQ(main.width, 1600);

  // The resistivity model ticked and its colour scale selected.
  point_at(300, 12);
  xdotool("click 1");
  wxMilliSleep(300);
  key("Home");
  type_in_tree("resistivity");
  key("space");
  type_in_tree("colour");
  const Picture shown = still_picture();
  const ScalePanel panel = find_scale_panel(shown);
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

}  // namespace tormeda_number_popup_e2e
