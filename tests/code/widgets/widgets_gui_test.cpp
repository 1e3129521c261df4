// The property widgets on real panels: the change protocol (stamps, one
// refresh per burst, notebook pages, unplaced widgets), the value, choice,
// name and placement widgets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <wx/frame.h>
#include <wx/notebook.h>

#include <vtkActor.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkTransform.h>

#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_choice.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "gui_support/test_services.h"
#include "tests/code/widgets/widget_test_node.h"
#include "gui_support/gui_test.h"

namespace widgets_gui_test {

namespace {

WString W(std::u16string_view s) { return wstring_from_utf16(s); }

// Widgets go on the node's panel, shown.
class Widgets : public NodeOnFrame {
 protected:
  // The tree control in the unique name test is built on these services. As a fixture member they
  // outlive TearDown, where the frame and its children go.
  TestServices services;
  void SetUp() override {
    // The base creates the frame and node, so it has to run before node is shown.
    NodeOnFrame::SetUp();
    node->Show();
  }
  // Types into an entry as the user does (the change event included).
  static void type(wxTextCtrl* entry, const char* text) { entry->SetValue(text); }
};

// Each keystroke changes the value at once, but the refresh is put off. The short pumps between
// the edits let the event loop run without reaching the refresh, so parent still counts 0 after
// five edits; the long pump then delivers a single one for the whole burst.
TEST_F(Widgets, BurstOfEditsRefreshesOnceAndStampsEachChange) {
  dvt_Value value;
  place(&value);
  ASSERT_NE(value.control, nullptr);
  // The stamp is compared with its predecessor and not with a fixed number, since only its growth
  // is part of the protocol.
  uint32_t last = value.change_stamp;
  for (int i = 1; i <= 5; ++i) {
    type(value.control, std::to_string(i).c_str());
    EXPECT_GT(value.change_stamp, last);
    last = value.change_stamp;
    pump_events(20);
  }
  EXPECT_EQ(value.get_value(), 5);
  EXPECT_EQ(parent->updates, 0);
  pump_events(200);
  EXPECT_EQ(parent->updates, 1);
  EXPECT_EQ(node->updates, 1);  // the walk starts at the owner's parent
}

// A value set by code updates the stamp and the native box, so readers can see the change, but it
// asks for no refresh. Callers that set several widgets therefore decide themselves when to update
// the view.
TEST_F(Widgets, SettersStampButScheduleNothing) {
  dvt_Check check;
  place(&check);
  const uint32_t before = check.change_stamp;
  check.set_value(false);
  EXPECT_GT(check.change_stamp, before);
  EXPECT_FALSE(check.check_box->GetValue());
  pump_events(200);
  EXPECT_EQ(parent->updates, 0);
}

// A refresh starts at the parent of the widget's owner. The check box is owned by the page and the
// page's parent is node, so node is updated and parent, one level higher, is not.
TEST_F(Widgets, NotebookPageWidgetsRefreshTheNotebookOwner) {
  dvt_Tab tab;
  place(&tab);
  BoxGUI* page = nullptr;
  wxSizer* row = nullptr;
  tab.add_page(W(u"Page"), page, row, false);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->parent, node);
  dvt_Check check;
  attach_tool(&check, page, row);
  EXPECT_EQ(check.owner, page);
  // wxCheckBox::SetValue sends no event, so the click is built by hand and processed at once. The
  // value has therefore changed before any pumping, and only the refresh waits for the event loop.
  check.check_box->SetValue(false);
  wxCommandEvent click(wxEVT_CHECKBOX, check.check_box->GetId());
  click.SetEventObject(check.check_box);
  check.check_box->GetEventHandler()->ProcessEvent(click);
  EXPECT_FALSE(check.get_value());
  pump_events(200);
  EXPECT_EQ(node->updates, 1);
  EXPECT_EQ(parent->updates, 0);
}

// Three placements that lack something: no panel at all, a window that is not a node itself, and a
// node without a parent. In each the value must still work; only controls or refreshes may be
// absent.
TEST_F(Widgets, UnplacedAndParentlessWidgetsKeepTheirValues) {
  // No panel above a bare frame: no controls, values still saved and loaded.
  dvt_Value loose;
  attach_tool_to_window(&loose, frame, nullptr);
  EXPECT_EQ(loose.control, nullptr);
  // Without a control the value lives in the widget alone, and saving and loading go through the
  // record under the given key. A record lacking the key makes load_record return false.
  loose.set_value(4.5);
  JsonValue record;
  ASSERT_TRUE(loose.save_value(W(u"v"), record));
  dvt_Value other;
  EXPECT_TRUE(other.load_record(W(u"v"), record, WString()));
  EXPECT_EQ(other.get_value(), 4.5);
  EXPECT_FALSE(other.load_record(W(u"missing"), record, WString()));

  // A plain window inside the node: controls on the window, events on the node.
  auto* inner = new wxWindow(node, wxID_ANY);
  dvt_Edit edit;
  attach_tool_to_window(&edit, inner, get_current_sizer(inner));
  // The owner is found by going up from the window to the node, while the control stays a child of
  // the window it was placed on.
  EXPECT_EQ(edit.owner, node);
  EXPECT_EQ(edit.control->GetParent(), inner);
  type(edit.control, "text");
  EXPECT_EQ(std::u16string(edit.text.view()), u"text");

  // A node without a parent node changes its value but schedules nothing.
  auto* orphan = new CountingNode(frame);
  dvt_Edit alone;
  attach_tool(&alone, orphan, get_current_sizer(orphan));
  type(alone.control, "x");
  EXPECT_EQ(std::u16string(alone.text.view()), u"x");
  pump_events(200);
  // The refresh would begin at the owner's parent, which is null here. The owner itself is not
  // updated in its place.
  EXPECT_EQ(orphan->updates, 0);
}

// The rows build on each other: 12 from the first is the value that the refused texts must leave
// standing, until -0.5 replaces it. "12abc" is refused as a whole and its leading 12 is not used.
TEST_F(Widgets, ValueEntryRefusesTextsWithoutAFiniteNumber) {
  dvt_Value value;
  value.setup(W(u"Size"), 3);
  place(&value);
  const struct {
    const char* text;
    double value;
    bool refused;
  } cases[] = {{"12", 12, false},  {"12abc", 12, true}, {"abc", 12, true},   {"nan", 12, true},
               {"inf", 12, true}, {"1e999", 12, true}, {"-0.5", -0.5, false}};
  for (const auto& c : cases) {
    type(value.control, c.text);
    EXPECT_EQ(value.get_value(), c.value) << c.text;
    EXPECT_EQ(value.control->GetBackgroundColour(), wxColour(c.refused ? "#FFAAAA" : "#FFFFFF")) << c.text;
  }
  // The same number again turns the entry white without a new stamp.
  type(value.control, "zz");
  // The stamp is taken after "zz" was refused, when the value is still -0.5. Typing -0.5 again is
  // then no change of value, yet the mark has to go because the text is readable again.
  const uint32_t stamp = value.change_stamp;
  type(value.control, "-0.5");
  EXPECT_EQ(value.control->GetBackgroundColour(), wxColour("#FFFFFF"));
  EXPECT_EQ(value.change_stamp, stamp);
}

// Every kind of number field the panels show takes the whole text it shows
// (a decimal comma read as the point) or refuses it visibly: marked, its
// value unchanged.
TEST_F(Widgets, NumberFieldsTakeTheWholeTextOrRefuseItVisibly) {
  dvt_Value value;
  value.setup(W(u"Latitudine"), 7);
  place(&value);
  dvt_Slider slider;
  // The numbers -10 and 2000 leave room for -2.75 and 1000, so a refusal in the slider's field
  // comes from the text and not from a limit.
  slider.setup(W(u"Data Range"), 7, -10, 2000, true, false, true, 1000);
  place(&slider);
  dvt_PosRotScal placement;
  place(&placement);
  // The raw control pointers are copied into the table below, so missing controls have to stop the
  // test here.
  ASSERT_NE(value.control, nullptr);
  ASSERT_NE(slider.value_entry, nullptr);
  ASSERT_NE(placement.position_boxes[2], nullptr);
  struct Field {
    const char* name;
    wxTextCtrl* entry;
    // Each field reads its value in its own way, so the table stores a function. The lambdas refer
    // to the local widgets and must not outlive this test.
    std::function<double()> value;
  };
  const Field fields[] = {
      {"value", value.control, [&] { return value.get_value(); }},
      {"slider", slider.value_entry, [&] { return slider.get_value(); }},
      {"position", placement.position_boxes[2], [&] { return placement.values.position[2]; }},
  };
  const struct {
    const char* text;
    bool taken;
    double value;
  } texts[] = {{"1,5", true, 1.5},     {"1.5", true, 1.5}, {"1e3", true, 1000},
               {"-2,75", true, -2.75}, {"12abc", false, 0}, {"", false, 0}};
  for (const Field& f : fields) {
    for (const auto& t : texts) {
      // Typing 7 first resets both the value and the colour, so each text is judged alone and a
      // refused one has a known value to fall back to. None of the accepted texts means 7, so a
      // text that was ignored cannot pass as taken.
      type(f.entry, "7");
      ASSERT_EQ(f.value(), 7) << f.name;
      type(f.entry, t.text);
      EXPECT_EQ(f.value(), t.taken ? t.value : 7) << f.name << " '" << t.text << "'";
      EXPECT_EQ(f.entry->GetBackgroundColour(), wxColour(t.taken ? "#FFFFFF" : "#FFAAAA"))
          << f.name << " '" << t.text << "'";
    }
  }
}

TEST_F(Widgets, ValueChangeEventIsQueuedNotSent) {
  dvt_Value value;
  // With post_changes set, a change also posts EVT_TOOL_VALUE_CHANGED to the widget itself, which
  // is why the handler is bound to value and not to its control.
  value.post_changes = 1;
  place(&value);
  int seen = 0;
  value.Bind(EVT_TOOL_VALUE_CHANGED, [&](wxCommandEvent&) { ++seen; });
  type(value.control, "7");
  EXPECT_EQ(seen, 0);  // delivered by the event loop, after the handler
  pump_events(20);
  EXPECT_EQ(seen, 1);
}

TEST_F(Widgets, ComboKeepsTheAskedSelectionWhenItsListShrinks) {
  dvt_Combo combo;
  WStringArray three;
  for (const char16_t* t : {u"a", u"b", u"c"}) three.append(W(t));
  combo.setup(W(u"List"), std::move(three), 2, false);
  place(&combo);
  WStringArray two;
  for (const char16_t* t : {u"a", u"c"}) two.append(W(t));
  // The 1 is an index into the new list, where "c" has moved up from 2. The stored selection, the
  // native index and the shown text are checked separately because replacing the items of a native
  // control can lose its selection while the stored one looks right.
  combo.set_items(std::move(two), 1);
  EXPECT_EQ(combo.selection, 1u);
  EXPECT_EQ(combo.control->GetSelection(), 1) << combo.control->GetCount();
  EXPECT_EQ(combo.control->GetValue(), "c");
}

// The box shows a shortened text while the item keeps the full one: 61 characters appear as 43,
// and the tooltip carries the whole text. Matching and saving work on the items, not on what the
// box shows.
TEST_F(Widgets, ComboShowsLongTextsShortAndMatchesSavedTexts) {
  dvt_Combo combo;
  WStringArray items;
  std::u16string long_text;
  for (int i = 0; i < 61; ++i) long_text.push_back(static_cast<char16_t>(u'a' + i % 26));
  for (const std::u16string& t : {std::u16string(u"Linear"), std::u16string(u"Logarithmic"), long_text}) {
    items.append(W(t));
  }
  combo.setup(W(u"Scale"), std::move(items), 2, false);
  place(&combo);
  EXPECT_EQ(combo.control->GetValue().length(), 43u);
  EXPECT_EQ(combo.control->GetToolTipText(), to_wx_string(std::u16string_view(long_text)));

  JsonValue record;
  // Saved texts are matched without regard to case, so the capitals find item 1.
  set_json_member_text(record, W(u"mode"), W(u"LOGARITHMIC"));
  EXPECT_TRUE(combo.load_record(W(u"mode"), record, WString()));
  EXPECT_EQ(combo.selection, 1u);
  JsonValue by_number;
  // A number outside the list still counts as a found member, so the load returns true but leaves
  // the selection where it was. Only a record without the member returns false.
  set_json_member_number(by_number, W(u"mode"), 7, false);
  EXPECT_TRUE(combo.load_record(W(u"mode"), by_number, WString()));
  EXPECT_EQ(combo.selection, 1u);  // 7 names no item
  JsonValue none;
  EXPECT_FALSE(combo.load_record(W(u"mode"), none, WString()));

  // With store_text set, the record gets the item's text in place of its index. It is the spelling
  // of the list, "Logarithmic", and not the capitals that were loaded earlier.
  combo.store_text = 1;
  JsonValue saved;
  ASSERT_TRUE(combo.save_value(W(u"mode"), saved));
  WString text;
  ASSERT_TRUE(get_json_member_text_from_start(saved, W(u"mode"), text));
  EXPECT_EQ(std::u16string(text.view()), u"Logarithmic");
}

// Item 1 is both set and disabled in the setup, and disabled wins: it is shown unchecked as soon
// as the list is placed.
TEST_F(Widgets, CheckListKeepsDisabledItemsUnchecked) {
  dvt_CheckList list;
  WStringArray texts;
  texts.append(W(u"a"));
  texts.append(W(u"b"));
  ByteArray values;
  values.push_back(1);
  values.push_back(1);
  ByteArray disabled;
  disabled.push_back(0);
  disabled.push_back(1);
  list.setup(W(u"Show"), std::move(texts), std::move(values), std::move(disabled));
  place(&list);
  EXPECT_TRUE(list.control->IsChecked(0));
  EXPECT_FALSE(list.control->IsChecked(1));
  // Check changes the native row without sending an event, so the toggle event is made by hand,
  // with SetInt naming the row. The handler must then undo the tick in the control and keep the
  // stored value at 0.
  list.control->Check(1, true);
  wxCommandEvent toggled(wxEVT_CHECKLISTBOX, list.control->GetId());
  toggled.SetInt(1);
  list.control->GetEventHandler()->ProcessEvent(toggled);
  EXPECT_FALSE(list.control->IsChecked(1));
  EXPECT_EQ(list.values.data[1], 0);
}

TEST_F(Widgets, UniqueNameRefusesAnotherNodesName) {
  auto* tree = new wxMyTreeCtrl(services, frame, wxID_ANY, "tree", "/nonexistent.bmp");
  const wxTreeItemId root = tree->AddRoot("root");
  tree->AppendItem(root, "Taken");
  const wxTreeItemId own = tree->AppendItem(root, "Mine");
  // The tree and the item must be set before the widget is placed, because placing it reads the
  // starting name "Mine" from the item's label.
  node->tree = tree;
  node->tree_item = own;
  dvt_EditName name;
  name.unique = 1;
  place(&name);
  EXPECT_EQ(std::u16string(name.name.view()), u"Mine");
  // The comparison ignores case, so "taken" collides with "Taken". The refused name is marked in
  // the entry and never reaches the tree; an accepted one is written to the node's own label at
  // once.
  type(name.control, "taken");
  EXPECT_EQ(name.control->GetBackgroundColour(), wxColour("#FFAAAA"));
  EXPECT_EQ(tree->GetItemText(own), "Mine");
  type(name.control, "Free");
  EXPECT_EQ(name.control->GetBackgroundColour(), wxColour("#FFFFFF"));
  EXPECT_EQ(tree->GetItemText(own), "Free");
  // The tree and node are both children of the frame, so node lets go of the tree before TearDown
  // destroys them.
  node->tree = nullptr;
}

// Runs one point through the widget's transform. Both lists must hold three numbers, as they are
// copied to and compared with a point of three. With own_only the parent_transform is left out.
void expect_vtk_point(dvt_PosRotScal& w, std::initializer_list<double> in, std::initializer_list<double> out,
                      bool own_only = false) {
  vtkNew<vtkTransform> t;
  w.build_transform(t, own_only);
  double p[3];
  std::copy(in.begin(), in.end(), p);
  t->TransformPoint(p, p);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], out.begin()[k], 1e-9) << k;
}

