/*
 * Provides a text entry and a number entry that keep their content in a member (text or value) and
 * mirror it in a text control. Typing reaches on_text, which stores the content only if it
 * differs, then stamps and schedules an update. Code that changes the control through SetValue
 * sets off the same handler, so the order of storing the member and writing the control decides
 * whether on_text sees a change. The number entry can also show a picture and queue
 * EVT_TOOL_VALUE_CHANGED.
 */
#include "code/widgets/ui/dvt_entry.h"

#include <cmath>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/entry_number.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "core/number_format.h"
#include "generated/i18n/catalog/property_widgets.h"

wxDEFINE_EVENT(EVT_TOOL_VALUE_CHANGED, wxCommandEvent);

namespace {

wxStaticText* make_label(wxWindow* parent, const WString& text) {
  return new wxStaticText(parent, wxID_ANY, to_wx_string(copy_wstring(text)), wxDefaultPosition, wxDefaultSize, 0,
                          "staticText");
}

wxTextCtrl* make_entry(wxWindow* parent, const wxString& text) {
  return new wxTextCtrl(parent, wxWindow::NewControlId(), text, wxDefaultPosition, wxDefaultSize, 0,
                        wxDefaultValidator, "text");
}

}  // namespace

bool place_with_picture(wxSizer* row, wxWindow* label, wxWindow* entry, wxStaticBitmap* picture, int32_t mode,
                        const wxSizerFlags& label_flags, const wxSizerFlags& entry_flags,
                        const wxSizerFlags& picture_flags) {
  // Without a picture the mode is not looked at, so even an unknown one succeeds.
  if (picture == nullptr) {
    row->Add(label, label_flags);
    row->Add(entry, entry_flags);
    return true;
  }
  switch (mode) {
    case 0:
      row->Add(picture, picture_flags);
      row->Add(label, label_flags);
      row->Add(entry, entry_flags);
      return true;
    case 1:
      row->Add(label, label_flags);
      row->Add(entry, entry_flags);
      row->Add(picture, picture_flags);
      return true;
    // Both modes put the picture in a column of its own, ahead of label and entry.
    case 2:
    case 3: {
      auto* column = new wxBoxSizer(wxVERTICAL);
      row->Add(column, wxSizerFlags(0));
      column->Add(picture, picture_flags);
      row->Add(label, label_flags);
      row->Add(entry, entry_flags);
      return true;
    }
    // Nothing has been added to the row at this point; the caller still has to deal with the
    // windows.
    default: return false;
  }
}

dvt_Edit::dvt_Edit()
    : label(wstring_from_utf16(tr(msg_value_colon))), label_flags(label_layout()), entry_layout(expand_layout(true)) {}

void dvt_Edit::setup(WString new_label, WString new_text) {
  label = std::move(new_label);
  text = std::move(new_text);
}

// The flags are read when build_controls fills the row, so they have to be set before it.
void dvt_Edit::set_layouts(const wxSizerFlags& label_flags_in, const wxSizerFlags& entry_flags) {
  label_flags = label_flags_in;
  entry_layout = entry_flags;
}

void dvt_Edit::build_controls() {
  wxStaticText* l = make_label(parent_window, label);
  row_sizer->Add(l, label_flags);
  control = make_entry(parent_window, to_wx_string(copy_wstring(text)));
  row_sizer->Add(control, entry_layout);
  bind_on_owner(wxEVT_TEXT, &dvt_Edit::on_text, control->GetId());
  bind_hover_help(l);
  bind_hover_help(control);
}

void dvt_Edit::on_text(wxCommandEvent&) {
  WString now = from_wx_string(control->GetValue());
  // Ends the round trip when code writes a text that is already stored.
  if (now.equals(text)) return;
  text = std::move(now);
  stamp();
  schedule_update(this);
}

bool dvt_Edit::save_value(WString key, JsonValue& record) { return set_json_member_text(record, key, text, true); }

bool dvt_Edit::load_record(WString key, JsonValue& record, const WString&) {
  WString found;
  uint64_t it = 0;
  if (!get_json_member_text(record, std::move(key), found, it)) return false;
  text = std::move(found);
  // SetValue raises a text event at once. Since text already holds the new string, on_text returns
  // early and the update below is the only one scheduled.
  if (control != nullptr) control->SetValue(to_wx_string(copy_wstring(text)));
  schedule_update(this);
  return true;
}

dvt_Value::dvt_Value()
    : label(wstring_from_utf16(tr(msg_value_colon))),
      label_flags(label_layout()),
      entry_layout(label_layout()),
      image_layout(label_layout()) {}

