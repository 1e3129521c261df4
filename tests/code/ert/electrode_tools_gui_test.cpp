// The electrode table and the electrode group editor on a real project
// root: columns, sorting, toggles, the context menu, the highlight, the
// editor's buttons and boxes, the all-groups question, the name dialog,
// continuous mouse append through the view's last pick, and the picker
// settings given back when the editor goes.
#include <gtest/gtest.h>

#include <string>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include "code/ert/data_in/ui/ert_data_dialogs.h"
#include "code/ert/ui/electrode_group_editor.h"
#include "code/ert/ui/electrode_node.h"
#include "code/ert/ui/electrode_table_tool.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/ui/quadrupole_node.h"
#include "code/view3d/ui/camera_interaction_style.h"
#include "code/view3d/view_settings.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/scene/scene_files.h"
#include "core/change_stamp.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/scripted_dialogs.h"
#include "gui_support/test_services.h"
#include "tests/code/ert/electrode_edit_fixture.h"

namespace electrode_tools_gui_test {

namespace {

// Answers an input dialog with OK after typing texts into its text fields
// (by field index) and ticking its check boxes (by field index).
ScriptedDialogs::Driver type_fields(std::vector<std::pair<uint64_t, wxString>> texts,
                                    std::vector<uint64_t> ticks = {}) {
  // The lists are captured by value because the driver runs later, when the dialog opens, and by
  // then the arguments of type_fields are gone.
  return [texts, ticks](wxDialog& d) {
    auto& input = static_cast<wxInputDialog&>(d);
    for (const auto& [i, value] : texts) static_cast<wxTextCtrl*>(input.field_control(i))->SetValue(value);
    for (uint64_t i : ticks) {
      auto* box = static_cast<wxCheckBox*>(input.field_control(i));
      box->SetValue(true);
      // Setting a wxCheckBox from code sends no event, so the event of a real click is built and
      // processed by hand. Without it, the dialog's own handler would not hear of the tick.
      wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
      event.SetEventObject(box);
      event.SetInt(1);
      box->GetEventHandler()->ProcessEvent(event);
    }
  };
}

// Builds a project with the two-group fixture in an offscreen scene. The tool frames are separate
// top-level windows that may close during a test, so they are held by weak references, which turn
// null when the window goes.
class ElectrodeTools : public OffscreenSceneTest {
 protected:
  void SetUp() override {
    // The node types and tools must be registered before add, which creates the root by its type
    // name.
    register_ert_root_node(services.node_types);
    register_ert_root_tools(services.tools);
    register_electrode_node(services.node_types);
    register_quadrupole_node(services.node_types);
    open_offscreen_scene(64);
    interactor->SetRenderWindow(window);
    style = vtkSmartPointer<vtkMyInteractorStyleTrackballCamera>::Take(vtkMyInteractorStyleTrackballCamera::New());
    interactor->SetInteractorStyle(style);
    ErtDataset empty;
    root = dynamic_cast<dv_GUIPanel_ErtRoot*>(add(kErtRootNodeType, nullptr, &empty));
    ASSERT_NE(root, nullptr);
    fill_fixture_project(root->data);
    // The data was written straight into the project, past any edit session, so the stamps are
    // taken by hand to mark it as changed. Electrodes come before quadrupoles, the same order as
    // in an edit.
    take_change_stamp(root->data.electrode_stamp);
    take_change_stamp(root->data.quadrupole_stamp);
    root->update_tree();
    pump_events(20);
  }
  void TearDown() override {
    for (wxWeakRef<wxWindow>& f : tool_frames) {
      // A frame closed by its test has already turned its reference null and is passed over.
      // Destroying a top-level window is deferred, so events are pumped before the scene under the
      // tools is closed.
      if (f) f->Destroy();
    }
    pump_events(20);
    close_scene();
  }

