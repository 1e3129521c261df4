/*
 * Turns the text of an entry into a list of numbers and keeps the tooltip and the node in step
 * with it. The entry's text is the source: writing it raises the text event, whose handler expands
 * it into values and schedules an update. Reading the values expands the text again, and records
 * hold the text instead of the numbers. The edit list adds a reset button, a range readout and an
 * optional link to another list, with a custom flag choosing between that list and its own entry.
 */
#include "code/widgets/ui/dvt_value_list.h"

#include "code/i18n/message_catalog.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/value_list.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "core/number_format.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/delimited_text_import.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"

namespace {

// The tooltip lists at most this many numbers.
constexpr uint64_t kTooltipValues = 100;

// Exact and order-sensitive: 1, 2 differs from 2, 1. A list holding a NaN never equals itself, so
// it always counts as changed.
bool same_values(const DoubleArray& a, const DoubleArray& b) {
  if (a.count != b.count) return false;
  for (uint64_t i = 0; i < a.count; ++i) {
    if (a.data[i] != b.data[i]) return false;
  }
  return true;
}

// format_vector with blanks in place of tabs.
WString spaced_values(const DoubleArray& list) {
  WString out = format_vector(list);
  for (uint64_t i = 0; i < out.length(); ++i) {
    if (out.data[i] == u'\t') out.data[i] = u' ';
  }
  return out;
}

DoubleArray copy_values(const DoubleArray& list) {
  DoubleArray out;
  out.assign(list);
  return out;
}

// The key "list" gives "list_custom", which keeps the flag beside the text in the same record.
WString suffix_key(const WString& key) { return concat_wstring(copy_wstring(key), wstring_from_narrow("_custom")); }

}  // namespace

dvt_ValueList::dvt_ValueList() : label(wstring_from_utf16(tr(msg_list))), text(wstring_from_narrow("0")) {}

void dvt_ValueList::setup(WString new_label, const DoubleArray& new_values, double new_min, double new_max) {
  setup_text(std::move(new_label), spaced_values(new_values), new_min, new_max);
}

// Stores the text for build_controls and leaves an existing entry as it is; set_text writes to a
// placed one.
void dvt_ValueList::setup_text(WString new_label, WString new_text, double new_min, double new_max) {
  label = std::move(new_label);
  text = std::move(new_text);
  range_min = new_min;
  range_max = new_max;
}

DoubleArray dvt_ValueList::expand(WString list_text) const {
  return expand_value_list(std::move(list_text), range_min, range_max, 0, 0, 1);
}

WString dvt_ValueList::entry_text() const { return control != nullptr ? from_wx_string(control->GetValue()) : WString(); }

void dvt_ValueList::update_tooltip() {
  if (control == nullptr) return;
  // 99 values are still formatted whole; from 100 on, a slice from the start is shown, followed by
  // " ...".
  if (values.count < kTooltipValues) {
    control->SetToolTip(to_wx_string(format_vector(values)));
    return;
  }
  WString tip = format_vector(values.slice(0, kTooltipValues - 1));
  control->SetToolTip(to_wx_string(concat_wstring(std::move(tip), wstring_from_narrow(" ..."))));
}

