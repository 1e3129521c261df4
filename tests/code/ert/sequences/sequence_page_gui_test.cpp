// The sequence wizard in the processing window and the launcher's export on
// small projects: the wizard walked in grid, cable and single-line mode and
// in the multisource mode, Replace and Append, a failed generation that
// leaves the project as it was, and the single-instrument, multi-unit and
// unwritable exports, answered by the scripted dialog service.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "code/ert/measurements/measurement_view_openers.h"
#include "code/ert/processing/processing_pages.h"
#include "code/ert/processing/ui/processing_window.h"
#include "code/ert/sequences/ui/sequence_export_dialogs.h"
#include "code/ert/sequences/ui/sequence_page.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"
#include "tests/code/ert/ert_scene_fixture.h"
#include "tests/code/ert/ert_test_survey.h"
#include "tests/code/ert/sequences/sequence_survey.h"

namespace sequence_page_gui_test {

namespace {

// Converts the texts in the order given; the tests pass the result beside two byte arrays of the
// same length, one entry for each cable.
WStringArray wstring_array(std::initializer_list<std::u16string_view> texts) {
  WStringArray out;
  for (auto t : texts) out.push_back_copy(wstring_from_utf16(t));
  return out;
}

ByteArray byte_array(std::initializer_list<uint8_t> values) {
  ByteArray out;
  for (uint8_t v : values) out.push_back(v);
  return out;
}

// Copies the id and the four electrodes of each row, so a snapshot taken before a run can be
// compared with the table after it. Skip flags, currents and voltages are left out, so equal
// snapshots say nothing about those.
std::vector<std::array<int64_t, 5>> rows_of(const QuadrupoleTable& q) {
  std::vector<std::array<int64_t, 5>> out;
  for (uint64_t r = 0; r < q.count; ++r)
    out.push_back({q.quadrupole_id.data[r], q.electrodes.at(r, 0), q.electrodes.at(r, 1), q.electrodes.at(r, 2),
                   q.electrodes.at(r, 3)});
  return out;
}

// Electrodes on cables of n each, cable c along y = 10 c.
void fill_cables(ErtDataset& data, int cables, int n) {
  // Starts from an empty table, because the row numbers used below must match the loop: row c * n
  // + i is electrode i of cable c.
  data.electrodes.clear();
  for (int c = 0; c < cables; ++c) {
    // Three names are enough for the tests; a fourth cable would get the name G3 a second time.
    data.electrodes.cable_names.push_back_copy(wstring_from_utf16(c == 0 ? u"G1" : (c == 1 ? u"G2" : u"G3")));
    for (int i = 0; i < n; ++i) {
      ElectrodeRow row;
      row.x = i;
      row.y = 10.0 * c;
      row.cable_index = c;
      // The id restarts at 0 on each cable while the row number runs on. With n = 8, row 8 is
      // electrode 0 of cable 1, at x 0 and y 10.
      row.electrode_id = i;
      // A fatal assertion ends this helper alone, not the test that called it, so a test would go
      // on with the rows added so far.
      ASSERT_TRUE(add_electrode(data.electrodes, row));
    }
  }
}

// Shared base for the wizard and export tests. A test fills the data, builds the root from it,
// opens a processing step and then drives the page's own controls and buttons.
class SequencePage : public ErtScene {
 protected:
  void register_nodes() override {
    // The tests compare message texts and button labels word for word, so the language has to be
    // fixed to English.
    current_language.store(kLangEnglish);
    register_processing_windows(services.tools);
    register_sequence_tools(services.tools);
  }
  // Opens the step and finds its page by the dynamic types of the window in the processing slot
  // and of that window's pages. On failure it records the error and returns null, so callers must
  // assert on the result before using it.
  ErtAt_CnfgPan_Seq* open(dv_GUIPanel_ErtRoot* root, const ProcessingStep& step) {
    EXPECT_NE(open_processing_step(root, step), nullptr);
    auto* window = dynamic_cast<ErtAt_Cnfg_All*>(root->processing_slot.tool);
    EXPECT_NE(window, nullptr);
    // The expectation above lets the function run on, so a missing window has to be caught before
    // it is waited for.
    if (window == nullptr) return nullptr;
    // Waiting here means a test starts from a page whose window has finished its update.
    EXPECT_TRUE(wait_for_update(window));
    for (uint64_t i = 0; i < window->pages.count; ++i)
      if (auto* page = dynamic_cast<ErtAt_CnfgPan_Seq*>(window->pages.data[i])) return page;
    ADD_FAILURE() << "no sequence page";
    return nullptr;
  }
  // Ticks a type and lets the page's refresh run.
  void choose(ErtAt_CnfgPan_Seq* page, int type) {
    // The refresh is called by hand after setting the box, since the choice, the n range and the
    // state of "Next" are read straight afterwards.
    page->types[static_cast<size_t>(type)].set_value(true);
    page->update_view();
  }
  // Lists the buttons' own visibility in the order cancel, back, next, grid mode, cable mode, run.
  // IsShown reports the button's own flag and does not ask whether its parents are visible.
  static std::vector<bool> shown_buttons(ErtAt_CnfgPan_Seq* page) {
    std::vector<bool> out;
    for (wxButton* b : page->buttons) out.push_back(b->IsShown());
    return out;
  }
  // Filled before make_root; what a run did is read from root->data afterwards.
  ErtDataset data;
  testsupport::TempDir dir;
};

// With one straight line there is no grid or cable mode to choose, so the run button already shows
// at step 2 and the wizard never reaches steps 3 or 4.
TEST_F(SequencePage, SingleStraightLineRunsFromTheSecondStepAndReplacesTheTable) {
  fill_line_electrodes(data.electrodes, 16);
  fill_dipole_quadrupoles(data.quadrupoles, 16);
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ErtAt_CnfgPan_Seq* page = open(root, kSequenceGenerationStep);
  ASSERT_NE(page, nullptr);
  // Step 1: the types, "Cancel" and "Next" (disabled until a type is chosen).
  EXPECT_EQ(page->step, 1u);
  EXPECT_TRUE(page->sub_panels[0]->IsShown());
  EXPECT_FALSE(page->sub_panels[1]->IsShown());
  EXPECT_EQ(shown_buttons(page), (std::vector<bool>{true, false, true, false, false, false}));
  EXPECT_FALSE(page->buttons[ErtAt_CnfgPan_Seq::kNext]->IsEnabled());
  choose(page, kSeqLineDD);
  EXPECT_EQ(page->array_type, kSeqLineDD);
  // A single straight cable caps n at 10 for this type, although 16 electrodes would give 15 as
  // the longest cable less one.
  EXPECT_EQ(page->n_list.control->GetValue(), "1:1:10");
  EXPECT_TRUE(page->buttons[ErtAt_CnfgPan_Seq::kNext]->IsEnabled());
  click(page->buttons[ErtAt_CnfgPan_Seq::kNext]);
  EXPECT_EQ(page->step, 2u);
  // Back and run have joined cancel, and "Next" is gone; both mode buttons stay hidden for a
  // single straight line.
  EXPECT_EQ(shown_buttons(page), (std::vector<bool>{true, true, false, false, false, true}));

  // Read just before the run, so that a later rise can be put down to the run and not to opening
  // the page.
  const uint32_t electrode_stamp = root->data.electrode_stamp, quadrupole_stamp = root->data.quadrupole_stamp;
  ScriptedDialogs dialogs(services);
  // Answers are queued before the click because the dialogs are asked while the click is being
  // handled, and they are used in the order queued.
  dialogs.answer(wxID_YES);  // "Replace"
  dialogs.answer(wxID_OK);   // the closing message
  click(page->buttons[ErtAt_CnfgPan_Seq::kRun]);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].message, "Replace already present sequence or append?");
  EXPECT_EQ(dialogs.asked[0].yes_label, "Replace");
  EXPECT_EQ(dialogs.asked[0].no_label, "Append");
  const uint64_t rows = root->data.quadrupoles.count;
  ASSERT_GT(rows, 0u);
  EXPECT_EQ(dialogs.asked[1].title, "Message");
  // Replace counts from an empty table, so the number in the message equals the whole row count.
  EXPECT_EQ(dialogs.asked[1].message, "Quadrupole generated= " + std::to_string(rows));
  EXPECT_GT(root->data.electrode_stamp, electrode_stamp);
  EXPECT_GT(root->data.quadrupole_stamp, quadrupole_stamp);
  // The root must also get through an update with the new tables, not just hold them.
  EXPECT_TRUE(wait_for_update(root));
}

