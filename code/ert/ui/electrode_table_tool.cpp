/*
 * Shows a project's electrodes in a grid and turns typed values, double clicks and context menu
 * commands into edits of the project. A fill rebuilds row_map, which names the electrode behind
 * each grid row under the current sort; handlers translate rows through it, because row and
 * electrode numbers differ once a sort is on. Edits run on a copy inside edit_project_tables, and
 * finish then reports a failure or asks the root for the update that refills the grid. Sort and
 * column visibility belong to the tool, so changing them refreshes the tool alone. Moving the
 * cursor highlights the matching point in the electrode node.
 */
#include "code/ert/ui/electrode_table_tool.h"

#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

#include "code/ert/ui/electrode_node.h"
#include "code/ert/ui/electrode_tool_fields.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/ui/quadrupole_node.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/view3d/ui/view_helpers.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/my_bool_renderer.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "ert/editing/quadrupole_maintenance.h"
#include "ert/model/column_length.h"
#include "generated/i18n/catalog/columns_and_coordinate_systems.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/edit_tools.h"
#include "generated/i18n/catalog/electrode_groups.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"
#include "generated/i18n/catalog/plots_picking_and_table_rows.h"
#include "generated/i18n/catalog/rototranslation_and_sorting.h"
#include "generated/i18n/catalog/tables_models_and_entities.h"
#include "generated/i18n/catalog/volume_analysis_and_anomalies.h"

namespace {

// A field for a whole number without sign that starts at 0; the caller reads the answer from
// unsigned_value.
InputFieldValue unsigned_field(const MessageEntry& label) {
  InputFieldValue f;
  f.set_text(catalogue_text(label));
  f.kind = kFieldUnsigned;
  f.parse_text(wstring_from_utf16(u"0"));
  return f;
}

// Gives null both when no descendant carries the tag and when the first one that does is of
// another type. The node stays owned by the tree.
template <class Node>
Node* first_tagged(BoxGUI* root, const char16_t* tag) {
  DynArray<BoxGUI*> found = root->find_descendants_with_tag(wstring_from_utf16(tag));
  return found.count > 0 ? dynamic_cast<Node*>(found.data[0]) : nullptr;
}

}  // namespace

void tell_too_many_electrodes(DialogService& dialogs) {
  show_message(dialogs, concat_wstring(catalogue_text(msg_error_too_many_electrodes),
                                       format_double(static_cast<double>(kMaxElectrodesPerEdit))));
}

// Without a root the constructor stops before it makes a grid or binds events, which is why the
// methods test both project() and grid before using them.
wxErtET_ElecTable::wxErtET_ElecTable(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root)
    : wxErtEditTool_(parent_window, owner, root, nullptr) {
  add_type_tag(wstring_from_utf16(tag_wxErtET_ElecTable));
  if (root == nullptr) return;
  // The column titles are settled here, once: if ids in the quadrupole table start or stop
  // repeating later, an open tool keeps its titles.
  const bool box_ids = has_repeated_ids(root->data.quadrupoles);
  for (int c = 0; c < kElectrodeColumnCount; ++c) titles.push_back_copy(electrode_column_title(c, box_ids));
  grid = new wxGrid(this, wxWindow::NewControlId(), wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
  GetSizer()->Add(grid, wxSizerFlags(1).Expand());
  grid->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &wxErtET_ElecTable::on_label_click, this);
  grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &wxErtET_ElecTable::on_right_click, this);
  grid->Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &wxErtET_ElecTable::on_right_click, this);
  grid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &wxErtET_ElecTable::on_double_click, this);
  grid->Bind(wxEVT_GRID_SELECT_CELL, &wxErtET_ElecTable::on_select_cell, this);
  grid->Bind(wxEVT_GRID_CELL_CHANGED, &wxErtET_ElecTable::on_cell_changed, this);
  frame_ = wxGetTopLevelParent(parent_window);
  // The tool is a window inside the frame and does not get the frame's close event by itself. The
  // destructor takes this binding off again.
  if (frame_ != nullptr) frame_->Bind(wxEVT_CLOSE_WINDOW, &wxErtET_ElecTable::on_close, this);
  fill_table();
}

