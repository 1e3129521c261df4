// The measurements launcher and the measurement table on a real project
// root: the launcher's buttons with and without an open table, the views
// other parts install, Delete and Remove Duplicated through the scripted
// dialogs, the virtual grid's rows, colours, sorting and menu, its edits,
// and the highlights a selected row sets and the close clears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "code/ert/data_in/ui/ert_data_dialogs.h"
#include "code/ert/ui/electrode_node.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/ert_tool_openers.h"
#include "code/ert/measurements/measurement_view_openers.h"
#include "code/ert/measurements/ui/quad_edit_tool.h"
#include "code/ert/measurements/ui/quad_table.h"
#include "code/ert/ui/quadrupole_node.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "core/change_stamp.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/scripted_dialogs.h"
#include "gui_support/test_services.h"
#include "tests/code/ert/electrode_edit_fixture.h"

namespace measurement_tools_gui_test {

namespace {

std::vector<int64_t> ids_of(const QuadrupoleTable& q) {
  return std::vector<int64_t>(q.quadrupole_id.data, q.quadrupole_id.data + q.count);
}

// The texts of the static texts below window, depth first.
void static_texts(wxWindow* window, std::vector<std::string>& out) {
  for (wxWindow* child : window->GetChildren()) {
    // The text is added before the descent into the child, which gives the depth-first order.
    if (auto* text = dynamic_cast<wxStaticText*>(child)) out.push_back(text->GetLabel().ToStdString());
    static_texts(child, out);
  }
}

// A project root in an offscreen scene with the five fixture rows loaded. Tests change root->data
// directly, take a new stamp and call refresh; tool windows opened through the helpers are noted
// for TearDown.
class MeasurementTools : public OffscreenSceneTest {
 protected:
  void SetUp() override {
    // The node types and tools have to be registered before the root is added, which is looked up
    // by its type name.
    register_ert_root_node(services.node_types);
    register_ert_root_tools(services.tools);
    register_electrode_node(services.node_types);
    register_quadrupole_node(services.node_types);
    register_measurements_tool(services.tools);
    open_offscreen_scene(64);
    ErtDataset empty;
    root = dynamic_cast<dv_GUIPanel_ErtRoot*>(add(kErtRootNodeType, nullptr, &empty));
    ASSERT_NE(root, nullptr);
    // Rows (id, A, B, M, N): (1: 0 1 2 3), (1: 0 1 4 5), (2: 3 -1 6 -1), (2: 2 -1 5 -1), (3: 4 5 6 0).
    fill_fixture_project(root->data);
    // The data is written straight into the root, so new stamps are what tells the tree update
    // below that electrodes and quadrupoles have changed.
    take_change_stamp(root->data.electrode_stamp);
    take_change_stamp(root->data.quadrupole_stamp);
    root->update_tree();
    pump_events(20);
  }
  void TearDown() override {
    // Launchers often close themselves during a test. The weak references are null by then, so
    // only windows still alive are destroyed.
    for (wxWeakRef<wxWindow>& f : tool_frames) {
      if (f) f->Destroy();
    }
    // Lets pending destruction run while the scene still exists.
    pump_events(20);
    close_scene();
  }

  void refresh() {
    // Tables and nodes take up changed data during the tree update, so grid contents are read
    // after this.
    root->update_tree();
    pump_events(10);
  }
  wxErtQuadEditTool* open_launcher() {
    // Goes through the registered tool entry as the program does; the launcher is then found in
    // the root's slot.
    services.tools.at(kErtMeasurementsTool)(nullptr, root);
    auto* tool = dynamic_cast<wxErtQuadEditTool*>(root->measurements_tool_slot.tool);
    // The tool lives inside a frame, and it is the frame that has to be destroyed.
    if (tool != nullptr) tool_frames.emplace_back(wxGetTopLevelParent(tool));
    return tool;
  }
  wxErtET_QuadTable* open_table() {
    wxErtET_QuadTable* table = open_quad_table(root);
    tool_frames.emplace_back(wxGetTopLevelParent(table));
    return table;
  }
  // The launcher's frame has gone once the idle-time destruction ran.
  bool closes(wxWeakRef<wxWindow>& launcher_frame) {
    return pump_events_until([&] { return !launcher_frame; }, 3000);
  }
  uint64_t open_tables() {
    // Open tables hang below the root as nodes, so counting their tag counts the tables.
    return root->find_descendants_with_tag(wstring_from_utf16(u"wxErtET_QuadTable")).count;
  }
  dv_GUIPanel_ER_Elec* electrode_node() {
    DynArray<BoxGUI*> found = root->find_descendants_with_tag(wstring_from_utf16(u"dv_GUIPanel_ER_Elec"));
    return found.count > 0 ? dynamic_cast<dv_GUIPanel_ER_Elec*>(found.data[0]) : nullptr;
  }
  dv_GUIPanel_ER_Quad* quadrupole_node() {
    DynArray<BoxGUI*> found = root->find_descendants_with_tag(wstring_from_utf16(u"dv_GUIPanel_ER_Quad"));
    return found.count > 0 ? dynamic_cast<dv_GUIPanel_ER_Quad*>(found.data[0]) : nullptr;
  }

