/*
 * Ties a section plane's numeric state, held in section, to its wx controls, to a vtkPlane and to
 * JSON records. User events change section through the section_* functions; the controls are then
 * rewritten from it and schedule_update is called. Because rewriting a text box fires a change
 * event of its own, the handlers and refresh_orientation share the updating flag, which makes
 * nested calls return at once. Callers fetch the result with apply_to_plane, get_plane_frame or
 * get_normal. The series export drives the same state through a list of values and puts the plane
 * back at the end.
 */
#include "code/view3d/ui/dvt_section.h"

#include <algorithm>

#include <wx/sizer.h>

#include <vtkAlgorithm.h>
#include <vtkPlane.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "code/i18n/message_catalog.h"
#include "code/view3d/ui/view_export.h"
#include "code/widgets/value_list.h"
#include "code/wxvtkpanel/entry_number.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wheel_guard.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json.h"
#include "core/json_members.h"
#include "core/number_format.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/labels_and_colour_scale.h"
#include "generated/i18n/catalog/property_widgets.h"

namespace {

// A label's index is the button's index and also the value of section.orientation, which
// save_value writes as the "_type" member. Reordering the labels would therefore change what
// existing records show.
constexpr const char* kOrientationLabels[kSectionOrientationCount] = {"XY", "ZX", "YZ", "NX", "NY", "NZ", "DIR"};
// The buttons' rows: XY ZX YZ, NX NY NZ, DIR.
constexpr uint64_t kRowEnds[] = {3, 6, 7};
// The series export passes these two limits to expand_value_list twice, as both of its range
// pairs, so its values are expanded against 0 to 100 and not against the data bounds.
constexpr double kSeriesRangeMin = 0;
constexpr double kSeriesRangeMax = 100;
constexpr int kSortedValueList = 2;

wxString number_text(double v) { return to_wx_string(format_double(v)); }

// Copies the key so the caller can go on using it for the next suffix: with the key "cut",
// save_value writes "cut_type", "cut_pos" and "cut_dir".
WString member_name(const WString& key, std::u16string_view suffix) {
  return concat_wstring(copy_wstring(key), wstring_from_utf16(suffix));
}

wxStaticText* make_label(wxWindow* parent, const wxString& text) {
  return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
}

wxTextCtrl* make_box(wxWindow* parent, long style, wxSize size = wxDefaultSize) {
  return new wxTextCtrl(parent, wxWindow::NewControlId(), "0", wxDefaultPosition, size, style, wxDefaultValidator,
                        "text");
}

// The width of a point or normal box: three of them and their labels fit
// the narrow properties panel.
constexpr int kCoordinateBoxWidth = 56;

}  // namespace

