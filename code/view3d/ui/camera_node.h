#pragma once
// The Camera node (type 1), made by the Home node with every scene: the
// view's background colour, the view export at an optional custom size
// (published to the view settings), the six standard views, the camera
// turned to an azimuth and elevation from the -Y view, steps of a fixed
// angle, the perspective switch and the favourite views. It has no props
// and writes nothing into scene files.
#include <wx/button.h>
#include <wx/checkbox.h>

#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_pov.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"

class NodeTypeRegistry;

inline constexpr int kCameraStepCount = 6;
inline constexpr double kDefaultStepAngle = 15;

// The camera steps of the six pictures, in their order: roll right, up,
// roll left, left, down, right.
enum class CameraStep : int { kRollRight = 0, kUp, kRollLeft, kLeft, kDown, kRight };

struct ViewSettings;

class dv_GUIPanel_Camera : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_Camera(wxWindow* parent_window);
  ~dv_GUIPanel_Camera() override;

  void update_view() override;
  void define_properties() override;
  void build_panel() override;

  // "Apply": the -Y view at the old distance, turned by the azimuth and
  // raised by the elevation of the sliders.
  void turn_to_azimuth_elevation();
  void step_camera(CameraStep step);

  dvt_Color background;
  dvt_Value capture_width;
  dvt_Value capture_height;
  dvt_Check transparent_background;
  dvt_Slider azimuth;
  dvt_Slider elevation;
  dvt_Pov favourite_views;
  dvt_Image step_pictures[kCameraStepCount];
  dvt_Value step_angle;
  wxButton* capture_button = nullptr;
  wxButton* view_buttons[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  wxButton* auto_centre_button = nullptr;
  wxButton* apply_button = nullptr;
  wxCheckBox* perspective_box = nullptr;
  // The view settings perspective_box was handed to (its scene's).
  ViewSettings* perspective_settings = nullptr;

 private:
  void build_view_box(wxSizer* row);
};

// The 32 x 32 picture of a step (drawn arrows on a transparent ground).
wxBitmap camera_step_picture(CameraStep step);

void register_camera_node(NodeTypeRegistry& node_types);