  // Runs the root's update cycle as its timer would.
  void refresh() {
    root->update_tree();
    pump_events(10);
  }
  wxErtET_ElecTable* open_table() {
    wxErtET_ElecTable* table = open_electrode_table(root, root);
    tool_frames.emplace_back(wxGetTopLevelParent(table));
    return table;
  }
  wxErtET_ElecEdit* open_editor() {
    wxErtET_ElecEdit* editor = open_electrode_group_editor(root, root);
    tool_frames.emplace_back(wxGetTopLevelParent(editor));
    return editor;
  }
  // Searches the tree anew on each call and gives null when the project has no electrode node.
  dv_GUIPanel_ER_Elec* electrode_node() {
    DynArray<BoxGUI*> found = root->find_descendants_with_tag(wstring_from_utf16(u"dv_GUIPanel_ER_Elec"));
    return found.count > 0 ? dynamic_cast<dv_GUIPanel_ER_Elec*>(found.data[0]) : nullptr;
  }
  // Stands in for a click in the 3D view. The fresh stamp is what makes it a new pick, even when
  // the coordinates are the same as before.
  void pick(double x, double y, double z) {
    style->last_pick_valid = true;
    style->last_pick_point[0] = x;
    style->last_pick_point[1] = y;
    style->last_pick_point[2] = z;
    take_change_stamp(style->last_pick_stamp);
  }
  std::string group_of_row(wxErtET_ElecTable* t, int row) { return t->grid->GetCellValue(row, kColGroup).ToStdString(); }

