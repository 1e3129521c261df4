/*
 * Builds the controls that steer the active camera of the view's renderer and carries their values
 * into that view. The buttons, the perspective check box and the step pictures act at once,
 * through handlers that ask for the renderer when they fire rather than when the panel is built.
 * The background colour and the capture options wait for update_view, which copies them to the
 * renderer and to the scene's ViewSettings. Those settings also hold a raw pointer to the
 * perspective check box, set while the panel is built and cleared when the panel is destroyed.
 */
#include "code/view3d/ui/camera_node.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/statbox.h>

#include <vtkCamera.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "code/i18n/message_catalog.h"
#include "code/view3d/camera_node_values.h"
#include "code/view3d/ui/view_export.h"
#include "code/view3d/ui/view_helpers.h"
#include "code/view3d/view_settings.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/nodes/node_types.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "generated/i18n/catalog/capture.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/labels_and_colour_scale.h"
#include "generated/i18n/catalog/view_and_points_of_view.h"

namespace {

WString text_of(const MessageEntry& entry) { return wstring_from_utf16(tr(entry)); }

// The arrow offsets below are fixed pixel counts that fit this size: a straight arrow reaches 12
// pixels either side of the centre at 16, so from 4 to 28. A new size needs new offsets.
constexpr int kPictureSize = 32;
constexpr int kViewButtonSize = 30;
// The position in this list is also the direction number passed to view_from_direction, so
// reordering the labels would change what the buttons do.
constexpr const char* kViewLabels[6] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};

void render(vtkRenderer* renderer) {
  if (renderer != nullptr && renderer->GetRenderWindow() != nullptr) renderer->GetRenderWindow()->Render();
}

// A straight arrow from the centre towards (dx, dy).
void draw_straight_arrow(wxDC& dc, int dx, int dy) {
  const wxPoint c(kPictureSize / 2, kPictureSize / 2);
  const wxPoint tip(c.x + dx * 12, c.y + dy * 12);
  dc.DrawLine(wxPoint(c.x - dx * 12, c.y - dy * 12), tip);
  // The head's base lies 7 pixels behind the tip and 6 to either side. For up (0, -1) the tip is
  // (16, 4) and the sides are (22, 11) and (10, 11). The sideways terms hold for the four axis
  // directions; with a diagonal both points would fall on the shaft.
  const wxPoint side1(tip.x - dx * 7 - dy * 6, tip.y - dy * 7 - dx * 6);
  const wxPoint side2(tip.x - dx * 7 + dy * 6, tip.y - dy * 7 + dx * 6);
  wxPoint head[3] = {tip, side1, side2};
  dc.DrawPolygon(3, head);
}

// A half circle over the top ending in a head on the right (clockwise) or
// on the left.
void draw_curved_arrow(wxDC& dc, bool clockwise) {
  const int r = 11, cx = kPictureSize / 2, cy = kPictureSize / 2 + 4;
  // DrawEllipticArc fills with the current brush, so a transparent one leaves just the line. Its
  // angles run counterclockwise from three o'clock, which makes 0 to 180 the upper half.
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawEllipticArc(cx - r, cy - r, 2 * r, 2 * r, 0, 180);
  dc.SetBrush(*wxBLACK_BRUSH);
  const int x = clockwise ? cx + r : cx - r;
  wxPoint head[3] = {wxPoint(x, cy + 6), wxPoint(x - 6, cy - 2), wxPoint(x + 6, cy - 2)};
  dc.DrawPolygon(3, head);
}

}  // namespace

wxBitmap camera_step_picture(CameraStep step) {
  wxBitmap bitmap(kPictureSize, kPictureSize, 32);
  {
    // The inner block destroys the memory DC, and so releases the bitmap, before the bitmap is
    // converted to an image.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(*wxBLACK, 3));
    dc.SetBrush(*wxBLACK_BRUSH);
    switch (step) {
      case CameraStep::kRollRight: draw_curved_arrow(dc, true); break;
      case CameraStep::kUp: draw_straight_arrow(dc, 0, -1); break;
      case CameraStep::kRollLeft: draw_curved_arrow(dc, false); break;
      case CameraStep::kLeft: draw_straight_arrow(dc, -1, 0); break;
      case CameraStep::kDown: draw_straight_arrow(dc, 0, 1); break;
      case CameraStep::kRight: draw_straight_arrow(dc, 1, 0); break;
    }
  }
  wxImage image = bitmap.ConvertToImage();
  image.SetMaskColour(255, 255, 255);
  return wxBitmap(image);
}

