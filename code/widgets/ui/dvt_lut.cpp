/*
 * Keeps a combo box in step with the session's colour-map list and hands the chosen map's points
 * to a colour source. Items and list entries are numbered separately, because nameless and refused
 * maps get no item; item_entries leads from an item to its entry. A choice made in the combo or by
 * name sets selected, drops applied and schedules an update. apply_to_color_source then compares
 * points and rebuilds the source's transfer function only when they differ.
 */
#include "code/widgets/ui/dvt_lut.h"

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/stattext.h>

#include "code/i18n/message_catalog.h"
#include "code/widgets/colour_map_file.h"
#include "code/widgets/ui/wx_color_bar_editor.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/nodes/ui/dv_gui_panel_color.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "generated/i18n/catalog/common_commands_and_words.h"

namespace {

constexpr uint64_t kItemPictureWidth = 100;
constexpr uint64_t kItemPictureHeight = 10;

bool same_points(const Int64Matrix& a, const Int64Matrix& b) {
  if (a.rows != b.rows || a.cols != b.cols) return false;
  for (uint64_t i = 0; i < a.count && i < b.count; ++i) {
    if (a.data[i] != b.data[i]) return false;
  }
  return true;
}

// An entry not read yet has no picture (an invalid bitmap).
wxBitmap entry_bitmap(const ColorMapList& list, uint64_t entry) {
  if (entry >= list.entries.size()) return wxBitmap();
  return bitmap_from_rgb(color_map_picture(list.entries[entry].points, kItemPictureWidth, kItemPictureHeight));
}

}  // namespace

wxBitmap bitmap_from_rgb(const RgbImage& image) {
  if (image.pixels.empty()) return wxBitmap();
  wxImage picture(static_cast<int>(image.width), static_cast<int>(image.height), false);
  // The image is created uncleared, so the pixels must fill it exactly: three bytes each, 3000
  // bytes for a picture of 100 x 10.
  std::copy(image.pixels.begin(), image.pixels.end(), picture.GetData());
  return wxBitmap(picture);
}

dvt_LUT::~dvt_LUT() { applied.release(); }

// Both accessors dereference owner_node, so the widget must belong to a node before they are
// called.
ColorMapList& dvt_LUT::map_list() const { return program_services(*owner_node).session.at(kColorMapList); }

const WString& dvt_LUT::map_folder() const { return program_services(*owner_node).settings.paths.colour_map_folder; }

void dvt_LUT::build_controls() {
  auto* label = new wxStaticText(parent_window, wxID_ANY, "LUT: ");
  row_sizer->Add(label, label_layout());
  bind_hover_help(label);
  chooser = new wxBitmapComboBox(parent_window, wxWindow::NewControlId(), wxString(), wxDefaultPosition,
                                 wxDefaultSize, 0, nullptr, wxCB_READONLY);
  row_sizer->Add(chooser, expand_layout());
  bind_hover_help(chooser);
  // Names only: a map's file is read when its picture is shown or it is
  // chosen, so opening a chooser never waits for the whole folder.
  ColorMapList& list = map_list();
  // The list lives in the session, so names that are already loaded are used again here.
  if (!list.loaded) list.list_names(map_folder());
  item_entries.clear();
  for (uint64_t i = 0; i < list.entries.size(); ++i) {
    // A map file named only ".lut" has no name to offer.
    if (list.entries[i].name.is_empty_text() || list.entries[i].is_refused()) continue;
    chooser->Append(to_wx_string(copy_wstring(list.entries[i].name)), entry_bitmap(list, i));
    // If entry 1 of four is skipped, items 0, 1 and 2 stand for entries 0, 2 and 3.
    item_entries.push_back(i);
  }
  if (!list.entries.empty() && !item_entries.empty()) {
    chooser->SetSelection(0);
    selected = static_cast<int64_t>(item_entries[0]);
  }
  bind_on_owner(wxEVT_COMBOBOX, &dvt_LUT::on_selection, chooser->GetId());
  bind_on_owner(wxEVT_COMBOBOX_DROPDOWN, &dvt_LUT::on_dropdown, chooser->GetId());
  edit_button = new wxButton(parent_window, wxWindow::NewControlId(), to_wx_string(tr(msg_edit)));
  row_sizer->Add(edit_button, label_layout());
  bind_on_owner(wxEVT_BUTTON, &dvt_LUT::on_edit, edit_button->GetId());
}

