// The Camera node in the main view: the background set once, "Apply" from
// any camera, the step pictures, the perspective switch in step with the
// main toggle, the capture settings and a capture through a scripted file
// dialog, and the favourite views with their table.
#include <cmath>
#include <cstdio>
#include <string>

#include <wx/grid.h>
#include <wx/textctrl.h>
#include <vtkCallbackCommand.h>

#include "code/i18n/message_catalog.h"
#include "code/view3d/ui/camera_node.h"
#include "code/wxvtkpanel/nodes/node_types.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/view3d/view_node_fixture.h"
#include "ert/wide_text.h"
#include "gui_support/scripted_dialogs.h"
#include "generated/i18n/catalog/data_summary_run_options_and_results.h"
#include "generated/i18n/catalog/view_and_points_of_view.h"

namespace camera_node_gui_test {

namespace {

// Works a Camera node through its panel values, hand-made mouse and check box events and direct
// calls, then reads the effect from the renderer, its active camera or the view settings held by
// the services. The node is already there when a test begins. Camera tests start from put_camera()
// and turn the resulting position back into angles in degrees. Dialogs are answered from a script,
// so an answer has to be queued before the call that opens its dialog.
constexpr double kPi = 3.141592653589793;

class CameraNode : public ViewNodeTest<dv_GUIPanel_Camera, kCameraNodeType> {
 protected:
  vtkCamera* camera() { return renderer->GetActiveCamera(); }
  // The focal point is fixed at (1, 2, 3), so distances and angles in the tests count from there:
  // a camera at (1, 2, 13) is 10 straight above it.
  void put_camera(double x, double y, double z) {
    camera()->SetFocalPoint(1, 2, 3);
    camera()->SetPosition(x, y, z);
    camera()->SetViewUp(0, 0, 1);
    camera()->OrthogonalizeViewUp();
  }
  // Hands the release of the left button straight to the picture's event handler. ProcessEvent
  // returns after the handlers have run, so callers can read the camera at once without pumping
  // events.
  void click_picture(int k) {
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(node->step_pictures[k].control);
    node->step_pictures[k].control->GetEventHandler()->ProcessEvent(up);
  }
  // The camera's elevation above the focal point's horizontal plane.
  double elevation_degrees() {
    double p[3], f[3];
    camera()->GetPosition(p);
    camera()->GetFocalPoint(f);
    const double dx = p[0] - f[0], dy = p[1] - f[1], dz = p[2] - f[2];
    // atan2 also works straight above the focal point, where the horizontal distance is 0 and the
    // result is 90.
    return std::atan2(dz, std::sqrt(dx * dx + dy * dy)) * 180 / kPi;
  }
  // Angle around the focal point from the +X side towards +Y, within -180 to 180. This is not the
  // node's own azimuth, which counts from the -Y side: a node azimuth of 90 reads as 0 here.
  double azimuth_degrees() {
    double p[3], f[3];
    camera()->GetPosition(p);
    camera()->GetFocalPoint(f);
    return std::atan2(p[1] - f[1], p[0] - f[0]) * 180 / kPi;
  }

};

TEST_F(CameraNode, BackgroundIsChannelOver256AndSetOnlyWhenItDiffers) {
  double b[3];
  renderer->GetBackground(b);
  // The largest channel value, 255, becomes 255 / 256 = 0.99609375 and so stays just below 1.
  EXPECT_EQ(b[0], 0.99609375);
  EXPECT_EQ(b[2], 0.99609375);
  node->background.set_rgb(10, 20, 255);
  node->request_update(true, false);
  pump_events(250);
  renderer->GetBackground(b);
  EXPECT_EQ(b[0], 10 / 256.0);
  EXPECT_EQ(b[1], 20 / 256.0);

  int modified = 0;
  vtkNew<vtkCallbackCommand> count;
  count->SetClientData(&modified);
  // SetCallback takes a plain function pointer, so the lambda captures nothing and gets the
  // counter through the client data.
  count->SetCallback([](vtkObject*, unsigned long, void* n, void*) { ++*static_cast<int*>(n); });
  const unsigned long tag = renderer->AddObserver(vtkCommand::ModifiedEvent, count);
  node->update_view();
  node->update_view();
  // The callback points at a local counter, so the observer must go before the test ends and the
  // counter with it.
  renderer->RemoveObserver(tag);
  EXPECT_EQ(modified, 0);
}

TEST_F(CameraNode, ApplyGivesTheSameCameraFromAnyStart) {
  node->azimuth.set_value(90);
  node->elevation.set_value(30);
  double first[3], second[3], up[3];
  put_camera(1, 2, 13);  // from above, distance 10
  node->turn_to_azimuth_elevation();
  camera()->GetPosition(first);
  // The offset from the focal point is (-6, 8, 0), whose length is again 10. Both starts share the
  // distance and differ only in direction.
  put_camera(-5, 10, 3);  // from the side, distance 10
  node->turn_to_azimuth_elevation();
  camera()->GetPosition(second);
  camera()->GetViewUp(up);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(first[k], second[k], 1e-9) << k;
  EXPECT_NEAR(camera()->GetDistance(), 10, 1e-9);
  EXPECT_NEAR(elevation_degrees(), 30, 1e-9);
  // The -Y view turned by 90 degrees of azimuth: the camera on the +X side.
  EXPECT_NEAR(azimuth_degrees(), 0, 1e-9);
  // At 30 degrees of elevation the horizontal part of the distance is 10 * cos 30, about 8.66, all
  // of it along +X.
  EXPECT_NEAR(second[0] - 1, 10 * std::cos(30 * kPi / 180), 1e-9);
}

TEST_F(CameraNode, StepPicturesTurnTheCameraByTheAngle) {
  node->azimuth.set_value(0);
  node->elevation.set_value(0);
  // Ten units from the focal point on the -Y side and level with it, the direction that azimuth 0
  // and elevation 0 stand for.
  put_camera(1, -8, 3);
  node->turn_to_azimuth_elevation();
  EXPECT_NEAR(elevation_degrees(), 0, 1e-9);
  EXPECT_EQ(node->step_angle.get_value(), 15);
  click_picture(1);  // up arrow: elevation by -15
  click_picture(1);
  EXPECT_NEAR(elevation_degrees(), -30, 1e-6);
  click_picture(4);  // down arrow
  EXPECT_NEAR(elevation_degrees(), -15, 1e-6);
  // Brings the camera back to elevation 0, so that the azimuth steps start from a level view
  // rather than from -15.
  node->turn_to_azimuth_elevation();
  const double before = azimuth_degrees();
  click_picture(3);  // left arrow: azimuth by +15
  // Compared as a difference: the -Y side reads as -90, far enough from the jump at 180 for a step
  // of 15 to subtract cleanly.
  EXPECT_NEAR(azimuth_degrees() - before, 15, 1e-6);
  click_picture(5);  // right arrow
  EXPECT_NEAR(azimuth_degrees() - before, 0, 1e-6);
  double up[3];
  click_picture(0);  // roll
  camera()->GetViewUp(up);
  // Rolling by 15 degrees tilts the up vector sideways by sin 15, about 0.26, so 0.2 tells a full
  // step from none.
  EXPECT_GT(std::fabs(up[0]), 0.2);
}

TEST_F(CameraNode, PerspectiveOffSwitchesToParallelAndUnticksTheMainToggle) {
  ASSERT_NE(node->perspective_box, nullptr);
  // The view settings point at this node's own box, which ties it to the main toggle.
  EXPECT_EQ(view_settings(services).perspective_check, node->perspective_box);
  EXPECT_TRUE(node->perspective_box->GetValue());
  node->perspective_box->SetValue(false);
  // Setting a wxCheckBox from code sends no event, so the click is completed by hand; SetInt(0)
  // carries the unticked state.
  wxCommandEvent event(wxEVT_CHECKBOX, node->perspective_box->GetId());
  event.SetEventObject(node->perspective_box);
  event.SetInt(0);
  node->perspective_box->GetEventHandler()->ProcessEvent(event);
  EXPECT_TRUE(camera()->GetParallelProjection());
  EXPECT_FALSE(frame->perspective_check_box()->GetValue());
}

TEST_F(CameraNode, CaptureSettingsReachTheViewSettingsAndCaptureWritesTheFile) {
  node->capture_width.set_value(120);
  node->capture_height.set_value(-5);  // negative: the window's size
  node->transparent_background.set_value(true);
  // The values set above reach the shared view settings through the update, hence the pump before
  // they are read.
  node->request_update(true, false);
  pump_events(250);
  EXPECT_EQ(view_settings(services).capture_width, 120u);
  EXPECT_EQ(view_settings(services).capture_height, 0u);
  EXPECT_TRUE(view_settings(services).transparent_png);

  const std::string path = testing::TempDir() + "camera_capture.png";
  // Removes a file left by an earlier run, which would otherwise satisfy the check below without
  // any capture.
  std::remove(path.c_str());
  ScriptedDialogs dialogs(services);
  dialogs.answer_file(path);
  click(node->capture_button);
  EXPECT_EQ(dialogs.asked.size(), 1u);
  // Opening the file shows that it was written; its size and contents are not checked.
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

TEST_F(CameraNode, NothingOfItGoesIntoSceneFiles) {
  WString key;
  JsonValue record;
  // Saving succeeds yet leaves both key and record empty, so success alone does not mean that
  // there is something to store.
  EXPECT_TRUE(node->save_record(key, record, WString()));
  EXPECT_TRUE(key.is_empty_text());
  EXPECT_EQ(record.names.count, 0u);
}

// Queues the answer to the next dialog: the name is typed into its first field, then the dialog
// ends with the given code. The lambda keeps only the pointer, so the text must live until the
// dialog opens; the literals used here do.
void name_the_view(ScriptedDialogs& dialogs, const char* name, int code = wxID_OK) {
  dialogs.answer(code, [name](wxDialog& d) {
    auto* input = dynamic_cast<wxInputDialog*>(&d);
    ASSERT_NE(input, nullptr);
    static_cast<wxTextCtrl*>(input->field_control(0))->SetValue(name);
  });
}

TEST_F(CameraNode, FavouriteViewsSavedAppliedAndDeleted) {
  dvt_Pov& pov = node->favourite_views;
  ScriptedDialogs dialogs(services);
  // More decimals than the table shows, so that the stored position can be told from the displayed
  // one.
  put_camera(1.23456789, 0, 10);
  name_the_view(dialogs, "first");
  pov.save_current_view();
  ASSERT_EQ(pov.views.count(), 1u);
  EXPECT_EQ(dialogs.asked.back().title, to_wx_string(std::u16string_view(tr(msg_insert_view_name))));
  put_camera(20, 2, 3);
  name_the_view(dialogs, "first");  // taken: refused by the field, nothing stored
  pov.save_current_view();
  name_the_view(dialogs, "");  // empty: nothing stored
  pov.save_current_view();
  name_the_view(dialogs, "third", wxID_CANCEL);
  pov.save_current_view();
  // The taken name, the empty name and the cancelled dialog each left the list with its single
  // view.
  EXPECT_EQ(pov.views.count(), 1u);
  name_the_view(dialogs, "side");
  pov.save_current_view();
  name_the_view(dialogs, "last");
  pov.save_current_view();
  ASSERT_EQ(pov.views.count(), 3u);
  // A newly saved view becomes the selected one, here the third, at index 2.
  EXPECT_EQ(pov.view_list.selection, 2u);

  pov.view_list.set_selection(0);
  pov.apply_view();
  double p[3];
  camera()->GetPosition(p);
  // Applying a view restores the position at full precision, while its cell shows it rounded to
  // 1.2346.
  EXPECT_DOUBLE_EQ(p[0], 1.23456789);
  EXPECT_EQ(pov.camera_table->GetCellValue(0, 0), "1.2346");
  // Row 0 holds the position and row 1 the focal point, with x, y and z as columns, so cell (1, 1)
  // is the focal y of 2.
  EXPECT_EQ(pov.camera_table->GetCellValue(1, 1), "2");

  // No keeps the view; Yes removes it and the new last one is selected.
  pov.view_list.set_selection(2);
  dialogs.answer(wxID_NO);
  pov.delete_view();
  EXPECT_EQ(pov.views.count(), 3u);
  dialogs.answer(wxID_YES);
  pov.delete_view();
  ASSERT_EQ(pov.views.count(), 2u);
  EXPECT_EQ(pov.view_list.selection, 1u);
  EXPECT_EQ(dialogs.asked.back().message, to_wx_string(std::u16string_view(tr(msg_do_you_really_want_to_continue))));

  JsonValue record;
  ASSERT_TRUE(pov.save_value(wstring_from_utf16(u"favpov"), record));
  // One member per remaining view: "first" and "side".
  EXPECT_EQ(record.names.count, 2u);
  // Loading into a separate object shows that the record alone carries the views, with their order
  // kept.
  dvt_Pov other;
  ASSERT_TRUE(other.load_record(wstring_from_utf16(u"favpov"), record, WString()));
  ASSERT_EQ(other.views.count(), 2u);
  EXPECT_EQ(widetext::narrow(other.views.names.data[1]), "side");
  EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(CameraNode, CameraTableRefusesTextAndMovesTheCameraOnNumbers) {
  dvt_Pov& pov = node->favourite_views;
  put_camera(5, 5, 5);
  // Fills the table from the camera, so that each pass below changes a single cell of a valid
  // view.
  pov.fill_custom_grid(true);
  double before[3], after[3];
  camera()->GetPosition(before);
  // Number parsers commonly accept "nan" and "inf", so being readable as a number is not enough;
  // the whole view is refused and the camera stays exactly where it was.
  for (const char* bad : {"abc", "nan", "inf"}) {
    pov.camera_table->SetCellValue(0, 0, bad);
    pov.apply_custom_view();
    camera()->GetPosition(after);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(after[k], before[k]) << bad;
  }
  // The first cell still holds the last refused text, which would block the next apply as well.
  pov.fill_custom_grid(true);
  // Row 2 is the up vector, set here to (1, 0, 0).
  pov.camera_table->SetCellValue(2, 0, "1");
  pov.camera_table->SetCellValue(2, 1, "0");
  pov.camera_table->SetCellValue(2, 2, "0");
  pov.apply_custom_view();
  double up[3];
  camera()->GetViewUp(up);
  // The vector arrives as typed, although it is not at right angles to the line from (5, 5, 5) to
  // the focal point.
  EXPECT_NEAR(up[0], 1, 1e-9);
  EXPECT_EQ(pov.camera_table->GetNumberRows(), 3);
}

}  // namespace

}  // namespace camera_node_gui_test
