/*
 * Stores, restores and deletes named camera views and shows the active camera in an editable 3 x 3
 * grid. A view is handled as nine doubles: position from index 0, focal point from 3, view-up from
 * 6, so grid cell (r, c) is value r * 3 + c. The camera is looked up afresh for each action, and
 * nothing is moved or stored without one. Adding, deleting and loading views end in refill_list,
 * which keeps the combo's positions equal to the view numbers.
 */
#include "code/widgets/ui/dvt_pov.h"

#include <wx/msgdlg.h>

#include <vtkCamera.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/data_summary_run_options_and_results.h"
#include "generated/i18n/catalog/view_and_points_of_view.h"

namespace {

WString text_of(const MessageEntry& entry) { return wstring_from_utf16(tr(entry)); }

constexpr int kTableSize = 3;
constexpr const char* kColumnLabels[kTableSize] = {"X", "Y", "Z"};
constexpr const char* kRowLabels[kTableSize] = {"POV", "FP", "N"};

// Each VTK getter writes three doubles, so the array must hold at least nine.
void read_camera(vtkCamera* camera, double values[kViewValueCount]) {
  camera->GetPosition(values);
  camera->GetFocalPoint(values + 3);
  camera->GetViewUp(values + 6);
}

}  // namespace

dvt_Pov::dvt_Pov() {
  favourites.setup(text_of(msg_favourite_povs));
  save_button.setup(text_of(msg_save_current_pov));
  view_list.setup(WString(), WStringArray(), 0, false);
  apply_button.setup(text_of(msg_apply));
  delete_button.setup(text_of(msg_delete_pov));
  custom.setup(text_of(msg_custom_pov));
  get_button.setup(text_of(msg_get_current_pov));
}

vtkCamera* dvt_Pov::active_camera() const {
  vtkRenderer* renderer = owner_node != nullptr ? owner_node->find_renderer() : nullptr;
  return renderer != nullptr ? renderer->GetActiveCamera() : nullptr;
}

void dvt_Pov::render_camera() {
  vtkRenderer* renderer = owner_node != nullptr ? owner_node->find_renderer() : nullptr;
  if (renderer == nullptr) return;
  // VTK keeps the old near and far planes when a camera is moved directly; without the reset,
  // parts of the scene could be cut off.
  renderer->ResetCameraClippingRange();
  if (renderer->GetRenderWindow() != nullptr) renderer->GetRenderWindow()->Render();
}