TEST_F(Widgets, PlacementTransformsThePartsPoints) {
  dvt_PosRotScal w;
  DoubleArray nine;
  nine.resize(9);
  // The order is position, rotation in degrees, scale. The point is scaled first, then turned,
  // then moved: (1, 0, 0) becomes (2, 0, 0), turned 90 about z it is (0, 2, 0), and moved by (1,
  // 2, 3) it is (1, 4, 3).
  const double v[9] = {1, 2, 3, 0, 0, 90, 2, 1, 1};
  std::copy(v, v + 9, nine.data);
  w.set_values(nine);
  expect_vtk_point(w, {1, 0, 0}, {1, 4, 3});

  dvt_PosRotScal parent_widget;
  parent_widget.values.rotation[2] = 90;
  dvt_PosRotScal child;
  child.values.position[0] = 1;
  // The child's own placement applies first and the parent's after it: the origin moves to (1, 0,
  // 0) and the parent's quarter turn takes it to (0, 1, 0). With own_only it stops at (1, 0, 0).
  // The child keeps a plain pointer, so the parent must live as long as it is used.
  child.parent_transform = &parent_widget;
  expect_vtk_point(child, {0, 0, 0}, {0, 1, 0});
  expect_vtk_point(child, {0, 0, 0}, {1, 0, 0}, true);

  // Translation only: the prop moves but is not turned or stretched.
  vtkNew<vtkActor> actor;
  w.apply_transform(actor, true);
  // Row 0 and row 1 of column 3 hold the move by 1 and 2, while the upper left part stays the
  // identity.
  vtkMatrix4x4* m = actor->GetMatrix();
  EXPECT_NEAR(m->GetElement(0, 0), 1, 1e-12);
  EXPECT_NEAR(m->GetElement(0, 1), 0, 1e-12);
  EXPECT_NEAR(m->GetElement(0, 3), 1, 1e-12);
  EXPECT_NEAR(m->GetElement(1, 3), 2, 1e-12);
  w.apply_transform(actor, false);
  EXPECT_NEAR(actor->GetMatrix()->GetElement(1, 0), 2, 1e-12);  // scaled x turned onto y

  // Position only: a stored rotation is ignored, a loaded one dropped.
  dvt_PosRotScal only;
  // If the stored quarter turn were used, the point would end at (1, 1, 0) and not at (2, 0, 0).
  only.position_only = 1;
  only.values.rotation[2] = 90;
  only.values.position[0] = 1;
  expect_vtk_point(only, {1, 0, 0}, {2, 0, 0});
  JsonValue record;
  set_json_member_number_list(record, W(u"rototranslation"), nine, false);
  // Loading all nine numbers keeps the position, with 3 for z, and resets rotation to 0 and scale
  // to 1, so a later switch of position_only would find no hidden turn.
  ASSERT_TRUE(only.load_record(W(u"rototranslation"), record, WString()));
  EXPECT_EQ(only.values.rotation[2], 0);
  EXPECT_EQ(only.values.scale[0], 1);
  EXPECT_EQ(only.values.position[2], 3);
}

