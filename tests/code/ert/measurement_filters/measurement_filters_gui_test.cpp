// The histogram and scatter-plot filter windows on a real project root:
// their quantity lists, the reset on a quantity change, bars and axes, the
// preview, Apply, Unskip All, a drag on the scatter chart, closing with a
// running worker, presets through the scripted dialogs and "View ...".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <vtkAxis.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkWindowToImageFilter.h>
#include <vtkContextMouseEvent.h>
#include <vtkPlotBar.h>
#include <vtkPlotLine.h>
#include <vtkTable.h>

#include "code/ert/data_checks/quad_filters.h"
#include "code/ert/measurement_filters/ui/histogram_filter.h"
#include "code/ert/measurement_filters/ui/scatter_filter.h"
#include "code/ert/measurements/measurement_view_openers.h"
#include "code/vtk/ui/range_charts.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "core/utf8_text.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"
#include "tests/code/ert/ert_scene_fixture.h"
#include "tests/code/ert/ert_test_survey.h"

namespace measurement_filters_gui_test {

namespace {

constexpr char16_t kVoltage[] = u"V [mV]";

// Returns -1 for a name that is not in the list, which the tests use to show that a quantity is
// not offered.
int64_t index_of(const WStringArray& list, const char16_t* name) {
  for (uint64_t i = 0; i < list.count; ++i) {
    if (list.data[i].view() == name) return static_cast<int64_t>(i);
  }
  return -1;
}

// Pixels of the view drawn in the bars' and points' blue.
long blue_pixels(wxVTKRenderWindowInteractor* window) {
  // The view is rendered first and then read from the back buffer, so the count belongs to the
  // current state and does not depend on what the screen shows.
  window->GetRenderWindow()->Render();
  vtkNew<vtkWindowToImageFilter> capture;
  capture->SetInput(window->GetRenderWindow());
  capture->ReadFrontBufferOff();
  capture->Update();
  vtkImageData* image = capture->GetOutput();
  int dims[3];
  image->GetDimensions(dims);
  auto* p = static_cast<unsigned char*>(image->GetScalarPointer());
  const int n = image->GetNumberOfScalarComponents();
  long count = 0;
  // The step between pixels is the number of components, so the loop works with or without an
  // alpha channel. A pixel counts when blue is strong and both red and green are weak, which
  // leaves out white, grey and black.
  for (long i = 0; i < static_cast<long>(dims[0]) * dims[1]; ++i) {
    const unsigned char* px = p + i * n;
    if (px[2] > 200 && px[0] < 80 && px[1] < 80) ++count;
  }
  return count;
}

std::vector<uint8_t> skips_of(const QuadrupoleTable& q) { return std::vector<uint8_t>(q.skip.data, q.skip.data + q.count); }

// Writes text into the dialog's first field as a user would.
void type_into_field(wxDialog& d, const wxString& text) {
  // The cast is not checked, so this may only be used for a dialog that is a wxInputDialog. A
  // field that is neither a combo box nor a text box is left as it is.
  wxWindow* control = static_cast<wxInputDialog&>(d).field_control(0);
  if (auto* combo = dynamic_cast<wxComboBox*>(control)) {
    combo->SetValue(text);
    // Setting the value from code does not raise the selection event a user's choice would, so it
    // is sent by hand for the dialog's handlers to run.
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(event);
  } else if (auto* box = dynamic_cast<wxTextCtrl*>(control)) {
    box->SetValue(text);
  }
}

// Each test gets its own empty preset folder and a list of the tool windows it opened. The usual
// path is survey, then open_histogram or open_scatter, then choose and settle; voltage_histogram
// joins these for the histogram.
class MeasurementFilters : public ErtScene {
 protected:
  void register_nodes() override {}
  void SetUp() override {
    // The folder is set before the base class sets up, so whatever is built there already finds
    // it. The path ends with a slash.
    services.settings.paths.data_folder = wstring_from_utf8(presets.path().string() + "/");
    ErtScene::SetUp();
  }
  void TearDown() override {
    // The windows go before the scene they work on. A window that a test has already closed has
    // reset its weak reference and is passed over.
    for (wxWeakRef<wxWindow>& f : tool_frames) {
      if (f) f->Destroy();
    }
    // wxWidgets deletes top-level windows later from the event loop, so events are pumped before
    // the base class takes the scene down.
    pump_events(20);
    ErtScene::TearDown();
  }