void dvt_Pov::build_controls() {
  // The group is attached before its contents: add_row gives null until the box exists, and the
  // buttons take that box as their parent window.
  attach_tool_to_window(&favourites, parent_window, row_sizer);
  wxSizer* row = favourites.add_row();
  attach_tool_to_window(&save_button, favourites.get_box(), row);
  attach_tool_to_window(&view_list, favourites.get_box(), row);
  attach_tool_to_window(&apply_button, favourites.get_box(), row);
  attach_tool_to_window(&delete_button, favourites.get_box(), row);
  save_button.bind_handler(owner, wxEVT_BUTTON, &dvt_Pov::on_save, this);
  apply_button.bind_handler(owner, wxEVT_BUTTON, &dvt_Pov::on_apply, this);
  delete_button.bind_handler(owner, wxEVT_BUTTON, &dvt_Pov::on_delete, this);
  refill_list(0);

  // The second group is placed from a copy of the row pointer, so row_sizer itself keeps pointing
  // at the first group's row.
  wxSizer* after = row_sizer;
  close_widget_row(after);
  attach_tool_to_window(&custom, parent_window, after);
  row = custom.add_row();
  camera_table = new wxGrid(custom.get_box(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
  row->Add(camera_table, expand_layout());
  // This first call only creates the grid; its cells stay empty until a view is applied or the
  // current one is asked for.
  fill_custom_grid(false);
  row = custom.add_row();
  attach_tool_to_window(&get_button, custom.get_box(), row);
  get_button.bind_handler(owner, wxEVT_BUTTON, &dvt_Pov::on_get, this);
  // wxGrid sends this event for edits by the user, not for SetCellValue, so showing the camera's
  // rounded numbers does not move the camera to them.
  camera_table->Bind(wxEVT_GRID_CELL_CHANGED, &dvt_Pov::on_cell, this);
}

void dvt_Pov::refill_list(uint64_t selected) {
  WStringArray names;
  for (uint64_t i = 0; i < views.names.count; ++i) names.push_back(copy_wstring(views.names.data[i]));
  view_list.set_items(std::move(names), selected);
}

void dvt_Pov::save_current_view() {
  vtkCamera* camera = active_camera();
  if (camera == nullptr) return;
  double values[kViewValueCount];
  // The camera is read before the dialog opens, so the view stored is the one seen when the button
  // was pressed.
  read_camera(camera, values);
  InputFieldArray fields;
  if (!fields.resize(1)) return;
  InputFieldValue& name = fields.data[0];
  name.kind = kFieldRestrictedText;
  name.set_text(text_of(msg_name));
  // Names already in use are handed to the dialog as texts to refuse.
  for (uint64_t i = 0; i < views.names.count; ++i) name.excluded_texts.push_back(copy_wstring(views.names.data[i]));
  wxInputDialog dialog(owner, owner_dialogs(), to_wx_string(text_of(msg_insert_view_name)), &fields, WString(), false);
  if (owner_dialogs().show_modal(dialog) != wxID_OK) return;
  const WString chosen = name.get_text();
  if (!add_favourite_view(views, chosen, values)) return;
  // The new view is selected as the last one: with two views stored before, the count is 3 and the
  // index 2.
  refill_list(views.count() - 1);
}

void dvt_Pov::apply_view() {
  vtkCamera* camera = active_camera();
  double values[kViewValueCount];
  // Without a camera or a view at the selected position, neither the camera nor the table changes.
  if (camera == nullptr || !get_favourite_view(views, view_list.selection, values)) return;
  camera->SetPosition(values);
  camera->SetFocalPoint(values + 3);
  camera->SetViewUp(values + 6);
  render_camera();
  fill_custom_grid(true);
}

void dvt_Pov::delete_view() {
  const uint64_t index = view_list.selection;
  if (index >= views.count()) return;
  if (show_message_box(owner_dialogs(), tr(msg_do_you_really_want_to_continue), u"Message", wxYES_NO) != wxYES) return;
  if (!remove_favourite_view(views, index)) return;
  const uint64_t count = views.count();
  // The selection stays at the same position or steps back to the new last view. Deleting index 2
  // of three leaves two and selects 1; deleting index 0 keeps 0. The test for zero keeps count - 1
  // from wrapping round.
  refill_list(count == 0 ? 0 : (index < count ? index : count - 1));
}

void dvt_Pov::fill_custom_grid(bool from_camera) {
  if (camera_table == nullptr) return;
  // CreateGrid may be called only once for a grid, and a size of 0 x 0 shows that it has not been
  // called yet.
  if (camera_table->GetNumberRows() == 0 && camera_table->GetNumberCols() == 0) {
    camera_table->CreateGrid(kTableSize, kTableSize, wxGrid::wxGridSelectCells);
    for (int c = 0; c < kTableSize; ++c) camera_table->SetColLabelValue(c, kColumnLabels[c]);
    for (int r = 0; r < kTableSize; ++r) camera_table->SetRowLabelValue(r, kRowLabels[r]);
    camera_table->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    wxFont font = camera_table->GetLabelFont();
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    camera_table->SetLabelFont(font);
  } else if (camera_table->GetNumberRows() > kTableSize) {
    // Surplus rows go from the end: with five rows, two are deleted from row 3 on, and the first
    // three keep their text.
    camera_table->DeleteRows(kTableSize, camera_table->GetNumberRows() - kTableSize);
  } else if (camera_table->GetNumberRows() < kTableSize) {
    camera_table->AppendRows(kTableSize - camera_table->GetNumberRows());
  }
  vtkCamera* camera = active_camera();
  if (from_camera && camera != nullptr) {
    double values[kViewValueCount];
    read_camera(camera, values);
    for (int r = 0; r < kTableSize; ++r) {
      for (int c = 0; c < kTableSize; ++c) {
        camera_table->SetCellValue(r, c, to_wx_string(camera_table_text(values[r * kTableSize + c])));
      }
    }
  }
  camera_table->ForceRefresh();
}

void dvt_Pov::apply_custom_view() {
  vtkCamera* camera = active_camera();
  if (camera_table == nullptr || camera == nullptr) return;
  double values[kViewValueCount];
  for (int r = 0; r < kTableSize; ++r) {
    for (int c = 0; c < kTableSize; ++c) {
      // All nine cells are parsed before the camera is touched, so one bad cell leaves the whole
      // view as it was.
      if (!parse_camera_table_cell(from_wx_string(camera_table->GetCellValue(r, c)), values[r * kTableSize + c])) {
        return;
      }
    }
  }
  camera->SetPosition(values);
  camera->SetFocalPoint(values + 3);
  camera->SetViewUp(values + 6);
  render_camera();
}

void dvt_Pov::on_cell(wxGridEvent& event) {
  apply_custom_view();
  // Skipping lets other handlers of the cell event run as well.
  event.Skip();
}

bool dvt_Pov::save_value(WString key, JsonValue& record) { return save_favourite_views(views, key, record); }

bool dvt_Pov::load_record(WString key, JsonValue& record, const WString&) {
  // The list is refilled from whatever views holds after the load, with the first view selected.
  load_favourite_views(views, key, record);
  refill_list(0);
  return true;
}