// Same survey as the Replace test, but answered with "No". The message must give the growth of the
// table: going from 5 rows to 15 would be reported as 10.
TEST_F(SequencePage, AppendCountsOnlyTheNewMeasurements) {
  fill_line_electrodes(data.electrodes, 16);
  fill_dipole_quadrupoles(data.quadrupoles, 16);
  // Taken before the root is built, so it holds the rows as they were before any run.
  const auto before = rows_of(data.quadrupoles);
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ErtAt_CnfgPan_Seq* page = open(root, kSequenceGenerationStep);
  ASSERT_NE(page, nullptr);
  choose(page, kSeqLineDD);
  click(page->buttons[ErtAt_CnfgPan_Seq::kNext]);
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_NO);  // "Append"
  dialogs.answer(wxID_OK);
  click(page->buttons[ErtAt_CnfgPan_Seq::kRun]);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  const auto after = rows_of(root->data.quadrupoles);
  // Must hold before the subtraction below, as the sizes are unsigned and a shrunken table would
  // wrap to a huge number.
  ASSERT_GT(after.size(), before.size());
  EXPECT_EQ(dialogs.asked[1].message, "Quadrupole generated= " + std::to_string(after.size() - before.size()));
}

TEST_F(SequencePage, FailedGenerationWithReplaceLeavesTheTablesAsTheyWere) {
  // Cables listed out of order, so the generator's re-sort would move them.
  fill_cables(data, 2, 8);
  fill_dipole_quadrupoles(data.quadrupoles, 16);
  // Swaps the cables of the first and last rows. The cable column becomes 1, seven 0s, seven 1s,
  // 0, which still leaves eight electrodes on each cable but is no longer sorted.
  data.electrodes.cable_index.data[0] = 1;
  data.electrodes.cable_index.data[15] = 0;
  const auto before = rows_of(data.quadrupoles);
  // A copy of the column by value, to compare with the root's column after the refused run.
  std::vector<int64_t> cables_before(data.electrodes.cable_index.data, data.electrodes.cable_index.data + 16);
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ErtAt_CnfgPan_Seq* page = open(root, kSequenceGenerationStep);
  ASSERT_NE(page, nullptr);
  choose(page, kSeqLineDD);
  click(page->buttons[ErtAt_CnfgPan_Seq::kNext]);
  // Two cables make step 2 offer the modes instead of the run button, so the run is reached
  // through cable mode.
  click(page->buttons[ErtAt_CnfgPan_Seq::kCableMode]);
  EXPECT_EQ(page->step, 4u);
  page->tx_increment.set_value(0);  // refused by the generator
  const uint32_t quadrupole_stamp = root->data.quadrupole_stamp;
  ScriptedDialogs dialogs(services);
  // One answer is enough: the Replace question comes before the generation, and the closing
  // message follows only a successful one.
  dialogs.answer(wxID_YES);
  click(page->buttons[ErtAt_CnfgPan_Seq::kRun]);
  EXPECT_EQ(dialogs.asked.size(), 1u);  // no closing message
  EXPECT_EQ(rows_of(root->data.quadrupoles), before);
  // Checks the electrode order as well as the rows, because a generator that sorted the project's
  // own table would show up here and not in the quadrupoles.
  EXPECT_EQ(std::vector<int64_t>(root->data.electrodes.cable_index.data, root->data.electrodes.cable_index.data + 16),
            cables_before);
  EXPECT_EQ(root->data.quadrupole_stamp, quadrupole_stamp);
}

