/*
 * Builds the mesh settings page and keeps it in step with the project's run settings. The check
 * boxes and pad lists are the source for their settings: update_view copies them into the project,
 * then computes the status rows from the stored values. The element size table works the other way
 * round, as it is filled from the settings and an edit goes through apply_element_size_edit before
 * the next refill. A handler that changes a pad or check box setting must therefore update the
 * widget too, or the next update_view overwrites the change. The "Correct" buttons change the
 * project and then request an update from the root node.
 */
#include "code/ert/mesh_settings/ui/mesh_settings_page.h"

#include <wx/menu.h>
#include <wx/sizer.h>

#include "code/ert/data_in/ui/ert_data_dialogs.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/mesh_settings/element_size_table.h"
#include "code/ert/mesh_settings/ui/mesh_page_pictures.h"
#include "code/i18n/catalogue_text.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "ert/editing/settings_updaters.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/cube_axes_and_value_limits.h"
#include "generated/i18n/catalog/electrodes.h"
#include "generated/i18n/catalog/inversion.h"
#include "generated/i18n/catalog/mesh_settings.h"
#include "generated/i18n/catalog/volume_analysis_and_anomalies.h"

namespace {

// Also serves as state: fill_element_size_table recognises a rejected cell by this background, so
// nothing else in the table may use the colour.
const wxColour kInvalidCell("#FFAAAA");
const wxColour kReadOnlyCell(192, 192, 192);

DoubleArray pad_values(const Int64Array& pads) {
  DoubleArray values;
  for (uint64_t i = 0; i < pads.count; ++i) values.push_back(static_cast<double>(pads.data[i]));
  return values;
}

// Maps a pad widget index to its setting: 0 to 4 are +X, -X, +Y, -Y and -Z. kPadLabels and the
// pads array must keep the same order. The upper Z pads have no widget and so no index here. The
// result refers into the settings, so a store through it changes the project.
Setting<Int64Array>& pad_setting(RunSettings& s, int k) {
  switch (k) {
    case 0: return s.pads_x_max;
    case 1: return s.pads_x_min;
    case 2: return s.pads_y_max;
    case 3: return s.pads_y_min;
    default: return s.pads_z_min;
  }
}

const MessageEntry* const kPadLabels[5] = {&msg_plus_x_pads, &msg_minus_x_pads, &msg_plus_y_pads, &msg_minus_y_pads,
                                          &msg_minus_z_pads};

}  // namespace

// Widgets get their start values before build_panel creates the controls, and update_view runs
// last because it reads those widgets back into the settings. Without a project, the boxes for
// electrodes in the topography and for the flat Z bottom start checked, the others unchecked, and
// the pads come from default RunSettings.
ErtAt_CnfgPan_Mesh::ErtAt_CnfgPan_Mesh(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root,
                                       ToolSlot* slot)
    : wxErtEditTool_(parent_window, owner, root, slot) {
  const RunSettings* s = root != nullptr ? &root->data.settings : nullptr;
  mesh_group.setup(catalogue_text(msg_mesh_settings));
  flat_grid.setup(catalogue_text(msg_flat_grid), s != nullptr && s->flat_grid);
  electrodes_in_topography.setup(catalogue_text(msg_add_electrodes_z_terrain_to_topography),
                                 s == nullptr || s->use_elec_in_topography);
  electrodes_in_topography.set_bitmaps(check_picture(CheckPicture::electrodes_in_topography, true),
                                       check_picture(CheckPicture::electrodes_in_topography, false));
  surface_elevation.setup(catalogue_text(msg_update_elevation_for_surface_marked_electrodes_adapt),
                          s != nullptr && s->update_z_surface_electrodes);
  surface_elevation.set_bitmaps(check_picture(CheckPicture::surface_elevation, true),
                                check_picture(CheckPicture::surface_elevation, false));
  flat_z_bottom.setup(catalogue_text(msg_flat_z_bottom_foreground_bound), s == nullptr || s->flat_z_bottom);
  adapt_grid.setup(catalogue_text(msg_adapt_grid_to_electrodes), s != nullptr && s->adapt_grid_to_electrodes);
  adapt_grid.set_bitmaps(check_picture(CheckPicture::adapt_grid, true), check_picture(CheckPicture::adapt_grid, false));
  foreground_group.setup(catalogue_text(msg_foreground_region));
  background_group.setup(catalogue_text(msg_background_region));
  RunSettings defaults;
  for (int k = 0; k < 5; ++k) {
    // pad_setting needs a non-const object, so the project's settings are reached through root
    // here instead of through the const pointer s.
    RunSettings& from = s != nullptr ? root->data.settings : defaults;
    pads[k].setup(catalogue_text(*kPadLabels[k]), pad_values(pad_setting(from, k)), kPadMin, kPadMax);
  }
  // Only these three rows offer a correction. The flag has to be set before build_panel, because
  // place_status reads it to decide whether to attach and bind a button.
  for (MeshStatusWidgets* row : {&foreground_bounds, &background_bounds, &rotation}) {
    row->has_button = true;
    row->button.setup(catalogue_text(msg_correct));
    row->button.set_bitmap(magic_wand_icon());
  }
  build_panel();
  update_view();
}