  // 12 electrodes, 9 measurements of 10 .. 90 mV, ids 1 .. 9, no IP.
  dv_GUIPanel_ErtRoot* survey() {
    ErtDataset data;
    fill_line_electrodes(data.electrodes, 12);
    fill_dipole_quadrupoles(data.quadrupoles, 12);
    return make_root(data);
  }

  wxErtET_QuadHist* open_histogram(dv_GUIPanel_ErtRoot* root) {
    auto* frame = dynamic_cast<BoxIntoFrame<wxErtET_QuadHist, dv_GUIPanel_ErtRoot>*>(open_histogram_filter(root));
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded here
    // and the null is handed to the caller, who has to check it.
    EXPECT_NE(frame, nullptr);
    if (frame == nullptr) return nullptr;
    tool_frames.emplace_back(frame);
    return frame->tool;
  }
  wxErtET_QuadScatter* open_scatter(dv_GUIPanel_ErtRoot* root) {
    auto* frame = dynamic_cast<BoxIntoFrame<wxErtET_QuadScatter, dv_GUIPanel_ErtRoot>*>(open_scatter_filter(root));
    EXPECT_NE(frame, nullptr);
    if (frame == nullptr) return nullptr;
    tool_frames.emplace_back(frame);
    return frame->tool;
  }
  // Refreshes the window and waits for its newest preview's result.
  static bool settle(wxErtET_QuadHist* h) {
    h->update_view();
    // Comparing the serial with the newest one matters because a result from an earlier preview
    // may still be shown, and its count would look finished.
    return pump_events_until([h] { return h->shown_removed != -1 && h->shown_serial == h->preview.newest(); });
  }
  // The histogram of root on "V [mV]", its first preview done; null when
  // it did not open or settle.
  wxErtET_QuadHist* voltage_histogram(dv_GUIPanel_ErtRoot* root) {
    wxErtET_QuadHist* h = root != nullptr ? open_histogram(root) : nullptr;
    if (h == nullptr) return nullptr;
    // The choice only takes effect in the refresh that settle runs, and that refresh resets the
    // limits to 10 and 90. Tests therefore set their own limits after this helper, not before.
    choose(h, kVoltage);
    return settle(h) ? h : nullptr;
  }
  static void choose(wxErtET_QuadHist* h, const char16_t* name) {
    // A name that is not offered would turn -1 into a huge index, so the quantity has to be in the
    // list.
    h->quantity.set_selection(static_cast<uint64_t>(index_of(h->quantities, name)));
  }