// The rows run in order: 1.23456 is rounded to three decimals, and 1.235 is then what the refused
// "abc" and "inf" must leave in place. A scale loses its sign, so -2.5 is stored as 2.5. "3m" is
// refused as a whole and the rotation stays 0.
TEST_F(Widgets, PlacementBoxesRoundAndRefuse) {
  dvt_PosRotScal w;
  place(&w);
  ASSERT_NE(w.scale_boxes[0], nullptr);
  const struct {
    wxTextCtrl* box;
    const char* text;
    const double* stored;
    double expected;
  } cases[] = {
      {w.scale_boxes[0], "-2.5", &w.values.scale[0], 2.5},
      {w.position_boxes[0], "1.23456", &w.values.position[0], 1.235},
      {w.position_boxes[0], "abc", &w.values.position[0], 1.235},
      {w.position_boxes[0], "inf", &w.values.position[0], 1.235},
      {w.rotation_boxes[1], "3m", &w.values.rotation[1], 0},
  };
  for (const auto& c : cases) {
    type(c.box, c.text);
    EXPECT_DOUBLE_EQ(*c.stored, c.expected) << c.text;
  }
  pump_events(200);
  // Edits in the scale, position and rotation boxes fall into the same burst and share one
  // refresh.
  EXPECT_EQ(parent->updates, 1);

  // Loaded values rewrite the boxes; a list of eight changes nothing.
  DoubleArray eight;
  eight.resize(8);
  // The nines would show up in the position if a list of the wrong length were copied even in
  // part.
  eight.fill(9);
  w.set_values(eight);
  EXPECT_DOUBLE_EQ(w.values.position[0], 1.235);
  JsonValue record;
  ASSERT_TRUE(w.save_value(W(u"rt"), record));
  DoubleArray saved;
  uint64_t it = 0;
  ASSERT_TRUE(get_json_member_number_list(record, W(u"rt"), saved, it));
  ASSERT_EQ(saved.count, 9u);
  // Positions keep their sign, unlike a typed scale, and the box is rewritten without padding
  // zeros: "-4".
  saved.data[0] = -4;
  w.set_values(saved);
  EXPECT_EQ(w.position_boxes[0]->GetValue(), "-4");
}

}  // namespace

}  // namespace widgets_gui_test