  vtkNew<vtkRenderWindowInteractor> interactor;
  vtkSmartPointer<vtkMyInteractorStyleTrackballCamera> style;
  dv_GUIPanel_ErtRoot* root = nullptr;
  std::vector<wxWeakRef<wxWindow>> tool_frames;
};

TEST_F(ElectrodeTools, TableShowsColumnsSortsTogglesAndEditsThroughItsMenu) {
  wxErtET_ElecTable* table = open_table();
  ASSERT_NE(table->grid, nullptr);
  wxGrid* grid = table->grid;
  ASSERT_EQ(grid->GetNumberRows(), 7);
  EXPECT_EQ(grid->GetColLabelValue(kColGroup), "Box");  // the fixture repeats measurement ids
  EXPECT_EQ(grid->GetCellValue(1, kColId), "2");
  // TX, RX, BOR and Roll hold one value throughout: hidden; REM and Skip stay.
  const bool shown[kElectrodeColumnCount] = {true, true, true, true, true, true, false, false, true, false, true, false};
  for (int c = 0; c < kElectrodeColumnCount; ++c) EXPECT_EQ(grid->IsColShown(c), shown[c]) << c;
  // The table is found below the project although it sits in its own frame, and opening it has
  // registered it once.
  EXPECT_EQ(root->find_descendants_with_tag(wstring_from_utf16(u"wxErtET_ElecTable")).count, 1u);

  // X ascending, then Group (stable: x order inside each group), then Group reversed.
  table->click_column_label(kColX);
  // A label click records the sort; update_view is called here to redraw the grid in the new order
  // without waiting for a timer.
  table->update_view();
  EXPECT_EQ(grid->GetCellValue(1, kColX), "1");
  table->click_column_label(kColGroup);
  table->update_view();
  EXPECT_EQ(grid->GetCellValue(0, kColX), "0");
  EXPECT_EQ(grid->GetCellValue(3, kColX), "6");
  table->click_column_label(kColGroup);
  table->update_view();
  EXPECT_EQ(group_of_row(table, 0), "B");
  // The reversal runs through the whole list, so the first row is the last electrode of B, at x =
  // 5.
  EXPECT_EQ(grid->GetCellValue(0, kColX), "5");

  // A double click toggles a flag cell and only a flag cell.
  const uint64_t e = static_cast<uint64_t>(table->row_map.data[0]);
  table->double_click_cell(0, kColSkip);
  EXPECT_EQ(root->data.electrodes.skip.data[e], 1);
  table->double_click_cell(0, kColX);
  refresh();
  EXPECT_EQ(grid->GetCellValue(0, kColSkip), "true");
  table->double_click_cell(0, kColSkip);
  EXPECT_EQ(root->data.electrodes.skip.data[e], 0);

  // The menu by selection: one Z cell, without and with a picked point.
  grid->ClearSelection();
  // No block is selected here: the cell under the cursor alone counts as the selection.
  grid->SetGridCursor(2, kColZ);
  {
    wxMenu menu;
    table->fill_context_menu(menu);
    EXPECT_NE(menu.FindItem(kCmdSetTo), nullptr);
    EXPECT_NE(menu.FindItem(kCmdAppendRow), nullptr);
    // An entry that does not apply is left out of the menu, not greyed, so the test looks for its
    // absence. Each check fills a new menu for the same reason.
    EXPECT_EQ(menu.FindItem(kCmdUpdateFromPicker), nullptr);
    EXPECT_EQ(menu.FindItem(kCmdSkipMeasurements), nullptr);
  }
  pick(1, 2, 3);
  {
    wxMenu menu;
    table->fill_context_menu(menu);
    EXPECT_NE(menu.FindItem(kCmdUpdateFromPicker), nullptr);
    EXPECT_EQ(menu.FindItem(kCmdAppendFromPicker), nullptr);  // ids repeat
  }
  grid->SelectRow(1);
  // Adds row 3 to row 1. The gap between them rules out "Set to ...", and two rows rule out
  // appending, while deleting remains possible.
  grid->SelectRow(3, true);
  {
    wxMenu menu;
    table->fill_context_menu(menu);
    EXPECT_EQ(menu.FindItem(kCmdSetTo), nullptr);
    EXPECT_EQ(menu.FindItem(kCmdAppendRow), nullptr);
    EXPECT_NE(menu.FindItem(kCmdDelete), nullptr);
  }

  // Show a hidden column through the submenu's command.
  table->run_command(kCmdColumnFirst + static_cast<int>(kColTx));
  table->update_view();
  EXPECT_TRUE(grid->IsColShown(kColTx));
}

TEST_F(ElectrodeTools, TableSetToAndDeleteGoThroughTheirDialogs) {
  wxErtET_ElecTable* table = open_table();
  wxGrid* grid = table->grid;
  ScriptedDialogs dialogs(services);
  // Z of the four rows of group A: 100 .. 103.
  grid->SelectBlock(0, kColZ, 3, kColZ);
  grid->SetGridCursor(0, kColZ);
  // The block is selected again after the cursor has been placed, so that the command finds all
  // four rows whatever the cursor move did to the first selection.
  grid->SelectBlock(0, kColZ, 3, kColZ);
  // The answer has to be queued before the command runs, because run_command does not return until
  // its dialog has been answered.
  dialogs.answer(wxID_OK, type_fields({{0, "100"}, {1, "103"}}));
  table->run_command(kCmdSetTo);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "Set to ...");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(root->data.electrodes.z.data[i], 100 + i) << i;

  // A group name with a blank is refused and changes nothing.
  grid->ClearSelection();
  grid->SetGridCursor(0, kColGroup);
  // Two answers for one command: the first types the bad name, the second closes the error message
  // that follows.
  dialogs.answer(wxID_OK, type_fields({{0, "New A"}}));
  dialogs.answer(wxID_OK);  // "Error: invalid character"
  table->run_command(kCmdSetTo);
  EXPECT_EQ(dialogs.asked.back().message, "Error: invalid character");
  EXPECT_EQ(root->data.electrodes.cable_names.count, 2u);