wxErtET_ElecTable::~wxErtET_ElecTable() {
  if (frame_ != nullptr) frame_->Unbind(wxEVT_CLOSE_WINDOW, &wxErtET_ElecTable::on_close, this);
}

// The static cast relies on root_node being the root that the constructor was given. Callers ask
// again on each use, since the answer can turn null while the tool still exists.
dv_GUIPanel_ErtRoot* wxErtET_ElecTable::project() const {
  // The owner's destruction cuts the parent link before its frame closes.
  return parent != nullptr ? static_cast<dv_GUIPanel_ErtRoot*>(root_node) : nullptr;
}

// After a refill the cursor's row may show another electrode, through a sort or an edit, so the
// highlight is worked out again from the row.
void wxErtET_ElecTable::update_view() {
  if (closing_) return;
  fill_table();
  if (grid != nullptr) highlight_row(grid->GetGridCursorRow());
}

void wxErtET_ElecTable::fill_table() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr || grid == nullptr) return;
  const ElectrodeTable& table = root->data.electrodes;
  const int n = static_cast<int>(table.count);
  // While this is set, on_cell_changed ignores events, so text written by the fill is not taken
  // for user input.
  filling_ = true;
  grid->BeginBatch();
  // No columns means the grid has not been created yet. This branch runs once; later fills change
  // just the number of rows, which keeps the column attributes.
  if (grid->GetNumberCols() == 0) {
    grid->CreateGrid(n, kElectrodeColumnCount, wxGrid::wxGridSelectCells);
    grid->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    column_shown = initial_column_visibility(table);
    for (int c = 0; c < kElectrodeColumnCount; ++c) {
      grid->SetColLabelValue(c, to_wx_string(copy_wstring(titles.data[c])));
      if (is_value_column(c)) continue;
      auto* attr = new wxGridCellAttr();
      attr->SetReadOnly(true);
      if (is_flag_column(c)) attr->SetRenderer(new wxMyBoolRenderer());
      // The grid takes over the attribute, so it is not released here and each column needs its
      // own.
      grid->SetColAttr(c, attr);
    }
  } else if (grid->GetNumberRows() > n) {
    grid->DeleteRows(n, grid->GetNumberRows() - n);
  } else if (grid->GetNumberRows() < n) {
    grid->AppendRows(n - grid->GetNumberRows());
  }
  // Needs the final row count and must come before the cells are written. With a row_map of 2, 0,
  // 1, grid row 0 shows electrode 2, row 1 electrode 0 and row 2 electrode 1.
  build_row_map(table, sort, row_map, inverse);
  for (int c = 0; c < kElectrodeColumnCount; ++c) {
    const bool shown = c < static_cast<int>(column_shown.count) && column_shown.data[c] != 0;
    if (shown && !grid->IsColShown(c)) grid->ShowCol(c);
    if (!shown && grid->IsColShown(c)) grid->HideCol(c);
  }
  for (int r = 0; r < n; ++r) {
    const uint64_t e = static_cast<uint64_t>(row_map.data[r]);
    for (int c = 0; c < kElectrodeColumnCount; ++c) {
      grid->SetCellValue(r, c, to_wx_string(electrode_cell_text(table, e, c)));
    }
  }
  grid->EndBatch();
  filling_ = false;
}