// Walks both branches after step 2 and back again, then runs in cable mode on a project without
// quadrupoles.
TEST_F(SequencePage, CableAndGridModesOnTwoCables) {
  fill_cables(data, 2, 8);
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ErtAt_CnfgPan_Seq* page = open(root, kSequenceGenerationStep);
  ASSERT_NE(page, nullptr);
  choose(page, kSeqPoleDip);
  // Pole-Dip takes n on both sides of zero once there is more than one cable. The limit is the
  // longest cable less one, 8 - 1 = 7.
  EXPECT_EQ(page->n_list.control->GetValue(), "-7:1:7");
  // A second type moves the choice.
  choose(page, kSeqLineDD);
  EXPECT_EQ(page->array_type, kSeqLineDD);
  EXPECT_FALSE(page->types[kSeqPoleDip].get_value());
  // The range is written anew for the new type: Line D-D keeps the limit of 7 but starts from 1.
  EXPECT_EQ(page->n_list.control->GetValue(), "1:1:7");
  click(page->buttons[ErtAt_CnfgPan_Seq::kNext]);
  EXPECT_EQ(shown_buttons(page), (std::vector<bool>{true, true, false, true, true, false}));
  click(page->buttons[ErtAt_CnfgPan_Seq::kGridMode]);
  EXPECT_EQ(page->step, 3u);
  EXPECT_TRUE(page->sub_panels[2]->IsShown());
  click(page->buttons[ErtAt_CnfgPan_Seq::kBack]);
  EXPECT_EQ(page->step, 2u);
  // Ticked on purpose so that the next step button has something to reset.
  page->tx_cross.set_value(true);
  click(page->buttons[ErtAt_CnfgPan_Seq::kCableMode]);
  EXPECT_EQ(page->step, 4u);
  EXPECT_FALSE(page->tx_cross.get_value());  // the modes start over
  EXPECT_TRUE(page->sub_panels[3]->IsShown());
  EXPECT_EQ(page->tx_groups.item_texts.count, 2u);
  // Gives both sides both cables, ticked and not disabled, since a run in cable mode takes its
  // cables from these two lists.
  page->tx_groups.set_items(wstring_array({u"G1", u"G2"}), byte_array({1, 1}), byte_array({0, 0}));
  page->rx_groups.set_items(wstring_array({u"G1", u"G2"}), byte_array({1, 1}), byte_array({0, 0}));
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);
  click(page->buttons[ErtAt_CnfgPan_Seq::kRun]);
  ASSERT_EQ(dialogs.asked.size(), 1u);  // no Replace question on an empty table
  EXPECT_GT(root->data.quadrupoles.count, 0u);
}