  // Deleting an electrode used by measurements asks first; No keeps all.
  table->update_view();
  grid->ClearSelection();
  // Row 6 is the electrode at (5,10), which several measurements use, so the deletion has to ask
  // about them first.
  grid->SetGridCursor(6, kColX);
  const uint64_t measurements = root->data.quadrupoles.count;
  dialogs.answer(wxID_NO);
  table->run_command(kCmdDelete);
  EXPECT_EQ(dialogs.asked.back().message, "Continue editing Quadrupoles also?");
  EXPECT_EQ(root->data.electrodes.count, 7u);
  EXPECT_EQ(root->data.quadrupoles.count, measurements);
  dialogs.answer(wxID_YES);
  table->run_command(kCmdDelete);
  EXPECT_EQ(root->data.electrodes.count, 6u);
  // Measurements that share an id with a deleted one go too, which leaves just two.
  EXPECT_EQ(root->data.quadrupoles.count, 2u);
  refresh();
  EXPECT_EQ(grid->GetNumberRows(), 6);
  // Catches a dialog that opened without a queued answer, which the checks on single messages
  // could miss.
  EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(ElectrodeTools, TableHighlightsTheSelectedElectrodeUntilItCloses) {
  wxErtET_ElecTable* table = open_table();
  dv_GUIPanel_ER_Elec* node = electrode_node();
  ASSERT_NE(node, nullptr);
  table->grid->SetGridCursor(4, kColX);
  table->highlight_row(4);
  ASSERT_EQ(node->highlight.count, 1u);
  EXPECT_EQ(node->highlight.data[0], 4);
  // Closing a frame destroys it later, from the event loop. The weak reference tells when it is
  // really gone; the node's highlight is read after that, since the node outlives the table.
  wxWeakRef<wxWindow> host = wxGetTopLevelParent(table);
  host->Close(false);
  pump_events_until([&] { return !host; });
  EXPECT_EQ(node->highlight.count, 0u);
}

TEST_F(ElectrodeTools, EditorAsksOnceForAllGroupsAndRefusesBadNames) {
  wxErtET_ElecEdit* editor = open_editor();
  ScriptedDialogs dialogs(services);
  editor->move_amount.set_value(2);
  // "All": the question, with "Do not ask again" ticked.
  dialogs.answer(wxID_OK, type_fields({}, {0}));
  // The arguments are axis and sign, the distance comes from move_amount: x goes from 0 to 2 here,
  // and y from 0 to -2 in the next move.
  editor->on_move(0, 1);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "Are You sure?");
  EXPECT_EQ(root->data.electrodes.x.data[0], 2);
  editor->on_move(1, -1);  // not asked again
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(root->data.electrodes.y.data[0], -2);
  // The tick is remembered in the session values of the services, not in a field of the editor.
  EXPECT_TRUE(services.session.at(kAllGroupsQuestionSilenced));

  // The name loop: a blank, a used name, then Cancel adds nothing.
  dialogs.answer(wxID_OK, type_fields({{0, "a b"}}));
  dialogs.answer(wxID_OK);
  dialogs.answer(wxID_OK, type_fields({{0, "A"}}));
  dialogs.answer(wxID_OK);
  dialogs.answer(wxID_CANCEL);
  editor->on_insert();
  ASSERT_EQ(dialogs.asked.size(), 6u);
  EXPECT_EQ(dialogs.asked[2].message, "Error: invalid character");
  EXPECT_EQ(dialogs.asked[4].message, "Group Name not available");
  EXPECT_EQ(root->data.electrodes.count, 7u);