  dv_GUIPanel_ErtRoot* root = nullptr;
  // Weak, because a frame may be gone before TearDown reaches it.
  std::vector<wxWeakRef<wxWindow>> tool_frames;
};

// Checks the buttons' order, labels and spacing, then how the launcher behaves before and while a
// table is open.
TEST_F(MeasurementTools, LauncherOffersSevenButtonsAndDisablesTableWhileOneIsOpen) {
  wxErtQuadEditTool* launcher = open_launcher();
  ASSERT_NE(launcher, nullptr);
  EXPECT_EQ(wxGetTopLevelParent(launcher)->GetLabel(), "Measurements - Tools");
  const char* labels[] = {"Table", "Remove Duplicated", "Histogram", "Scatter Plot", "Pseudosection", "Delete",
                          "Export"};
  // The labels above stand in the order of the Button values, so the index serves for both.
  for (int b = 0; b < wxErtQuadEditTool::kButtonCount; ++b) {
    wxButton* button = launcher->button(static_cast<wxErtQuadEditTool::Button>(b));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetLabel(), labels[b]);
    EXPECT_EQ(button->GetName(), "button");
    EXPECT_TRUE(button->IsEnabled()) << labels[b];
    // Each button stands lower than the one before; an empty row parts
    // "Pseudosection" from "Delete".
    if (b > 0) {
      // The distance from the bottom edge of the previous button to the top of this one; it must
      // be positive, and over 5 pixels before "Delete".
      const int gap = button->GetPosition().y -
                      launcher->button(static_cast<wxErtQuadEditTool::Button>(b - 1))->GetRect().GetBottom();
      EXPECT_GT(gap, 0) << labels[b];
      if (b == wxErtQuadEditTool::kDelete) {
        EXPECT_GT(gap, 5);
      }
    }
  }
  wxWeakRef<wxWindow> first_frame(wxGetTopLevelParent(launcher));
  // The launcher opens the table and then closes itself, which is why its frame was put into a
  // weak reference first.
  launcher->on_table();
  EXPECT_EQ(open_tables(), 1u);
  EXPECT_TRUE(closes(first_frame));