// Translates twice: from grid row to electrode through row_map, then from electrode to its index
// among the shown points. The second step depends on the remote pole check box, and a negative
// index means there is no point to highlight.
void wxErtET_ElecTable::highlight_row(int row) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr || closing_ || row < 0 || static_cast<uint64_t>(row) >= length_of(row_map)) return;
  auto* node = first_tagged<dv_GUIPanel_ER_Elec>(root, tag_dv_GUIPanel_ER_Elec);
  if (node == nullptr) return;
  const int64_t point = highlight_point_index(root->data.electrodes, static_cast<uint64_t>(row_map.data[row]),
                                              node->show_remote_poles.get_value());
  if (point < 0) return;
  // This ends the circle of updates: update_view calls this method, which requests an update,
  // which calls update_view again. The second time round the point is already highlighted and
  // nothing more is requested.
  if (node->highlight.count == 1 && node->highlight.data[0] == point) return;
  node->highlight.clear();
  node->highlight.push_back(point);
  node->quadrupole_highlight = false;
  // The first argument is false because just the display changed; edits of the tables pass true.
  root->request_update(false, false);
}

void wxErtET_ElecTable::clear_highlights() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  if (auto* node = first_tagged<dv_GUIPanel_ER_Elec>(root, tag_dv_GUIPanel_ER_Elec)) node->highlight.clear();
  if (auto* node = first_tagged<dv_GUIPanel_ER_Quad>(root, tag_dv_GUIPanel_ER_Quad)) node->highlight.clear();
  root->request_update(false, false);
}

void wxErtET_ElecTable::on_close(wxCloseEvent& event) {
  // The frame goes at the next idle time: a root update before that must
  // not highlight again.
  closing_ = true;
  clear_highlights();
  // Lets the frame's own close handling run as well; without it the window would stay open.
  event.Skip();
}

// Describes the selection in two ways: the returned counts and column are in grid terms, while
// electrodes receives electrode numbers in grid order. Rows beyond row_map are left out, so
// electrodes can be shorter than s.rows.
TableSelection wxErtET_ElecTable::selection(Int64Array& electrodes) const {
  TableSelection s;
  electrodes.clear();
  if (grid == nullptr) return s;
  UInt64Array rows, columns;
  get_grid_selection(grid, rows, columns);
  s.rows = rows.count;
  s.columns = columns.count;
  s.single_column = columns.count == 1 ? static_cast<int>(columns.data[0]) : -1;
  // Relies on the rows being in ascending order without repeats. Rows 3, 4, 5 give 5 - 3 + 1 = 3,
  // equal to the count; rows 3 and 5 give 3 against a count of 2.
  s.consecutive = rows.count > 0 && rows.data[rows.count - 1] - rows.data[0] + 1 == rows.count;
  s.any_cell = rows.count > 0;
  for (uint64_t i = 0; i < rows.count; ++i) {
    if (rows.data[i] < length_of(row_map)) electrodes.push_back(row_map.data[rows.data[i]]);
  }
  return s;
}

bool wxErtET_ElecTable::picked_point(double p[3]) const {
  dv_GUIPanel_ErtRoot* root = project();
  uint32_t stamp = 0;
  return root != nullptr && get_picker_settings(root->find_renderer(), p[0], p[1], p[2], stamp);
}