// The same wizard opened through the multisource step: fewer types are offered, and rows that can
// be measured together share one id.
TEST_F(SequencePage, MultisourceModeRegroupsIntoMeasurementsOfTwoSources) {
  fill_cables(data, 2, 8);
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ErtAt_CnfgPan_Seq* page = open(root, kMultisourceSequenceGenerationStep);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->multisource);
  // Goes through the whole range of types, so a type wrongly offered is caught as well as one
  // wrongly greyed out.
  for (int t = 0; t < kSequenceTypeCount; ++t) {
    const bool offered = t == kSeqPoleDip || t == kSeqLineDD || t == kSeqGradA;
    EXPECT_EQ(page->types[static_cast<size_t>(t)].check_box->IsEnabled(), offered) << t;
  }
  choose(page, kSeqLineDD);
  click(page->buttons[ErtAt_CnfgPan_Seq::kNext]);
  click(page->buttons[ErtAt_CnfgPan_Seq::kCableMode]);
  EXPECT_EQ(page->tx_slider.get_value(), 2);
  page->tx_groups.set_items(wstring_array({u"G1", u"G2"}), byte_array({1, 1}), byte_array({0, 0}));
  page->rx_groups.set_items(wstring_array({u"G1", u"G2"}), byte_array({1, 1}), byte_array({0, 0}));
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);
  click(page->buttons[ErtAt_CnfgPan_Seq::kRun]);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  const QuadrupoleTable& q = root->data.quadrupoles;
  ASSERT_GT(q.count, 0u);
  // Two rows under the first id mean two sources in the first measurement.
  EXPECT_EQ(q.quadrupole_id.data[0], 1);
  EXPECT_EQ(q.quadrupole_id.data[1], 1);
  // The suffix appears when the table holds more rows than ids, so it confirms the grouping from
  // the message's side.
  EXPECT_TRUE(dialogs.asked[0].message.EndsWith(" [MultiSource]"));
}

