#include "code/objects/point_cloud/ui/point_cloud_tools.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>

#include <algorithm>

#include "code/i18n/message_catalog.h"
#include "code/objects/point_cloud/point_cloud_import.h"
#include "code/objects/point_cloud/point_cloud_side_file.h"
#include "code/view3d/ui/picker_settings_dialog.h"
#include "code/view3d/ui/view_helpers.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/text_import/ui/import_file_data.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/nodes/ui/window_helpers.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/view3d/view_settings.h"
#include "core/change_stamp.h"
#include "core/path.h"
#include "core/text_file.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/electrode_groups.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/pointer_picker_and_planes.h"
#include "generated/i18n/catalog/tables_models_and_entities.h"
#include "generated/i18n/catalog/updates_restart_and_settings.h"

namespace {

constexpr int kPickPollMs = 200;
constexpr int kButtonBorder = 5;
constexpr char16_t kImportFilter[] = u"Text file (*.txt)|*.txt|All files (*.*)|*.*";
constexpr char16_t kExportFilter[] = u"Text file (*.txt)|*.txt";

wxString wx_text(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

WString ask_path(DialogService& dialogs, wxWindow* parent, const char16_t* filter, long style) {
  wxFileDialog dialog(parent, wx_text(msg_choose_the_file_name), wxEmptyString, wxEmptyString,
                      to_wx_string(std::u16string_view(filter)), style);
  if (dialogs.show_modal(dialog) != wxID_OK) return WString();
  return normalize_path(from_wx_string(dialogs.chosen_path(dialog)));
}

void close_frame_of(wxWindow* window) {
  if (wxFrame* frame = find_top_level_window(window)) frame->Close(false);
}

}  // namespace

bool import_point_cloud(DialogService& dialogs, const WString& path, PointCloudColumns& out, bool no_value_layouts,
                        bool no_colour_layouts) {
  const DynArray<const PointCloudLayout*> offered = offered_point_cloud_layouts(no_value_layouts, no_colour_layouts);
  InputFieldValue field;
  field.set_kind_choice();
  field.set_text(catalogue_text(msg_type));
  for (uint64_t i = 0; i < offered.count; ++i) field.choices.push_back_copy(wstring_from_utf16(offered[i]->name));
  InputFieldArray fields;
  fields.push_back_copy(std::move(field));
  {
    wxInputDialog dialog(nullptr, dialogs, wx_text(msg_point_cloud), &fields, WString(), false);
    if (dialogs.show_modal(dialog) != wxID_OK) return false;
  }
  const PointCloudLayout* layout = point_cloud_layout(chosen_point_cloud_layout(offered, fields.data[0].text_value));
  DynArray<DoubleArray> columns;
  {
    wxImportFileData dialog(nullptr, dialogs, copy_wstring(path));
    WStringArray names;
    for (int i = 0; layout != nullptr && i < layout->column_count; ++i) {
      names.push_back_copy(wstring_from_utf16(layout->columns[i]));
    }
    dialog.set_column_names(std::move(names));
    dialog.set_numbers_only();
    if (!dialog.build_dialog() || dialogs.show_modal(dialog) != wxID_OK) return false;
    if (layout == nullptr) return true;
    // Cancelled while reading: false, the outputs as they were.
    if (!dialog.read_column_values(static_cast<uint64_t>(layout->column_count), columns)) return false;
  }
  if (!fill_point_cloud_columns(*layout, columns, out)) return false;
  if (round_and_check_colours(out)) return true;
  show_message(dialogs, catalogue_text(msg_error_rgb_must_be_in_the_range));
  return false;
}

// ---- the tool list ----

wxPointCloud_ToolList::wxPointCloud_ToolList(wxWindow* parent, BoxGUI* owner, dvp_PointCloud* node,
                                             ToolSlot* instance_slot)
    : wxPointCloudEditTool(parent, owner, node, instance_slot) {
  const struct {
    const MessageEntry& label;
    const char* art;
    void (wxPointCloud_ToolList::*action)();
  } kButtons[] = {{msg_table, wxART_REPORT_VIEW, &wxPointCloud_ToolList::open_table},
                  {msg_import, wxART_FILE_OPEN, &wxPointCloud_ToolList::import_points},
                  {msg_export, wxART_FILE_SAVE, &wxPointCloud_ToolList::export_points}};
  for (const auto& entry : kButtons) {
    wxSizer* row = get_current_sizer(this);
    auto* button = new wxButton(this, wxWindow::NewControlId(), wx_text(entry.label));
    button->SetBitmap(wxArtProvider::GetBitmap(entry.art, wxART_BUTTON, wxSize(16, 16)), wxLEFT);
    row->Add(button, wxSizerFlags(1).Expand().Border(wxLEFT | wxTOP | wxRIGHT, kButtonBorder));
    next_sizer_row(row);
    const auto action = entry.action;
    button->Bind(wxEVT_BUTTON, [this, action](wxCommandEvent&) { (this->*action)(); });
  }
}

dvp_PointCloud* wxPointCloud_ToolList::cloud() const { return static_cast<dvp_PointCloud*>(root_node); }

void wxPointCloud_ToolList::close_window() { close_frame_of(this); }

void wxPointCloud_ToolList::open_table() {
  auto* frame = new BoxIntoFrame<wxPointCloud_Table, dvp_PointCloud>(cloud(), cloud(), catalogue_text(msg_table));
  show_tool_frame(frame, ScrollBarChoice::kNever);
  close_window();
}

void wxPointCloud_ToolList::import_points() {
  DialogService& dialogs = dialog_service(*this);
  const WString path = ask_path(dialogs, this, kImportFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR);
  if (path.is_empty_text()) return;
  dvp_PointCloud* node = cloud();
  PointCloudColumns columns;
  if (!import_point_cloud(dialogs, path, columns, node->data.has_colours(), node->data.has_values())) return;
  if (columns.x.count == 0) return;
  bool values_started = false;
  if (!append_point_cloud_import(node->data, columns, values_started)) return;
  if (values_started) node->set_up_value_colouring();
  node->commit_data();
  close_window();
}

void wxPointCloud_ToolList::export_points() {
  const WString path = ask_path(dialog_service(*this), this, kExportFilter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (path.is_empty_text()) return;
  if (!write_point_cloud_side_file(cloud()->data, path)) {
    show_message(dialog_service(*this), catalogue_text(msg_unable_to_save));
    return;
  }
  close_window();
}

// ---- the virtual table ----

HugePointCloudTable::HugePointCloudTable(dvp_PointCloud* node_in) : node(node_in) {}

int HugePointCloudTable::GetNumberRows() {
  return node != nullptr ? static_cast<int>(std::min<uint64_t>(node->data.point_count(), INT32_MAX)) : 0;
}

int HugePointCloudTable::GetNumberCols() {
  return node != nullptr ? static_cast<int>(point_table_column_count(node->data)) : 0;
}

wxString HugePointCloudTable::GetValue(int row, int col) {
  if (node == nullptr) return wxString();
  return to_wx_string(point_table_cell_text(node->data, row, col));
}

void HugePointCloudTable::SetValue(int row, int col, const wxString& value) {
  if (node == nullptr) return;
  if (set_point_table_cell(node->data, row, col, from_wx_string(value))) node->commit_data();
}

wxString HugePointCloudTable::GetColLabelValue(int col) {
  if (node == nullptr) return wxString();
  return to_wx_string(point_table_column_label(node->data, col));
}

// ---- the table tool ----

wxPointCloud_Table::wxPointCloud_Table(wxWindow* parent, BoxGUI* owner, dvp_PointCloud* node)
    : wxPointCloudEditTool(parent, owner, node, nullptr), table(std::make_unique<HugePointCloudTable>(node)) {
  continuous_append.setup(catalogue_text(msg_continuous_mouse_append), false);
  wxSizer* row = get_current_sizer(this);
  attach_tool(&continuous_append, this, row);
  next_sizer_row(row, true);
  grid = new wxGrid(this, wxID_ANY);
  grid->SetTable(table.get(), false, wxGrid::wxGridSelectRows);
  grid->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
  row->Add(grid, wxSizerFlags(1).Expand());
  grid->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    if (code == WXK_DELETE || code == WXK_NUMPAD_DELETE) {
      delete_selected_rows();
      return;
    }
    event.Skip();
  });
  Bind(
      wxEVT_TIMER, [this](wxTimerEvent&) { on_pick_timer(); }, kAuxTimerId);
  if (wxFrame* frame = find_top_level_window(this))
    frame->Bind(wxEVT_CLOSE_WINDOW, &wxPointCloud_Table::on_close, this);
}

