// The main window's button bar on the main view: the six standard views,
// "Perspective" in step with the projection, "Auto Centre" and the update
// walk's camera reset framing only visible props, the picker settings
// reaching the style, and "Last Picked" filling a position widget.
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <vtkTextActor.h>

#include "code/i18n/message_catalog.h"
#include "code/view3d/main_view_fixture.h"
#include "code/view3d/ui/view_helpers.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/widgets/widget_test_node.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "gui_support/scripted_dialogs.h"
#include "generated/i18n/catalog/pointer_picker_and_planes.h"
#include "generated/i18n/catalog/view_and_points_of_view.h"

namespace main_window_view_gui_test {

namespace {

// Works the main window's button bar by finding buttons through their labels and clicking them,
// then reads the result from the camera, the style or the stored settings. Hidden props placed far
// away show whether framing counts only what is visible. Dialog answers are scripted before the
// click that opens the dialog. Controls whose setters send no event get one built by hand, since
// the window's handlers would not run otherwise.
void expect_vector(const double* v, double x, double y, double z, double tolerance = 1e-9) {
  EXPECT_NEAR(v[0], x, tolerance);
  EXPECT_NEAR(v[1], y, tolerance);
  EXPECT_NEAR(v[2], z, tolerance);
}

TEST_F(MainView, SixViewButtonsLookAlongTheAxesAtTheVisibleProps) {
  add_square(5, 5, 10);
  // Far off on all three axes, so that counting it would move the focal point well beyond the
  // tolerance.
  vtkSmartPointer<vtkActor> hidden = add_square(500, 500, 10, 300);
  hidden->VisibilityOff();
  struct Case {
    const char* label;
    double direction[3];  // from the focal point to the camera
    // Up is z for the four side views, but y when looking along z, because the up vector must not
    // be parallel to the viewing direction.
    double up[3];
  } cases[] = {
      {"+X", {1, 0, 0}, {0, 0, 1}},  {"-X", {-1, 0, 0}, {0, 0, 1}}, {"+Y", {0, 1, 0}, {0, 0, 1}},
      {"-Y", {0, -1, 0}, {0, 0, 1}}, {"+Z", {0, 0, 1}, {0, 1, 0}},  {"-Z", {0, 0, -1}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    click(find_control<wxButton>(c.label));
    vtkCamera* camera = renderer->GetActiveCamera();
    // Framed on the visible square only.
    expect_vector(camera->GetFocalPoint(), 5, 5, 0, 1e-6);
    double to_camera[3];
    for (int k = 0; k < 3; ++k) to_camera[k] = camera->GetPosition()[k] - camera->GetFocalPoint()[k];
    // The distance depends on the framing, so the expected direction is scaled by it and the
    // tolerance grows with it.
    const double d = camera->GetDistance();
    expect_vector(to_camera, c.direction[0] * d, c.direction[1] * d, c.direction[2] * d, 1e-6 * d);
    expect_vector(camera->GetViewUp(), c.up[0], c.up[1], c.up[2], 1e-6);
  }
}

TEST_F(MainView, PerspectiveBoxAndProjectionStayInStep) {
  wxCheckBox* box = frame->perspective_check_box();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->GetValue());
  // The settings keep a pointer to the box, which is how a change made in code can reach it.
  EXPECT_EQ(view_settings(services).perspective_toggle, box);
  box->SetValue(false);
  // SetValue on a check box sends no event, so the click's event is made by hand to run the
  // handler.
  wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
  event.SetEventObject(box);
  event.SetInt(0);
  box->GetEventHandler()->ProcessEvent(event);
  EXPECT_TRUE(renderer->GetActiveCamera()->GetParallelProjection());
  // Now the other way round: the projection is set in code and the box has to follow.
  set_perspective_view(view_settings(services), renderer, true);
  EXPECT_TRUE(box->GetValue());
  EXPECT_FALSE(renderer->GetActiveCamera()->GetParallelProjection());
  // Without a renderer the call changes nothing, so the box stays ticked although false was
  // passed.
  set_perspective_view(view_settings(services), nullptr, false);
  EXPECT_TRUE(box->GetValue());
}

TEST_F(MainView, AutoCentreAndTheUpdateWalkFrameOnlyVisibleProps) {
  add_square(20, 30, 4);
  vtkSmartPointer<vtkActor> hidden = add_square(-400, 0, 10);
  hidden->VisibilityOff();
  // Moved off the square first, so that the expected focal point can only come from the button.
  renderer->GetActiveCamera()->SetFocalPoint(0, 0, 0);
  // The label is looked up in the message catalogue, so the button is found in whichever language
  // is current.
  click(find_control<wxButton>(to_wx_string(std::u16string_view(tr(msg_auto_centre)))));
  expect_vector(renderer->GetActiveCamera()->GetFocalPoint(), 20, 30, 0, 1e-6);

  // A node asked to update with the camera reset.
  ASSERT_NE(home, nullptr);
  ASSERT_EQ(home->renderer, renderer);
  renderer->GetActiveCamera()->SetFocalPoint(0, 0, 0);
  home->request_update(false, true);
  // The update runs from the event loop, so events are pumped until the node's reset request has
  // been taken back to 0.
  ASSERT_TRUE(pump_events_until([&] { return home->reset_camera == 0; }));
  expect_vector(renderer->GetActiveCamera()->GetFocalPoint(), 20, 30, 0, 1e-6);

  hidden->VisibilityOn();
  double bounds[6];
  EXPECT_TRUE(compute_visible_bounds(renderer, bounds));
  // Both squares count now: -400 - 5 on the left and 20 + 2 on the right.
  EXPECT_DOUBLE_EQ(bounds[0], -405);
  EXPECT_DOUBLE_EQ(bounds[1], 22);

  // Screen text and a prop without data have no visible bounds.
  auto other = vtkSmartPointer<vtkRenderer>::New();
  auto text = vtkSmartPointer<vtkTextActor>::New();
  text->SetInput("label");
  other->AddActor(text);
  auto empty = vtkSmartPointer<vtkActor>::New();
  empty->SetMapper(vtkSmartPointer<vtkPolyDataMapper>::New());
  other->AddActor(empty);
  EXPECT_FALSE(compute_visible_bounds(other, bounds));
  EXPECT_FALSE(compute_visible_bounds(nullptr, bounds));
}

TEST_F(MainView, PickerSettingsDialogReachesTheStyle) {
  // Fixes the language, because the title is compared with English text below.
  current_language = 0;
  ScriptedDialogs dialogs(services);
  // Set up before the click, since the dialog is opened and answered while the click is being
  // handled.
  dialogs.answer(wxID_OK, [](wxDialog& d) {
    auto& input = static_cast<wxInputDialog&>(d);
    // The fields are numbered from 0: mouse position box, plane, plane offset, step.
    auto* plane = static_cast<wxComboBox*>(input.field_control(1));
    plane->SetSelection(3);
    // Selecting in code sends no event, so the dialog is told of the choice by hand. The text
    // fields below need no such help, as their SetValue sends one itself.
    wxCommandEvent chosen(wxEVT_COMBOBOX, plane->GetId());
    chosen.SetEventObject(plane);
    plane->GetEventHandler()->ProcessEvent(chosen);
    static_cast<wxTextCtrl*>(input.field_control(2))->SetValue("3");
    static_cast<wxTextCtrl*>(input.field_control(3))->SetValue("0.5");
  });
  click(find_control<wxButton>(to_wx_string(std::u16string_view(tr(msg_view_picker_settings)))));
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "View Picker settings");
  EXPECT_EQ(style->pick_mode, 3);
  EXPECT_DOUBLE_EQ(style->plane_offset, 3);
  EXPECT_DOUBLE_EQ(style->pick_step, 0.5);
  // The choice is stored in the settings as well as in the style.
  EXPECT_EQ(view_settings(services).pick_mode, 3);