// Adds output paths inside the fixture's temporary directory to the wizard fixture; the tests call
// the export directly and open no page.
class SequenceExport : public SequencePage {
 protected:
  std::string path(const char* name) { return dir.file(name); }
};

// One id for each row leads to the plain file. The file dialog is the single thing asked, and no
// conversion table appears beside the output.
TEST_F(SequenceExport, UnsharedIdsWriteTheSingleInstrumentFile) {
  fill_line_electrodes(data.electrodes, 8);
  fill_dipole_quadrupoles(data.quadrupoles, 8);
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ScriptedDialogs dialogs(services);
  dialogs.answer_file(path("single.txt"));
  // Electrodes at whole, distinct x on one level are simple: no question.
  EXPECT_TRUE(export_acquisition_sequence(frame, root));
  EXPECT_EQ(dialogs.asked.size(), 1u);
  const std::string text = testsupport::read_file_bytes(path("single.txt"));
  EXPECT_EQ(text.find("HEADER MULTI"), std::string::npos);
  EXPECT_FALSE(text.empty());
  EXPECT_FALSE(std::filesystem::exists(path("single_ConvTab.txt")));
}

TEST_F(SequenceExport, SharedIdsWriteTheMultiUnitFileAndTheConversionTable) {
  fill_line_electrodes(data.electrodes, 8);
  // Half-metre style offsets are no longer whole numbers, which brings up the question about
  // simplifying.
  for (uint64_t i = 0; i < 8; ++i) data.electrodes.x.data[i] += 0.5;  // not simple
  // Rows with one id share a receiver pair and differ in the source: id 1 uses sources 0-1 and 2-3
  // with receivers 6-7. Shared ids are what select the multi-unit export.
  seqtest::fill_quadrupoles(data.quadrupoles, {{1, 0, 1, 6, 7}, {1, 2, 3, 6, 7}, {2, 0, 1, 4, 5}, {2, 2, 3, 4, 5}, {3, 4, 5, 0, 1}});
  const auto rows_before = rows_of(data.quadrupoles);
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ScriptedDialogs dialogs(services);
  // The queue must follow the export's own order of questions; with the file name it makes the six
  // entries counted below.
  dialogs.answer_file(path("multi.txt"));
  dialogs.answer(wxID_YES);  // simplify, with the conversion table
  dialogs.answer(wxID_OK);   // two units
  dialogs.answer(wxID_OK);   // the one cable to the first unit
  dialogs.answer(wxID_OK);   // the summary
  dialogs.answer(wxID_OK);   // 20 channels each
  EXPECT_TRUE(export_acquisition_sequence(frame, root));
  ASSERT_EQ(dialogs.asked.size(), 6u);
  // Index 4 is the fifth thing asked, the summary. All 8 electrodes lie on the one cable given to
  // the first unit, so the second has none.
  EXPECT_EQ(dialogs.asked[4].message, "Syscal 1 = 8 el\r\nSyscal 2 = 0 el\r\n");
  const std::string text = testsupport::read_file_bytes(path("multi.txt"));
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the file and ignores what follows.
  EXPECT_EQ(text.rfind("HEADER MULTI\r\n#\tS\r\n2\r\n", 0), 0u);
  EXPECT_NE(text.find("\r\n1\t1\t0\t0\r\n"), std::string::npos);  // simplified electrode 1
  // The table keeps the first electrode's real x of 0.5, so the simplified positions can be traced
  // back.
  EXPECT_EQ(testsupport::read_file_bytes(path("multi_ConvTab.txt")).rfind("Line\t1\t1\t0\t0\t0.5\t0\t0\r\n", 0), 0u);
  // The project keeps its coordinates and rows.
  EXPECT_EQ(root->data.electrodes.x.data[1], 2.5);
  EXPECT_EQ(rows_of(root->data.quadrupoles), rows_before);
}