// electrode_table_menu decides which entries apply to the selection, and run_command carries them
// out by the same ids. Without a project the menu stays empty and on_right_click does not show it.
// Here picked_point just answers whether a picked position exists; the command reads the position
// again.
void wxErtET_ElecTable::fill_context_menu(wxMenu& menu) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  Int64Array electrodes;
  const TableSelection s = selection(electrodes);
  double p[3];
  const TableMenu m = electrode_table_menu(root->data.electrodes, root->data.quadrupoles, s, picked_point(p));
  auto item = [&](bool shown, int id, const MessageEntry& label) {
    if (shown) menu.Append(id, to_wx_string(catalogue_text(label)));
  };
  item(m.append_row, kCmdAppendRow, msg_append_row);
  item(m.delete_rows, kCmdDelete, msg_delete);
  item(m.update_from_picker, kCmdUpdateFromPicker, msg_update_position_from_picker);
  item(m.append_from_picker, kCmdAppendFromPicker, msg_append_point_using_picker);
  item(m.set_to, kCmdSetTo, msg_set_to);
  item(m.rototranslation, kCmdRototranslation, msg_electrodes_rototranslation);
  item(m.skip_measurements, kCmdSkipMeasurements, msg_skip_measurements_using_skipped_electrodes);
  item(m.freeze_sort, kCmdFreezeSort, msg_freeze_this_sort);
  item(m.automatic_sort, kCmdAutomaticSort, msg_automatic_sort);
  auto* columns = new wxMenu();
  for (int c = 0; c < kElectrodeColumnCount; ++c) {
    // The column number is carried in the id: column 2 gets kCmdColumnFirst + 2, and run_command
    // subtracts the base again. The ids above the base have to stay free for the columns.
    columns->AppendCheckItem(kCmdColumnFirst + c, to_wx_string(copy_wstring(titles.data[c])));
    columns->Check(kCmdColumnFirst + c, c < static_cast<int>(column_shown.count) && column_shown.data[c] != 0);
  }
  columns->Append(kCmdShowAllColumns, to_wx_string(catalogue_text(msg_show_all)));
  menu.AppendSubMenu(columns, to_wx_string(catalogue_text(msg_select_visible_columns)));
}

// The deletion is first done on the copy, because that is what shows whether quadrupoles would go
// too; just then is the user asked. Any answer but yes returns kNothing in place of kDone, so
// callers treat the edit as not made. The list is moved into the deletion, so the callback can run
// once only.
EditOutcome delete_electrodes_asking(DialogService& dialogs, ErtProjectData& data, Int64Array electrodes) {
  return edit_project_tables(data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
    bool removed = false;
    const EditOutcome outcome =
        delete_electrode_rows(copy.electrodes, copy.quadrupoles, std::move(electrodes), removed, parts);
    if (outcome == EditOutcome::kDone && removed &&
        show_message_box(dialogs, tr(msg_continue_editing_quadrupoles_also), u"Message", wxYES_NO | wxICON_QUESTION) !=
            wxYES) {
      return EditOutcome::kNothing;
    }
    return outcome;
  });
}

// The common end of the edits. A refusal or an edit without effect passes silently, so a caller
// that wants to explain a refusal does so itself, as set_to does for group names.
void wxErtET_ElecTable::finish(EditOutcome outcome) {
  dv_GUIPanel_ErtRoot* root = project();
  if (outcome == EditOutcome::kTooMany) tell_too_many_electrodes(dialog_service(*this));
  if (outcome == EditOutcome::kDone && root != nullptr) root->request_update(true, false);
}

