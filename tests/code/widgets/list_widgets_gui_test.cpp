// The list, group and notebook widgets on a real panel: value lists and
// their tooltips, linked edit lists, Reset, records, groups.
#include <gtest/gtest.h>

#include <string>

#include <wx/frame.h>

#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/widgets/ui/dvt_value_list.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "tests/code/widgets/widget_test_node.h"
#include "gui_support/gui_test.h"

namespace list_widgets_gui_test {

namespace {

WString W(std::u16string_view s) { return wstring_from_utf16(s); }

using ListWidgets = NodeOnFrame;

TEST_F(ListWidgets, ValueListShowsItsNumbersAndIgnoresTheSameNumbersTyped) {
  dvt_ValueList list;
  DoubleArray start;
  for (double v : {1.0, 2.0, 3.0}) start.push_back(v);
  list.setup(W(u"Levels"), start, 0, 10);
  place(&list);
  EXPECT_EQ(list.control->GetValue(), "1 2 3");
  ASSERT_EQ(list.values.count, 3u);
  // Lets updates still pending from the placing run out before the counter is cleared, so that
  // only the edits below are counted.
  pump_events(200);
  parent->updates = 0;
  // The text differs by one space but gives the same three numbers, and the numbers decide whether
  // the view is refreshed.
  list.control->SetValue("1  2 3");
  pump_events(200);
  EXPECT_EQ(parent->updates, 0);
  list.control->SetValue("1 2 4 20");  // 20 lies outside the data range
  pump_events(200);
  EXPECT_EQ(parent->updates, 1);
  const DoubleArray got = list.get_values();
  // Of 1, 2, 4 and 20 the last is dropped for exceeding the upper limit 10, which leaves three
  // numbers. The count is the same as before, but the third number went from 3 to 4, and that
  // caused the single update.
  ASSERT_EQ(got.count, 3u);
  EXPECT_EQ(got.data[2], 4);
}

TEST_F(ListWidgets, TooltipListsAtMostAHundredNumbers) {
  dvt_ValueList list;
  // The limits 0 to 1000 are wide enough that none of the numbers below is dropped as out of
  // range.
  list.setup_text(W(u"Levels"), W(u"1"), 0, 1000);
  place(&list);
  list.set_text(W(u"1:1 99"));
  EXPECT_EQ(list.values.count, 99u);
  EXPECT_FALSE(list.control->GetToolTipText().EndsWith(" ..."));
  list.set_text(W(u"1:1 150"));
  EXPECT_EQ(list.values.count, 150u);
  const wxString tip = list.control->GetToolTipText();
  // All 150 numbers stay in the list and only the tooltip is cut. The numbers start at 1 and rise
  // by 1, so the hundredth is 100 itself, followed by the dots.
  EXPECT_TRUE(tip.EndsWith("100 ..."));
}

TEST_F(ListWidgets, LinkedEditListFollowsUntilCustom) {
  dvt_EditList source;
  source.setup(W(u"Source"), 0, 10);
  place(&source);
  source.set_text(W(u"1 2"));
  dvt_EditList follower;
  follower.setup(W(u"Follower"), 0, 10);
  // The link is set before the widget is placed, and the box for switching to custom values is
  // there as soon as placing is done.
  follower.link = &source;
  place(&follower);
  ASSERT_NE(follower.custom_box, nullptr);
  EXPECT_FALSE(follower.control->IsEnabled());
  EXPECT_FALSE(follower.reset_button->IsEnabled());
  EXPECT_FALSE(follower.info->IsEnabled());
  // While linked, the follower hands out the two numbers of the source instead of those of its own
  // text.
  EXPECT_EQ(follower.get_values().count, 2u);
  EXPECT_EQ(std::string(follower.info->GetLabel().utf8_str()), "min=0; max=10");

  follower.custom_box->SetValue(true);
  // Setting a wxCheckBox from code sends no event, so the event of a user's click is built and
  // delivered by hand.
  wxCommandEvent toggled(wxEVT_CHECKBOX, follower.custom_box->GetId());
  follower.custom_box->GetEventHandler()->ProcessEvent(toggled);
  EXPECT_TRUE(follower.control->IsEnabled());
  EXPECT_EQ(follower.get_values().count, 31u);  // its own "cmin#30 cmax"
}

TEST_F(ListWidgets, ResetAndRecords) {
  dvt_EditList list;
  list.setup(W(u"Levels"), 0, 10);
  place(&list);
  list.set_text(W(u"5"));
  // This one event is sent twice, first with Reset enabled and then with it disabled, so the flag
  // alone accounts for the different outcome.
  wxCommandEvent press(wxEVT_BUTTON, list.reset_button->GetId());
  list.reset_button->GetEventHandler()->ProcessEvent(press);
  EXPECT_EQ(list.control->GetValue(), "cmin#30 cmax");
  list.set_text(W(u"5"));
  // With the flag cleared the same press changes nothing, and the typed "5" stays instead of the
  // default text.
  list.reset_enabled = 0;
  list.reset_button->GetEventHandler()->ProcessEvent(press);
  EXPECT_EQ(list.control->GetValue(), "5");

  JsonValue record;
  ASSERT_TRUE(list.save_value(W(u"levels"), record));
  WString text;
  ASSERT_TRUE(get_json_member_text_from_start(record, W(u"levels"), text));
  EXPECT_EQ(std::u16string(text.view()), u"5");
  // Starts at 1 so that the 0 expected below can only come from the record.
  uint8_t custom = 1;
  uint64_t it = 0;
  ASSERT_TRUE(get_json_member_bool(record, W(u"levels_custom"), custom, it));
  EXPECT_EQ(custom, 0);

  // A record without "_custom" loads the text and reports false.
  JsonValue old;
  set_json_member_text(old, W(u"levels"), W(u"7 8"));
  EXPECT_FALSE(list.load_record(W(u"levels"), old, WString()));
  EXPECT_EQ(list.control->GetValue(), "7 8");
}

TEST_F(ListWidgets, GroupRowsHoldWidgetsAndHide) {
  dvt_Group group;
  group.setup(W(u"Box"));
  place(&group);
  ASSERT_NE(group.get_box(), nullptr);
  dvt_Check inside;
  // The check goes into the group's inner box and sizer, yet its owner is the node around the
  // group, not the box.
  attach_tool_to_window(&inside, group.get_box(), group.get_child_sizer());
  EXPECT_EQ(inside.check_box->GetParent(), group.get_box());
  EXPECT_EQ(inside.owner, node);
  group.set_shown(false);
  EXPECT_FALSE(group.get_box()->IsShown());
}

}  // namespace

}  // namespace list_widgets_gui_test