wxPointCloud_Table::~wxPointCloud_Table() {
  aux_timer.Stop();
  // The grid reads its table until it is gone.
  delete grid;
  grid = nullptr;
}

dvp_PointCloud* wxPointCloud_Table::cloud() const { return table->node; }

void wxPointCloud_Table::on_close(wxCloseEvent& event) {
  aux_timer.Stop();
  if (grid != nullptr) grid->SetTable(nullptr, false);
  event.Skip();
}

void wxPointCloud_Table::keep_frame_on_top(bool on_top) {
  wxFrame* frame = find_top_level_window(this);
  if (frame == nullptr) return;
  long style = frame->GetWindowStyleFlag();
  style = on_top ? (style | wxSTAY_ON_TOP) & ~static_cast<long>(wxMINIMIZE_BOX)
                 : (style & ~static_cast<long>(wxSTAY_ON_TOP)) | wxMINIMIZE_BOX;
  frame->SetWindowStyleFlag(style);
}

void wxPointCloud_Table::update_view() {
  dvp_PointCloud* node = cloud();
  if (node == nullptr) return;
  const bool on = continuous_append.get_value();
  if (on && !append_active) {
    keep_frame_on_top(true);
    show_picker_settings_dialog(dialog_service(*node), view_settings(program_services(*node)), node->find_renderer());
    take_change_stamp(pick.stamp);
    aux_timer.Start(kPickPollMs);
    append_active = true;
  } else if (!on && append_active) {
    keep_frame_on_top(false);
    aux_timer.Stop();
    append_active = false;
  }
  resynchronise();
}

