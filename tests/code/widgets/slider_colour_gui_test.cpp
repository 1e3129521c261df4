// The slider, transparency and colour widgets on real panels: positions,
// typed values and range entries, the change protocol, records, VTK
// properties and the pop-up's timing.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include <wx/button.h>
#include <wx/frame.h>

#include <vtkActor.h>
#include <vtkNew.h>
#include <vtkProperty.h>
#include <vtkTextProperty.h>

#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json.h"
#include "core/json_members.h"
#include "gui_support/gui_test.h"
#include "tests/code/widgets/widget_test_node.h"

namespace slider_colour_gui_test {

namespace {

WString W(std::u16string_view s) { return wstring_from_utf16(s); }

class Sliders : public NodeOnFrame {
 protected:
  // The base class runs first because the frame and node used here come from it. The frame lies
  // near the top left corner with a fixed size, which leaves the point used by pointer_away
  // outside it.
  void SetUp() override {
    NodeOnFrame::SetUp();
    frame->SetSize(20, 20, 600, 400);
    frame->Show();
    node->Show();
  }
  // Moves the slider as the user drags it.
  static void drag_to(wxSlider* slider, int position) {
    // wxSlider::SetValue moves the thumb without sending an event, so the event must follow by
    // hand or the widget would not learn of the move.
    slider->SetValue(position);
    wxCommandEvent moved(wxEVT_SLIDER, slider->GetId());
    moved.SetEventObject(slider);
    moved.SetInt(position);
    slider->GetEventHandler()->ProcessEvent(moved);
  }
  // Pink is the background an entry gets when its text is refused, so this tells a rejected entry
  // from an accepted one.
  static bool pink(wxTextCtrl* entry) { return entry->GetBackgroundColour() == wxColour("#FFAAAA"); }
};

TEST_F(Sliders, PopupSliderPositionsAndTypedValues) {
  dvt_Slider s;
  s.setup(W(u"Cells"), 10, 1, 50, true, true, true, 50);
  place(&s);
  ASSERT_NE(s.slider, nullptr);
  ASSERT_NE(s.value_entry, nullptr);
  EXPECT_EQ(s.slider->GetParent(), s.popup);
  EXPECT_EQ(s.value_entry->GetParent(), node);
  // Fifty steps give the positions 0 to 49. Over the range 1 to 50 each position is worth one
  // unit, so 49 stands for 50 and 0 for 1.
  EXPECT_EQ(s.slider->GetMax(), 49);
  EXPECT_EQ(s.limit_min_text->GetValue(), "1");
  EXPECT_EQ(s.limit_max_text->GetValue(), "50");

  drag_to(s.slider, 49);
  EXPECT_EQ(s.get_value(), 50);
  EXPECT_EQ(s.value_entry->GetValue(), "50");
  drag_to(s.slider, 0);
  EXPECT_EQ(s.get_value(), 1);

  // Beyond a clamped limit: refused and pink; unclamped: taken.
  s.value_entry->SetValue("60");
  EXPECT_EQ(s.get_value(), 1);
  EXPECT_TRUE(pink(s.value_entry));
  // Without the upper clamp a typed value may exceed the limit of 50. The slider has no position
  // for 60 and stays at its end, 49.
  s.scale.clamp_high = 0;
  s.value_entry->SetValue("60.0");
  EXPECT_EQ(s.get_value(), 60);
  EXPECT_FALSE(pink(s.value_entry));
  EXPECT_EQ(s.slider->GetValue(), 49);
}

TEST_F(Sliders, NarrowedRangeMovesTheSliderNotTheValue) {
  dvt_Slider s;
  s.setup(W(u"Strength"), 15, 0, 100, false, true, false, 101);
  place(&s);
  ASSERT_NE(s.min_entry, nullptr);
  // With 101 steps over 0 to 100 the position equals the value.
  EXPECT_EQ(s.slider->GetValue(), 15);
  const uint32_t stamp = s.change_stamp;
  s.min_entry->SetValue("10");
  s.max_entry->SetValue("20");
  EXPECT_EQ(s.scale.range_min, 10);
  EXPECT_EQ(s.scale.range_max, 20);
  EXPECT_EQ(s.get_value(), 15);
  // The value 15 now lies halfway between 10 and 20, so the slider goes to (15 - 10) / 10 x 100 =
  // 50.
  EXPECT_EQ(s.slider->GetValue(), 50);
  EXPECT_EQ(s.change_stamp, stamp);  // the value has not changed
  s.set_value(5);
  // The value 5 is below the narrowed range but inside the limits, so it is kept and the slider
  // rests at its low end.
  EXPECT_EQ(s.slider->GetValue(), 0);

  // A low end above the high end is refused and marked.
  s.min_entry->SetValue("30");
  EXPECT_TRUE(pink(s.min_entry));
  // 30 would pass the high end of 20, so the last accepted low end, 10, stays in force.
  EXPECT_EQ(s.scale.range_min, 10);
  pump_events(200);
  EXPECT_EQ(parent->updates, 1);  // range edits refresh the view
}

TEST_F(Sliders, SettersStampOnlyOnRealChangesAndRangeSchedulesNothing) {
  dvt_Slider s;
  s.setup(W(u"Level"), 0.5, 0, 1, false, true, true, 999);
  // Asks the widget to post EVT_TOOL_VALUE_CHANGED, which the handler below counts.
  s.post_changes = 1;
  int posted = 0;
  s.Bind(EVT_TOOL_VALUE_CHANGED, [&](wxCommandEvent&) { ++posted; });
  place(&s);
  uint32_t stamp = s.change_stamp;
  // This is a different double from 0.5, but it is written the same way, and a change that the
  // text does not show leaves the stamp alone.
  s.set_value(0.5000000000000001);  // the same text
  EXPECT_EQ(s.change_stamp, stamp);
  s.set_value(0.25);
  EXPECT_GT(s.change_stamp, stamp);
  // The event is queued, not delivered inside set_value, so the counter moves only once events are
  // pumped.
  EXPECT_EQ(posted, 0);
  pump_events(20);
  EXPECT_EQ(posted, 1);

  stamp = s.change_stamp;
  s.set_range(0, 10, 2, 8, true, false);
  // 0.25 lies within the new limits, yet this call moves the value to the upper limit 10. It does
  // so without a new stamp, an event or an update, as the checks below confirm.
  EXPECT_EQ(s.get_value(), 10);
  EXPECT_EQ(s.limit_max_text->GetValue(), "10");
  EXPECT_EQ(s.min_entry->GetValue(), "2");
  // The value 10 lies beyond the range end 8, so the slider sits at the last of its 999 positions,
  // 998.
  EXPECT_EQ(s.slider->GetValue(), 998);
  EXPECT_EQ(s.change_stamp, stamp);
  pump_events(200);
  EXPECT_EQ(parent->updates, 0);
  EXPECT_EQ(posted, 1);

  // The user's move stamps, posts and schedules.
  drag_to(s.slider, 0);
  // Position 0 stands for the low end of the range, 2, not for the lower limit 0.
  EXPECT_EQ(s.get_value(), 2);
  pump_events(200);
  EXPECT_EQ(posted, 2);
  EXPECT_EQ(parent->updates, 1);
}

TEST_F(Sliders, ZeroWidthRangeAndSingleStepKeepTheSliderUsable) {
  dvt_Slider flat;
  flat.setup(W(u"Flat"), 3, 3, 3, false, false, false, -1);
  place(&flat);
  // The range has no width and the step count is negative, but wxSlider needs a maximum above its
  // minimum, so the maximum is held at 1.
  EXPECT_EQ(flat.slider->GetMax(), 1);
  EXPECT_EQ(flat.slider->GetValue(), 0);
  drag_to(flat.slider, 1);
  // Both ends of the range are 3, so moving the slider cannot change the value.
  EXPECT_EQ(flat.get_value(), 3);

  dvt_Slider one;
  one.setup(W(u"One"), 0, 0, 1, false, false, false, 1);
  place(&one);
  // One step would leave only position 0. The maximum is again held at 1, and that position gives
  // the upper end of the range.
  EXPECT_EQ(one.slider->GetMax(), 1);
  drag_to(one.slider, 1);
  EXPECT_EQ(one.get_value(), 1);
}

TEST_F(Sliders, LoadedValuesAreCheckedAgainstTheLimits) {
  dvt_Slider s;
  // This slider is not placed on a panel, so loading and saving work here without any controls.
  s.setup(W(u"Labels"), 10, 1, 50, false, false, false, 50);
  JsonValue record;
  set_json_member_number(record, W(u"n"), 70, false);
  EXPECT_TRUE(s.load_record(W(u"n"), record, WString()));
  EXPECT_EQ(s.get_value(), 50);
  JsonValue low;
  set_json_member_number(low, W(u"n"), -4, false);
  EXPECT_TRUE(s.load_record(W(u"n"), low, WString()));
  EXPECT_EQ(s.get_value(), 1);
  JsonValue huge;
  set_json_member_number(huge, W(u"n"), INFINITY, false);
  // The upper clamp is lifted so that it cannot be what stops the infinity. The value stays at the
  // 1 loaded before, since the number is not finite.
  s.scale.clamp_high = 0;
  s.load_record(W(u"n"), huge, WString());
  EXPECT_EQ(s.get_value(), 1);
  JsonValue saved;
  ASSERT_TRUE(s.save_value(W(u"n"), saved));
  double back = 0;
  ASSERT_TRUE(get_json_member_number_from_start(saved, W(u"n"), back));
  EXPECT_EQ(back, 1);
  // The record holds only "n", so asking for another key reports that nothing was loaded.
  EXPECT_FALSE(s.load_record(W(u"other"), saved, WString()));
}

TEST_F(Sliders, TransparencySavedInPercentAndAppliedAsOpacity) {
  dvt_Transparency t;
  EXPECT_EQ(t.scale.steps, 1000u);
  place(&t);
  EXPECT_EQ(t.slider->GetMax(), 999);
  // In memory the transparency is a fraction from 0 to 1 and in the record a percentage: 0.35 is
  // written as 35 and divided by 100 again on loading.
  t.set_value(0.35);
  JsonValue record;
  ASSERT_TRUE(t.save_value(W(u"transparency"), record));
  double saved = 0;
  ASSERT_TRUE(get_json_member_number_from_start(record, W(u"transparency"), saved));
  EXPECT_EQ(saved, 35);

  dvt_Transparency loaded;
  ASSERT_TRUE(loaded.load_record(W(u"transparency"), record, WString()));
  EXPECT_DOUBLE_EQ(loaded.get_value(), 0.35);
  vtkNew<vtkActor> actor;
  loaded.apply_opacity(actor);
  // Opacity is the complement of transparency, 1 - 0.35 = 0.65.
  EXPECT_DOUBLE_EQ(actor->GetProperty()->GetOpacity(), 0.65);

  JsonValue too_much;
  // 250 percent would be a fraction of 2.5 and a negative opacity, so loading limits it to 1.
  set_json_member_number(too_much, W(u"transparency"), 250, false);
  ASSERT_TRUE(loaded.load_record(W(u"transparency"), too_much, WString()));
  EXPECT_EQ(loaded.get_value(), 1);  // never more than fully transparent
}

TEST_F(Sliders, ColourToVtkAndRecords) {
  dvt_Color c;
  place(&c);
  ASSERT_NE(c.control, nullptr);
  EXPECT_EQ(c.control->GetColour(), wxColour(240, 240, 240));
  const uint32_t stamp = c.change_stamp;
  c.set_rgb(255, 128, 0);
  EXPECT_GT(c.change_stamp, stamp);
  EXPECT_EQ(c.control->GetColour(), wxColour(255, 128, 0));
  vtkNew<vtkProperty> property;
  c.apply_to_property(property);
  // Channels are divided by 256, not 255: 255 / 256 = 0.99609375 and 128 / 256 = 0.5. These
  // fractions are exact in binary, so they are compared without a tolerance. A full channel
  // therefore stays just under 1.
  EXPECT_EQ(property->GetColor()[0], 0.99609375);
  EXPECT_EQ(property->GetColor()[1], 0.5);
  EXPECT_EQ(property->GetColor()[2], 0);
  c.apply_inverse_to_property(property);
  // The inverse is one minus the channel: 1 - 255 / 256 = 0.00390625 for red, and exactly 1 for
  // blue, which is 0.
  EXPECT_EQ(property->GetColor()[0], 0.00390625);
  EXPECT_EQ(property->GetColor()[2], 1);
  vtkNew<vtkTextProperty> text;
  c.apply_to_property2d(text);
  EXPECT_EQ(text->GetColor()[1], 0.5);

  c.set_rgb(300, 0, 0);
  uint64_t rgb[3];
  c.get_rgb(rgb);
  EXPECT_EQ(rgb[0], 255u);

  JsonValue record;
  ASSERT_TRUE(c.save_value(W(u"color"), record));
  DoubleArray list;
  uint64_t it = 0;
  ASSERT_TRUE(get_json_member_number_list(record, W(u"color"), list, it));
  ASSERT_EQ(list.count, 3u);
  EXPECT_EQ(list.data[0], 255);

  JsonValue odd;
  DoubleArray values;
  // One number above the range, one below and one with a fraction: they load as 255, 0 and 12, so
  // the fraction is cut off, not rounded.
  for (double v : {300.0, -5.0, 12.7}) values.append(v);
  set_json_member_number_list(odd, W(u"color"), values, false);
  ASSERT_TRUE(c.load_record(W(u"color"), odd, WString()));
  c.get_rgb(rgb);
  EXPECT_EQ(rgb[0], 255u);
  EXPECT_EQ(rgb[1], 0u);
  EXPECT_EQ(rgb[2], 12u);

  JsonValue two;
  DoubleArray pair;
  pair.append(1.0);
  pair.append(2.0);
  set_json_member_number_list(two, W(u"color"), pair, false);
  // A colour needs three numbers. A shorter list is refused as a whole, and the colour loaded
  // before remains.
  EXPECT_FALSE(c.load_record(W(u"color"), two, WString()));
  c.get_rgb(rgb);
  EXPECT_EQ(rgb[2], 12u);
}

TEST_F(Sliders, ColourPickedByTheUserSchedulesAnUpdate) {
  dvt_Color c;
  place(&c);
  // Setting the picker's colour from code sends no event, so the picker event is delivered
  // separately with the same colour.
  c.control->SetColour(wxColour(1, 2, 3));
  wxColourPickerEvent picked(c.control, c.control->GetId(), wxColour(1, 2, 3));
  c.control->GetEventHandler()->ProcessEvent(picked);
  uint64_t rgb[3];
  c.get_rgb(rgb);
  EXPECT_EQ(rgb[2], 3u);
  pump_events(200);
  EXPECT_EQ(parent->updates, 1);
}

// The pointer far from both windows.
void pointer_away(wxWindow* any) {
  // WarpPointer expects coordinates relative to the window, so the screen point is converted
  // first.
  const wxPoint far = any->ScreenToClient(wxPoint(1800, 1000));
  any->WarpPointer(far.x, far.y);
}

// Delivers the event straight to the window's handlers. The real pointer does not move, which is
// why the pop-up test places it with pointer_away first.
void send_mouse(wxWindow* w, wxEventType type) {
  wxMouseEvent e(type);
  e.SetEventObject(w);
  w->GetEventHandler()->ProcessEvent(e);
}

TEST_F(Sliders, PopupShowsAfterRestingAndHidesAfterFourPollsAway) {
  // Gives the keyboard focus a place on the panel outside both the slider's entry and its pop-up.
  auto* elsewhere = new wxButton(node, wxID_ANY, "elsewhere");
  get_current_sizer(node)->Add(elsewhere);
  dvt_Slider s;
  s.setup(W(u"Depth"), 2, 0, 10, true, true, false, 11);
  place(&s);
  node->Layout();
  frame->Layout();
  pump_events(50);
  pointer_away(node);
  elsewhere->SetFocus();

  // The "not yet" checks hold only while the clock is still short of the
  // delay: a loaded machine may return from a 150 ms pump much later.
  using Clock = std::chrono::steady_clock;
  const auto elapsed_ms = [](Clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
  };
  const auto entered = Clock::now();
  send_mouse(s.value_entry, wxEVT_ENTER_WINDOW);
  pump_events(150);
  // The limit of 400 ms leaves a margin below the 500 ms delay, so the check is skipped on a
  // machine that came back too late to judge.
  if (elapsed_ms(entered) < 400) {
    EXPECT_FALSE(s.popup_shown);  // not before 500 ms
  }
  ASSERT_TRUE(pump_events_until([&] { return s.popup_shown != 0; }, 5000));
  EXPECT_TRUE(s.popup->IsShown());
  // The pop-up opens 5 pixels below the bottom edge of the value entry.
  EXPECT_EQ(s.popup->GetPosition().y,
            s.value_entry->GetScreenPosition().y + s.value_entry->GetSize().y + 5);
  EXPECT_NE(wxWindow::FindFocus(), s.min_entry);  // the focus was handed back

  // Pointer away, focus outside: hidden after four polls (not at once).
  const auto left = Clock::now();
  send_mouse(s.value_entry, wxEVT_LEAVE_WINDOW);
  elsewhere->SetFocus();
  pump_events(150);
  if (elapsed_ms(left) < 250) {
    EXPECT_TRUE(s.popup_shown);
  }
  ASSERT_TRUE(pump_events_until([&] { return s.popup_shown == 0; }, 5000));
  EXPECT_FALSE(s.popup->IsShown());

  // Typing into a range entry of the pop-up that the user clicked into
  // keeps it open.
  send_mouse(s.value_entry, wxEVT_ENTER_WINDOW);
  ASSERT_TRUE(pump_events_until([&] { return s.popup_shown != 0; }, 5000));
  // The press comes before the focus change, as with a real click, so the entry counts as chosen
  // by the user.
  send_mouse(s.min_entry, wxEVT_LEFT_DOWN);
  s.popup->Raise();
  s.min_entry->SetFocus();
  pump_events(100);
  if (wxWindow::FindFocus() == s.min_entry) {
    // Another test's window on the same display may take the focus; the
    // check holds only while the entry kept it the whole time.
    bool kept_focus = true;
    // Fourteen rounds of 50 ms last at least 700 ms, with the focus checked after each one, and
    // the loop ends as soon as the focus is lost.
    for (int step = 0; step < 14 && kept_focus; ++step) {
      pump_events(50);
      kept_focus = wxWindow::FindFocus() == s.min_entry;
    }
    if (kept_focus) {
      EXPECT_TRUE(s.popup_shown);
      // No poll counted as outside although the pointer is away, so the focus in the entry is
      // enough to hold the pop-up open.
      EXPECT_EQ(s.outside_ticks, 0u);
    }
  }
  elsewhere->SetFocus();
  frame->Raise();
  // The result is ignored on purpose: this only gives the pop-up time to close before the test
  // ends.
  pump_events_until([&] { return s.popup_shown == 0; }, 5000);
}

TEST_F(Sliders, PopupGoesWithItsWidget) {
  // A weak reference turns null when its window is destroyed, so it can be asked about the pop-up
  // after the slider is gone.
  wxWeakRef<wxFrame> popup;
  {
    dvt_Slider s;
    s.setup(W(u"Depth"), 2, 0, 10, true, false, false, 11);
    place(&s);
    popup = s.popup;
    ASSERT_TRUE(popup);
  }
  // wxWidgets deletes a destroyed frame later, from the event loop, so events must run before the
  // reference is checked.
  pump_events(50);
  EXPECT_FALSE(popup);
}

}  // namespace

}  // namespace slider_colour_gui_test