ErtAt_CnfgPan_Mesh::~ErtAt_CnfgPan_Mesh() = default;

// Null when there is no project or the page is being torn down, so callers check the result before
// using it.
dv_GUIPanel_ErtRoot* ErtAt_CnfgPan_Mesh::project() const {
  // The owner's destruction cuts the parent link before its frame closes.
  return parent != nullptr ? static_cast<dv_GUIPanel_ErtRoot*>(root_node) : nullptr;
}

// Attaches the icon, the text and, if the row has one, the button, in that order. The handler may
// be null only for a row without a button, since the method returns before binding it.
void ErtAt_CnfgPan_Mesh::place_status(MeshStatusWidgets& row, wxWindow* box, wxSizer* line,
                                      void (ErtAt_CnfgPan_Mesh::*handler)(wxCommandEvent&)) {
  row.image.set_bitmap(status_icon(StatusIcon::blank));
  attach_tool_to_window(&row.image, box, line);
  attach_tool_to_window(&row.text, box, line);
  if (!row.has_button) return;
  attach_tool_to_window(&row.button, box, line);
  row.button.bind_handler(this, wxEVT_BUTTON, handler, this);
}

// Creates the controls group by group: mesh kind, foreground, background, and last the mesh size
// row directly on the page. The picture and the grid are children of their group's box, so
// wxWidgets destroys them with it and the page never deletes them.
void ErtAt_CnfgPan_Mesh::build_panel() {
  wxSizer* row = row_sizer;
  attach_tool(&mesh_group, this, row);
  wxWindow* box = mesh_group.get_box();
  wxSizer* line = mesh_group.add_row();
  kind_picture = new wxStaticBitmap(box, wxID_ANY, mesh_kind_picture(MeshKind::flat_bottom));
  line->Add(kind_picture, label_layout());
  kind_picture->Bind(wxEVT_LEFT_UP, &ErtAt_CnfgPan_Mesh::on_mesh_kind_click, this);
  attach_tool_to_window(&flat_grid, box, line);
  attach_tool_to_window(&flat_z_bottom, box, line);
  attach_tool_to_window(&electrodes_in_topography, box, mesh_group.add_row());
  attach_tool_to_window(&surface_elevation, box, mesh_group.add_row());
  attach_tool_to_window(&adapt_grid, box, mesh_group.add_row());
  mesh_group.add_row()->AddSpacer(5);

  next_sizer_row(row);
  attach_tool(&foreground_group, this, row);
  box = foreground_group.get_box();
  table = new wxGrid(box, wxID_ANY);
  foreground_group.add_row()->Add(table, expand_layout(true));
  table->Bind(wxEVT_GRID_CELL_CHANGED, &ErtAt_CnfgPan_Mesh::on_element_size_changed, this);
  table->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &ErtAt_CnfgPan_Mesh::on_element_size_right_click, this);
  fill_element_size_table();
  place_status(foreground_bounds, box, foreground_group.add_row(), &ErtAt_CnfgPan_Mesh::on_correct_foreground);
  place_status(homogeneity, box, foreground_group.add_row(), nullptr);
  place_status(rotation, box, foreground_group.add_row(), &ErtAt_CnfgPan_Mesh::on_correct_rotation);

  next_sizer_row(row);
  attach_tool(&background_group, this, row);
  box = background_group.get_box();
  line = background_group.add_row();
  attach_tool_to_window(&pads[0], box, line);
  attach_tool_to_window(&pads[1], box, line);
  line = background_group.add_row();
  attach_tool_to_window(&pads[2], box, line);
  attach_tool_to_window(&pads[3], box, line);
  attach_tool_to_window(&pads[4], box, background_group.add_row());
  place_status(background_bounds, box, background_group.add_row(), &ErtAt_CnfgPan_Mesh::on_correct_pads);

  next_sizer_row(row);
  place_status(mesh_size, this, row, nullptr);
  // The standard zoom ids stand for Expand and Contract. The context menu pops up on this page, so
  // its commands arrive here.
  Bind(wxEVT_MENU, &ErtAt_CnfgPan_Mesh::on_expand_row, this, wxID_ZOOM_IN);
  Bind(wxEVT_MENU, &ErtAt_CnfgPan_Mesh::on_contract_row, this, wxID_ZOOM_OUT);
}