  // Built while a table is open: "Table" disabled, the rest not. A
  // launcher still opens a second table when asked.
  wxErtQuadEditTool* second = open_launcher();
  ASSERT_NE(second, nullptr);
  // Only "Table" depends on an open table.
  EXPECT_FALSE(second->button(wxErtQuadEditTool::kTable)->IsEnabled());
  EXPECT_TRUE(second->button(wxErtQuadEditTool::kHistogram)->IsEnabled());
  EXPECT_TRUE(second->button(wxErtQuadEditTool::kPseudosection)->IsEnabled());
  // Calls the handler directly, past the disabled button.
  second->on_table();
  EXPECT_EQ(open_tables(), 2u);
}

// The node's own command leads to the same slot as the registered tool, and a second call must
// leave the first launcher there.
TEST_F(MeasurementTools, TheQuadrupoleNodesToolsOpensOneLauncherPerProject) {
  dv_GUIPanel_ER_Quad* node = quadrupole_node();
  ASSERT_NE(node, nullptr);
  node->open_measurements_tool();
  auto* launcher = dynamic_cast<wxErtQuadEditTool*>(root->measurements_tool_slot.tool);
  ASSERT_NE(launcher, nullptr);
  tool_frames.emplace_back(wxGetTopLevelParent(launcher));
  node->open_measurements_tool();
  pump_events(20);
  EXPECT_EQ(root->measurements_tool_slot.tool, launcher) << "the open launcher is raised instead";
}

TEST_F(MeasurementTools, OnlyThePseudosectionLabelIsTheSameInEveryLanguage) {
  const uint32_t language = current_language.load();
  // The labels are chosen while the launcher is built, so the language is needed only around
  // open_launcher. It is put back before the first ASSERT can leave the test.
  current_language = 1;
  wxErtQuadEditTool* launcher = open_launcher();
  current_language = language;
  ASSERT_NE(launcher, nullptr);
  EXPECT_EQ(launcher->button(wxErtQuadEditTool::kTable)->GetLabel(), "Tabella");
  EXPECT_EQ(launcher->button(wxErtQuadEditTool::kPseudosection)->GetLabel(), "Pseudosection");
}

TEST_F(MeasurementTools, AProjectWithoutMeasurementsShowsColumnsAndOnlyTheColumnMenu) {
  root->data.quadrupoles.clear();
  // Without a new stamp the cleared table would not be noticed by the refresh.
  take_change_stamp(root->data.quadrupole_stamp);
  refresh();
  wxErtET_QuadTable* table = open_table();
  wxGrid* grid = table->grid;
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetNumberRows(), 0);
  // The columns are there without any rows.
  EXPECT_EQ(grid->GetNumberCols(), 35);
  EXPECT_EQ(grid->GetColLabelValue(1), "Gr_A");
  wxMenu menu;
  table->fill_context_menu(menu);
  // Skip, delete and the other row commands are left out when there are no rows; the column
  // submenu is all that remains.
  ASSERT_EQ(menu.GetMenuItemCount(), 1u);
  EXPECT_TRUE(menu.FindItemByPosition(0)->IsSubMenu());
  EXPECT_EQ(menu.FindItemByPosition(0)->GetItemLabelText(), "Select Visible Columns");
  // Row 0 does not exist here, so neither a double click nor a highlight may do anything.
  table->double_click_cell(0);
  table->highlight_row(0);
  EXPECT_EQ(electrode_node()->highlight.count, 0u);
  // Measurements loaded while the table is open show at the next refresh.
  fill_fixture_quadrupoles(root->data.quadrupoles);
  take_change_stamp(root->data.quadrupole_stamp);
  refresh();
  EXPECT_EQ(grid->GetNumberRows(), 5);
  // The last fixture row carries ID 3, so all five rows have arrived in order.
  EXPECT_EQ(grid->GetCellValue(4, 0), "3");
}

// First each view button is pressed without its entry, in a child process, then entries are added
// and the same launcher has to find them.
TEST_F(MeasurementTools, ViewButtonsOpenWhatIsInstalledAndAMissingEntryIsAWiringFault) {
  static dv_GUIPanel_ErtRoot* opened_on = nullptr;
  static int exports = 0;
  // Statics outlive a test run, so they are set again for a repeated one.
  opened_on = nullptr;
  exports = 0;
  wxErtQuadEditTool* launcher = open_launcher();
  ASSERT_NE(launcher, nullptr);
  wxWeakRef<wxWindow> launcher_frame(wxGetTopLevelParent(launcher));
  // Start-up requires every entry: a button without one stops the program
  // naming it rather than doing nothing. The scene runs threads: the child
  // starts afresh rather than forking them.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(click(launcher->button(wxErtQuadEditTool::kHistogram)), "no entry \"ERT histogram\"");
  EXPECT_DEATH(click(launcher->button(wxErtQuadEditTool::kScatterPlot)), "no entry \"ERT scatter plot\"");
  EXPECT_DEATH(click(launcher->button(wxErtQuadEditTool::kPseudosection)), "no entry \"ERT pseudosection\"");
  EXPECT_DEATH(launcher->on_export(), "no entry \"ERT acquisition sequence export\"");
  pump_events(50);
  // The deaths happened in child processes; here the launcher must still be open.
  ASSERT_TRUE(launcher_frame);

  std::function<bool(wxWindow*, dv_GUIPanel_ErtRoot*)> cancelled_export = [](wxWindow*, dv_GUIPanel_ErtRoot*) {
    ++exports;
    return false;
  };
  // Added after the launcher was built, so the entry must be looked up when the button is pressed.
  services.tools.add(kExportSequence, cancelled_export);
  launcher->on_export();
  pump_events(50);
  // False from the export means cancelled: it ran once, and the launcher stays for another try.
  EXPECT_EQ(exports, 1);
  ASSERT_TRUE(launcher_frame) << "a cancelled export leaves the launcher open";

  services.tools.add(kPseudosectionWindow,
                     std::function<MeasurementViewOpener>([](dv_GUIPanel_ErtRoot* r) { opened_on = r; }));
  click(launcher->button(wxErtQuadEditTool::kPseudosection));
  EXPECT_EQ(opened_on, root);
  // Opening a view closes the launcher, unlike the cancelled export before.
  EXPECT_TRUE(closes(launcher_frame));
}