void wxPointCloud_Table::resynchronise() {
  if (grid == nullptr || grid->GetTable() == nullptr) return;
  const int wanted = table->GetNumberRows();
  const int shown = grid->GetNumberRows();
  if (wanted > shown) {
    wxGridTableMessage message(table.get(), wxGRIDTABLE_NOTIFY_ROWS_APPENDED, wanted - shown);
    grid->ProcessTableMessage(message);
  } else if (wanted < shown) {
    wxGridTableMessage message(table.get(), wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, shown - wanted);
    grid->ProcessTableMessage(message);
  }
  grid->SetTable(table.get(), false, wxGrid::wxGridSelectRows);
  grid->ForceRefresh();
}

void wxPointCloud_Table::delete_selected_rows() {
  dvp_PointCloud* node = cloud();
  if (node == nullptr || grid == nullptr) return;
  const wxArrayInt selected = grid->GetSelectedRows();
  Int64Array rows;
  for (int row : selected) rows.push_back(row);
  if (delete_point_rows(node->data, rows) == 0) return;
  grid->ClearSelection();
  node->commit_data();
}

void wxPointCloud_Table::on_pick_timer() {
  dvp_PointCloud* node = cloud();
  if (node == nullptr || !continuous_append.get_value()) return;
  double p[3];
  uint32_t stamp = 0;
  if (!get_picker_settings(node->find_renderer(), p[0], p[1], p[2], stamp)) return;
  if (!take_new_pick(pick, p, stamp)) return;
  if (!append_picked_point(node->data, p[0], p[1], p[2])) return;
  take_change_stamp(node->data_stamp);
  resynchronise();
  node->request_update(true, false);
}
