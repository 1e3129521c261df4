#pragma once
// The Axes node (type 3): one cube axes actor in the 3D view with, per
// world axis, the title, the visibility of line, title and labels, the label
// offset and a scale of minimum, maximum, step, ticks and minor ticks. The
// scale can be fitted to the visible scene once ("Auto Fit Now") or every
// 500 ms ("Auto Fit Live"). Record "axes".
//
// The scale arrays are what reaches the actor; the widgets show and edit
// them. scale_updating is set while the node itself writes the scale
// widgets, so the change events those writes cause are not handled again;
// events older than the node's change stamp are ignored as well.
#include <vtkSmartPointer.h>

#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_choice.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"

class NodeTypeRegistry;
class vtkMyCubeAxesActor2D;

inline constexpr int kAxesFitPeriodMs = 500;

// The rows of the scale widgets of an axis.
enum AxisScaleRow : int { kScaleMin = 0, kScaleMax = 1, kScaleStep = 2, kScaleTicks = 3, kScaleMinorTicks = 4 };

class dv_GUIPanel_Axes : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_Axes(wxWindow* parent_window);
  ~dv_GUIPanel_Axes() override;

  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void update_view() override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;

  // Makes one axis's scale consistent (maximum, step and ticks in and out)
  // and colours its widgets; false for a scale that cannot be drawn.
  bool reconcile_axis_scale(int axis, double minimum, double& maximum, double& step, uint64_t& ticks,
                            bool locked);
  void on_scale_changed(int axis, int row);
  void auto_fit();

  dvt_Transparency transparency;
  dvt_Color colour;
  dvt_Slider label_size;
  dvt_Group options;
  dvt_Group settings;
  dvt_Edit titles[3];
  dvt_Check axis_shown[3];
  dvt_Check title_shown[3];
  dvt_Check labels_shown[3];
  dvt_Combo fly_mode;
  dvt_Slider offsets[3];
  dvt_Value minimums[3];
  dvt_Value maximums[3];
  dvt_Value steps[3];
  dvt_Slider ticks[3];
  dvt_Slider minor_ticks[3];
  dvt_Slider digits;
  dvt_Check live_fit;
  double scale_min[3] = {-1, -1, -1};
  double scale_max[3] = {1, 1, 1};
  double scale_step[3] = {0.4, 0.4, 0.4};
  uint64_t scale_ticks[3] = {5, 5, 5};
  uint64_t scale_minor[3] = {0, 0, 0};
  uint8_t ticks_locked[3] = {1, 1, 1};
  uint8_t scale_updating = 0;
  vtkSmartPointer<vtkMyCubeAxesActor2D> actor;
  wxTimer& fit_timer = aux_timer;

 private:
  void set_post_changes(bool flag);
  void reconcile_all_from_widgets();
  void apply_to_actor();
  bool scale_changed_since_stamp(int axis) const;
};

// Registers the node class for type 3 with the node-type registry.
void register_axes_node(NodeTypeRegistry& node_types);