// Walks through Delete in four steps: cancelled, only the skipped, everything, and an already
// empty table. The stamp shows each time whether the project counts as changed.
TEST_F(MeasurementTools, DeleteShowsTheCountsAndOffersOnlySkippedWhenSomethingIsSkipped) {
  root->data.quadrupoles.skip.data[1] = 1;  // measurement 1 (rows 0 and 1)
  ScriptedDialogs dialogs(services);
  {
    // Cancel: nothing changes, the launcher stays.
    wxErtQuadEditTool* launcher = open_launcher();
    wxWeakRef<wxWindow> launcher_frame(wxGetTopLevelParent(launcher));
    std::vector<std::string> texts;
    bool has_field = false;
    // The callback looks at the dialog while it is open and keeps what it saw for the checks
    // further down.
    dialogs.answer(wxID_CANCEL, [&](wxDialog& d) {
      static_texts(&d, texts);
      // The first field is the tick box for deleting only the skipped measurements; it is there
      // because one is skipped.
      has_field = dynamic_cast<wxCheckBox*>(static_cast<wxInputDialog&>(d).field_control(0)) != nullptr;
    });
    const uint32_t stamp = root->data.quadrupole_stamp;
    launcher->on_delete();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "Delete");
    EXPECT_TRUE(has_field);
    bool counts_shown = false;
    // Five rows hold the IDs 1, 2 and 3, hence 3 measurements, and the flag on row 1 makes one
    // skipped. Both line endings are accepted, as the label may lose the \r.
    for (const std::string& t : texts) counts_shown = counts_shown || t == "Num Measurements= 3\r\nNum Skipped= 1" ||
                                                      t == "Num Measurements= 3\nNum Skipped= 1";
    EXPECT_TRUE(counts_shown);
    EXPECT_EQ(root->data.quadrupoles.count, 5u);
    // A cancelled dialog must not take a new stamp, or the views would rebuild for nothing.
    EXPECT_EQ(root->data.quadrupole_stamp, stamp);
    pump_events(50);
    EXPECT_TRUE(launcher_frame);

    // OK with the tick: both rows of measurement 1 go, new stamp, closed.
    dialogs.answer(wxID_OK, [](wxDialog& d) {
      auto* box = static_cast<wxCheckBox*>(static_cast<wxInputDialog&>(d).field_control(0));
      box->SetValue(true);
      // SetValue sends no event in wxWidgets, so the tick is reported by hand for the dialog to
      // take it up.
      wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
      event.SetEventObject(box);
      event.SetInt(1);
      box->GetEventHandler()->ProcessEvent(event);
    });
    launcher->on_delete();
    // Row 0 was not flagged but shares ID 1 with row 1, so both are gone.
    EXPECT_EQ(ids_of(root->data.quadrupoles), (std::vector<int64_t>{2, 2, 3}));
    // The signed difference of two unsigned stamps stays right when the counter wraps: from
    // 0xFFFFFFFF to 1 it is 2.
    EXPECT_GT(static_cast<int32_t>(root->data.quadrupole_stamp - stamp), 0);
    EXPECT_TRUE(closes(launcher_frame));
  }
  {
    // Nothing skipped: no field, OK empties the table.
    wxErtQuadEditTool* launcher = open_launcher();
    wxWeakRef<wxWindow> launcher_frame(wxGetTopLevelParent(launcher));
    // Starts as true, so a dialog that never opened fails the check below.
    bool has_field = true;
    dialogs.answer(wxID_OK, [&](wxDialog& d) {
      has_field = static_cast<wxInputDialog&>(d).field_control(0) != nullptr;
    });
    launcher->on_delete();
    EXPECT_FALSE(has_field);
    EXPECT_EQ(root->data.quadrupoles.count, 0u);
    EXPECT_TRUE(closes(launcher_frame));
  }
  {
    // An empty table: OK changes nothing and the launcher stays.
    wxErtQuadEditTool* launcher = open_launcher();
    wxWeakRef<wxWindow> launcher_frame(wxGetTopLevelParent(launcher));
    const uint32_t stamp = root->data.quadrupole_stamp;
    // The dialog still appears for an empty table; OK then finds nothing to delete.
    dialogs.answer(wxID_OK);
    launcher->on_delete();
    EXPECT_EQ(root->data.quadrupole_stamp, stamp);
    pump_events(50);
    EXPECT_TRUE(launcher_frame);
  }
  // No dialog appeared beyond those with a queued answer.
  EXPECT_EQ(dialogs.unexpected, 0);
}

