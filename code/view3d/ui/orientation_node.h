#pragma once
// The Orientation Tools node (type 2): the user coordinate system triad in a
// square of the view (VTK's orientation marker, not draggable: the sliders
// place it), a small cross at the centre of the view, and, while the
// picker's mouse-position readout is on, a text line with the point under
// the mouse, the last picked point and the distance and angles between them
// plus a marker at each point (refreshed every 200 ms, drawn in the
// complement of the background). "View Mouse Indicators" switches the
// camera style's zone overlay. Nothing of it goes into scene files.
#include <vtkSmartPointer.h>

#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"

class NodeTypeRegistry;
class vtkActor;
class vtkActor2D;
class vtkAxesActor;
class vtkOrientationMarkerWidget;
class vtkPoints;
class vtkPolyData;
class vtkTextActor;

inline constexpr int kReadoutPeriodMs = 200;

class dv_GUIPanel_CornerAxes : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_CornerAxes(wxWindow* parent_window);
  ~dv_GUIPanel_CornerAxes() override;

  void update_view() override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;
  void destroy_view() override;

  void update_mouse_readout();
  bool is_visible() const;

  dvt_Transparency marker_transparency;
  dvt_Group triad_group;
  dvt_Slider marker_size;
  dvt_Slider horizontal_position;
  dvt_Slider vertical_position;
  dvt_Check view_cross;
  dvt_Check view_mouse_indicators;
  vtkSmartPointer<vtkOrientationMarkerWidget> marker_widget;
  vtkSmartPointer<vtkAxesActor> triad;
  vtkSmartPointer<vtkActor2D> cross;
  vtkSmartPointer<vtkTextActor> readout;
  vtkSmartPointer<vtkPoints> marker_points[2];  // current point, last picked point
  vtkSmartPointer<vtkPolyData> marker_data[2];
  vtkSmartPointer<vtkActor> markers[2];
  wxTimer& readout_timer = aux_timer;
  bool readout_was_on = false;

 private:
  vtkRenderer* view_renderer() const { return find_renderer(); }
};

void register_orientation_node(NodeTypeRegistry& node_types);