void wxErtET_ElecTable::run_command(int command) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  ErtProjectData& data = root->data;
  Int64Array electrodes;
  const TableSelection s = selection(electrodes);
  // Both counts matter: a selected row without an electrode in row_map leaves electrodes empty,
  // and data[0] below would not exist.
  const bool one_row = s.rows == 1 && electrodes.count == 1;
  const uint64_t e = one_row ? static_cast<uint64_t>(electrodes.data[0]) : UINT64_MAX;
  double p[3] = {0, 0, 0};
  switch (command) {
    case kCmdAppendRow:
      // Past this test e is either the one selected electrode or, for an empty table, UINT64_MAX.
      // A filled table needs exactly one row to append after.
      if (!one_row && data.electrodes.count > 0) return;
      finish(edit_project_tables(data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
        return append_electrode_row(copy.electrodes, copy.quadrupoles, e, parts);
      }));
      return;
    case kCmdDelete: {
      // If the grid and the table differ in length, the selected rows may stand for other
      // electrodes than the user sees, so nothing is deleted.
      if (grid == nullptr || static_cast<uint64_t>(grid->GetNumberRows()) != data.electrodes.count) return;
      Int64Array listed;
      listed.assign(electrodes);
      finish(delete_electrodes_asking(dialog_service(*this), data, std::move(listed)));
      return;
    }
    case kCmdUpdateFromPicker:
      if (!one_row || !picked_point(p)) return;
      finish(edit_project_tables(data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
        copy.electrodes.x.data[e] = p[0];
        copy.electrodes.y.data[e] = p[1];
        copy.electrodes.z.data[e] = p[2];
        // This edit writes the columns itself, so it must also drop what was kept about remote
        // poles for the old position and mark the electrodes as changed.
        copy.electrodes.forget_remote_poles();
        parts.electrodes = true;
        return EditOutcome::kDone;
      }));
      return;
    case kCmdAppendFromPicker: {
      if (!picked_point(p) || (data.electrodes.count > 0 && !one_row)) return;
      InputFieldArray fields;
      fields.push_back_copy(real_input_field(catalogue_text(msg_step_m), 0));
      fields.data[0].set_real_min(0, true);
      fields.push_back_copy(unsigned_field(msg_num));
      if (!ask_input_fields(dialog_service(*this), msg_append_point_using_picker, fields)) return;
      const double step = fields.data[0].get_double();
      const uint64_t num = fields.data[1].unsigned_value;
      // The selected electrode serves as anchor; -1 stands for an empty table, the one case that
      // gets here without a selected row.
      const int64_t anchor = data.electrodes.count > 0 ? static_cast<int64_t>(e) : -1;
      finish(edit_project_tables(data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
        return insert_points_towards(copy.electrodes, copy.quadrupoles, p, num, step, anchor, WString(), parts);
      }));
      return;
    }
    case kCmdSetTo:
      set_to();
      return;
    case kCmdRototranslation: {
      if (electrodes.count == 0) return;
      InputFieldArray fields;
      InputFieldValue angle;
      angle.set_text(wstring_from_utf16(u"Angle (deg)"));
      angle.set_kind_real();
      angle.set_real_min(-360, true);
      angle.has_max = true;
      angle.real_max = 360;
      angle.max_inclusive = true;
      angle.parse_text(wstring_from_utf16(u"0"));
      // The order of the fields is fixed by the call below: field 0 is the angle, fields 1 to 3
      // are X, Y and Z.
      fields.push_back_copy(std::move(angle));
      for (const char16_t* axis : {u"X", u"Y", u"Z"}) {
        InputFieldValue f;
        f.set_text(wstring_from_utf16(axis));
        f.set_kind_real();
        f.parse_text(wstring_from_utf16(u"0"));
        fields.push_back_copy(std::move(f));
      }
      if (!ask_input_fields(dialog_service(*this), msg_electrodes_rototranslation, fields)) return;
      finish(edit_project_tables(data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
        return rototranslate_rows(copy.electrodes, electrodes, fields.data[0].get_double(), fields.data[1].get_double(),
                                  fields.data[2].get_double(), fields.data[3].get_double(), parts);
      }));
      return;
    }
    // Works on the whole table whatever is selected: the electrodes flagged as skipped decide
    // which measurements are skipped.
    case kCmdSkipMeasurements:
      finish(edit_project_tables(data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
        skip_measurements_using(copy.quadrupoles, skipped_electrodes(copy.electrodes));
        parts.electrodes = true;
        parts.quadrupoles = true;
        return EditOutcome::kDone;
      }));
      return;
    case kCmdFreezeSort:
    case kCmdAutomaticSort: {
      const EditOutcome outcome = edit_project_tables(data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
        if (command == kCmdAutomaticSort) return automatic_sort(copy.electrodes, copy.quadrupoles, parts);
        Int64Array order;
        // The edit consumes the order it is given, so it gets a copy and row_map stays usable if
        // the edit fails.
        order.assign(row_map);
        return freeze_row_order(copy.electrodes, copy.quadrupoles, std::move(order), parts);
      });
      // The table itself now has the new order, so the tool's sort is dropped and row r stands for
      // electrode r again; keeping the sort would rearrange the frozen order once more. This comes
      // before finish, whose update refills the grid. After a failure the sort stays as it was.
      if (outcome == EditOutcome::kDone) {
        row_map.iota();
        sort = TableSort();
        if (grid != nullptr) grid->UnsetSortingColumn();
      }
      finish(outcome);
      return;
    }
    case kCmdShowAllColumns:
      column_shown.fill(1);
      // Asks the tool, not the root, for the update, since the project has not changed.
      request_update(false, false);
      return;
    default:
      if (command >= kCmdColumnFirst && command < kCmdColumnFirst + static_cast<int>(kElectrodeColumnCount)) {
        const int c = command - kCmdColumnFirst;
        if (c < static_cast<int>(column_shown.count)) column_shown.data[c] = column_shown.data[c] != 0 ? 0 : 1;
        request_update(false, false);
      }
  }
}