  // Cancel, and a step of 0 refused by the dialog: nothing changes.
  dialogs.answer(wxID_CANCEL, [](wxDialog& d) {
    // A valid step, so only the cancel can be the reason that it is not taken over.
    static_cast<wxTextCtrl*>(static_cast<wxInputDialog&>(d).field_control(3))->SetValue("2");
  });
  click(find_control<wxButton>(to_wx_string(std::u16string_view(tr(msg_view_picker_settings)))));
  EXPECT_DOUBLE_EQ(style->pick_step, 0.5);
  bool refused = false;
  dialogs.answer(wxID_OK, [&](wxDialog& d) {
    auto& input = static_cast<wxInputDialog&>(d);
    static_cast<wxTextCtrl*>(input.field_control(3))->SetValue("0");
    // Asked while the dialog is still open, as its controls are only at hand inside this answer.
    refused = !input.field_is_valid(3);
  });
  click(find_control<wxButton>(to_wx_string(std::u16string_view(tr(msg_view_picker_settings)))));
  EXPECT_TRUE(refused);
  EXPECT_DOUBLE_EQ(style->pick_step, 0.5);

  // A plane text that is none of the labels (the language changed while the
  // dialog was open): nothing is stored.
  view_settings(services).show_mouse_position = false;
  dialogs.answer(wxID_OK, [](wxDialog& d) {
    auto& input = static_cast<wxInputDialog&>(d);
    // This step and the ticked box below are both valid. They show that an unknown plane text
    // drops the whole answer and not just the plane.
    static_cast<wxTextCtrl*>(input.field_control(3))->SetValue("2");
    auto* mouse = static_cast<wxCheckBox*>(input.field_control(0));
    mouse->SetValue(true);
    wxCommandEvent toggled(wxEVT_CHECKBOX, mouse->GetId());
    toggled.SetEventObject(mouse);
    mouse->GetEventHandler()->ProcessEvent(toggled);
    // The plane text was chosen under language 0, so it no longer matches a label once the labels
    // are read in language 1.
    current_language = 1;
  });
  click(find_control<wxButton>(to_wx_string(std::u16string_view(tr(msg_view_picker_settings)))));
  // The language is global, so it is put back before anything else depends on it.
  current_language = 0;
  EXPECT_DOUBLE_EQ(style->pick_step, 0.5);
  EXPECT_DOUBLE_EQ(view_settings(services).pick_step, 0.5);
  EXPECT_FALSE(view_settings(services).show_mouse_position);
}

TEST_F(MainView, LastPickedFillsThePositionBoxes) {
  style->pick_mode = 0;
  style->pick_step = 0.5;
  wxFrame* panel_frame = new wxFrame(nullptr, wxID_ANY, "widgets");
  auto* parent = new CountingNode(panel_frame);
  auto* node = new CountingNode(panel_frame);
  // The two nodes are linked by hand, in both directions, because no tree builds them here.
  node->parent = parent;
  parent->add_child(node);
  node->renderer = renderer;
  dvt_PosRotScal widget;
  attach_tool(&widget, node, get_current_sizer(node));
  wxButton* last_picked = find_control<wxButton>("Last Picked", panel_frame);
  ASSERT_NE(last_picked, nullptr);

  // No pick yet: nothing changes.
  click(last_picked);
  // Without a pick the button leaves the boxes alone, and the query below reports failure.
  EXPECT_EQ(widget.values.position[0], 0);
  double x = 0, y = 0, z = 0;
  uint32_t stamp = 0;
  EXPECT_FALSE(get_picker_settings(renderer, x, y, z, stamp));

  right_click(at(0.3, 0.7));
  ASSERT_TRUE(get_picker_settings(renderer, x, y, z, stamp));
  // The stamp handed out is the style's own, so it identifies the pick the coordinates belong to.
  EXPECT_EQ(stamp, style->last_pick_stamp);
  click(last_picked);
  EXPECT_DOUBLE_EQ(widget.values.position[0], x);
  EXPECT_DOUBLE_EQ(widget.values.position[1], y);
  // The box is filled too, not only the stored value; its text is the number as wxWidgets formats
  // it.
  EXPECT_EQ(widget.position_boxes[0]->GetValue(), wxString::FromCDouble(x));
  // This test adds no prop to the scene, so there are no visible bounds to centre on.
  EXPECT_TRUE(widget.centre_on_visible_bounds(renderer) == false);
  // Destroying a frame only schedules its deletion. Pumping events lets that happen while the
  // widget attached to the node still exists.
  panel_frame->Destroy();
  pump_events(20);
}

}  // namespace

}  // namespace main_window_view_gui_test
