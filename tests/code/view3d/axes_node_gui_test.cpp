// The Axes node in the main view: its defaults, typed scales with their
// colours, the ticks lock, auto fit once and live, its record, and the
// hidden start below the Home node.
#include <vtkAxisActor2D.h>
#include <vtkActor2DCollection.h>
#include <vtkPropCollection.h>

#include "code/i18n/type_tags.h"
#include "code/view3d/ui/axes_node.h"
#include "code/vtk/ui/cube_axes_actor.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "code/view3d/view_node_fixture.h"
#include "ert/wide_text.h"

namespace axes_node_gui_test {

namespace {

// Drives Axes nodes in a main view and checks three things against each other: the panel entries,
// the scale the node works out from them, and the 2D actor it draws. Text typed into an entry goes
// through the event loop to the node, which settles the scale of that axis and colours its
// entries. The actor follows later than the scale, so tests that change something pump the event
// loop longer before they read the actor. Axis indexes 0, 1 and 2 are x, y and z throughout.
WString w(const char16_t* s) { return wstring_from_utf16(s); }

class AxesNode : public ViewNodeTest<dv_GUIPanel_Axes, kAxesNodeType> {
 protected:
  // The tests call make_node() themselves: one must tag the Home node before the node exists, and
  // another needs two nodes.
  AxesNode() { make_at_start = false; }
  // Shown means being in the renderer's list of 2D actors, not a flag on the actor. IsItemPresent
  // gives the position counted from 1, or 0 when the actor is absent.
  bool shown(dv_GUIPanel_Axes* node) { return renderer->GetActors2D()->IsItemPresent(node->actor) != 0; }
  // Enters text as a user would and then lets the event loop run, so that the scale is settled
  // before the caller checks it.
  void type(dvt_Value& value, const char* text) {
    value.control->SetValue(text);
    pump_events(50);
  }
  static wxColour text_colour(wxWindow* w) { return w->GetForegroundColour(); }
  static wxColour back_colour(wxWindow* w) { return w->GetBackgroundColour(); }

};

// Steps of 0.5 from -1 to 1 fall on -1, -0.5, 0, 0.5 and 1, hence five ticks and five labels.
TEST_F(AxesNode, NewNodeShowsMinusOneToOneInHalfSteps) {
  dv_GUIPanel_Axes* node = make_node();
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(shown(node));
  for (int a = 0; a < 3; ++a) {
    EXPECT_EQ(node->minimums[a].get_value(), -1);
    EXPECT_EQ(node->maximums[a].get_value(), 1);
    EXPECT_EQ(node->steps[a].get_value(), 0.5);
    EXPECT_EQ(node->ticks[a].get_value(), 5);
    EXPECT_EQ(node->scale_step[a], 0.5);
    // Grey marks a value the node derives and black one that decides the scale. A new node has its
    // ticks locked, so the step is the grey one.
    EXPECT_EQ(text_colour(node->steps[a].control), wxColour("#888888"));
    EXPECT_EQ(text_colour(node->ticks[a].value_entry), wxColour("#000000"));
  }
  double b[6];
  // VTK orders bounds as x min, x max, y min, y max, z min, z max, so b[0] is the low end of x and
  // b[5] the high end of z.
  node->actor->GetBounds(b);
  EXPECT_EQ(b[0], -1);
  EXPECT_EQ(b[5], 1);
  EXPECT_EQ(node->actor->GetNumberOfLabelsX(), 5);
  EXPECT_STREQ(node->actor->GetLabelFormat(), "%-6.3g");
  EXPECT_STREQ(node->actor->GetXLabel(), "X (m)");
  EXPECT_EQ(node->actor->GetFlyMode(), 0);
}

TEST_F(AxesNode, TypedStepSetsTicksAndGreysTheMaximumBadStepsTurnPink) {
  dv_GUIPanel_Axes* node = make_node();
  ASSERT_NE(node, nullptr);
  type(node->minimums[0], "0");
  EXPECT_EQ(node->scale_min[0], 0);
  type(node->steps[0], "0.3");
  // From 0 the step 0.3 reaches 0.3, 0.6 and 0.9, and the next tick would pass the maximum of 1.
  // That leaves four ticks and a drawn maximum of 0.9.
  EXPECT_EQ(node->scale_ticks[0], 4u);
  EXPECT_NEAR(node->scale_max[0], 0.9, 1e-12);
  EXPECT_EQ(node->ticks[0].get_value(), 4);
  EXPECT_EQ(node->ticks_locked[0], 0);
  // The entry keeps the typed 1 although the scale ends at 0.9; the grey text tells the user that
  // it is not the drawn end.
  EXPECT_EQ(node->maximums[0].control->GetValue(), "1");
  EXPECT_EQ(text_colour(node->maximums[0].control), wxColour("#888888"));
  EXPECT_EQ(text_colour(node->steps[0].control), wxColour("#000000"));
  EXPECT_EQ(text_colour(node->ticks[0].value_entry), wxColour("#888888"));

  // A step of zero or less gives no scale. The last good one (0.3, four ticks) stays in force, and
  // all five entries of the axis turn pink, not just the step.
  for (const char* bad : {"0", "-0.2"}) {
    type(node->steps[0], bad);
    EXPECT_NEAR(node->scale_step[0], 0.3, 1e-12) << bad;
    EXPECT_EQ(node->scale_ticks[0], 4u) << bad;
    for (wxWindow* entry : {static_cast<wxWindow*>(node->minimums[0].control),
                            static_cast<wxWindow*>(node->maximums[0].control),
                            static_cast<wxWindow*>(node->steps[0].control),
                            static_cast<wxWindow*>(node->ticks[0].value_entry),
                            static_cast<wxWindow*>(node->minor_ticks[0].value_entry)}) {
      EXPECT_EQ(back_colour(entry), wxColour("#FFAAAA")) << bad;
    }
  }
  type(node->steps[0], "0.25");
  EXPECT_EQ(back_colour(node->steps[0].control), wxColour("#FFFFFF"));
  // Other axes are untouched.
  EXPECT_EQ(node->scale_min[1], -1);
}

TEST_F(AxesNode, TicksSliderLocksTicksAndMinorTicksReachTheActor) {
  dv_GUIPanel_Axes* node = make_node();
  ASSERT_NE(node, nullptr);
  // The ticks start locked, so they are unlocked first; otherwise the lock set by the slider below
  // could not be told from the initial state.
  type(node->steps[1], "0.4");  // unlocks: step given
  EXPECT_EQ(node->ticks_locked[1], 0);
  node->ticks[1].set_value(3);
  pump_events(50);
  EXPECT_EQ(node->ticks_locked[1], 1);
  EXPECT_EQ(node->scale_ticks[1], 3u);
  // With three ticks locked, the range -1 to 1 has two intervals, so the step becomes 2 / (3 - 1)
  // = 1 and replaces the typed 0.4.
  EXPECT_EQ(node->scale_step[1], 1);
  EXPECT_EQ(node->steps[1].get_value(), 1);
  EXPECT_EQ(text_colour(node->steps[1].control), wxColour("#888888"));
  node->minor_ticks[2].set_value(2);
  // The longer pump lets the change reach the actor; the label count of y below depends on it too.
  pump_events(250);
  EXPECT_EQ(node->scale_minor[2], 2u);
  EXPECT_EQ(node->actor->GetZAxisActor2D()->GetNumberOfMinorTicks(), 2);
  EXPECT_EQ(node->actor->GetNumberOfLabelsY(), 3);
}

TEST_F(AxesNode, AutoFitRoundsTheVisibleBoundsOnceOrLive) {
  dv_GUIPanel_Axes* node = make_node();
  ASSERT_NE(node, nullptr);
  // Without visible bounds there is nothing to fit, and the scale must stay as it was.
  node->auto_fit();  // nothing visible
  EXPECT_EQ(node->scale_min[0], -1);
  EXPECT_EQ(node->scale_max[0], 1);

  auto square = add_square(3, 3, 6);  // 0..6 in x and y
  node->auto_fit();
  EXPECT_EQ(node->scale_min[0], 0);
  EXPECT_EQ(node->scale_max[0], 6);
  // Bounds of 0 to 6 are already round: step 1 gives ticks at 0 to 6, seven in all.
  EXPECT_EQ(node->scale_step[0], 1);
  EXPECT_EQ(node->scale_ticks[0], 7u);
  EXPECT_EQ(node->scale_minor[0], 9u);
  // A fit clears the lock that a new node starts with, so the fitted step decides from here on.
  EXPECT_EQ(node->ticks_locked[0], 0);
  EXPECT_EQ(node->maximums[0].get_value(), 6);
  EXPECT_EQ(node->ticks[0].get_value(), 7);
  pump_events(250);
  double b[6];
  node->actor->GetBounds(b);
  EXPECT_EQ(b[1], 6);

  node->live_fit.set_value(true);
  node->request_update(true, false);
  pump_events(250);
  EXPECT_TRUE(node->fit_timer.IsRunning());
  // The square grows without the node being told, so the new bounds can reach the scale only
  // through the running timer.
  square->SetScale(1000.0 / 6, 1, 1);  // x now 0..1000
  // Waits for the timer to act, up to a limit, instead of relying on a fixed delay.
  ASSERT_TRUE(pump_events_until([node] { return node->scale_max[0] == 1000; }, 3000));
  EXPECT_EQ(node->scale_step[0], 200);
  node->live_fit.set_value(false);
  node->request_update(true, false);
  pump_events(250);
  EXPECT_FALSE(node->fit_timer.IsRunning());
}

TEST_F(AxesNode, RecordSavesAndLoadsWithTheLockFlags) {
  dv_GUIPanel_Axes* node = make_node();
  ASSERT_NE(node, nullptr);
  type(node->minimums[0], "0");
  type(node->steps[0], "0.3");
  node->titles[1].control->SetValue("North");
  pump_events(50);
  WString key;
  JsonValue record;
  ASSERT_TRUE(node->save_record(key, record, WString()));
  EXPECT_EQ(widetext::narrow(key), "axes");
  double step = 0;
  ASSERT_TRUE(get_json_member_number_from_start(record, w(u"step_x"), step));
  EXPECT_DOUBLE_EQ(step, 0.3);
  ByteArray locks;
  uint64_t it = 0;
  ASSERT_TRUE(get_json_member_byte_list(record, w(u"lockticks"), locks, it));
  ASSERT_EQ(locks.count, 3u);
  // One byte per axis in the order x, y, z: x was unlocked by its typed step, while y still has
  // the lock of a new node.
  EXPECT_EQ(locks.data[0], 0);
  EXPECT_EQ(locks.data[1], 1);

  dv_GUIPanel_Axes* other = make_node();
  ASSERT_NE(other, nullptr);
  // A record offered under another node's key must be refused.
  EXPECT_FALSE(other->load_record(w(u"grid"), record, WString()));
  ASSERT_TRUE(other->load_record(copy_wstring(key), record, WString()));
  // With the flag loaded as 0 the saved step of 0.3 decides, which gives the four ticks and the
  // end at 0.9 again.
  EXPECT_EQ(other->ticks_locked[0], 0);
  EXPECT_EQ(other->scale_ticks[0], 4u);
  EXPECT_NEAR(other->scale_max[0], 0.9, 1e-12);
  EXPECT_EQ(widetext::narrow(other->titles[1].text), "North");
  pump_events(250);
  EXPECT_STREQ(other->actor->GetYLabel(), "North");

  // A "lockticks" of two values keeps the flags as they are.
  ByteArray two;
  ASSERT_TRUE(two.resize(2));
  // Both bytes are 1 while the flag of x is 0, so a list applied in part would show in
  // ticks_locked[0].
  two.data[0] = two.data[1] = 1;
  ASSERT_TRUE(set_json_member_byte_list(record, w(u"lockticks"), two, true));
  ASSERT_TRUE(other->load_record(copy_wstring(key), record, WString()));
  EXPECT_EQ(other->ticks_locked[0], 0);
  EXPECT_EQ(other->ticks_locked[1], 1);

  // Equal minimum and maximum: stored as loaded, marked, and the actor hides.
  ASSERT_TRUE(set_json_member_number(record, w(u"min_z"), 2, true));
  ASSERT_TRUE(set_json_member_number(record, w(u"max_z"), 2, true));
  ASSERT_TRUE(other->load_record(copy_wstring(key), record, WString()));
  other->request_update(true, false);
  pump_events(250);
  EXPECT_FALSE(shown(other));
  EXPECT_EQ(back_colour(other->minimums[2].control), wxColour("#FFAAAA"));
  // A maximum of 3 above the minimum of 2 makes the range drawable again, and the actor returns
  // without another load.
  type(other->maximums[2], "3");
  pump_events(250);
  EXPECT_TRUE(shown(other));
}

TEST_F(AxesNode, StartsHiddenBelowTheHomeNode) {
  // The tag must be on the Home node before make_node(), because the start state is settled while
  // the node is made.
  home->add_type_tag(w(tag_dv_GUIPanel_HomeRoot));
  dv_GUIPanel_Axes* node = make_node();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->visible_widget->value, 0);
  EXPECT_FALSE(shown(node));
}

}  // namespace

}  // namespace axes_node_gui_test