TEST_F(SequenceExport, UnwritablePathReportsAndWritesNothing) {
  fill_line_electrodes(data.electrodes, 8);
  fill_dipole_quadrupoles(data.quadrupoles, 8);
  // A single id for all rows forces the multi-unit path, which asks its questions before anything
  // is written.
  for (uint64_t r = 0; r < data.quadrupoles.count; ++r) data.quadrupoles.quadrupole_id.data[r] = 1;
  for (uint64_t r = 0; r < data.quadrupoles.count; ++r) {
    // Receivers stay at 6 and 7 while the sources cycle through 0-3, 1-4 and 2-5, so no row uses
    // an electrode twice and all lie within the 8 available.
    data.quadrupoles.electrodes.at(r, 2) = 6;
    data.quadrupoles.electrodes.at(r, 3) = 7;
    data.quadrupoles.electrodes.at(r, 0) = static_cast<int64_t>(r % 3);
    data.quadrupoles.electrodes.at(r, 1) = static_cast<int64_t>(r % 3) + 3;
  }
  dv_GUIPanel_ErtRoot* root = make_root(data);
  // An ordinary file stands where the target needs a directory, so opening the target fails
  // whatever rights the user running the test has.
  testsupport::write_file_bytes(path("blocker"), "x");
  const std::string target = path("blocker") + "/seq.txt";
  ScriptedDialogs dialogs(services);
  dialogs.answer_file(target);
  // Four answers follow the file name: units, cable, summary and channels. The whole-number
  // positions bring no simplify question, which gives five entries in all.
  for (int i = 0; i < 4; ++i) dialogs.answer(wxID_OK);
  // The writer reports the path (its text is checked without the toolkit).
  EXPECT_FALSE(export_acquisition_sequence(frame, root));
  EXPECT_EQ(dialogs.asked.size(), 5u);
  EXPECT_FALSE(std::filesystem::exists(target));
}

// The file name has already been chosen when the first unit question is cancelled. The export must
// return false and leave no empty file behind.
TEST_F(SequenceExport, CancelInTheUnitQuestionsWritesNothing) {
  fill_line_electrodes(data.electrodes, 8);
  fill_dipole_quadrupoles(data.quadrupoles, 8);
  for (uint64_t r = 0; r < data.quadrupoles.count; ++r) data.quadrupoles.quadrupole_id.data[r] = 1;
  dv_GUIPanel_ErtRoot* root = make_root(data);
  ScriptedDialogs dialogs(services);
  dialogs.answer_file(path("cancel.txt"));
  dialogs.answer(wxID_CANCEL);
  EXPECT_FALSE(export_acquisition_sequence(frame, root));
  EXPECT_FALSE(std::filesystem::exists(path("cancel.txt")));
}

}  // namespace

}  // namespace sequence_page_gui_test
