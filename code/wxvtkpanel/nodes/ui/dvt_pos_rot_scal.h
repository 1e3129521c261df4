#pragma once
// The position, rotation and scale widget: the placement of a node's props.
// Its nine values (transform_values.h) are saved as one list of nine
// numbers; the transform it builds puts its parent's (parent_transform)
// after its own, so objects placed on another follow it. A position-only
// widget shows no rotation and scale rows and builds a pure translation.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <vtkSmartPointer.h>

#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/wxvtkpanel/transform_values.h"

class dv_PosRotScalPick;
class vtkTransform;
class vtkProp3D;

class dvt_PosRotScal : public dv_Tool {
 public:
  dvt_PosRotScal();
  ~dvt_PosRotScal() override;

  // The widget's matrix (parents first unless own_only).
  TransformMatrix build_matrix(bool own_only = false) const;
  void build_transform(vtkTransform* transform, bool own_only = false) const;
  // Pokes the full transform (or, with translation_only, the displacement
  // of the origin alone) into the prop.
  void apply_transform(vtkProp3D* prop, bool translation_only);
  void transform_point(double point[3], bool own_only);
  void transform_point_and_refresh(double point[3]);
  void get_values(DoubleArray& list) const { get_transform_values(values, list); }
  // Nine numbers (others ignored): rounded, scales made positive, boxes
  // rewritten. Neither stamps nor schedules.
  void set_values(const DoubleArray& list);
  // Position from the middle of the visible bounds (whole numbers).
  bool centre_on_visible_bounds(vtkRenderer* renderer);

  void build_controls() override;
  bool save_value(WString key, JsonValue& record) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;

  dvt_PosRotScal* parent_transform = nullptr;  // not owned
  wxTextCtrl* position_boxes[3] = {nullptr, nullptr, nullptr};
  wxTextCtrl* rotation_boxes[3] = {nullptr, nullptr, nullptr};
  wxTextCtrl* scale_boxes[3] = {nullptr, nullptr, nullptr};
  wxCheckBox* lock_ratio_box = nullptr;
  TransformValues values;
  uint8_t position_only = 0;
  vtkSmartPointer<vtkTransform> apply_cache;
  vtkSmartPointer<vtkTransform> translation_cache;
  vtkSmartPointer<vtkTransform> point_cache;
  // The gizmo holding this widget; set and cleared by the gizmo.
  dv_PosRotScalPick* gizmo = nullptr;

 private:
  void on_box_text(wxCommandEvent& event);
  void on_last_picked(wxCommandEvent& event);
  void on_plane_button(wxCommandEvent& event);
  void rewrite_boxes();
  void refresh_gizmo();
  int plane_button_ids[3] = {0, 0, 0};
};
