/*
 * Shows a fixed list of items as a check list or a read-only choice box and keeps the chosen state
 * in plain members, so it can be set, saved and loaded before any control exists. build_controls
 * fills the control from those members. A user's action then runs from the control's event through
 * on_toggled or on_text into the members, followed by stamp and schedule_update. Calls from code
 * run the other way, through set_items or set_selection into members and control, and load_record
 * ends in these too.
 */
#include "code/widgets/ui/dvt_choice.h"

#include <wx/stattext.h>

#include "code/i18n/message_catalog.h"
#include "code/widgets/combo_texts.h"
#include "code/wxvtkpanel/ui/wheel_guard.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"

namespace {

wxStaticText* add_label(wxWindow* parent, wxSizer* row, const WString& text, const wxSizerFlags& flags) {
  // The parent window owns the label and deletes it; the sizer only places it.
  auto* label = new wxStaticText(parent, wxID_ANY, to_wx_string(copy_wstring(text)), wxDefaultPosition,
                                 wxDefaultSize, 0, "staticText");
  row->Add(label, flags);
  return label;
}

wxArrayString to_wx_strings(const WStringArray& texts) {
  wxArrayString out;
  for (uint64_t i = 0; i < texts.count; ++i) out.Add(to_wx_string(copy_wstring(texts.data[i])));
  return out;
}

}  // namespace

dvt_CheckList::dvt_CheckList() : label(wstring_from_utf16(tr(msg_flag))) {
  item_texts.append(wstring_from_utf16(tr(msg_flag)));
  values.push_back(1);
  disabled.push_back(0);
}

// Takes the lists as they are, without the length check of set_items, so the caller must pass
// three of equal length. Clearing control means build_controls has to follow before the list is
// shown.
void dvt_CheckList::setup(WString new_label, WStringArray texts, ByteArray flags, ByteArray disabled_flags) {
  label = std::move(new_label);
  item_texts = std::move(texts);
  values = std::move(flags);
  disabled = std::move(disabled_flags);
  control = nullptr;
}

// Needs an existing control. The loop stops at the shorter of the two lists, so it stays in range
// even if the control holds another number of items.
void dvt_CheckList::show_states() {
  for (uint64_t i = 0; i < item_texts.count && i < control->GetCount(); ++i) {
    // GTK's check list has no per-item background: a disabled item shows
    // only as unchecked.
    const bool off = disabled.data[i] != 0;
    control->Check(static_cast<unsigned>(i), !off && values.data[i] != 0);
  }
}

void dvt_CheckList::build_controls() {
  bind_hover_help(add_label(parent_window, row_sizer, label, label_layout()));
  control = new wxCheckListBox(parent_window, wxWindow::NewControlId(), wxDefaultPosition, wxDefaultSize,
                               to_wx_strings(item_texts), 0, wxDefaultValidator, "listBox");
  row_sizer->Add(control, label_layout());
  bind_on_owner(wxEVT_CHECKLISTBOX, &dvt_CheckList::on_toggled, control->GetId());
  bind_hover_help(control);
  show_states();
}

void dvt_CheckList::on_toggled(wxCommandEvent&) {
  // With differing counts, a row in the control no longer matches an index in values and disabled,
  // so nothing is taken over.
  if (control->GetCount() != item_texts.count) return;
  ByteArray now;
  now.resize(item_texts.count);
  for (uint64_t i = 0; i < item_texts.count; ++i) {
    bool checked = control->IsChecked(static_cast<unsigned>(i));
    // The toolkit lets the user tick a disabled item, so the tick is taken back here. Check raises
    // no event, so this does not call the handler again.
    if (checked && disabled.data[i]) {
      control->Check(static_cast<unsigned>(i), false);
      checked = false;
    }
    now.data[i] = checked;
  }
  // A tick on a disabled item has just been undone and leaves the flags equal to the stored ones;
  // returning here spares a stamp and an update for it.
  bool same = now.count == values.count;
  for (uint64_t i = 0; same && i < now.count; ++i) same = now.data[i] == values.data[i];
  if (same) return;
  values = std::move(now);
  stamp();
  schedule_update(this);
}