// Creates the controls row by row and binds each handler by window id, so the handlers are in
// place before the closing calls fill in the first values. The point and normal boxes exist only
// when show_coordinates is set; code that touches them elsewhere checks for null.
void dvt_Section::build_controls() {
  auto* title = make_label(parent_window, to_wx_string(std::u16string_view(tr(msg_section_controls))));
  row_sizer->Add(title, label_layout());
  bind_hover_help(title);
  close_widget_row(row_sizer);

  // Runs on across the rows without being reset: the ends 3, 6 and 7 give buttons 0 to 2, then 3
  // to 5, then 6 alone.
  uint64_t next = 0;
  for (uint64_t row_end : kRowEnds) {
    for (; next < row_end; ++next) {
      // Only the first button carries wxRB_GROUP, so all the buttons form one group and exclude
      // each other even though they sit in separate rows.
      auto* button = new wxRadioButton(parent_window, wxWindow::NewControlId(), kOrientationLabels[next],
                                       wxDefaultPosition, wxDefaultSize, next == 0 ? wxRB_GROUP : 0);
      orientation_buttons[next] = button;
      row_sizer->Add(button, label_layout());
      bind_hover_help(button);
      bind_on_owner(wxEVT_RADIOBUTTON, &dvt_Section::on_orientation_button, button->GetId());
    }
    close_widget_row(row_sizer);
  }
  orientation_buttons[0]->SetValue(true);

  // Named from the start: a section without data (a global one) may never
  // be refreshed by bounds.
  value_label = make_label(parent_window, to_wx_string(std::u16string_view(section_value_label(section.orientation))));
  row_sizer->Add(value_label, expand_layout());
  // The slider counts whole steps from 0 to the resolution and starts in the middle, rounded down:
  // 101 steps would start at 50. section_value_of_position turns a step into a section value.
  const int steps = static_cast<int>(section.resolution);
  position_slider = new wxSlider(parent_window, wxWindow::NewControlId(), steps / 2, 0, steps, wxDefaultPosition,
                                 wxDefaultSize, wxSL_HORIZONTAL);
  take_wheel_after_pointer_moved(position_slider);
  row_sizer->Add(position_slider, expand_layout(true));
  value_box = make_box(parent_window, 0);
  row_sizer->Add(value_box, expand_layout());
  for (wxWindow* w : {static_cast<wxWindow*>(value_label), static_cast<wxWindow*>(position_slider),
                      static_cast<wxWindow*>(value_box)}) {
    bind_hover_help(w);
  }
  bind_on_owner(wxEVT_SLIDER, &dvt_Section::on_value_event, position_slider->GetId());
  bind_on_owner(wxEVT_TEXT, &dvt_Section::on_value_event, value_box->GetId());

  if (show_coordinates) {
    // The point and normal below the slider's row: beside it they left the
    // slider no width in a narrow panel.
    close_widget_row(row_sizer);
    // Three rows of four cells, filled in the order of adding: the headings, then the point, then
    // the normal. Each row needs its label and exactly three boxes, or the later cells shift.
    auto* grid = new wxFlexGridSizer(3, 4, 0, 0);
    get_child_sizer()->Add(grid, expand_layout());
    auto add = [&](wxWindow* w) {
      grid->Add(w, expand_layout());
      bind_hover_help(w);
    };
    for (const char* text : {" ", "X", "Y", "Z"}) add(make_label(parent_window, text));
    add(make_label(parent_window, "Pos"));
    for (wxTextCtrl*& box : point_boxes) {
      add(box = make_box(parent_window, 0, parent_window->FromDIP(wxSize(kCoordinateBoxWidth, -1))));
      bind_on_owner(wxEVT_TEXT, &dvt_Section::on_point_event, box->GetId());
    }
    add(make_label(parent_window, "Dir"));
    for (wxTextCtrl*& box : direction_boxes)
      add(box = make_box(parent_window, wxTE_READONLY, parent_window->FromDIP(wxSize(kCoordinateBoxWidth, -1))));
  }
  close_widget_row(row_sizer);

  show_slider_value();
  if (show_coordinates) show_plane_coordinates();
}

// Takes the limits as a minimum and maximum per axis, the layout on_point_event relies on when it
// reads section.bounds. The controls are refreshed only if section_set_bounds returns true.
void dvt_Section::set_bounds(double x_min, double x_max, double y_min, double y_max, double z_min, double z_max) {
  const double bounds[6] = {x_min, x_max, y_min, y_max, z_min, z_max};
  if (section_set_bounds(section, bounds)) refresh_orientation();
}

// The pressed button decides the orientation, so code that changes section.orientation must set
// the button first or the change is overwritten here. Without buttons the stored orientation
// stays.
void dvt_Section::refresh_orientation() {
  if (updating) return;
  // Held until all controls are written: SetValue on the value box fires a text event, which would
  // otherwise be taken for user input and applied to the section again.
  updating = 1;
  for (uint64_t i = 0; i < kSectionOrientationCount; ++i) {
    if (orientation_buttons[i] != nullptr && orientation_buttons[i]->GetValue()) section.orientation = i;
  }
  const SectionSliderState state = section_refresh(section);
  if (value_label != nullptr) {
    value_label->SetLabel(to_wx_string(std::u16string_view(section_value_label(section.orientation))));
    if (parent_window != nullptr) parent_window->Layout();
  }
  if (position_slider != nullptr) position_slider->SetValue(static_cast<int>(state.position));
  if (value_box != nullptr) value_box->SetValue(number_text(state.value));
  show_plane_coordinates();
  updating = 0;
}

void dvt_Section::apply_to_plane(vtkPlane* plane) const {
  double origin[3];
  section_plane_origin(section, origin);
  plane->SetOrigin(origin);
  plane->SetNormal(section.normal[0], section.normal[1], section.normal[2]);
}

// Not const, because the two in-plane axes are brought up to date from the section before they are
// copied out.
void dvt_Section::get_plane_frame(double point[3], double u[3], double v[3]) {
  section_update_axes(section);
  std::copy(section.centre, section.centre + 3, point);
  std::copy(section.axis_u, section.axis_u + 3, u);
  std::copy(section.axis_v, section.axis_v + 3, v);
}