// With each question cancelled the five rows stay, but the stamp still moves on and the launcher
// closes.
TEST_F(MeasurementTools, RemoveDuplicatedRestampsAndClosesEvenWhenNothingChanged) {
  wxErtQuadEditTool* launcher = open_launcher();
  wxWeakRef<wxWindow> launcher_frame(wxGetTopLevelParent(launcher));
  ScriptedDialogs dialogs(services);  // every question of the analysis cancelled
  const uint32_t stamp = root->data.quadrupole_stamp;
  launcher->on_remove_duplicated();
  EXPECT_EQ(root->data.quadrupoles.count, 5u);
  EXPECT_GT(static_cast<int32_t>(root->data.quadrupole_stamp - stamp), 0);
  EXPECT_TRUE(closes(launcher_frame));
}

// One table taken through a series of edits; each step builds on the rows the step before has
// left.
TEST_F(MeasurementTools, TableShowsRowsColoursAndMenuAfterSkipAndDelete) {
  wxErtET_QuadTable* table = open_table();
  ASSERT_NE(table->grid, nullptr);
  wxGrid* grid = table->grid;
  ASSERT_EQ(grid->GetNumberRows(), 5);
  ASSERT_EQ(grid->GetNumberCols(), 35);
  EXPECT_EQ(grid->GetColLabelValue(1), "Box_A");
  EXPECT_EQ(grid->GetColLabelValue(34), "Skip");
  // Column 9 starts hidden, while column 12 is shown.
  EXPECT_FALSE(grid->IsColShown(9));
  EXPECT_TRUE(grid->IsColShown(12));
  EXPECT_EQ(grid->GetRowLabelSize(), 0);
  // Row 2 is (2: 3 -1 6 -1): its B of -1 lies at infinity, which leaves the group empty and the ID
  // 0.
  EXPECT_EQ(grid->GetCellValue(2, 0), "2");
  EXPECT_EQ(grid->GetCellValue(2, 3), "");   // B at infinity: no group
  EXPECT_EQ(grid->GetCellValue(2, 4), "0");  // and ID 0
  // Row 4 has electrode 4 as A, which stands on the cable named B.
  EXPECT_EQ(grid->GetCellValue(4, 1), "B");
  EXPECT_EQ(grid->GetCellValue(0, 34), "false");

  // A double click skips the whole measurement: rows 0 and 1 (id 1).
  table->double_click_cell(1);
  // The click changes the data; the grid shows it after the tree update.
  refresh();
  EXPECT_EQ(grid->GetCellValue(0, 34), "true");
  EXPECT_EQ(grid->GetCellValue(1, 34), "true");
  const wxColour grey(192, 192, 192), group(231, 231, 231);
  // Grey covers the whole skipped row: column 1 loses its group colour too.
  for (int c : {0, 1, 12, 34}) {
    EXPECT_EQ(grid->GetCellBackgroundColour(0, c), grey) << c;
    EXPECT_EQ(grid->GetCellBackgroundColour(1, c), grey) << c;
  }
  // Columns 1 and 7 are group columns and have their own shade in rows that are not skipped;
  // column 0 has neither colour.
  EXPECT_EQ(grid->GetCellBackgroundColour(2, 1), group);
  EXPECT_EQ(grid->GetCellBackgroundColour(2, 7), group);
  EXPECT_NE(grid->GetCellBackgroundColour(2, 0), group);
  EXPECT_NE(grid->GetCellBackgroundColour(2, 0), grey);

  // The menu with a selected row: skip entries, Delete, the columns.
  grid->SelectRow(4);
  grid->SetGridCursor(4, 0);
  {
    wxMenu menu;
    table->fill_context_menu(menu);
    EXPECT_NE(menu.FindItem(kQuadCmdSkipTrue), nullptr);
    EXPECT_NE(menu.FindItem(kQuadCmdSkipFalse), nullptr);
    EXPECT_NE(menu.FindItem(kQuadCmdDelete), nullptr);
    EXPECT_NE(menu.FindItem(kQuadCmdShowAll), nullptr);
    // The command of a column is the first column command plus its index, here column 9.
    EXPECT_NE(menu.FindItem(kQuadCmdColumnFirst + 9), nullptr);
  }
  // Delete asks first; No changes nothing, Yes deletes id 3.
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_NO);
  table->run_command(kQuadCmdDelete);
  EXPECT_EQ(root->data.quadrupoles.count, 5u);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "Message");
  EXPECT_EQ(dialogs.asked[0].message, "Continue editing Quadrupoles also?");
  // The row is selected again so that the second Delete surely has a target.
  grid->SelectRow(4);
  dialogs.answer(wxID_YES);
  table->run_command(kQuadCmdDelete);
  // Row 4 was the only one with ID 3, so a single row goes.
  EXPECT_EQ(ids_of(root->data.quadrupoles), (std::vector<int64_t>{1, 1, 2, 2}));
  refresh();
  EXPECT_EQ(grid->GetNumberRows(), 4);
  EXPECT_EQ(grid->GetCellValue(3, 0), "2");
  // Row 4 no longer exists; asking for its cell gives an empty text instead of reading past the
  // data.
  EXPECT_EQ(grid->GetCellValue(4, 0), "");

  // Unskip through the menu: both rows of id 1 together.
  grid->SelectRow(0);
  table->run_command(kQuadCmdSkipFalse);
  // Only row 0 was selected, and row 1 follows through the shared ID 1.
  EXPECT_EQ(root->data.quadrupoles.skip.data[0], 0);
  EXPECT_EQ(root->data.quadrupoles.skip.data[1], 0);

  // A hidden column stays hidden through refreshes; "Show All" shows all.
  table->run_command(kQuadCmdColumnFirst + 0);
  refresh();
  // Column 0 was visible, so its command has hidden it, and the refresh did not bring it back.
  EXPECT_FALSE(grid->IsColShown(0));
  table->run_command(kQuadCmdShowAll);
  refresh();
  // This includes column 9, which was hidden from the start.
  for (int c = 0; c < 35; ++c) EXPECT_TRUE(grid->IsColShown(c)) << c;
}