void wxErtET_ElecTable::set_to() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr || grid == nullptr) return;
  Int64Array electrodes;
  const TableSelection s = selection(electrodes);
  // One column and an unbroken run of rows are required because the values may run from a start to
  // a stop value. The id column cannot be set.
  if (s.columns != 1 || !s.consecutive || s.single_column == kColId || electrodes.count == 0) return;
  const int c = s.single_column;
  const ElectrodeTable& table = root->data.electrodes;
  // First and last follow the grid order. Under a sort, the start value therefore goes to the top
  // selected row, whatever its electrode number.
  const uint64_t first = static_cast<uint64_t>(electrodes.data[0]);
  const uint64_t last = static_cast<uint64_t>(electrodes.data[electrodes.count - 1]);
  InputFieldArray fields;
  double first_value = 0, last_value = 0;
  // The kind of column decides which fields are asked for, and the edit below reads them by
  // position. A group, a flag or a single value gives one field, several values give two, and
  // several values in one of the two Z columns give four.
  const bool value_column = is_value_column(c);
  if (value_column) {
    parse_double(electrode_cell_text(table, first, c), first_value);
    parse_double(electrode_cell_text(table, last, c), last_value);
  }
  if (c == kColGroup) {
    fields.push_back_copy(name_input_field(msg_value, electrode_cell_text(table, first, c)));
  } else if (value_column && electrodes.count == 1) {
    fields.push_back_copy(real_input_field(catalogue_text(msg_value), first_value));
  } else if (value_column) {
    fields.push_back_copy(real_input_field(catalogue_text(msg_start_value), first_value));
    fields.push_back_copy(real_input_field(catalogue_text(msg_stop_value), last_value));
    if (c == kColZ || c == kColZSurf) {
      fields.push_back_copy(bool_input_field(msg_length_by_z_interpolation, false));
      fields.push_back_copy(bool_input_field(msg_copy_only_z_and_z_surf, false));
    }
  } else {
    fields.push_back_copy(bool_input_field(msg_value, false));
  }
  if (!ask_input_fields(dialog_service(*this), msg_set_to, fields)) return;
  const EditOutcome outcome = edit_project_tables(root->data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
    if (c == kColGroup) return set_group_of_rows(copy.electrodes, electrodes, fields.data[0].get_text(), parts);
    if (!value_column) return set_flag_of_rows(copy.electrodes, electrodes, c, fields.data[0].get_bool(), parts);
    ValueRun run;
    run.start = fields.data[0].get_double();
    // The field count tells the cases apart. One row gives a single field, so stop equals start; X
    // over three rows gives two fields, and both options below stay off. With four fields, field 3
    // wins over field 2: copying the other elevation switches by_path off.
    run.stop = fields.count > 1 ? fields.data[1].get_double() : run.start;
    run.by_path = fields.count > 3 && fields.data[2].get_bool() && !fields.data[3].get_bool();
    run.copy_other_elevation = fields.count > 3 && fields.data[3].get_bool();
    return set_values_of_rows(copy.electrodes, electrodes, c, run, parts);
  });
  if (outcome == EditOutcome::kRefused && c == kColGroup) {
    show_message(dialog_service(*this), tr(msg_error_invalid_character));
  }
  finish(outcome);
}