// Applies one computed status to its widgets. An empty text hides the text control, the hidden and
// blank icons both hide the image, and the button is shown and enabled together, so a status
// without a correction leaves nothing to click.
void ErtAt_CnfgPan_Mesh::show_status(MeshStatusWidgets& row, const StatusRow& status) {
  const bool text_shown = !status.text.is_empty_text();
  row.text.set_text(copy_wstring(status.text));
  if (row.text.control != nullptr) row.text.control->Show(text_shown);
  const bool image_shown = status.icon != StatusIcon::hidden && status.icon != StatusIcon::blank;
  row.image.set_bitmap(status_icon(image_shown ? status.icon : StatusIcon::blank));
  row.image.show(image_shown);
  if (row.has_button) {
    row.button.set_disabled(!status.button);
    row.button.show(status.button);
  }
}

// The keep state falls through both branches and leaves the box as it is. The caller must have
// made sure that project() is not null.
void ErtAt_CnfgPan_Mesh::update_surface_elevation_check() {
  const ElevationCheck state =
      surface_elevation_check(electrodes_in_topography.get_value(), project()->data.electrodes);
  if (state == ElevationCheck::enable) {
    surface_elevation.set_disabled(false);
  } else if (state == ElevationCheck::disable_and_clear) {
    surface_elevation.set_value(false);
    surface_elevation.set_disabled(true);
  }
}

// Order matters: the elevation check may clear its box, so it runs before the boxes are read; all
// widgets are stored before mesh_page_status, which computes the rows from the settings alone. The
// constructor calls this too, so opening the page already writes to the project.
void ErtAt_CnfgPan_Mesh::update_view() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  RunSettings& s = root->data.settings;
  update_surface_elevation_check();
  s.flat_grid.store(flat_grid.get_value());
  s.flat_z_bottom.store(flat_z_bottom.get_value());
  s.use_elec_in_topography.store(electrodes_in_topography.get_value());
  s.update_z_surface_electrodes.store(surface_elevation.get_value());
  s.adapt_grid_to_electrodes.store(adapt_grid.get_value());
  if (kind_picture != nullptr) kind_picture->SetBitmap(mesh_kind_picture(mesh_kind(s.flat_grid, s.flat_z_bottom)));
  // Both options are greyed out while the flat grid is on, but they keep their values, which are
  // still stored.
  flat_z_bottom.set_disabled(s.flat_grid);
  electrodes_in_topography.set_disabled(s.flat_grid);
  for (int k = 0; k < 5; ++k) {
    // Reads what is typed in the control at this moment; the widget's own text stands in while no
    // control exists.
    pad_setting(s, k).store(pads_from_text(pads[k].control != nullptr ? from_wx_string(pads[k].control->GetValue())
                                                                       : copy_wstring(pads[k].text)));
  }
  fill_element_size_table();
  const MeshPageStatus status =
      mesh_page_status(s, root->data.electrodes, catalogue_text(msg_a_rotation_may_optimize_the_mesh_generation));
  show_status(homogeneity, status.homogeneity);
  // The angle and the row change together, so the rotation button applies the angle that its row
  // shows. When the search did not apply, both keep their earlier values.
  if (status.rotation_searched) {
    suggested_rotation = status.rotation;
    show_status(rotation, status.rotation_row);
  }
  show_status(mesh_size, status.size_row);
  show_status(foreground_bounds, status.foreground);
  show_status(background_bounds, status.background);
  // Rows may have appeared or vanished, so the sizers have to place everything again.
  Layout();
}