TEST_F(MeasurementTools, MakeAppResNotNegativeFlipsTheVoltagesAfterTheQuestion) {
  // The fixture's dipoles A B M N in a row give a negative geometric
  // factor, so some apparent resistivities are negative.
  wxErtET_QuadTable* table = open_table();
  refresh();
  {
    wxMenu menu;
    table->fill_context_menu(menu);
    // The entry is offered while some apparent resistivity is negative; the end of the test checks
    // that it goes away.
    ASSERT_NE(menu.FindItem(kQuadCmdMakePositive), nullptr);
  }
  DoubleArray voltages;
  // A copy, since the command changes the project's voltages in place.
  voltages.assign(root->data.quadrupoles.voltage);
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_NO);
  table->run_command(kQuadCmdMakePositive);
  // After No every voltage is still the same.
  for (uint64_t i = 0; i < voltages.count; ++i) EXPECT_EQ(root->data.quadrupoles.voltage.data[i], voltages.data[i]);
  const uint32_t stamp = root->data.quadrupole_stamp;
  dialogs.answer(wxID_YES);
  table->run_command(kQuadCmdMakePositive);
  EXPECT_EQ(dialogs.asked.back().message, "Do you really want to continue?");
  EXPECT_GT(static_cast<int32_t>(root->data.quadrupole_stamp - stamp), 0);
  uint64_t flipped = 0;
  for (uint64_t i = 0; i < voltages.count; ++i) {
    const double v = root->data.quadrupoles.voltage.data[i];
    // A voltage may change its sign but not its size, and rows that were not negative keep theirs.
    EXPECT_TRUE(v == voltages.data[i] || v == -voltages.data[i]) << i;
    flipped += v != voltages.data[i] ? 1 : 0;
  }
  // At least one row has to flip, or the loop above would also pass for a command that does
  // nothing.
  EXPECT_GT(flipped, 0u);
  refresh();
  wxMenu menu;
  table->fill_context_menu(menu);
  EXPECT_EQ(menu.FindItem(kQuadCmdMakePositive), nullptr) << "no negative apparent resistivity left";
}