void wxErtET_ElecTable::click_column_label(int column) {
  if (column < 0 || column >= kElectrodeColumnCount) return;
  click_sort_column(sort, column);
  // The grid's second argument means ascending, hence the negation. This sets just the arrow in
  // the heading; the rows are rearranged by the refill.
  if (grid != nullptr) grid->SetSortingColumn(column, !sort.descending);
  request_update(false, false);
}

// Flag columns are read-only in the grid, so a double click is the direct way to change one;
// set_to does it for several rows.
void wxErtET_ElecTable::double_click_cell(int row, int column) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr || !is_flag_column(column) || row < 0 || static_cast<uint64_t>(row) >= length_of(row_map)) {
    return;
  }
  const uint64_t e = static_cast<uint64_t>(row_map.data[row]);
  finish(edit_project_tables(root->data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
    return toggle_flag(copy.electrodes, e, column, parts);
  }));
}

// The grid reports row -1 for a column heading and column -1 for a row heading. The corner has
// both at -1 and does nothing. The event is not skipped, so row selection is done here, with Ctrl
// adding to the selection.
void wxErtET_ElecTable::on_label_click(wxGridEvent& event) {
  if (event.GetCol() >= 0 && event.GetRow() < 0) {
    click_column_label(event.GetCol());
  } else if (event.GetRow() >= 0 && grid != nullptr) {
    grid->SelectRow(event.GetRow(), event.ControlDown());
  }
}

void wxErtET_ElecTable::on_right_click(wxGridEvent& event) {
  if (grid == nullptr) return;
  // A click outside the selection moves the cursor there first, so the menu is built for the
  // clicked cell. A click inside leaves a selection of several cells as it is.
  if (event.GetRow() >= 0 && event.GetCol() >= 0 && !grid->IsInSelection(event.GetRow(), event.GetCol())) {
    grid->SetGridCursor(event.GetRow(), event.GetCol());
  }
  wxMenu menu;
  fill_context_menu(menu);
  if (menu.GetMenuItemCount() == 0) return;
  // PopupMenu returns after the menu has been dismissed, so a menu on the stack lives long enough
  // for its handler.
  menu.Bind(wxEVT_MENU, [this](wxCommandEvent& chosen) { run_command(chosen.GetId()); });
  PopupMenu(&menu);
}

void wxErtET_ElecTable::on_double_click(wxGridEvent& event) {
  double_click_cell(event.GetRow(), event.GetCol());
  event.Skip();
}

void wxErtET_ElecTable::on_select_cell(wxGridEvent& event) {
  highlight_row(event.GetRow());
  event.Skip();
}

void wxErtET_ElecTable::on_cell_changed(wxGridEvent& event) {
  dv_GUIPanel_ErtRoot* root = project();
  const int row = event.GetRow(), column = event.GetCol();
  if (filling_ || root == nullptr || grid == nullptr || row < 0 ||
      static_cast<uint64_t>(row) >= length_of(row_map)) {
    return;
  }
  // The row is translated before the edit, while row_map still matches what the user typed into.
  const uint64_t e = static_cast<uint64_t>(row_map.data[row]);
  const WString typed = from_wx_string(grid->GetCellValue(row, column));
  const EditOutcome outcome = edit_project_tables(root->data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
    return set_cell_value(copy.electrodes, e, column, typed, parts);
  });
  if (outcome != EditOutcome::kDone) request_update(false, false);  // the stored value comes back
  finish(outcome);
}

// The frame holds the tool, so the returned pointer is good only as long as the frame exists; the
// caller must not delete it.
wxErtET_ElecTable* open_electrode_table(BoxGUI* owner, dv_GUIPanel_ErtRoot* root) {
  auto* frame = new BoxIntoFrame<wxErtET_ElecTable, dv_GUIPanel_ErtRoot>(owner, root, catalogue_text(msg_table));
  show_tool_frame(frame, ScrollBarChoice::kLeave);
  return frame->tool;
}
