/*
 * Keeps one on/off value in step with a check box and an optional picture of the state. A click on
 * either control ends in a handler that stores the value, swaps the picture, stamps and schedules
 * the owner's refresh, while set_value and load_record stop at the stamp. The value exists without
 * controls, and build_controls later shows whatever it holds. The visibility variant combines its
 * own value with those of its linked ancestors.
 */
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"

#include <wx/image.h>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"

wxBitmap grey_copy(const wxBitmap& bitmap) {
  // An invalid picture gives an invalid copy, which makes build_controls fall back to the plain
  // box. For a valid one the weights turn pure red (255, 0, 0) into grey 76 before the disabled
  // look is applied.
  if (!bitmap.IsOk()) return wxBitmap();
  wxImage grey = bitmap.ConvertToImage().ConvertToGreyscale(0.299, 0.587, 0.114);
  return wxBitmap(grey.ConvertToDisabled(255));
}

dvt_Check::dvt_Check() : label(wstring_from_utf16(tr(msg_flag))), layout(label_layout()) {}

void dvt_Check::setup(WString new_label, bool new_value) {
  label = std::move(new_label);
  value = new_value;
  // The old controls are forgotten, not destroyed. Until build_controls makes new ones, set_value
  // and set_disabled see null pointers and touch no control.
  check_box = nullptr;
  image = nullptr;
}

void dvt_Check::set_bitmaps(const wxBitmap& checked, const wxBitmap& unchecked) {
  image_mode = 0;
  checked_bitmap = checked;
  unchecked_bitmap = unchecked;
}

void dvt_Check::set_bitmap(const wxBitmap& bitmap) {
  image_mode = 3;
  checked_bitmap = bitmap;
  unchecked_bitmap = grey_copy(bitmap);
}

void dvt_Check::show_image() {
  if (image != nullptr) image->SetBitmap(value ? checked_bitmap : unchecked_bitmap);
}

void dvt_Check::build_controls() {
  const bool pictures = checked_bitmap.IsOk() && unchecked_bitmap.IsOk();
  // The mode matters only when both pictures are valid; a value outside 0 to 3 then leaves the
  // widget without controls.
  if (pictures && (image_mode < 0 || image_mode > 3)) return;
  check_box = new wxCheckBox(parent_window, wxWindow::NewControlId(), to_wx_string(copy_wstring(label)),
                             wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
  check_box->SetValue(value != 0);
  bind_on_owner(wxEVT_CHECKBOX, &dvt_Check::on_checked, check_box->GetId());
  bind_hover_help(check_box);
  if (!pictures) {
    row_sizer->Add(check_box, layout);
    return;
  }
  image = new wxStaticBitmap(parent_window, wxID_ANY, value ? checked_bitmap : unchecked_bitmap, wxDefaultPosition,
                             wxDefaultSize, 0, "staticBitmap");
  // Bound on the picture itself because mouse events, unlike the check box's command event, do not
  // travel up to the owner panel.
  image->Bind(wxEVT_LEFT_UP, &dvt_Check::on_image_click, this);
  bind_hover_help(image);
  switch (image_mode) {
    case 0:
      row_sizer->Add(image, label_layout());
      row_sizer->Add(check_box, layout);
      break;
    case 1:
      row_sizer->Add(check_box, layout);
      row_sizer->Add(image, label_layout());
      break;
    default: {
      auto* column = new wxBoxSizer(wxVERTICAL);
      row_sizer->Add(column, wxSizerFlags(0));
      if (image_mode == 2) {
        column->Add(image, label_layout());
        column->Add(check_box, layout);
      } else {
        column->Add(check_box, layout);
        column->Add(image, label_layout());
      }
    }
  }
}

void dvt_Check::on_checked(wxCommandEvent&) {
  const bool now = check_box->GetValue();
  // The toolkit has already flipped the box here, so an event that brings no change ends without a
  // stamp or a refresh.
  if (now == (value != 0)) return;
  value = now;
  show_image();
  stamp();
  schedule_update(this);
}

void dvt_Check::on_image_click(wxMouseEvent& event) {
  // SetValue on a wxCheckBox sends no event, so on_checked does not run and the refresh has to be
  // scheduled here.
  set_value(!value);
  stamp();
  schedule_update(this);
  event.Skip();
}

void dvt_Check::set_value(bool flag) {
  if (check_box != nullptr) check_box->SetValue(flag);
  value = flag;
  show_image();
  stamp();
}

void dvt_Check::set_disabled(bool flag) {
  // Enable is called only on a real change: with flag true an enabled box matches and is disabled,
  // while one already disabled is left alone.
  if (check_box != nullptr && check_box->IsEnabled() == flag) check_box->Enable(!flag);
  if (image != nullptr && image->IsEnabled() == flag) image->Enable(!flag);
}

bool dvt_Check::save_value(WString key, JsonValue& record) {
  return set_json_member_bool(record, key, value, true);
}

bool dvt_Check::load_record(WString key, JsonValue& record, const WString&) {
  uint8_t found = 0;
  uint64_t it = 0;
  // Without the key the current value stays and no stamp is taken.
  if (!get_json_member_bool(record, std::move(key), found, it)) return false;
  set_value(found != 0);
  return true;
}

dvt_Visible::dvt_Visible() { label = wstring_from_utf16(tr(msg_visible)); }

bool dvt_Visible::is_visible() const {
  // The call climbs link by link and stops at the first hidden ancestor: own 1, parent 1,
  // grandparent 0 gives false. The links must not form a loop.
  if (parent_visible != nullptr && !parent_visible->is_visible()) return false;
  return value != 0;
}