dv_GUIPanel_Camera::dv_GUIPanel_Camera(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}

dv_GUIPanel_Camera::~dv_GUIPanel_Camera() {
  // The pointer is cleared only if it still names this panel's box, so a box registered later by
  // another panel stays. An unbuilt panel has no settings to touch.
  if (perspective_settings != nullptr && perspective_settings->perspective_check == perspective_box)
    perspective_settings->perspective_check = nullptr;
}

void dv_GUIPanel_Camera::define_properties() {
  background.setup(text_of(msg_background_colour), wxColour(255, 255, 255, 255));
  capture_width.setup(text_of(msg_custom_width), 0);
  capture_height.setup(text_of(msg_custom_height), 0);
  transparent_background.setup(text_of(msg_transparent_background_png_only), false);
  // 3601 positions over 360 degrees, and 1801 over 180 for the elevation, give steps of a tenth of
  // a degree.
  azimuth.setup(text_of(msg_azimuth), 0, -180, 180, true, false, true, 3601);
  elevation.setup(text_of(msg_elevation), 0, -90, 90, true, false, true, 1801);
}

void dv_GUIPanel_Camera::build_panel() {
  wxSizer* row = get_current_sizer(this);
  attach_tool(&background, this, row);
  next_sizer_row(row);
  capture_button = new wxButton(this, wxID_ANY, to_wx_string(text_of(msg_capture)), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "button");
  row->Add(capture_button, label_layout());
  capture_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    capture_view_to_file(dialog_service(*this), view_settings(program_services(*this)), find_renderer(), this);
  });
  attach_tool(&capture_width, this, row);
  attach_tool(&capture_height, this, row);
  attach_tool(&transparent_background, this, row);
  next_sizer_row(row);
  build_view_box(row);
  row = get_current_sizer(this);
  next_sizer_row(row);
  attach_tool(&favourite_views, this, row);
}

void dv_GUIPanel_Camera::build_view_box(wxSizer* row) {
  auto* box = new wxStaticBox(this, wxID_ANY, to_wx_string(text_of(msg_view)), wxDefaultPosition, wxDefaultSize, 0,
                              "groupBox");
  row->Add(box, wxSizerFlags(1).Expand().Border(wxALL, 5));
  auto* column = new wxBoxSizer(wxVERTICAL);
  box->SetSizer(column);

  auto* views = new wxBoxSizer(wxHORIZONTAL);
  column->Add(views, expand_layout());
  for (int d = 0; d < 6; ++d) {
    view_buttons[d] = new wxButton(box, wxID_ANY, kViewLabels[d], wxDefaultPosition,
                                   wxSize(kViewButtonSize, kViewButtonSize), 0, wxDefaultValidator, "button");
    views->Add(view_buttons[d], label_layout());
    // d is captured by value because the loop variable is gone by the time a button is clicked.
    view_buttons[d]->Bind(wxEVT_BUTTON, [this, d](wxCommandEvent&) { view_from_direction(find_renderer(), d); });
  }

  auto* centre_row = new wxBoxSizer(wxHORIZONTAL);
  column->Add(centre_row, expand_layout());
  auto_centre_button = new wxButton(box, wxID_ANY, to_wx_string(text_of(msg_auto_centre)), wxDefaultPosition,
                                    wxDefaultSize, 0, wxDefaultValidator, "button");
  centre_row->Add(auto_centre_button, label_layout());
  auto_centre_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { reset_camera_to_visible(find_renderer()); });
  perspective_box = new wxCheckBox(box, wxID_ANY, to_wx_string(text_of(msg_perspective)), wxDefaultPosition,
                                   wxDefaultSize, 0, wxDefaultValidator, "check");
  // SetValue sends no check box event, so this starting state does not call set_perspective_view.
  perspective_box->SetValue(true);
  // The destructor reads these settings again, so they must outlive the panel.
  perspective_settings = &view_settings(program_services(*this));
  perspective_settings->perspective_check = perspective_box;
  centre_row->Add(perspective_box, label_layout());
  perspective_box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    set_perspective_view(*perspective_settings, find_renderer(), event.IsChecked());
  });

  auto* turn_row = new wxBoxSizer(wxHORIZONTAL);
  column->Add(turn_row, expand_layout());
  attach_tool_to_window(&azimuth, box, turn_row);
  attach_tool_to_window(&elevation, box, turn_row);
  apply_button = new wxButton(box, wxID_ANY, to_wx_string(text_of(msg_apply)), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "button");
  turn_row->Add(apply_button, label_layout());
  apply_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { turn_to_azimuth_elevation(); });

  for (int half = 0; half < 2; ++half) {
    auto* steps = new wxBoxSizer(wxHORIZONTAL);
    column->Add(steps, expand_layout());
    // k is the CameraStep value itself: the first row holds 0 to 2 and the second 3 to 5, so the
    // enum's order is the order on screen.
    for (int k = 3 * half; k < 3 * half + 3; ++k) {
      const auto step = static_cast<CameraStep>(k);
      step_pictures[k].set_bitmap(camera_step_picture(step));
      attach_tool_to_window(&step_pictures[k], box, steps);
      if (step_pictures[k].control != nullptr) {
        // A step follows the release of the button over the picture. Skip lets the control go on
        // with its own handling of the event.
        step_pictures[k].control->Bind(wxEVT_LEFT_UP, [this, step](wxMouseEvent& event) {
          step_camera(step);
          event.Skip();
        });
      }
    }
    if (half == 1) {
      step_angle.setup(text_of(msg_angle), kDefaultStepAngle);
      attach_tool_to_window(&step_angle, box, steps);
    }
  }
}

