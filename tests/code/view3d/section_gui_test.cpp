// The section widget on a panel (orientation buttons, slider, typed values,
// records) and in the main view, cutting a test volume and writing a series
// of pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <vtkCutter.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>
#include <vtkPlane.h>
#include <vtkPointData.h>

#include "code/view3d/main_view_fixture.h"
#include "code/view3d/ui/dvt_section.h"
#include "code/widgets/widget_test_node.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json.h"
#include "core/json_members.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"

namespace section_gui_test {

namespace fs = std::filesystem;

namespace {

WString W(std::u16string_view s) { return wstring_from_utf16(s); }

// Puts a section widget on a visible node and works its controls as a user would. The frame has to
// be shown because a hidden window cannot take the keyboard focus that the typed-value test needs.
class SectionPanel : public NodeOnFrame {
 protected:
  void SetUp() override {
    NodeOnFrame::SetUp();
    frame->Show();
    node->Show();
  }
  // Setting a radio button from code sends no event in wxWidgets, so the event is built and
  // processed by hand; without it the widget would not learn of the choice.
  void choose(dvt_Section& s, uint64_t orientation) {
    wxRadioButton* b = s.orientation_buttons[orientation];
    b->SetValue(true);
    wxCommandEvent e(wxEVT_RADIOBUTTON, b->GetId());
    e.SetEventObject(b);
    b->GetEventHandler()->ProcessEvent(e);
  }
  // Like a radio button, a slider set from code stays silent, so its event is sent here too.
  void slide(dvt_Section& s, int position) {
    s.position_slider->SetValue(position);
    wxCommandEvent e(wxEVT_SLIDER, s.position_slider->GetId());
    e.SetEventObject(s.position_slider);
    s.position_slider->GetEventHandler()->ProcessEvent(e);
  }
};

// The slider has the steps 0 to 999 and starts at 499, the middle. The first bounds move the
// section to their centre, here (5, 10, 0).
TEST_F(SectionPanel, FirstBoundsCentreAndControlsFollow) {
  dvt_Section s;
  place(&s);
  ASSERT_NE(s.position_slider, nullptr);
  EXPECT_EQ(s.position_slider->GetValue(), 499);
  EXPECT_EQ(s.position_slider->GetMax(), 999);
  EXPECT_TRUE(s.orientation_buttons[0]->GetValue());

  s.set_bounds(0, 10, 0, 20, -5, 5);
  EXPECT_EQ(s.value_label->GetLabel(), "Z (m)");
  EXPECT_EQ(s.position_slider->GetValue(), 499);
  // The box shows the centre itself, not the slider step: step 499 of 999 between -5 and 5 would
  // read about -0.005.
  EXPECT_EQ(s.value_box->GetValue(), "0");
  EXPECT_EQ(s.point_boxes[0]->GetValue(), "5");
  EXPECT_EQ(s.point_boxes[1]->GetValue(), "10");
  EXPECT_EQ(s.direction_boxes[2]->GetValue(), "1");

  // The last step is exactly the upper bound, z = 5, and the slide also reaches the point box.
  slide(s, 999);
  EXPECT_EQ(s.value_box->GetValue(), "5");
  EXPECT_EQ(s.section.centre[2], 5);
  EXPECT_EQ(s.point_boxes[2]->GetValue(), "5");
  pump_events(200);
  // The bounds and the slide together have led to one update of the parent by now.
  EXPECT_EQ(parent->updates, 1);

  choose(s, 3);  // "NX": the normal (0, 0, 1) is the angle 0
  EXPECT_EQ(s.value_label->GetLabel(), "YZ Angle (degrees)");
  EXPECT_EQ(s.position_slider->GetValue(), 0);
  slide(s, 333);
  // In this orientation the slider spans half a turn: step 333 of 999 is a third of 180 degrees,
  // so the y part of the normal is sin 60, about 0.866.
  EXPECT_NEAR(s.section.normal[1], std::sin(333.0 / 999 * M_PI), 1e-12);
  vtkNew<vtkPlane> plane;
  s.apply_to_plane(plane);
  EXPECT_NEAR(plane->GetNormal()[1], std::sin(333.0 / 999 * M_PI), 1e-12);
  double point[3], u[3], v[3];
  s.get_plane_frame(point, u, v);
  // The plane turns about the x axis, so u stays (1, 0, 0) while v turns with it and must keep
  // unit length.
  EXPECT_EQ(u[0], 1);
  EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1, 1e-12);
}

TEST_F(SectionPanel, TypedValuesOutsideTheStepsTurnTheBoxRed) {
  dvt_Section s;
  place(&s);
  s.set_bounds(0, 10, 0, 20, -5, 5);
  s.value_box->SetFocus();
  pump_events(50);
  // The test imitates a user typing into the focused box, so it is skipped where the display
  // grants no focus.
  if (wxWindow::FindFocus() != s.value_box) GTEST_SKIP() << "the display gives no keyboard focus";
  s.value_box->SetValue("5.1");  // beyond z max, the slider's last step
  EXPECT_EQ(s.value_box->GetBackgroundColour(), wxColour("#FFAAAA"));
  EXPECT_EQ(s.value_box->GetToolTipText(), "Data Range: -5 - 5");
  // A refused value leaves the section where it was, at the centre of the bounds.
  EXPECT_EQ(s.section.centre[2], 0);
  s.value_box->SetValue("5");  // what the box shows at the slider's end
  EXPECT_EQ(s.value_box->GetBackgroundColour(), wxColour("#FFFFFF"));
  EXPECT_EQ(s.value_box->GetToolTipText(), "");
  EXPECT_EQ(s.position_slider->GetValue(), 999);
  EXPECT_EQ(s.section.centre[2], 5);
  // One slider step is 10 / 999, about 0.01, so this value is only a tenth of a step below the
  // minimum. It is accepted: the slider rests at 0 and the section keeps -5.001 as typed.
  s.value_box->SetValue("-5.001");
  EXPECT_EQ(s.value_box->GetBackgroundColour(), wxColour("#FFFFFF"));
  EXPECT_EQ(s.position_slider->GetValue(), 0);
  EXPECT_EQ(s.section.centre[2], -5.001);
  vtkNew<vtkPlane> plane;
  s.apply_to_plane(plane);
  // The plane is held to the bounds although the section keeps the typed value.
  EXPECT_EQ(plane->GetOrigin()[2], -5);
  s.value_box->SetValue("abc");
  EXPECT_EQ(s.value_box->GetBackgroundColour(), wxColour("#FFAAAA"));

  // A point box moves the point within the bounds, the slider following.
  s.point_boxes[2]->SetValue("2.5");
  EXPECT_EQ(s.point_boxes[2]->GetBackgroundColour(), wxColour("#FFFFFF"));
  EXPECT_EQ(s.section.centre[2], 2.5);
  EXPECT_EQ(s.value_box->GetValue(), "2.5");
  EXPECT_EQ(s.value_box->GetBackgroundColour(), wxColour("#FFFFFF"));
  // 2.5 lies 7.5 above the minimum of -5: 7.5 / 10 * 999 = 749.25, which gives step 749.
  EXPECT_EQ(s.position_slider->GetValue(), 749);
  // 7 is above the z maximum of 5, so the box turns red and the point stays at 2.5.
  s.point_boxes[2]->SetValue("7");
  EXPECT_EQ(s.point_boxes[2]->GetBackgroundColour(), wxColour("#FFAAAA"));
  EXPECT_EQ(s.point_boxes[2]->GetToolTipText(), "Data Range: -5 - 5");
  EXPECT_EQ(s.section.centre[2], 2.5);
}

// A saved record must bring back orientation and point in a second widget, and a refused record
// must leave a widget as new.
TEST_F(SectionPanel, RecordsRoundTripAndBadOnesAreRefused) {
  dvt_Section s;
  place(&s);
  s.set_bounds(0, 10, 0, 10, 0, 10);
  choose(s, 6);
  JsonValue record;
  ASSERT_TRUE(s.save_value(W(u"section"), record));

  dvt_Section loaded;
  place(&loaded);
  ASSERT_TRUE(loaded.load_record(W(u"section"), record, WString()));
  EXPECT_TRUE(loaded.orientation_buttons[6]->GetValue());
  EXPECT_EQ(loaded.value_label->GetLabel(), "Escursion %");
  // The bounds arrive after the record here. The tolerance of 0.011 below leaves room for one
  // slider step, 10 / 999 or about 0.01, on each axis.
  loaded.set_bounds(0, 10, 0, 10, 0, 10);
  // The loaded point, within one slider step along the diagonal.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(loaded.section.centre[k], s.section.centre[k], 0.011);

  JsonValue bad;
  // Orientation 6 loads above and 7 does not, although point and direction are complete lists of
  // three numbers.
  set_json_member_integer(bad, W(u"section_type"), 7);
  DoubleArray three;
  three.resize(3);
  three.fill(1);
  set_json_member_number_list(bad, W(u"section_pos"), three, true);
  set_json_member_number_list(bad, W(u"section_dir"), three, true);
  dvt_Section refused;
  EXPECT_FALSE(refused.load_record(W(u"section"), bad, WString()));
  // Still waiting for its first bounds and still at orientation 0: nothing from the bad record was
  // taken over.
  EXPECT_EQ(refused.section.first_bounds, 1);
  EXPECT_EQ(refused.section.orientation, 0u);
}

// A cube of data 0..10 on every axis, cut by the widget's plane.
class SectionSeries : public MainView {
 protected:
  void SetUp() override {
    MainView::SetUp();
    // Wider than the widget's bounds: the cuts at 0 and 100 % lie inside.
    volume->SetOrigin(-1, -1, -1);
    // Thirteen points one unit apart, starting at -1, reach 11, one unit past the bounds of 0 to
    // 10 on both sides.
    volume->SetDimensions(13, 13, 13);
    volume->AllocateScalars(VTK_DOUBLE, 1);
    volume->GetPointData()->GetScalars()->Fill(1);
    cutter->SetCutFunction(plane);
    cutter->SetInputData(volume);
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputConnection(cutter->GetOutputPort());
    // With scalars visible the mapper would colour the cut from the data and override the actor's
    // white, which lit_pixels counts on.
    mapper->ScalarVisibilityOff();
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(1, 1, 1);
    renderer->AddActor(actor);
    vtkCamera* camera = renderer->GetActiveCamera();
    // Perspective is needed: in a parallel view equal cuts at different depths would cover equally
    // many pixels.
    camera->ParallelProjectionOff();
    camera->SetPosition(5, 5, 40);
    camera->SetFocalPoint(5, 5, 5);
    camera->SetViewUp(0, 1, 0);

    section.set_bounds(0, 10, 0, 10, 0, 10);
    // The orientation is set directly in the data, so refresh_orientation has to follow before the
    // plane is taken from the section.
    section.section.orientation = kSectionDir;
    section.refresh_orientation();
    section.apply_to_plane(plane);
    cutter->Update();
  }
  // Lit pixels of a written picture.
  static int lit_pixels(const std::string& path) {
    // Reading the first colour component is enough because the cut is white; values above 100
    // count as lit.
    vtkNew<vtkPNGReader> reader;
    reader->SetFileName(path.c_str());
    reader->Update();
    vtkImageData* image = reader->GetOutput();
    int lit = 0;
    const int* dims = image->GetDimensions();
    for (int y = 0; y < dims[1]; ++y) {
      for (int x = 0; x < dims[0]; ++x) {
        if (image->GetScalarComponentAsDouble(x, y, 0, 0) > 100) ++lit;
      }
    }
    return lit;
  }
  vtkNew<vtkImageData> volume;
  // Shared by the cutter and the section: moving this plane moves the cut.
  vtkNew<vtkPlane> plane;
  vtkNew<vtkCutter> cutter;
  dvt_Section section;
  testsupport::TempDir dir;
};

TEST_F(SectionSeries, ThreePicturesAlongTheDiagonalThenThePlaneComesBack) {
  const double centre_before[3] = {section.section.centre[0], section.section.centre[1], section.section.centre[2]};
  const double origin_before = plane->GetOrigin()[2];
  ScriptedDialogs dialogs;
  dialogs.answer_file(dir.file("cut.png"));
  // The list means from 0 to 100 in two equal parts, so 0, 50 and 100. Each percentage goes into
  // the file name before the extension, and one file dialog serves the whole series.
  EXPECT_TRUE(section.export_section_series(dialogs, view_settings(services), W(u"0 # 2 100"), cutter, plane, renderer));
  EXPECT_EQ(dialogs.asked.size(), 1u);
  const std::string names[] = {"cut 0.png", "cut 50.png", "cut 100.png"};
  int lit[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(fs::exists(dir.file(names[i]))) << names[i];
    lit[i] = lit_pixels(dir.file(names[i]));
    EXPECT_GT(lit[i], 100) << names[i];
  }
  // The cut nearer the camera looks larger.
  EXPECT_LT(lit[0], lit[1]);
  // The three cuts pass through z = 0, 5 and 10 with the camera at z = 40, so they are 40, 35 and
  // 30 away and grow in the picture.
  EXPECT_LT(lit[1], lit[2]);
  // The comparison is exact, so the position has to be put back from a copy; working it out again
  // from a slider step could differ by rounding.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(section.section.centre[k], centre_before[k]);
  EXPECT_EQ(plane->GetOrigin()[2], origin_before);
}

TEST_F(SectionSeries, AFailedPictureIsReportedAndThePlaneStillComesBack) {
  const double origin_before = plane->GetOrigin()[2];
  ScriptedDialogs dialogs;
  // The folder does not exist, so the first picture, at 10 percent, cannot be written.
  const std::string missing = dir.file("no such folder/cut.png");
  dialogs.answer_file(missing);
  dialogs.answer(wxID_OK);
  EXPECT_FALSE(section.export_section_series(dialogs, view_settings(services), W(u"10 90"), cutter, plane, renderer));
  // One file dialog and one message. Had the series gone on to 90 percent, a second message would
  // have been counted.
  ASSERT_EQ(dialogs.asked.size(), 2u);  // one report: the series stops
  EXPECT_EQ(dialogs.asked[1].title, "Message");
  EXPECT_NE(dialogs.asked[1].message.Find("cut 10.png"), wxNOT_FOUND);
  EXPECT_EQ(plane->GetOrigin()[2], origin_before);
  EXPECT_EQ(dialogs.unexpected, 0);

  // Nothing to do: an empty list asks for no file.
  EXPECT_FALSE(section.export_section_series(dialogs, view_settings(services), W(u""), cutter, plane, renderer));
  EXPECT_EQ(dialogs.asked.size(), 2u);
}

}  // namespace

}  // namespace section_gui_test