  // Insert with the proposal: 24 electrodes in group "1", now the working group.
  dialogs.answer(wxID_OK);
  editor->on_insert();
  EXPECT_EQ(root->data.electrodes.count, 31u);
  EXPECT_EQ(root->data.electrodes.cable_names.data[2].view(), u"1");
  EXPECT_EQ(editor->working.get_selected_text().view(), u"1");
  // The line fields follow the working group on the next update cycle, so the count of 24 can be
  // read only after a refresh.
  refresh();
  EXPECT_TRUE(editor->update_button->IsEnabled());
  EXPECT_EQ(editor->line_count.get_value(), 24);
  EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(ElectrodeTools, EditorDeleteSelectsTheNeighbourAndFlipKeepsMeasurements) {
  wxErtET_ElecEdit* editor = open_editor();
  ScriptedDialogs dialogs(services);
  editor->select_group_by_name(wstring_from_utf16(u"A"));
  refresh();
  // The line is read back from the electrodes of A at x = 0, 2, 4, 6: four of them, 2 apart, along
  // X.
  EXPECT_EQ(editor->line_count.get_value(), 4);
  EXPECT_EQ(editor->line_spacing.get_value(), 2);
  EXPECT_TRUE(editor->dir_buttons[0]->GetValue());
  // The line keeps its start and its length of 6 and is turned onto Y, so its end moves from (6,0)
  // to (0,6). This changes the fields, not the table.
  editor->on_dir(LineAxis::kY);
  EXPECT_TRUE(editor->dir_buttons[1]->GetValue());
  EXPECT_FALSE(editor->dir_buttons[0]->GetValue());
  EXPECT_EQ(editor->line_end[0].get_value(), 0);
  EXPECT_EQ(editor->line_end[1].get_value(), 6);
  editor->line_end[2].set_value(1);  // a slanted line has no axis
  refresh();  // takes the end; the buttons show the line as it was
  refresh();
  for (wxRadioButton* b : editor->dir_buttons) EXPECT_FALSE(b->GetValue());
  const std::vector<std::string> before = endpoints(root->data.electrodes, root->data.quadrupoles);
  // Flipping works on the table as it is, not on the edited line: row 0 had x = 0 and now has 6.
  // The measurements have to be redirected to the rows that took over the old positions, or their
  // endpoints would change.
  editor->on_flip();
  EXPECT_TRUE(dialogs.asked.empty());  // one group: never asked
  EXPECT_EQ(root->data.electrodes.x.data[0], 6);
  EXPECT_EQ(endpoints(root->data.electrodes, root->data.quadrupoles), before);

  dialogs.answer(wxID_YES);
  editor->on_delete();
  EXPECT_EQ(dialogs.asked.back().message, "Do you really want to continue?");
  // The deleted group cannot stay selected, so the selection moves on to B, whose three electrodes
  // are what is left.
  EXPECT_EQ(editor->working.get_selected_text().view(), u"B");
  EXPECT_EQ(root->data.electrodes.count, 3u);
}

TEST_F(ElectrodeTools, EditorRotatesAboutTheOfferedCentreAndRefusesHugeInsertions) {
  wxErtET_ElecEdit* editor = open_editor();
  ScriptedDialogs dialogs(services);
  editor->select_group_by_name(wstring_from_utf16(u"A"));
  refresh();
  wxString offered_x, offered_y;
  dialogs.answer(wxID_OK, type_fields({{0, "90"}}));
  // Reads the proposed centre from the two fields and changes nothing, so OK accepts the proposal.
  dialogs.answer(wxID_OK, [&](wxDialog& d) {
    auto& input = static_cast<wxInputDialog&>(d);
    offered_x = static_cast<wxTextCtrl*>(input.field_control(0))->GetValue();
    offered_y = static_cast<wxTextCtrl*>(input.field_control(1))->GetValue();
  });
  editor->on_rotate();
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].title, "Rotate");
  EXPECT_EQ(dialogs.asked[1].title, "Rotating Centre");
  EXPECT_EQ(offered_x, "3");  // the mean of 0, 2, 4, 6
  EXPECT_EQ(offered_y, "0");
  // (0, 0) turned by 90 degrees about (3, 0).
  EXPECT_NEAR(root->data.electrodes.x.data[0], 3, 1e-9);
  EXPECT_NEAR(root->data.electrodes.y.data[0], -3, 1e-9);
  EXPECT_EQ(root->data.electrodes.x.data[4], 1);  // group B stays

  // An angle of 0 ends before the centre dialog.
  dialogs.answer(wxID_OK);
  editor->on_rotate();
  EXPECT_EQ(dialogs.asked.size(), 3u);

