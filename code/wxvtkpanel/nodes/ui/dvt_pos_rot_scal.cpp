/*
 * Turns nine editable numbers into the matrix that places props and points. Text boxes, the last
 * picked point, loaded lists and the visible bounds all write into values, and build_matrix reads
 * them afresh on each call, so a parent's change shows in its children at their next call. The
 * vtkTransform members are scratch objects kept to avoid new allocations, not stored results.
 * Edits in the boxes schedule a refresh of the owner.
 */
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"

#include <cmath>

#include <wx/statbox.h>
#include <wx/stattext.h>

#include <vtkMatrix4x4.h>
#include <vtkProp3D.h>
#include <vtkTransform.h>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/view_queries.h"
#include "code/wxvtkpanel/entry_number.h"
#include "code/wxvtkpanel/nodes/ui/transform_gizmo.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "core/number_format.h"
#include "generated/i18n/catalog/position_rotation_and_scale.h"
#include "generated/i18n/catalog/property_widgets.h"
#include "generated/i18n/catalog/rototranslation_and_sorting.h"

namespace {

wxString catalogue(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

}  // namespace

dvt_PosRotScal::dvt_PosRotScal() = default;

dvt_PosRotScal::~dvt_PosRotScal() {
  // The gizmo holds a pointer to this widget, so it must let go before the widget is gone.
  release_transform_gizmo(this);
}

TransformMatrix dvt_PosRotScal::build_matrix(bool own_only) const {
  TransformMatrix m;
  // The parent is asked for its full matrix, so the recursion starts at the topmost ancestor and
  // each level appends its own part. A loop in parent_transform would never end.
  if (!own_only && parent_transform != nullptr) m = parent_transform->build_matrix(false);
  append_own_transform(m, values, position_only != 0);
  return m;
}

void dvt_PosRotScal::build_transform(vtkTransform* transform, bool own_only) const {
  transform->Identity();
  transform->SetMatrix(build_matrix(own_only).m);
}

void dvt_PosRotScal::refresh_gizmo() {
  refresh_transform_gizmo(this);
}

void dvt_PosRotScal::apply_transform(vtkProp3D* prop, bool translation_only) {
  if (apply_cache == nullptr) apply_cache = vtkSmartPointer<vtkTransform>::New();
  build_transform(apply_cache, false);
  vtkTransform* chosen = apply_cache;
  if (translation_only) {
    double origin[3] = {0, 0, 0};
    // Transforming the origin in place yields the displacement alone. If the full matrix moves (0,
    // 0, 0) to (1, 2, 3), the prop is shifted by that much and gets no rotation or scale.
    apply_cache->TransformPoint(origin, origin);
    if (translation_cache == nullptr) translation_cache = vtkSmartPointer<vtkTransform>::New();
    translation_cache->Identity();
    translation_cache->Translate(origin);
    chosen = translation_cache;
  }
  // The poked matrix stands in for the prop's own position, orientation and scale, so it has to be
  // the complete one each time, parents included.
  prop->PokeMatrix(chosen->GetMatrix());
  refresh_gizmo();
}

void dvt_PosRotScal::transform_point(double point[3], bool own_only) {
  if (point_cache == nullptr) point_cache = vtkSmartPointer<vtkTransform>::New();
  build_transform(point_cache, own_only);
  // VTK allows the same array as input and output, so the caller's point is overwritten with the
  // result.
  point_cache->TransformPoint(point, point);
}

void dvt_PosRotScal::transform_point_and_refresh(double point[3]) {
  transform_point(point, false);
  refresh_gizmo();
}

void dvt_PosRotScal::rewrite_boxes() {
  auto write = [](wxTextCtrl* box, double v) {
    // SetValue reports the change: the box's handler re-reads the number.
    if (box != nullptr) box->SetValue(to_wx_string(format_double(v)));
  };
  for (int k = 0; k < 3; ++k) {
    write(position_boxes[k], values.position[k]);
    write(rotation_boxes[k], values.rotation[k]);
    write(scale_boxes[k], values.scale[k]);
  }
}

void dvt_PosRotScal::set_values(const DoubleArray& list) {
  // A list that is not accepted leaves both the values and the boxes as they were.
  if (!set_transform_values(values, list)) return;
  rewrite_boxes();
}

bool dvt_PosRotScal::centre_on_visible_bounds(vtkRenderer* renderer) {
  double bounds[6] = {0, 0, 0, 0, 0, 0};
  const bool found = compute_visible_bounds(renderer, bounds);
  // Bounds come as minimum and maximum pairs per axis. An x range of 1 to 4 has its middle at 2.5,
  // which rounds to 3; with nothing visible the position becomes 0 on each axis.
  for (int k = 0; k < 3; ++k) values.position[k] = found ? std::round((bounds[2 * k] + bounds[2 * k + 1]) / 2) : 0;
  return found;
}

void dvt_PosRotScal::on_box_text(wxCommandEvent& event) {
  for (int k = 0; k < 3; ++k) {
    double* target = nullptr;
    wxTextCtrl* box = nullptr;
    bool absolute = false;
    // One handler serves up to nine boxes and finds the sender by its id. The null checks matter
    // because a position-only widget never creates the rotation and scale boxes.
    if (position_boxes[k] && position_boxes[k]->GetId() == event.GetId()) {
      target = &values.position[k], box = position_boxes[k];
    } else if (rotation_boxes[k] && rotation_boxes[k]->GetId() == event.GetId()) {
      target = &values.rotation[k], box = rotation_boxes[k];
    } else if (scale_boxes[k] && scale_boxes[k]->GetId() == event.GetId()) {
      target = &values.scale[k], box = scale_boxes[k], absolute = true;
    }
    // No box of this axis sent the event, so the next axis is tried.
    if (target == nullptr) continue;
    double number = 0;
    // Unreadable text (and NaN or infinity) keeps the last valid number.
    if (!parse_entry_number(from_wx_string(box->GetValue()), number)) {
      mark_text_invalid(box);
      return;
    }
    mark_text_valid(box);
    *target = round_to_thousandth(absolute ? std::fabs(number) : number);
    // Reached only after a valid number was stored. A scale typed as -2 is kept as 2, while
    // positions and rotations keep their sign.
    schedule_update(this);
    return;
  }
}

void dvt_PosRotScal::on_last_picked(wxCommandEvent&) {
  if (owner_node == nullptr) return;
  vtkRenderer* view = owner_node->renderer;
  // The node's own renderer comes first; only when it has none is the search handed to its parent.
  if (view == nullptr && owner_node->parent != nullptr) view = owner_node->parent->find_renderer();
  double point[3];
  uint32_t stamp = 0;
  if (!get_picker_settings(view, point[0], point[1], point[2], stamp)) return;
  for (int k = 0; k < 3; ++k) {
    values.position[k] = round_to_thousandth(point[k]);
    // The new text fires on_box_text, which reads the number back from the box and clears an
    // earlier invalid mark.
    if (position_boxes[k] != nullptr) position_boxes[k]->SetValue(to_wx_string(format_double(values.position[k])));
  }
  schedule_update(this);
}

void dvt_PosRotScal::on_plane_button(wxCommandEvent& event) {
  for (int plane = 1; plane <= 3; ++plane) {
    // Planes are numbered from 1 in button order, so YZ is 1, ZX is 2 and XY is 3.
    if (plane_button_ids[plane - 1] == event.GetId()) toggle_transform_gizmo(this, plane);
  }
}

void dvt_PosRotScal::build_controls() {
  wxSizer* sizer = get_child_sizer();
  auto* box = new wxStaticBox(parent_window, wxID_ANY, catalogue(position_only ? msg_position : msg_rototranslation),
                              wxDefaultPosition, wxDefaultSize, 0, "groupBox");
  // The box's sizer leaves room for its title, so that the box is as tall
  // as its rows and the last one ("Lock Ratio") is not cut off.
  auto* box_sizer = new wxStaticBoxSizer(box, wxVERTICAL);
  sizer->Add(box_sizer, wxSizerFlags(1).Expand());
  auto* inner = new wxBoxSizer(wxVERTICAL);
  box_sizer->Add(inner, wxSizerFlags(0).Expand().Border(wxALL, 10));
  auto* line = new wxBoxSizer(wxHORIZONTAL);
  inner->Add(line, expand_layout());
  // Five columns hold a label, three axis cells and a last cell with a button or a spacer. The
  // rows are header, position and pick, plus rotation and scale in the full widget; each row must
  // fill all five cells or the later ones shift.
  auto* grid = new wxFlexGridSizer(position_only ? 3 : 5, 5, 0, 0);
  line->Add(grid, expand_layout());

  auto add = [&](wxWindow* w) {
    grid->Add(w, expand_layout());
    bind_hover_help(w);
  };
  auto label = [&](const wxString& text) {
    add(new wxStaticText(box, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "staticText"));
  };
  auto spacer = [&]() { grid->Add(0, 0, 1); };
  auto button = [&](const wxString& text) {
    auto* b = new wxButton(box, wxWindow::NewControlId(), text, wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "button");
    add(b);
    return b;
  };
  // Creates the three boxes of one row and records them in the given member array, where
  // on_box_text looks them up. The text is set at creation, before the handler is bound.
  auto boxes = [&](wxTextCtrl* (&row)[3], const double* v) {
    for (int k = 0; k < 3; ++k) {
      row[k] = new wxTextCtrl(box, wxWindow::NewControlId(), to_wx_string(format_double(v[k])), wxDefaultPosition,
                              wxDefaultSize, 0, wxDefaultValidator, "text");
      add(row[k]);
      bind_on_owner(wxEVT_TEXT, &dvt_PosRotScal::on_box_text, row[k]->GetId());
    }
  };

  for (const char* text : {" ", "X", "Y", "Z"}) label(text);
  spacer();
  label(catalogue(msg_position_m));
  boxes(position_boxes, values.position);
  // The controls are children of the static box, but command events travel up through it to the
  // owner panel, where the handler is bound by id.
  bind_on_owner(wxEVT_BUTTON, &dvt_PosRotScal::on_last_picked, button("Last Picked")->GetId());
  if (!position_only) {
    label(catalogue(msg_rotation_deg));
    boxes(rotation_boxes, values.rotation);
    spacer();
    label(catalogue(msg_scale_transform));
    boxes(scale_boxes, values.scale);
    spacer();
  }
  label(catalogue(msg_pick));
  const char* planes[3] = {"YZ", "ZX", "XY"};
  for (int p = 0; p < 3; ++p) {
    plane_button_ids[p] = button(planes[p])->GetId();
    bind_on_owner(wxEVT_BUTTON, &dvt_PosRotScal::on_plane_button, plane_button_ids[p]);
  }
  spacer();

  inner->Add(new wxBoxSizer(wxHORIZONTAL), expand_layout());
  lock_ratio_box = new wxCheckBox(box, wxWindow::NewControlId(), catalogue(msg_lock_ratio), wxDefaultPosition,
                                  wxDefaultSize, 0, wxDefaultValidator, "check");
  inner->Add(lock_ratio_box, label_layout());
  if (position_only) lock_ratio_box->Hide();

  next_sizer_row(sizer);
  // close_widget_row takes the pointer by reference and may replace it, so row_sizer can name a
  // different row afterwards.
  if (row_sizer != nullptr) close_widget_row(row_sizer);
}

bool dvt_PosRotScal::save_value(WString key, JsonValue& record) {
  DoubleArray list;
  get_values(list);
  // A list of any other length is not written, yet the save still counts as successful.
  if (list.count != kTransformValueCount) return true;
  return set_json_member_number_list(record, key, list, true);
}

bool dvt_PosRotScal::load_record(WString key, JsonValue& record, const WString&) {
  DoubleArray list;
  uint64_t it = 0;
  if (!get_json_member_number_list(record, std::move(key), list, it)) return false;
  // Must come before set_values, so that rotation and scale in a saved list never reach a
  // position-only widget.
  if (position_only) drop_rotation_and_scale(list);
  set_values(list);
  return true;
}