void dvt_Value::setup(WString new_label, double new_value) {
  label = std::move(new_label);
  value = new_value;
}

void dvt_Value::set_layouts(const wxSizerFlags& label_flags_in, const wxSizerFlags& entry_flags,
                            const wxSizerFlags& image_flags) {
  label_flags = label_flags_in;
  entry_layout = entry_flags;
  image_layout = image_flags;
}

void dvt_Value::build_controls() {
  const bool picture = bitmap.IsOk();
  // Tested before any window is created: place_with_picture refuses such a mode and would leave
  // label and entry without a place in the row. No control is made then, which is one reason the
  // setters test for null.
  if (picture && (image_mode < 0 || image_mode > 3)) return;
  wxStaticText* l = make_label(parent_window, label);
  control = make_entry(parent_window, to_wx_string(format_double(value)));
  if (picture) {
    image = new wxStaticBitmap(parent_window, wxID_ANY, bitmap, wxDefaultPosition, wxDefaultSize, 0, "staticBitmap");
    bind_hover_help(image);
  }
  place_with_picture(row_sizer, l, control, image, image_mode, label_flags, entry_layout, image_layout);
  bind_on_owner(wxEVT_TEXT, &dvt_Value::on_text, control->GetId());
  bind_hover_help(l);
  bind_hover_help(control);
}

// Queues the event instead of sending it, so handlers run later from the event loop, after the
// caller has finished its change. The queue takes over the event and deletes it, hence the
// allocation with new.
void queue_value_changed(wxEvtHandler* widget) {
  auto* event = new wxCommandEvent(EVT_TOOL_VALUE_CHANGED, 0);
  event->SetEventObject(widget);
  event->ResumePropagation(wxEVENT_PROPAGATE_MAX);
  widget->QueueEvent(event);
}

void dvt_Value::post_change() {
  if (post_changes) queue_value_changed(this);
}

void dvt_Value::on_text(wxCommandEvent&) {
  double number = 0;
  // Unreadable text, such as a half-typed number, only marks the entry; value keeps the last good
  // number.
  if (!parse_entry_number(from_wx_string(control->GetValue()), number)) {
    mark_text_invalid(control);
    return;
  }
  // The mark is cleared before the comparison. With value 5, typing "5x" marks the entry, and
  // deleting the "x" gives 5 again, which must clear the mark though nothing changed.
  mark_text_valid(control);
  if (number == value) return;
  value = number;
  stamp();
  post_change();
  schedule_update(this);
}

void dvt_Value::set_value(double number) {
  // The entry reports the change at once; its handler sees the old value.
  if (control != nullptr) control->SetValue(to_wx_string(format_double(number)));
  // Stored after SetValue, so the exact number replaces whatever on_text parsed back from the
  // formatted text. Without a control, this method stamps and posts but schedules no update.
  value = number;
  stamp();
  post_change();
}

void dvt_Value::set_disabled(bool flag) {
  if (control != nullptr) control->Enable(!flag);
  // The picture is touched only when its state differs from the wanted one.
  if (image != nullptr && image->IsEnabled() == flag) image->Enable(!flag);
}

// True gives black text and false grey; the entry stays editable either way.
void dvt_Value::set_text_colour(bool flag) {
  if (control == nullptr) return;
  control->SetForegroundColour(wxColour(flag ? "#000000" : "#888888"));
  control->Refresh();
}

// Changes only the background, light red for true and white for false, not the stored value.
void dvt_Value::set_error_colour(bool flag) {
  if (control == nullptr) return;
  control->SetBackgroundColour(wxColour(flag ? "#FFAAAA" : "#FFFFFF"));
  control->Refresh();
}

void dvt_Value::set_tooltip(WString tip) {
  if (control != nullptr) control->SetToolTip(to_wx_string(std::move(tip)));
}

bool dvt_Value::save_value(WString key, JsonValue& record) {
  return set_json_member_number(record, key, value, true);
}

bool dvt_Value::load_record(WString key, JsonValue& record, const WString&) {
  double found = 0;
  uint64_t it = 0;
  if (!get_json_member_number(record, std::move(key), found, it)) return false;
  // The record counts as read, but the present value stays.
  if (!std::isfinite(found)) return true;  // no infinity reaches the view
  value = found;
  // value is already stored, so on_text normally finds the same number and posts no change;
  // loading schedules its own update below.
  if (control != nullptr) control->SetValue(to_wx_string(format_double(value)));
  schedule_update(this);
  return true;
}