  testsupport::TempDir presets;
  std::vector<wxWeakRef<wxWindow>> tool_frames;
};

TEST_F(MeasurementFilters, ListsLeaveOutQuantitiesWithoutDataAndTheHistogramStartsOnAppRes) {
  dv_GUIPanel_ErtRoot* root = survey();
  ASSERT_NE(root, nullptr);
  wxErtET_QuadHist* h = open_histogram(root);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(wxGetTopLevelParent(h)->GetLabel(), "Histogram");
  EXPECT_TRUE(h->has_type_tag(wstring_from_utf16(u"wxErtET_QuadHist")));
  // The two names are missing for different reasons: the survey has no IP data, while "ID" is not
  // among the histogram's names, although the scatter plot offers it below.
  EXPECT_EQ(index_of(h->quantities, u"IP [mV/V]"), -1);
  EXPECT_EQ(index_of(h->quantities, u"ID"), -1);
  ASSERT_GE(index_of(h->quantities, u"App Res [Ohm*m]"), 0);
  EXPECT_EQ(static_cast<int64_t>(h->quantity.selection), index_of(h->quantities, u"App Res [Ohm*m]"));
  wxErtET_QuadScatter* s = open_scatter(root);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(wxGetTopLevelParent(s)->GetLabel(), "Scatter Plot");
  EXPECT_GE(index_of(s->quantities, u"ID"), 0);
  EXPECT_EQ(index_of(s->quantities, u"IP [mV/V]"), -1);
  EXPECT_EQ(s->y_quantity.selection, 1u);
  // The launcher finds both windows by their tags.
  EXPECT_EQ(root->find_descendants_with_tag(wstring_from_utf16(u"wxErtET_QuadScatter")).count, 1u);

  // Without measurements every name is offered.
  ErtDataset empty;
  dv_GUIPanel_ErtRoot* bare = make_root(empty);
  ASSERT_NE(bare, nullptr);
  wxErtET_QuadHist* eh = open_histogram(bare);
  ASSERT_NE(eh, nullptr);
  EXPECT_EQ(eh->quantities.count, 29u);
  eh->update_view();
  // The number of bars is fixed at 50, even with no data to count.
  EXPECT_EQ(eh->bar_table->GetNumberOfRows(), 50);
}

TEST_F(MeasurementFilters, AQuantityChangeResetsTheTransformsModeAndLimitsAndRebuildsTheBars) {
  dv_GUIPanel_ErtRoot* root = survey();
  wxErtET_QuadHist* h = open_histogram(root);
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(settle(h));
  // These three settings are changed from their defaults on purpose, so that the checks after the
  // quantity change show a real reset.
  h->reciprocal.set_value(true);
  h->log_scale.set_value(true);
  h->mode.set_selection(2);
  choose(h, kVoltage);
  ASSERT_TRUE(settle(h));
  EXPECT_FALSE(h->reciprocal.get_value());
  EXPECT_FALSE(h->log_scale.get_value());
  EXPECT_EQ(h->mode.selection, 0u);
  EXPECT_DOUBLE_EQ(h->lower.get_value(), 10);
  EXPECT_DOUBLE_EQ(h->upper.get_value(), 90);
  EXPECT_EQ(h->bar_table->GetNumberOfRows(), 50);
  EXPECT_DOUBLE_EQ(h->chart->GetAxis(vtkAxis::BOTTOM)->GetMinimum(), 10);
  EXPECT_DOUBLE_EQ(h->chart->GetAxis(vtkAxis::BOTTOM)->GetMaximum(), 90);
  // The nine values lie 10 mV apart and a bar covers 80 / 50 = 1.6 mV, so no two share a bar and
  // the highest count is 1.
  EXPECT_DOUBLE_EQ(h->chart->GetAxis(vtkAxis::LEFT)->GetMaximum(), 1);
  EXPECT_EQ(std::string(h->chart->GetAxis(vtkAxis::LEFT)->GetTitle()), "Count");
  // 1/x with Abs: the title and the limits follow.
  h->reciprocal.set_value(true);
  h->absolute.set_value(true);
  ASSERT_TRUE(settle(h));
  EXPECT_EQ(std::string(h->chart->GetAxis(vtkAxis::BOTTOM)->GetTitle()), "ABS 1/ V [mV]");
  // The upper limit now belongs to the smallest voltage: 1/10 = 0.1. The limits follow a change of
  // transform without the quantity being chosen again.
  EXPECT_NEAR(h->upper.get_value(), 0.1, 1e-12);
  // Limits kept inside the range: nothing is removed, no picture.
  EXPECT_EQ(h->shown_removed, 0);
  EXPECT_NE(std::u16string(h->statistics.text.view()).find(u"Total data= 9"), std::u16string::npos);
  // The bars are drawn in blue; skipping every measurement leaves none.
  EXPECT_GT(blue_pixels(h->view), 50);
  for (uint64_t i = 0; i < root->data.quadrupoles.count; ++i) root->data.quadrupoles.skip.data[i] = 1;
  // The skips were written straight into the table, so the change stamp has to be taken by hand to
  // mark the table as changed.
  take_change_stamp(root->data.quadrupole_stamp);
  ASSERT_TRUE(settle(h));
  // With every row skipped the extremes are 0 and 0, and these become the limits.
  EXPECT_DOUBLE_EQ(h->lower.get_value(), 0);
  EXPECT_DOUBLE_EQ(h->upper.get_value(), 0);
  EXPECT_EQ(blue_pixels(h->view), 0);
}

TEST_F(MeasurementFilters, PreviewCountsApplySkipsStampsAndLogsAndUnskipAllAlwaysLogs) {
  dv_GUIPanel_ErtRoot* root = survey();
  wxErtET_QuadHist* h = voltage_histogram(root);
  ASSERT_NE(h, nullptr);
  // Keep 20 .. 50: 10, 60, 70, 80, 90 go.
  h->lower.set_value(20);
  h->upper.set_value(50);
  ASSERT_TRUE(settle(h));
  EXPECT_EQ(h->shown_removed, 5);
  // A reversed range turns both fields red and removes nothing.
  h->lower.set_value(60);
  ASSERT_TRUE(settle(h));
  EXPECT_EQ(h->shown_removed, 0);
  // Apply follows the same rule as the preview: the reversed range 60 .. 50 skips nothing,
  // although every value lies outside it in one direction or the other.
  EXPECT_EQ(h->apply_filter(), 0u);
  h->lower.set_value(20);
  ASSERT_TRUE(settle(h));
  const uint32_t stamp = root->data.quadrupole_stamp;
  h->on_apply();
  EXPECT_EQ(skips_of(root->data.quadrupoles), (std::vector<uint8_t>{1, 0, 0, 0, 0, 1, 1, 1, 1}));
  // The difference is read as signed so that the check also holds when the 32-bit stamp wraps:
  // from 0xFFFFFFFF to 1 it is 2.
  EXPECT_GT(static_cast<int32_t>(root->data.quadrupole_stamp - stamp), 0);
  EXPECT_NE(std::u16string(root->data.log.view()).find(u"NumSkip= 5"), std::u16string::npos);
  // The next refresh takes the remaining extremes as limits.
  ASSERT_TRUE(settle(h));
  EXPECT_DOUBLE_EQ(h->lower.get_value(), 20);
  EXPECT_DOUBLE_EQ(h->upper.get_value(), 50);
  // Nothing more to skip: no log, no stamp.
  const size_t log_length = root->data.log.view().size();
  // The limits now equal the remaining extremes, so a second Apply finds nothing. In contrast to
  // Unskip All, it then leaves the log alone.
  EXPECT_EQ(h->apply_filter(), 0u);
  EXPECT_EQ(root->data.log.view().size(), log_length);
  h->on_unskip_all();
  EXPECT_EQ(skips_of(root->data.quadrupoles), std::vector<uint8_t>(9, 0));
  h->on_unskip_all();
  const std::u16string log(root->data.log.view());
  EXPECT_NE(log.find(u"Quadrupole Filter: Unskip All"), std::u16string::npos);
  // The first and the last match differ only if the text occurs at least twice, so the second
  // Unskip All was logged although nothing was skipped.
  EXPECT_NE(log.rfind(u"Quadrupole Filter: Unskip All"), log.find(u"Quadrupole Filter: Unskip All"));
}

TEST_F(MeasurementFilters, HistogramDragMovesTheNearerLimitAndTheOutlineFollows) {
  dv_GUIPanel_ErtRoot* root = survey();
  wxErtET_QuadHist* h = voltage_histogram(root);
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(h->selection->GetVisible());
  // The gesture is driven directly with chart coordinates, in the order the mouse would give:
  // enter, press, move, release, leave. The accessor returns a const reference, hence the cast.
  HistogramRangeGesture& gesture = const_cast<HistogramRangeGesture&>(h->chart->gesture());
  gesture.enter(h);
  EXPECT_TRUE(h->selection->GetVisible());
  // 15 is 5 away from the lower limit 10 and 75 away from the upper limit 90, so this press takes
  // hold of the lower one and keeps it for the whole drag.
  gesture.press(h, 15);
  gesture.move(h, 30);
  gesture.release(h, 35.00002);
  // The limit follows the release point, not the last move, and is rounded, so 35.00002 becomes
  // 35.
  EXPECT_DOUBLE_EQ(h->lower.get_value(), 35);
  EXPECT_DOUBLE_EQ(h->upper.get_value(), 90);
  // The outline: a vertical line at each limit joined below the bars.
  ASSERT_EQ(h->selection_table->GetNumberOfRows(), 4);
  // Rows 1 and 2 are the lower corners of the outline, with x in column 0 and y in column 1. The
  // -1 puts the joining line under the bars, which start at 0.
  EXPECT_FLOAT_EQ(h->selection_table->GetValue(1, 0).ToFloat(), 35.0f);
  EXPECT_FLOAT_EQ(h->selection_table->GetValue(2, 0).ToFloat(), 90.0f);
  EXPECT_FLOAT_EQ(h->selection_table->GetValue(1, 1).ToFloat(), -1.0f);
  gesture.leave(h);
  EXPECT_FALSE(h->selection->GetVisible());
  ASSERT_TRUE(settle(h));
  EXPECT_EQ(h->shown_removed, 3);  // 10, 20 and 30 lie below 35
}

TEST_F(MeasurementFilters, StaleResultsAreDroppedAndClosingWaitsForTheWorker) {
  dv_GUIPanel_ErtRoot* root = survey();
  wxErtET_QuadHist* h = voltage_histogram(root);
  ASSERT_NE(h, nullptr);
  // A result of an older preview arriving late changes nothing.
  const int64_t shown = h->shown_removed;
  // The event is built as a worker would send it but with the serial before the newest.
  // ProcessWindowEvent handles it at once, so the check below needs no waiting.
  wxThreadEvent stale(wxEVT_THREAD, wxID_ANY);
  FilterPreviewResult old;
  old.serial = h->preview.newest() - 1;
  old.removed = 123;
  stale.SetPayload(old);
  h->ProcessWindowEvent(stale);
  EXPECT_EQ(h->shown_removed, shown);
  // Many previews in a row: the status ends with the newest.
  for (int k = 0; k < 20; ++k) {
    h->lower.set_value(10 + k);
    h->update_view();
  }
  ASSERT_TRUE(settle(h));
  EXPECT_EQ(h->shown_removed, 2);  // "Outside Limits" 29 .. 90: 10 and 20 go
  // Closing right after a new preview started: the worker is joined first.
  h->lower.set_value(55);
  h->update_view();
  wxWindow* frame = wxGetTopLevelParent(h);
  frame->Close(true);
  // The window goes away through the event loop, so the test waits until its tag is gone. The wait
  // may also end by running out of time, which is why the count is checked again after it. From
  // here on h must not be used.
  pump_events_until([&] { return root->find_descendants_with_tag(wstring_from_utf16(u"wxErtET_QuadHist")).count == 0; });
  EXPECT_EQ(root->find_descendants_with_tag(wstring_from_utf16(u"wxErtET_QuadHist")).count, 0u);
}

TEST_F(MeasurementFilters, ScatterDragSetsRoundedLimitsDrawsTheBoxAndApplyLogs) {
  dv_GUIPanel_ErtRoot* root = survey();
  wxErtET_QuadScatter* s = open_scatter(root);
  ASSERT_NE(s, nullptr);
  // With the voltage on x and the id on y, the points are (10, 1), (20, 2) up to (90, 9), which
  // makes the box below easy to follow.
  s->x_quantity.set_selection(static_cast<uint64_t>(index_of(s->quantities, kVoltage)));
  s->y_quantity.set_selection(static_cast<uint64_t>(index_of(s->quantities, u"ID")));
  s->update_view();
  EXPECT_EQ(s->point_table->GetNumberOfRows(), 9);
  EXPECT_GT(blue_pixels(s->view), 0);
  // The axis leaves a tenth of the range free on both sides: 90 - 10 = 80, so it runs from 10 - 8
  // to 90 + 8.
  EXPECT_NEAR(s->chart->GetAxis(vtkAxis::BOTTOM)->GetMinimum(), 2, 1e-9);
  EXPECT_NEAR(s->chart->GetAxis(vtkAxis::BOTTOM)->GetMaximum(), 98, 1e-9);
  // The drag gesture as the chart's handlers run it: press, move, release.
  ScatterBoxGesture& gesture = const_cast<ScatterBoxGesture&>(s->chart->gesture());
  gesture.enter(s);
  // The drag runs from right to left, so the pressed corner holds the larger x. The limits still
  // come out in order, 20 below 50, and the small excess in both x values is rounded away.
  gesture.press(s, 50.00004, 1);
  gesture.move(s, 30, 2);
  gesture.release(s, 20.00001, 4.5);
  EXPECT_DOUBLE_EQ(s->x_lower.get_value(), 20);
  EXPECT_DOUBLE_EQ(s->x_upper.get_value(), 50);
  EXPECT_DOUBLE_EQ(s->y_lower.get_value(), 1);
  EXPECT_DOUBLE_EQ(s->y_upper.get_value(), 4.5);
  // Five points draw a closed box: the four corners and the first one again. The last row is
  // therefore back at y = 1.
  ASSERT_EQ(s->outline_table->GetNumberOfRows(), 5);
  EXPECT_FLOAT_EQ(s->outline_table->GetValue(2, 0).ToFloat(), 20.0f);
  EXPECT_FLOAT_EQ(s->outline_table->GetValue(4, 1).ToFloat(), 1.0f);
  // Inside strictly: V 30 and 40 (ids 3, 4); 20 and 50 lie on the edges.
  s->update_view();
  EXPECT_EQ(s->shown_count, 2u);
  // 2 of 9 is about 0.22 of the measurements, too small a share for a warning.
  EXPECT_EQ(s->shown_status, RemovalStatus::kNone);
  s->on_apply();
  EXPECT_EQ(skips_of(root->data.quadrupoles), (std::vector<uint8_t>{0, 0, 1, 1, 0, 0, 0, 0, 0}));
  EXPECT_NE(std::u16string(root->data.log.view()).find(u"Entity X= \"V [mV]\"; MinX= 20; MaxX= 50;"),
            std::u16string::npos);
  s->update_view();
  // Skipped measurements leave the plot, so 9 - 2 = 7 points remain, while the statistics still
  // count them: 2 of 9 is 22.22 %.
  EXPECT_EQ(s->point_table->GetNumberOfRows(), 7);
  const std::u16string stats(s->statistics.text.view());
  EXPECT_NE(stats.find(u"Skipped data= 2 [ 22.22 %]"), std::u16string::npos);
  // Log10 follows Abs.
  s->x_log.set_value(true);
  s->update_view();
  EXPECT_FALSE(s->x_log.get_value());
}

TEST_F(MeasurementFilters, PresetsSaveWithNameChecksExecuteInOrderAndView) {
  dv_GUIPanel_ErtRoot* root = survey();
  wxErtET_QuadHist* h = voltage_histogram(root);
  ASSERT_NE(h, nullptr);
  h->lower.set_value(20);
  h->upper.set_value(80);
  ScriptedDialogs dialogs(services);
  // No preset yet: only the name is asked.
  dialogs.answer(wxID_OK, [](wxDialog& d) { type_into_field(d, "Clean"); });
  h->on_save_preset();
  // The limits are taken from the fields as they are, with no refresh in between. "Outside Limits"
  // is written as keeprange, and the quantity as its key v.
  EXPECT_EQ(testsupport::read_file_bytes(presets.file("Clean.hpt")), "v keeprange 20 80\r\n");
  // Appending: the list with "<Create a new Preset>" first, then the name.
  h->mode.set_selection(3);
  h->upper.set_value(70);
  dialogs.answer(wxID_OK, [](wxDialog& d) { type_into_field(d, "Clean"); });
  h->on_save_preset();
  // Max uses the upper field only, so the lower limit 20 does not appear in the second line.
  EXPECT_EQ(testsupport::read_file_bytes(presets.file("Clean.hpt")), "v keeprange 20 80\r\nv max 70\r\n");
  // A new name equal to an existing one but for case is refused and asked again.
  dialogs.answer(wxID_OK, [](wxDialog& d) { type_into_field(d, "<Create a new Preset>"); });
  dialogs.answer(wxID_OK, [](wxDialog& d) { type_into_field(d, " clean "); });
  dialogs.answer(wxID_OK);  // the message
  dialogs.answer(wxID_CANCEL);
  const size_t asked = dialogs.asked.size();
  h->on_save_preset();
  // Four dialogs are expected: the list, the name, the error message and the name again, which is
  // cancelled. The message is the third, so it stands at asked + 2.
  ASSERT_EQ(dialogs.asked.size(), asked + 4);
  EXPECT_EQ(dialogs.asked[asked + 2].message, "Error: Invalid file ");

  // Execute: both lines in file order, each logged.
  dialogs.answer(wxID_OK, [](wxDialog& d) { type_into_field(d, "Clean"); });
  h->apply_preset();
  // keeprange 20 80 skips 10 and 90, and then max 70 skips 80 as well, which makes ids 1, 8 and 9.
  EXPECT_EQ(skips_of(root->data.quadrupoles), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 1, 1}));
  const std::u16string log(root->data.log.view());
  EXPECT_NE(log.find(u"Mode= \"Outside Limits\"; Min= 20; Max= 80;"), std::u16string::npos);
  EXPECT_NE(log.find(u"Mode= \"Max\"; Max= 70;"), std::u16string::npos);