// Clicks the ID label four times; the order reverses each time, starting with ascending.
TEST_F(MeasurementTools, SortingByALabelGoesAscendingDescendingAscending) {
  wxErtET_QuadTable* table = open_table();
  wxGrid* grid = table->grid;
  const std::vector<std::string> expected[] = {{"1", "1", "2", "2", "3"}, {"3", "2", "2", "1", "1"},
                                               {"1", "1", "2", "2", "3"}};
  for (const auto& e : expected) {
    table->click_column_label(0);
    refresh();
    std::vector<std::string> column;
    for (int r = 0; r < 5; ++r) column.push_back(grid->GetCellValue(r, 0).ToStdString());
    EXPECT_EQ(column, e);
  }
  // Descending by ID shows equal keys in reverse data order.
  table->click_column_label(0);
  refresh();
  // row_map leads from a grid row to its data row. The IDs 1, 1, 2, 2, 3 in descending order come
  // from data rows 4, 3, 2, 1, 0, so grid rows 1 and 2 show data rows 3 and 2.
  EXPECT_EQ(table->row_map.data[1], 3);
  EXPECT_EQ(table->row_map.data[2], 2);
}

TEST_F(MeasurementTools, SelectedRowHighlightsItsMeasurementAndTheCloseClearsIt) {
  wxErtET_QuadTable* table = open_table();
  dv_GUIPanel_ER_Elec* electrodes = electrode_node();
  dv_GUIPanel_ER_Quad* quads = quadrupole_node();
  ASSERT_NE(electrodes, nullptr);
  ASSERT_NE(quads, nullptr);
  // Row 0 is measurement 1: A B of both rows, then M N of the first.
  table->highlight_row(0);
  // Rows 0 (0 1 2 3) and 1 (0 1 4 5) share ID 1: A B of both give 0 1 0 1, then 2 3 from the
  // first. M N of row 1, 4 and 5, do not appear.
  ASSERT_EQ(electrodes->highlight.count, 6u);
  const int64_t expected[] = {0, 1, 0, 1, 2, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(electrodes->highlight.data[i], expected[i]) << i;
  EXPECT_TRUE(electrodes->quadrupole_highlight);
  // The quadrupole node gets just the selected row, not every row of the measurement.
  ASSERT_EQ(quads->highlight.count, 1u);
  EXPECT_EQ(quads->highlight.data[0], 0);
  // Row 2 (measurement 2, B and N at infinity): the infinite poles are left out.
  table->highlight_row(2);
  // Rows 2 (3 -1 6 -1) and 3 (2 -1 5 -1) share ID 2: the finite A poles give 3 and 2, and M of row
  // 2 gives 6.
  const int64_t second[] = {3, 2, 6};
  ASSERT_EQ(electrodes->highlight.count, 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(electrodes->highlight.data[i], second[i]) << i;
  EXPECT_EQ(quads->highlight.data[0], 2);

  // The highlights are read right after Close, before events are pumped, so they must be cleared
  // while closing and not in the later destruction.
  wxGetTopLevelParent(table)->Close(false);
  EXPECT_EQ(electrodes->highlight.count, 0u);
  EXPECT_FALSE(electrodes->quadrupole_highlight);
  EXPECT_EQ(quads->highlight.count, 0u);
  pump_events(50);
}

}  // namespace

}  // namespace measurement_tools_gui_test
