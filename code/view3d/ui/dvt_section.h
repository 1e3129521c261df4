#pragma once
// The section widget: places the cutting plane of a section node through its
// data. Seven orientations (radio buttons), a slider and a value box move the
// plane; six boxes show its point and normal, and a coordinate typed into
// a point box moves the point. The node gives it the
// data's bounds in every update and asks it for the plane; the widget owns
// no VTK object. The geometry is in section_plane.h.
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/widgets/section_plane.h"

class vtkAlgorithm;
class vtkPlane;
class vtkRenderer;
struct ViewSettings;

class dvt_Section : public dv_Tool {
 public:
  dvt_Section() = default;

  void build_controls() override;
  // Members key + "_type", "_pos", "_dir".
  bool save_value(WString key, JsonValue& record) override;
  // Refused (false, nothing changed) unless the type is 0..6 and point and
  // normal are lists of three numbers; a loaded point is kept.
  bool load_record(WString key, JsonValue& record, const WString& folder) override;

  // The data's bounds; the first ones centre the plane.
  void set_bounds(double x_min, double x_max, double y_min, double y_max, double z_min, double z_max);
  // Orientation from the buttons, then normal, point, slider and boxes.
  void refresh_orientation();
  // Origin (limited to the bounds) and normal.
  void apply_to_plane(vtkPlane* plane) const;
  void get_plane_frame(double point[3], double u[3], double v[3]);
  void get_normal(double out[3]) const;
  void set_from_value(double value);
  void show_plane_coordinates();
  void show_slider_value();

  // One picture of the view per value of the list (coordinates, angles or
  // percentages by the orientation), named after a file the user chooses;
  // the plane is restored afterwards on every path. A picture that cannot
  // be written is reported and ends the series. true when every picture
  // was written.
  bool export_section_series(DialogService& dialogs, const ViewSettings& settings, WString list_text,
                             vtkAlgorithm* filter, vtkPlane* plane,
                             vtkRenderer* renderer);

  SectionPlane section;  // resolution, centre, normal, axes, bounds, orientation, diagonal
  uint8_t show_coordinates = 1;
  uint8_t updating = 0;
  wxRadioButton* orientation_buttons[kSectionOrientationCount] = {};
  wxStaticText* value_label = nullptr;
  wxSlider* position_slider = nullptr;
  wxTextCtrl* value_box = nullptr;
  wxTextCtrl* point_boxes[3] = {};
  wxTextCtrl* direction_boxes[3] = {};

 private:
  void on_orientation_button(wxCommandEvent& event);
  void on_value_event(wxCommandEvent& event);
  void on_value_changed();
  // A coordinate typed into a point box moves the plane's point.
  void on_point_event(wxCommandEvent& event);
  void show_plane_coordinates_but(const wxTextCtrl* typed);
  // A refused typed number: the box marked, its hover text the values it
  // takes (low to high, when they are a range); a taken one: the mark and
  // the text gone.
  void mark_typed_refused(wxTextCtrl* box, double low, double high);
  void mark_typed_taken(wxTextCtrl* box);
  void restore_plane(const double centre[3], const double normal[3], vtkAlgorithm* filter, vtkPlane* plane,
                     vtkRenderer* renderer);
};