void dvt_Section::get_normal(double out[3]) const { std::copy(section.normal, section.normal + 3, out); }

void dvt_Section::set_from_value(double value) { section_set_from_value(section, value); }

void dvt_Section::show_plane_coordinates() { show_plane_coordinates_but(nullptr); }

// Skips the box being typed in, since rewriting it would replace the user's text and move the
// caret in the middle of an entry. A null argument refreshes all boxes.
void dvt_Section::show_plane_coordinates_but(const wxTextCtrl* typed) {
  for (int k = 0; k < 3; ++k) {
    // Written without a change event: a point box's event is the user's.
    if (point_boxes[k] != nullptr && point_boxes[k] != typed) point_boxes[k]->ChangeValue(number_text(section.centre[k]));
    if (direction_boxes[k] != nullptr) direction_boxes[k]->SetValue(number_text(section.normal[k]));
  }
}

void dvt_Section::show_slider_value() {
  if (value_box == nullptr || position_slider == nullptr) return;
  value_box->SetValue(number_text(section_value_of_position(section, static_cast<uint64_t>(position_slider->GetValue()))));
}

void dvt_Section::on_orientation_button(wxCommandEvent&) {
  refresh_orientation();
  schedule_update(this);
}

// Serves both the slider and the value box. An update is scheduled even when the typed text was
// refused.
void dvt_Section::on_value_event(wxCommandEvent&) {
  if (updating) return;
  updating = 1;
  on_value_changed();
  updating = 0;
  schedule_update(this);
}

void dvt_Section::on_value_changed() {
  if (position_slider == nullptr) return;
  // Keyboard focus tells the two sources apart: with the focus in the value box the text is the
  // input, otherwise the slider's position is.
  if (value_box != nullptr && wxWindow::FindFocus() == value_box) {
    double typed = 0;
    uint64_t position = 0;
    double low = 0, high = 0;
    section_typed_value_range(section, low, high);
    // The value is applied only if the text parses, as the second test is then skipped. On success
    // position receives the matching slider step; the box itself is not rewritten, so typing can
    // go on.
    if (!parse_entry_number(from_wx_string(value_box->GetValue()), typed) ||
        !section_apply_typed_value(section, typed, position)) {
      mark_typed_refused(value_box, low, high);
      return;
    }
    mark_typed_taken(value_box);
    position_slider->SetValue(static_cast<int>(position));
    show_plane_coordinates();
    return;
  }
  const double value = section_value_of_position(section, static_cast<uint64_t>(position_slider->GetValue()));
  if (value_box != nullptr) {
    value_box->SetValue(number_text(value));
    mark_typed_taken(value_box);
  }
  set_from_value(value);
  show_plane_coordinates();
}

// Finds the axis by comparing the event's window id with the point boxes, then applies that one
// coordinate and refreshes the slider, the value and the other boxes.
void dvt_Section::on_point_event(wxCommandEvent& event) {
  if (updating) return;
  wxTextCtrl* box = nullptr;
  int axis = 0;
  for (int k = 0; k < 3; ++k) {
    if (point_boxes[k] != nullptr && point_boxes[k]->GetId() == event.GetId()) box = point_boxes[k], axis = k;
  }
  if (box == nullptr) return;
  updating = 1;
  double typed = 0;
  if (!parse_entry_number(from_wx_string(box->GetValue()), typed) || !section_apply_typed_point(section, axis, typed)) {
    // Bounds lie in pairs, so axis 1 (Y) reads entries 2 and 3 as its low and high limits.
    mark_typed_refused(box, section.bounds[2 * axis], section.bounds[2 * axis + 1]);
    // This early return has to clear the flag itself; left set, it would make the section ignore
    // all later input.
    updating = 0;
    return;
  }
  mark_typed_taken(box);
  const SectionSliderState state = section_refresh(section);
  if (position_slider != nullptr) position_slider->SetValue(static_cast<int>(state.position));
  if (value_box != nullptr) {
    value_box->SetValue(number_text(state.value));
    mark_typed_taken(value_box);
  }
  show_plane_coordinates_but(box);
  updating = 0;
  schedule_update(this);
}

// Marks the box and, when there is a real range, explains it in a tooltip: the translated label, a
// colon, then the limits with a dash between.
void dvt_Section::mark_typed_refused(wxTextCtrl* box, double low, double high) {
  mark_text_invalid(box);
  if (!(low < high)) return;  // any number would do: the text is none
  WString why = concat_wstring(wstring_from_utf16(tr(msg_data_range)), wstring_from_utf16(u": "));
  why.append(format_double(low));
  why.append(wstring_from_utf16(u" - "));
  why.append(format_double(high));
  box->SetToolTip(to_wx_string(std::move(why)));
}