void dvt_CheckList::set_items(WStringArray texts, ByteArray flags, ByteArray disabled_flags) {
  // show_states and on_toggled read all three lists with one index, so lists of unequal length
  // would be read past their end.
  if (texts.count != flags.count || texts.count != disabled_flags.count) return;
  for (uint64_t i = 0; i < flags.count; ++i) {
    // A disabled item loses its flag in the stored values too, so a saved record agrees with what
    // is shown.
    if (disabled_flags.data[i]) flags.data[i] = 0;
  }
  item_texts = std::move(texts);
  values = std::move(flags);
  disabled = std::move(disabled_flags);
  if (control != nullptr) {
    if (control->GetCount() != item_texts.count) control->Set(to_wx_strings(item_texts));
    show_states();
  }
  stamp();
}

bool dvt_CheckList::save_value(WString key, JsonValue& record) {
  return set_json_member_bool_list(record, key, values, true);
}

bool dvt_CheckList::load_record(WString key, JsonValue& record, const WString&) {
  ByteArray found;
  uint64_t it = 0;
  if (!get_json_member_byte_list(record, std::move(key), found, it)) return false;
  // A record with another number of flags cannot be matched to the items. It leaves them unchanged
  // but still counts as read.
  if (found.count == item_texts.count) {
    ByteArray off;
    // The present texts and disabled flags are copied because set_items takes its lists over by
    // move. Only the flags change, and those saved for disabled items are cleared there.
    off.assign(disabled);
    WStringArray texts;
    texts.assign(item_texts);
    set_items(std::move(texts), std::move(found), std::move(off));
  }
  return true;
}

dvt_Combo::dvt_Combo() : label(wstring_from_utf16(tr(msg_select))), label_flags(label_layout()), box_layout(label_layout()) {}

void dvt_Combo::setup(WString new_label, WStringArray new_items, uint64_t new_selection, bool text_mode) {
  label = std::move(new_label);
  set_items(std::move(new_items), new_selection);
  store_text = text_mode;
}

void dvt_Combo::set_layouts(const wxSizerFlags& label_flags_in, const wxSizerFlags& box_flags) {
  label_flags = label_flags_in;
  box_layout = box_flags;
}

void dvt_Combo::set_items(WStringArray new_items, uint64_t new_selection) {
  selection = new_selection;
  items = std::move(new_items);
  // shown_items runs parallel to items: the same index gives the short text for the box and the
  // full text for tooltip, saving and get_selected_text.
  shown_items.release();
  shown_items.resize(items.count);
  for (uint64_t i = 0; i < items.count; ++i) shown_items.data[i] = shorten_combo_text(items.data[i]);
  if (control != nullptr) {
    // The box is emptied only when the list shrinks; otherwise existing rows are overwritten in
    // place and the rest appended. Going from 3 items to 5 replaces rows 0 to 2 and adds two.
    if (shown_items.count < control->GetCount()) control->Clear();
    for (uint64_t i = 0; i < shown_items.count; ++i) {
      const wxString text = to_wx_string(copy_wstring(shown_items.data[i]));
      if (i < control->GetCount()) {
        control->SetString(static_cast<unsigned>(i), text);
      } else {
        control->Append(text);
      }
    }
    // Clearing the box reports an empty text, which selected nothing.
    selection = new_selection;
    if (shown_items.count != 0) {
      control->ChangeValue(control->GetString(static_cast<unsigned>(selection < shown_items.count ? selection : 0)));
      control->SetSelection(static_cast<int>(selection < shown_items.count ? selection : 0));
    }
    control->SetSize(control->GetBestSize());
    if (parent_window->GetSizer() != nullptr) parent_window->GetSizer()->Layout();
  }
  stamp();
}