bool dvt_ValueList::place_entry(void (dvt_ValueList::*handler)(wxCommandEvent&)) {
  const bool picture = bitmap.IsOk();
  // Checked before any control is created, so a refused image_mode leaves the row untouched and
  // control null. Without a picture the mode is not looked at.
  if (picture && (image_mode < 0 || image_mode > 3)) return false;
  auto* l = new wxStaticText(parent_window, wxID_ANY, to_wx_string(copy_wstring(label)), wxDefaultPosition,
                             wxDefaultSize, 0, "staticText");
  control = new wxTextCtrl(parent_window, wxWindow::NewControlId(), to_wx_string(copy_wstring(text)),
                           wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text");
  if (picture) {
    image = new wxStaticBitmap(parent_window, wxID_ANY, bitmap, wxDefaultPosition, wxDefaultSize, 0, "staticBitmap");
    bind_hover_help(image);
  }
  place_with_picture(row_sizer, l, control, image, image_mode, label_layout(), expand_layout(true), label_layout());
  bind_on_owner(wxEVT_TEXT, handler, control->GetId());
  bind_hover_help(l);
  bind_hover_help(control);
  return true;
}

void dvt_ValueList::build_controls() {
  if (!place_entry(&dvt_ValueList::on_text)) return;
  // Written once more: the change event computes the values from the text.
  control->SetValue(to_wx_string(copy_wstring(text)));
}

void dvt_ValueList::on_text(wxCommandEvent& event) {
  DoubleArray now = expand(from_wx_string(event.GetString()));
  // An edit that expands to the same numbers stops here and costs the node no update.
  if (same_values(now, values)) return;
  values = std::move(now);
  update_tooltip();
  schedule_update(this);
}

void dvt_ValueList::set_values(const DoubleArray& new_values) {
  if (same_values(new_values, values)) return;
  // Assigned before the entry is written, because SetValue raises the text event at once. on_text
  // then finds equal numbers and schedules nothing; if the written text expands to different
  // numbers, those replace the assigned ones.
  values.assign(new_values);
  if (control != nullptr) control->SetValue(to_wx_string(spaced_values(values)));
  update_tooltip();
}

void dvt_ValueList::set_text(WString new_text) {
  if (control != nullptr) control->SetValue(to_wx_string(std::move(new_text)));
}

DoubleArray dvt_ValueList::get_values() {
  // Expanded afresh, so a range changed since the last edit counts. Before placement the result is
  // empty, and values is emptied with it.
  values = control != nullptr ? expand(entry_text()) : DoubleArray();
  return copy_values(values);
}

bool dvt_ValueList::save_value(WString key, JsonValue& record) {
  if (control == nullptr) return true;
  // The text is saved as typed, so loading expands it against the range in force then.
  return set_json_member_text(record, key, entry_text(), true);
}

bool dvt_ValueList::load_record(WString key, JsonValue& record, const WString&) {
  WString found;
  uint64_t it = 0;
  if (!get_json_member_text(record, std::move(key), found, it)) return false;
  // The text event raised here brings values up to date. A record without the key returns earlier
  // and leaves the entry alone.
  if (control != nullptr) control->SetValue(to_wx_string(std::move(found)));
  return true;
}

void dvt_EditList::setup(WString new_label, double new_min, double new_max) {
  reset_enabled = 10;
  text = wstring_from_utf16(kDefaultEditListText);
  label = std::move(new_label);
  // The colour range starts equal to the value range; expand passes both on.
  range_min = colour_min = new_min;
  range_max = colour_max = new_max;
}

DoubleArray dvt_EditList::expand(WString list_text) const {
  return expand_value_list(std::move(list_text), range_min, range_max, colour_min, colour_max, 2);
}

void dvt_EditList::build_controls() {
  // The check box exists only with a link, since without one there is no other list to choose.
  if (link != nullptr) {
    custom_box = new wxCheckBox(parent_window, wxWindow::NewControlId(),
                                to_wx_string(std::u16string_view(tr(msg_custom_separator))), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "check");
    custom_box->SetValue(custom != 0);
    bind_on_owner(wxEVT_CHECKBOX, &dvt_EditList::on_custom, custom_box->GetId());
    row_sizer->Add(custom_box, label_layout());
  }
  // The cast to a base-class handler is valid because the object it is called on is a
  // dvt_EditList.
  if (!place_entry(static_cast<void (dvt_ValueList::*)(wxCommandEvent&)>(&dvt_EditList::on_edit_text))) return;
  // Runs on_edit_text while info is still null. refresh_readout skips the missing label, and is
  // therefore called again once info exists.
  control->SetValue(to_wx_string(copy_wstring(text)));
  reset_button = new wxButton(parent_window, wxWindow::NewControlId(), to_wx_string(std::u16string_view(tr(msg_reset))),
                              wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
  bind_on_owner(wxEVT_BUTTON, &dvt_EditList::on_reset, reset_button->GetId());
  row_sizer->Add(reset_button, label_layout());
  bind_hover_help(reset_button);
  close_widget_row(row_sizer);
  info = new wxStaticText(parent_window, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, "staticText");
  row_sizer->Add(info, label_layout());
  bind_hover_help(info);
  refresh_readout();
  set_enabled_states();
}

void dvt_EditList::set_enabled_states() {
  // Without a link the entry is the sole source and stays enabled. The null test below covers the
  // picture, which is optional.
  if (link == nullptr) return;
  const bool on = custom != 0;
  for (wxWindow* w : {static_cast<wxWindow*>(image), static_cast<wxWindow*>(control), static_cast<wxWindow*>(info),
                      static_cast<wxWindow*>(reset_button)}) {
    if (w != nullptr) w->Enable(on);
  }
}

void dvt_EditList::refresh_readout() {
  if (info != nullptr) {
    // Shows the limits given to expand, not the smallest and largest number in the list.
    WString t = concat_wstring(wstring_from_narrow("min="), format_double(range_min));
    t = concat_wstring(std::move(t), wstring_from_narrow("; max="));
    t = concat_wstring(std::move(t), format_double(range_max));
    info->SetLabel(to_wx_string(std::move(t)));
  }
  update_tooltip();
}

void dvt_EditList::on_edit_text(wxCommandEvent& event) {
  // Unlike on_text, this does not compare with the old values: each text event schedules an
  // update.
  values = expand(from_wx_string(event.GetString()));
  refresh_readout();
  schedule_update(this);
}

void dvt_EditList::on_custom(wxCommandEvent&) {
  // Flips the flag without asking the box, so the two must agree beforehand; build_controls and
  // load_record set the box from the flag. The flip comes first because both following calls
  // depend on it.
  custom = !custom;
  set_enabled_states();
  get_values();
  schedule_update(this);
}

void dvt_EditList::on_reset(wxCommandEvent&) {
  if (reset_enabled == 0) return;
  text = wstring_from_utf16(kDefaultEditListText);
  // The text event from this write recomputes values and schedules the update, so neither is done
  // here.
  if (control != nullptr) control->SetValue(to_wx_string(copy_wstring(text)));
  refresh_readout();
}

DoubleArray dvt_EditList::get_values() {
  refresh_readout();
  // With a link and custom off, the numbers come from the linked list and the entry's text is
  // ignored, though kept. Otherwise the entry is expanded, as in the base class.
  if (link == nullptr || custom) {
    values = control != nullptr ? expand(entry_text()) : DoubleArray();
  } else {
    values = link->get_values();
  }
  return copy_values(values);
}

bool dvt_EditList::save_value(WString key, JsonValue& record) {
  dvt_ValueList::save_value(copy_wstring(key), record);
  // The result reports on the flag alone, not on the text saved before it.
  return set_json_member_bool(record, suffix_key(key), custom, true);
}

bool dvt_EditList::load_record(WString key, JsonValue& record, const WString& folder) {
  dvt_ValueList::load_record(copy_wstring(key), record, folder);
  uint8_t found = 0;
  uint64_t it = 0;
  if (!get_json_member_bool(record, suffix_key(key), found, it)) return false;
  custom = found;
  // Setting a check box from code raises no event, so on_custom does not run and flip the flag
  // back.
  if (custom_box != nullptr) custom_box->SetValue(found != 0);
  set_enabled_states();
  // Read again after the flag is known: the text loaded above filled values from the entry, but
  // with custom off they must come from the link.
  get_values();
  return true;
}