void dvt_LUT::on_selection(wxCommandEvent&) {
  const int item = chooser->GetSelection();
  // The toolkit reports -1 when no item is selected.
  if (item < 0 || static_cast<uint64_t>(item) >= item_entries.size()) return;
  const uint64_t entry = item_entries[static_cast<uint64_t>(item)];
  // The file is read before selected changes, so a refusal leaves the map in use untouched.
  const LutFileStatus status = map_list().read_entry(entry);
  if (status != LutFileStatus::kOk) {
    // The choice goes back to the map in use.
    for (uint64_t back = 0; back < item_entries.size(); ++back) {
      // selected still holds the previous entry here, which is what the search relies on.
      if (static_cast<int64_t>(item_entries[back]) == selected) chooser->SetSelection(static_cast<int>(back));
    }
    show_message_box(owner_dialogs(), lut_refusal_text(status).view(), u"Message", wxOK | wxCENTRE);
    return;
  }
  refresh_item_picture(entry);
  selected = static_cast<int64_t>(entry);
  // The record of the last hand-over is dropped before the update is scheduled, so the new map is
  // not measured against the old map's points.
  applied.release();
  stamp();
  schedule_update(this);
}

void dvt_LUT::on_dropdown(wxCommandEvent&) { show_item_pictures(); }

void dvt_LUT::show_item_pictures() {
  if (chooser == nullptr) return;
  ColorMapList& list = map_list();
  for (uint64_t item = 0; item < item_entries.size(); ++item) {
    // Another chooser may have read the map since this one was built.
    const uint64_t entry = item_entries[item];
    // An item that has its picture is passed over, so a later drop-down asks only for the maps
    // still without one.
    if (chooser->GetItemBitmap(static_cast<unsigned>(item)).IsOk()) continue;
    if (list.read_entry(entry) == LutFileStatus::kOk) chooser->SetItemBitmap(static_cast<unsigned>(item), entry_bitmap(map_list(), entry));
  }
}

void dvt_LUT::refresh_item_picture(uint64_t entry) {
  if (chooser == nullptr) return;
  for (uint64_t item = 0; item < item_entries.size(); ++item) {
    if (item_entries[item] == entry) chooser->SetItemBitmap(static_cast<unsigned>(item), entry_bitmap(map_list(), entry));
  }
}

void dvt_LUT::select_by_name(const WString& name) {
  ColorMapList& list = map_list();
  if (chooser == nullptr || list.entries.empty()) return;
  const int64_t entry = list.nearest_readable_entry(name);
  // A negative entry means that no map could be found; the present choice then stays.
  if (entry < 0) return;
  // selected is set whether or not an item matches; the combo moves only for a matching item.
  selected = entry;
  for (uint64_t item = 0; item < item_entries.size(); ++item) {
    if (item_entries[item] != static_cast<uint64_t>(entry)) continue;
    refresh_item_picture(item_entries[item]);
    chooser->SetSelection(static_cast<int>(item));
  }
  applied.release();
  stamp();
  schedule_update(this);
}

// Returns true only when the source received new colours. An unchanged map, a missing source, no
// selection and an unreadable or empty map all give false.
bool dvt_LUT::apply_to_color_source(dv_GUIPanel_Color* source) {
  ColorMapList& list = map_list();
  if (source == nullptr || selected < 0 || list.read_entry(static_cast<uint64_t>(selected)) != LutFileStatus::kOk) {
    return false;
  }
  const Int64Matrix& points = list.entries[static_cast<uint64_t>(selected)].points;
  if (same_points(applied, points)) return false;
  // The points are noted before the conversion, so a map that yields an empty table is not
  // converted again on the next call.
  applied.copy_construct(points);
  Int64Matrix table = lut_to_color_table(points);
  if (table.is_empty()) return false;
  source->colors = std::move(table);
  // The transfer function is built from the colours, so they have to be in place first.
  source->rebuild_transfer_function();
  refresh_item_picture(static_cast<uint64_t>(selected));
  return true;
}

void dvt_LUT::on_edit(wxCommandEvent&) {
  const ColorMapList& list = map_list();
  if (selected < 0 || static_cast<uint64_t>(selected) >= list.entries.size()) return;
  const ColorMapEntry& entry = list.entries[static_cast<uint64_t>(selected)];
  Int64Matrix points;
  // The editor works on a copy, so cancelling leaves the points in the list as they were.
  points.copy_construct(entry.points);
  wxColorBarEditor editor(parent_window, program_services(*owner_node), this, copy_wstring(entry.name),
                          std::move(points));
  if (owner_dialogs().show_modal(editor) == wxID_CANCEL) return;
  // Only a map that was written comes back; an empty name would select
  // nothing useful.
  if (editor.saved_name.is_empty_text()) return;
  // The reload comes first, so that the search by name runs on the list as it stands after the
  // save.
  map_list().reload_map(map_folder(), editor.saved_name);
  select_by_name(editor.saved_name);
}

bool dvt_LUT::save_value(WString key, JsonValue& record) {
  WString name;
  // Without a selection the name stays empty, and load_record later answers false for such a
  // record.
  if (chooser != nullptr && chooser->GetSelection() >= 0) name = from_wx_string(chooser->GetStringSelection());
  return set_json_member_text(record, key, name, true);
}

bool dvt_LUT::load_record(WString key, JsonValue& record, const WString&) {
  WString name;
  if (!get_json_member_text_from_start(record, std::move(key), name) || name.is_empty_text()) return false;
  // The true below says that the record held a name, not that a map was selected for it.
  select_by_name(name);
  return true;
}