void dvt_Section::mark_typed_taken(wxTextCtrl* box) {
  mark_text_valid(box);
  box->UnsetToolTip();
}

// Stops at the first member that fails, so a false result can leave the record with only some of
// the three members. One list buffer serves the point and then the normal.
bool dvt_Section::save_value(WString key, JsonValue& record) {
  if (!set_json_member_integer(record, member_name(key, u"_type"), section.orientation)) return false;
  DoubleArray list;
  if (!list.resize(3)) return false;
  std::copy(section.centre, section.centre + 3, list.data);
  if (!set_json_member_number_list(record, member_name(key, u"_pos"), list, true)) return false;
  std::copy(section.normal, section.normal + 3, list.data);
  return set_json_member_number_list(record, member_name(key, u"_dir"), list, true);
}

bool dvt_Section::load_record(WString key, JsonValue& record, const WString&) {
  double type = 0;
  uint64_t it = 0;
  if (!get_json_member_number(record, member_name(key, u"_type"), type, it)) return false;
  DoubleArray point;
  DoubleArray normal;
  uint64_t it_point = 0;
  uint64_t it_normal = 0;
  // The results of both list reads are ignored; section_load_record receives whatever was read and
  // decides whether the record is usable.
  get_json_member_number_list(record, member_name(key, u"_pos"), point, it_point);
  get_json_member_number_list(record, member_name(key, u"_dir"), normal, it_normal);
  if (!section_load_record(section, type, point, normal)) return false;
  // The button is set before refresh_orientation, which reads the orientation back from it. The
  // flag must be cleared in between, because refresh_orientation does nothing while it is set.
  updating = 1;
  if (orientation_buttons[section.orientation] != nullptr) orientation_buttons[section.orientation]->SetValue(true);
  updating = 0;
  refresh_orientation();
  schedule_update(this);
  return true;
}

void dvt_Section::restore_plane(const double centre[3], const double normal[3], vtkAlgorithm* filter,
                                vtkPlane* plane, vtkRenderer* renderer) {
  std::copy(centre, centre + 3, section.centre);
  std::copy(normal, normal + 3, section.normal);
  apply_to_plane(plane);
  filter->Update();
  renderer->GetRenderWindow()->Render();
}

// Writes one picture per value and returns true only if all were written. A missing object, an
// empty value list or a cancelled file choice ends it before the plane is moved.
bool dvt_Section::export_section_series(DialogService& dialogs, const ViewSettings& settings, WString list_text,
                                        vtkAlgorithm* filter,
                                        vtkPlane* plane, vtkRenderer* renderer) {
  if (filter == nullptr || plane == nullptr || renderer == nullptr || renderer->GetRenderWindow() == nullptr)
    return false;
  const DoubleArray values = expand_value_list(std::move(list_text), kSeriesRangeMin, kSeriesRangeMax,
                                               kSeriesRangeMin, kSeriesRangeMax, kSortedValueList);
  if (values.count == 0) return false;
  const WString chosen = choose_view_export_file(dialogs, owner);
  if (chosen.is_empty()) return false;

  // Copies taken before the loop, because set_from_value changes the section itself on each pass.
  double centre[3];
  double normal[3];
  std::copy(section.centre, section.centre + 3, centre);
  std::copy(section.normal, section.normal + 3, normal);
  bool written = true;
  for (uint64_t i = 0; i < values.count && written; ++i) {
    set_from_value(values.data[i]);
    apply_to_plane(plane);
    // The order matters: the filter must produce the new cut before the clipping range is fitted
    // to it, and the picture is captured only after rendering.
    filter->Update();
    renderer->ResetCameraClippingRange();
    renderer->GetRenderWindow()->Render();
    const WString path = section_series_file_name(chosen, values.data[i]);
    if (!capture_view(settings, path, renderer)) {
      // Ends the loop through its condition instead of returning, so the plane is still restored
      // after a failed write.
      written = false;
      show_message(dialogs, concat_wstring(wstring_from_utf16(tr(msg_error_can_not_save_the_file)), path));
    }
  }
  // The plane goes back where the user left it, whatever happened above.
  restore_plane(centre, normal, filter, plane, renderer);
  return written;
}