// Rebuilds the table from the settings and expand_rows, replacing the text of every cell. It
// changes no setting, so it can run on its own, as the expand and contract commands do.
void ErtAt_CnfgPan_Mesh::fill_element_size_table() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr || table == nullptr) return;
  const ElementSizeLayout layout = element_size_layout(root->data.settings, expand_rows);
  // CreateGrid may be called only once per wxGrid, so later fills add or remove columns at the
  // right end. Going from 7 columns to 5, for instance, deletes 2 starting at index 5.
  if (table->GetNumberRows() == 0) {
    table->CreateGrid(kElementSizeRows, layout.columns, wxGrid::wxGridSelectCells);
    table->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
  } else if (table->GetNumberCols() < layout.columns) {
    table->AppendCols(layout.columns - table->GetNumberCols());
  } else if (table->GetNumberCols() > layout.columns) {
    table->DeleteCols(layout.columns, table->GetNumberCols() - layout.columns);
  }
  for (int c = 0; c < layout.columns; ++c) {
    // Columns alternate between bounds and element sizes. With 5 columns the titles are min, size,
    // mid, size, max; with 3 they are min, size, max.
    const MessageEntry& title = c == 0 ? msg_min : c == layout.columns - 1 ? msg_max : c % 2 == 1 ? msg_elem_size
                                                                                                   : msg_mid;
    table->SetColLabelValue(c, to_wx_string(catalogue_text(title)));
    if (c < 4) table->SetColFormatFloat(c, -1, 4);
  }
  const MessageEntry* row_titles[kElementSizeRows] = {&msg_x_m, &msg_y_m, &msg_z_m, &msg_z_depth_m};
  for (int r = 0; r < kElementSizeRows; ++r) {
    table->SetRowLabelValue(r, to_wx_string(catalogue_text(*row_titles[r])));
    for (int c = 0; c < layout.columns; ++c) {
      const ElementSizeCell& cell = layout.cells[r][c];
      table->SetCellValue(r, c, to_wx_string(cell.text.view()));
      table->SetReadOnly(r, c, cell.read_only);
      // A rejected cell keeps its colour through refills. Without this, the update_view at the end
      // of on_element_size_changed would wipe out the mark just set.
      if (table->GetCellBackgroundColour(r, c) == kInvalidCell) continue;
      table->SetCellBackgroundColour(r, c, cell.read_only ? kReadOnlyCell : *wxWHITE);
    }
  }
  table->AutoSize();
  Layout();
}

// Hands the texts of the whole table, with the edited position, to apply_element_size_edit, then
// shows its outcome: a text copied to another cell, valid and invalid marks, and rows whose
// expansion is finished. Events from outside the table's cells are ignored.
void ErtAt_CnfgPan_Mesh::on_element_size_changed(wxGridEvent& event) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr || table->GetNumberRows() != kElementSizeRows) return;
  const int edited_row = event.GetRow(), edited_column = event.GetCol();
  if (edited_row < 0 || edited_row >= kElementSizeRows || edited_column < 0 || edited_column >= table->GetNumberCols()) {
    return;
  }
  std::array<std::vector<WString>, kElementSizeRows> texts;
  for (int r = 0; r < kElementSizeRows; ++r) {
    for (int c = 0; c < table->GetNumberCols(); ++c) texts[r].push_back(from_wx_string(table->GetCellValue(r, c)));
  }
  const ElementSizeEdit edit = apply_element_size_edit(root->data.settings, texts, edited_row, edited_column);
  // A negative row means that no other cell received a copy.
  if (edit.copied_row >= 0) {
    table->SetCellValue(edit.copied_row, edit.copied_column, to_wx_string(edit.copied_text.view()));
  }
  for (int r = 0; r < kElementSizeRows; ++r) {
    // Cleared before update_view, whose refill reads expand_rows to lay out the row.
    if (edit.expansion_done[r]) expand_rows[r] = false;
    for (size_t c = 0; c < edit.marks[r].size(); ++c) {
      // Untouched cells keep their colour, including an invalid mark from an earlier edit.
      if (edit.marks[r][c] == CellMark::untouched) continue;
      table->SetCellBackgroundColour(r, static_cast<int>(c),
                                     edit.marks[r][c] == CellMark::valid ? *wxWHITE : kInvalidCell);
    }
  }
  update_view();
}