  // A count above the limit: the count field is refused, Insert disabled,
  // and the table's picker insertion says why and changes nothing.
  editor->line_count.set_value(static_cast<double>(kMaxElectrodesPerEdit) * 10);
  refresh();
  EXPECT_FALSE(editor->insert_button->IsEnabled());
  EXPECT_EQ(editor->line_count.control->GetBackgroundColour(), wxColour("#FFAAAA"));
  wxErtET_ElecTable* table = open_table();
  table->grid->SetGridCursor(0, kColX);
  pick(1e9, 0, 0);
  // A point 1e9 away with 0.001 in the first field asks for far more electrodes than allowed. The
  // second answer closes the error message.
  dialogs.answer(wxID_OK, type_fields({{0, "0.001"}}));
  dialogs.answer(wxID_OK);
  // The command is run directly, because the menu does not offer this entry while measurement ids
  // repeat.
  table->run_command(kCmdAppendFromPicker);
  // Three dialogs came from the two rotations, so the insertion's own input and its error are
  // numbers 3 and 4.
  ASSERT_EQ(dialogs.asked.size(), 5u);
  EXPECT_EQ(dialogs.asked[3].title, "Append point using Picker");
  EXPECT_EQ(dialogs.asked[4].message, "Error: too many electrodes, at most: 100000");
  EXPECT_EQ(root->data.electrodes.count, 7u);
  EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(ElectrodeTools, TheProjectToolCellKeepsTheFirstToolAndIsCutWhenTheProjectGoes) {
  using SlotFrame = BoxIntoFrame<wxErtEditTool_, dv_GUIPanel_ErtRoot>;
  auto* first = new SlotFrame(root, root, wstring_from_utf16(u"a"), &root->electrode_tool_slot);
  show_tool_frame(first, ScrollBarChoice::kNever);
  // Both frames are given the same slot of the project, and the slot has room for one tool. The
  // second frame finds it taken, reports itself refused and closes on its own.
  auto* second = new SlotFrame(root, root, wstring_from_utf16(u"a"), &root->electrode_tool_slot);
  wxWeakRef<wxWindow> second_ref = second;
  EXPECT_TRUE(second->refused());
  pump_events_until([&] { return !second_ref; });
  EXPECT_FALSE(second_ref);  // the second frame closes: no empty window stays
  EXPECT_EQ(root->electrode_tool_slot.tool, first->tool);
  wxWeakRef<wxWindow> first_ref = first;
  // Kept as a plain pointer, since the check after the project's end has to look into the tool. It
  // stays valid as long as the first frame lives, which is asserted just before it is used.
  wxErtEditTool_* tool = first->tool;
  // The project is gone at once but the frame closes later, from the event loop. In between, the
  // tool must no longer point at the slot inside the project.
  root->Destroy();
  root = nullptr;
  ASSERT_TRUE(first_ref);
  EXPECT_EQ(tool->tool_slot_ref, nullptr);  // nothing writes into the gone project
  pump_events_until([&] { return !first_ref; });
  EXPECT_FALSE(first_ref);
}

TEST_F(ElectrodeTools, MouseAppendUsesEachNewPickOnceAndGivesThePickerSettingsBack) {
  // Known values that differ from those set in the editor below, so the end of the test can tell
  // whether they were given back.
  view_settings(services).pick_mode = 0;
  view_settings(services).plane_offset = 0;
  view_settings(services).pick_step = 0.1;
  wxErtET_ElecEdit* editor = open_editor();
  ScriptedDialogs dialogs(services);
  pick(9, 9, 9);  // made before append started: never used
  editor->append_enabled.set_value(true);
  editor->picking_plane.set_selection(1);
  editor->plane_offset.set_value(5);
  // One update cycle switches append on: it starts the timer, hides the boxes that do not apply,
  // hands mode and offset to the view's style and keeps the frame on top of the view.
  refresh();
  EXPECT_TRUE(editor->append_active);
  EXPECT_TRUE(editor->aux_timer.IsRunning());
  EXPECT_FALSE(editor->line_box.get_box()->IsShown());
  EXPECT_FALSE(editor->modify_box.get_box()->IsShown());
  EXPECT_TRUE(editor->picker_box.get_box()->IsShown());
  EXPECT_EQ(style->pick_mode, 1);
  EXPECT_EQ(style->plane_offset, 5);
  EXPECT_TRUE(wxGetTopLevelParent(editor)->HasFlag(wxSTAY_ON_TOP));
  // The tick is called directly so that the test need not wait for the timer. The pick at (9,9,9)
  // is older than the mode and must not lead to a name dialog.
  editor->on_append_timer();
  EXPECT_TRUE(dialogs.asked.empty());

  pick(1, 2, 3);
  dialogs.answer(wxID_OK);  // the proposal "1"
  // The first usable pick has no group to go to, so the name is asked once. The group created
  // becomes the working group, and later picks join it without a question.
  editor->on_append_timer();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "Group");
  ASSERT_EQ(root->data.electrodes.count, 8u);
  EXPECT_EQ(root->data.electrodes.x.data[7], 1);
  EXPECT_EQ(editor->working.get_selected_text().view(), u"1");
  editor->on_append_timer();  // the same pick
  // Two separate guards are tested here: the tick before sees an unchanged stamp, while this pick
  // has a new stamp but would put a second electrode on the same spot. Neither adds a row.
  pick(1, 2, 3);              // a new pick on the same point
  editor->on_append_timer();
  EXPECT_EQ(root->data.electrodes.count, 8u);
  pick(4, 2, 3);
  // This time nothing calls the handler, so the electrode can come only from the running timer.
  pump_events_until([&] { return root->data.electrodes.count == 9; }, 3000);  // the 200 ms poll
  EXPECT_EQ(root->data.electrodes.count, 9u);
  EXPECT_EQ(root->data.electrodes.x.data[8], 4);
  EXPECT_EQ(root->data.electrodes.electrode_id.data[8], 1);