void dvt_Combo::apply_tooltip() {
  if (control == nullptr) return;
  // The tooltip carries the full text only where shortening changed it. For a text shown whole, or
  // with no item selected, an earlier tooltip is removed.
  if (selection < items.count && !shown_items.data[selection].equals(items.data[selection])) {
    control->SetToolTip(to_wx_string(copy_wstring(items.data[selection])));
  } else {
    control->UnsetToolTip();
  }
}

void dvt_Combo::build_controls() {
  bind_hover_help(add_label(parent_window, row_sizer, label, label_flags));
  // A selection outside the list starts the box with an empty text.
  const wxString initial =
      selection < shown_items.count ? to_wx_string(copy_wstring(shown_items.data[selection])) : wxString();
  control = new wxComboBox(parent_window, wxWindow::NewControlId(), initial, wxDefaultPosition, wxDefaultSize,
                           to_wx_strings(shown_items), wxCB_READONLY, wxDefaultValidator, "comboBox");
  row_sizer->Add(control, box_layout);
  // A choice can be reported as a text event and as a selection event. Both go to on_text, which
  // ignores the second because the index already equals the selection.
  bind_on_owner(wxEVT_TEXT, &dvt_Combo::on_text, control->GetId());
  bind_on_owner(wxEVT_COMBOBOX, &dvt_Combo::on_text, control->GetId());
  bind_hover_help(control);
  // Scrolling the panel moves the list under the pointer.
  take_wheel_after_pointer_moved(control);
  apply_tooltip();
}

void dvt_Combo::on_text(wxCommandEvent& event) {
  const WString text = from_wx_string(event.GetString());
  // The item count stands for "no item": a text that matches no row keeps this index, and
  // get_selected_text then returns an empty text. Among equal shown texts the first one wins.
  uint64_t index = shown_items.count;
  for (uint64_t i = 0; i < shown_items.count; ++i) {
    if (shown_items.data[i].equals(text)) {
      index = i;
      break;
    }
  }
  if (index == selection) return;
  selection = index;
  stamp();
  apply_tooltip();
  schedule_update(this);
}

// Because no event is raised, on_text does not run: the change is stamped here, but no update is
// scheduled.
void dvt_Combo::set_selection(uint64_t index) {
  if (index >= items.count) return;
  if (control != nullptr) {
    // ChangeValue and SetSelection raise no change event.
    control->ChangeValue(to_wx_string(copy_wstring(shown_items.data[index])));
    control->SetSelection(static_cast<int>(index));
  }
  selection = index;
  stamp();
}

WString dvt_Combo::get_selected_text() const {
  return selection < items.count ? copy_wstring(items.data[selection]) : WString();
}

void dvt_Combo::set_disabled(bool flag) {
  // IsEnabled equal to flag means the box is in the opposite of the wanted state, so Enable is
  // called only when something changes.
  if (control != nullptr && control->IsEnabled() == flag) control->Enable(!flag);
}

bool dvt_Combo::save_value(WString key, JsonValue& record) {
  // The full text is written, not the shortened one, so it can be matched against items on
  // loading.
  if (store_text) return set_json_member_text(record, key, get_selected_text(), true);
  return set_json_member_integer(record, key, selection);
}

bool dvt_Combo::load_record(WString key, JsonValue& record, const WString&) {
  WString text;
  uint64_t it = 0;
  // The record's own type decides, not store_text: a text is tried first and a number second, so
  // records written in either mode load. The key is copied because the second attempt still needs
  // it.
  if (get_json_member_text(record, copy_wstring(key), text, it)) {
    if (items.count == 0) return false;
    set_selection(static_cast<uint64_t>(closest_combo_item(items, text)));
    return true;
  }
  double number = 0;
  it = 0;
  if (!get_json_member_number(record, std::move(key), number, it)) return false;
  // Negative and out-of-range numbers name no item: the selection stays.
  if (number >= 0 && number < static_cast<double>(items.count)) set_selection(static_cast<uint64_t>(number));
  return true;
}