void dv_GUIPanel_Camera::turn_to_azimuth_elevation() {
  vtkRenderer* r = find_renderer();
  if (r == nullptr) return;
  vtkCamera* camera = r->GetActiveCamera();
  const double d = camera->GetDistance();
  double f[3];
  camera->GetFocalPoint(f);
  // Starting from the -Y view makes the result absolute: pressing Apply twice gives the same view.
  // With the focal point at the origin, a distance of 10 and an azimuth of 90, the camera goes
  // from (0, -10, 0) to (10, 0, 0).
  camera->SetPosition(f[0], f[1] - d, f[2]);
  camera->ComputeViewPlaneNormal();
  // Azimuth turns about the view-up vector, so up has to be Z before the turn for the slider to
  // mean a turn about the vertical.
  camera->SetViewUp(0, 0, 1);
  camera->OrthogonalizeViewUp();
  camera->Azimuth(azimuth.get_value());
  camera->Elevation(elevation.get_value());
  // The near and far planes still belong to the old position; without new ones parts of the scene
  // could be cut away.
  r->ResetCameraClippingRange();
  render(r);
}

void dv_GUIPanel_Camera::step_camera(CameraStep step) {
  vtkRenderer* r = find_renderer();
  if (r == nullptr) return;
  vtkCamera* camera = r->GetActiveCamera();
  // Steps add to the current view, unlike turn_to_azimuth_elevation. The camera moves against the
  // straight arrows, so the scene seems to follow them: for up it goes down by the angle.
  const double angle = step_angle.get_value();
  switch (step) {
    case CameraStep::kRollRight: camera->Roll(angle); break;
    case CameraStep::kUp: camera->Elevation(-angle); break;
    case CameraStep::kRollLeft: camera->Roll(-angle); break;
    case CameraStep::kLeft: camera->Azimuth(angle); break;
    case CameraStep::kDown: camera->Elevation(angle); break;
    case CameraStep::kRight: camera->Azimuth(-angle); break;
  }
  // Elevation leaves the view-up vector as it was, so after some steps it would line up with the
  // line of sight (six steps of 15 degrees make 90). Squaring it after each step keeps the next
  // one well defined.
  camera->OrthogonalizeViewUp();
  r->ResetCameraClippingRange();
  render(r);
}

void dv_GUIPanel_Camera::update_view() {
  if (vtkRenderer* r = find_renderer()) {
    uint64_t rgb[3];
    background.get_rgb(rgb);
    double current[3], wanted[3];
    r->GetBackground(current);
    // background_differs also fills wanted with the colour to set; the renderer is left alone when
    // nothing changed.
    if (background_differs(rgb, current, wanted)) r->SetBackground(wanted);
  }
  // This part needs no renderer. The Capture button passes these settings, not the widgets, so a
  // new size counts once update_view has run.
  ViewSettings& settings = view_settings(program_services(*this));
  settings.capture_width = capture_size_from_value(capture_width.get_value());
  settings.capture_height = capture_size_from_value(capture_height.get_value());
  settings.transparent_png = transparent_background.get_value();
}

void register_camera_node(NodeTypeRegistry& node_types) {
  node_types.add(kCameraNodeType, [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_Camera(parent); });
}