  editor->append_enabled.set_value(false);
  refresh();
  EXPECT_FALSE(editor->aux_timer.IsRunning());
  EXPECT_TRUE(editor->line_box.get_box()->IsShown());
  EXPECT_FALSE(wxGetTopLevelParent(editor)->HasFlag(wxSTAY_ON_TOP));

  wxWeakRef<wxWindow> host = wxGetTopLevelParent(editor);
  // The view settings belong to the view and are shared, so the editor must hand them back when it
  // closes, both in the settings and in the style that uses them.
  host->Close(false);
  pump_events_until([&] { return !host; });
  EXPECT_EQ(view_settings(services).pick_mode, 0);
  EXPECT_EQ(view_settings(services).plane_offset, 0);
  EXPECT_EQ(view_settings(services).pick_step, 0.1);
  EXPECT_EQ(style->pick_mode, 0);
  EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(ElectrodeTools, ToolsGoWithTheProjectAndAreNeverSaved) {
  root->suppress_data_file = true;
  const WString folder = wstring_from_utf16(u"/tmp");
  WString key;
  // Saved before any tool is open, as the text to compare with. The tools hang below the project
  // in the tree, so a save that did not leave them out would differ.
  JsonValue without_tools;
  ASSERT_TRUE(save_subtree(root, key, without_tools, folder));
  // Set before the editor opens, because the editor notes the settings it finds at that moment and
  // these are what it has to restore.
  view_settings(services).pick_mode = 2;
  wxWeakRef<wxWindow> table = wxGetTopLevelParent(open_table());
  wxWeakRef<wxWindow> editor = wxGetTopLevelParent(open_editor());
  JsonValue with_tools;
  ASSERT_TRUE(save_subtree(root, key, with_tools, folder));
  EXPECT_EQ(write_json_value(with_tools).view(), write_json_value(without_tools).view());

  view_settings(services).pick_mode = 3;  // changed while the editor is open
  // Destroying the project closes both tool frames, though neither was closed by hand. The editor
  // must still restore the settings on this way out: mode 2 as found, not the 3 set meanwhile.
  root->Destroy();
  root = nullptr;
  pump_events_until([&] { return !table && !editor; });
  EXPECT_FALSE(table);
  EXPECT_FALSE(editor);
  EXPECT_EQ(view_settings(services).pick_mode, 2);  // as the editor found them
  view_settings(services).pick_mode = 0;
}

}  // namespace

}  // namespace electrode_tools_gui_test