  // View: the editor gets the path as its one argument.
  const std::string out = presets.file("editor_arg.txt");
  const std::string script = presets.file("editor.sh");
  {
    // The inner block closes the stream, so the script is completely written before it is made
    // executable and run.
    std::ofstream f(script);
    // printf '%s' adds no line break, so the output file holds exactly the path and can be
    // compared byte for byte.
    f << "#!/bin/sh\nprintf '%s' \"$1\" > '" << out << "'\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  h->preset_editor = wstring_from_utf8(script);
  dialogs.answer(wxID_OK, [](wxDialog& d) { type_into_field(d, "Clean"); });
  h->edit_preset();
  // The editor is a process of its own, so the test has to wait for it. The shell creates the
  // output file before printf fills it, so the file being there is not enough and its size is
  // checked too.
  ASSERT_TRUE(pump_events_until([&] { return std::filesystem::exists(out) && std::filesystem::file_size(out) > 0; }));
  EXPECT_EQ(testsupport::read_file_bytes(out), presets.file("Clean.hpt"));
  // No editor: the lines in a box captioned "Message".
  h->preset_editor = wstring_from_utf8(presets.file("no_such_editor"));
  dialogs.answer(wxID_OK, [](wxDialog& d) { type_into_field(d, "Clean"); });
  dialogs.answer(wxID_OK);
  const size_t before = dialogs.asked.size();
  h->edit_preset();
  ASSERT_EQ(dialogs.asked.size(), before + 2);
  EXPECT_EQ(dialogs.asked[before + 1].title, "Message");
  // The box shows the file's text with one more line break after it, hence the CR LF at the end
  // twice.
  EXPECT_EQ(dialogs.asked[before + 1].message, "v keeprange 20 80\r\nv max 70\r\n\r\n");
}

TEST_F(MeasurementFilters, PresetsWithoutFilesSayDataNotFoundAndQuantitiesWithoutKeyWriteNothing) {
  dv_GUIPanel_ErtRoot* root = survey();
  wxErtET_QuadHist* h = open_histogram(root);
  ASSERT_NE(h, nullptr);
  ScriptedDialogs dialogs(services);
  dialogs.answer(wxID_OK);
  h->apply_preset();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  // With an empty folder there is nothing to choose from, so this message is the only dialog.
  EXPECT_EQ(dialogs.asked[0].message, "Error: Data not Found");
  choose(h, u"Dist Tx-Rx [m]");
  ASSERT_TRUE(settle(h));
  dialogs.answer(wxID_OK, [](wxDialog& d) { type_into_field(d, "Far"); });
  // The name is still asked for and accepted. The quantity has no preset key, so its line is empty
  // and no file is created.
  h->on_save_preset();
  EXPECT_FALSE(std::filesystem::exists(presets.file("Far.hpt")));
}

TEST_F(MeasurementFilters, TheLauncherOpensBothWindowsThroughItsHooks) {
  register_histogram_filter(services.tools);
  register_scatter_filter(services.tools);
  dv_GUIPanel_ErtRoot* root = survey();
  const auto* histogram = services.tools.find(kHistogramWindow);
  const auto* scatter_plot = services.tools.find(kScatterPlotWindow);
  // find returns a null pointer for an unknown window name, and both results are called below, so
  // the test must stop here if either is missing.
  ASSERT_NE(histogram, nullptr);
  ASSERT_NE(scatter_plot, nullptr);
  (*histogram)(root);
  (*scatter_plot)(root);
  for (const char16_t* tag : {u"wxErtET_QuadHist", u"wxErtET_QuadScatter"}) {
    DynArray<BoxGUI*> found = root->find_descendants_with_tag(wstring_from_utf16(tag));
    ASSERT_EQ(found.count, 1u);
    // The hooks do not hand back the windows they open, so the frames are looked up by tag and
    // added to the list by hand for TearDown to destroy them.
    tool_frames.emplace_back(wxGetTopLevelParent(found.data[0]));
  }
}

}  // namespace

}  // namespace measurement_filters_gui_test