void ErtAt_CnfgPan_Mesh::on_element_size_right_click(wxGridEvent& event) {
  if (event.GetRow() < 0 || event.GetCol() < 0) return;
  // The menu handlers take their row from the grid cursor, so the cursor must move to the clicked
  // cell first. Clicks with a negative row or column were dropped above.
  table->SetGridCursor(event.GetRow(), event.GetCol());
  wxMenu menu;
  menu.Append(wxID_ZOOM_IN, to_wx_string(catalogue_text(msg_expand)));
  menu.Append(wxID_ZOOM_OUT, to_wx_string(catalogue_text(msg_contract)));
  PopupMenu(&menu);
}

// Only the layout of the row changes, so refilling the table is enough and the status rows need no
// new computation. The flag lasts until Contract is chosen or an edit reports the expansion as
// done.
void ErtAt_CnfgPan_Mesh::on_expand_row(wxCommandEvent&) {
  const int r = table != nullptr ? table->GetGridCursorRow() : -1;
  if (r < 0 || r >= kElementSizeRows) return;
  expand_rows[r] = true;
  fill_element_size_table();
}

void ErtAt_CnfgPan_Mesh::on_contract_row(wxCommandEvent&) {
  const int r = table != nullptr ? table->GetGridCursorRow() : -1;
  if (r < 0 || r >= kElementSizeRows) return;
  expand_rows[r] = false;
  fill_element_size_table();
}

// Changes the two check boxes and not the settings, since update_view copies the boxes into the
// project and redraws the picture from the result.
void ErtAt_CnfgPan_Mesh::on_mesh_kind_click(wxMouseEvent&) {
  bool flat = flat_grid.get_value(), bottom = flat_z_bottom.get_value();
  next_mesh_kind(flat, bottom);
  flat_grid.set_value(flat);
  flat_z_bottom.set_value(bottom);
  update_view();
}

void ErtAt_CnfgPan_Mesh::on_correct_foreground(wxCommandEvent&) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  // Without a non-remote electrode nothing changes.
  correct_foreground(root->data.settings, root->data.electrodes);
  // No widget has to be set by hand here, because the table takes its texts from the settings
  // whenever it is filled.
  root->request_update(true, false);
}

void ErtAt_CnfgPan_Mesh::on_correct_rotation(wxCommandEvent&) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  // Uses the angle kept by the last update_view that ran the search, without searching again.
  log_rototranslation(root, suggested_rotation);
  root->request_update(true, false);
}

// Writes the pad settings back into the lists, the reverse of what update_view does. The caller
// must have checked project().
void ErtAt_CnfgPan_Mesh::set_pad_widgets() {
  RunSettings& s = project()->data.settings;
  for (int k = 0; k < 5; ++k) pads[k].set_values(pad_values(pad_setting(s, k)));
}

// Replaces all pads with derived ones, but only if the derivation succeeds and reports a change;
// otherwise the typed lists stay. The update is requested in either case.
void ErtAt_CnfgPan_Mesh::on_correct_pads(wxCommandEvent&) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  RunSettings& s = root->data.settings;
  Int64Array pads_out[6];
  bool changed = false;
  if (derive_grid_settings(s, root->data.electrodes, pads_out[0], pads_out[1], pads_out[2], pads_out[3], pads_out[4],
                           pads_out[5], changed) &&
      changed) {
    // The derived lists come as min before max for each axis, unlike the widget order of
    // pad_setting, where max comes first. Mixing the two orders would swap the sides of the mesh.
    s.pads_x_min.store(std::move(pads_out[0]));
    s.pads_x_max.store(std::move(pads_out[1]));
    s.pads_y_min.store(std::move(pads_out[2]));
    s.pads_y_max.store(std::move(pads_out[3]));
    s.pads_z_min.store(std::move(pads_out[4]));
    s.pads_z_max.store(std::move(pads_out[5]));
    // Needed because update_view reads the pad lists back into the settings: with the old texts
    // still in the controls, the next refresh would undo the correction.
    set_pad_widgets();
  }
  root->request_update(true, false);
}

// The page is created without a tool slot; root may be null, in which case it shows default values
// and stores nothing.
BoxGUI* create_mesh_settings_page(wxWindow* notebook, BoxGUI* window, dv_GUIPanel_ErtRoot* root) {
  return new ErtAt_CnfgPan_Mesh(notebook, window, root, nullptr);
}
