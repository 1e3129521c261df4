/*
 * Shows a column of buttons for working on a project's electrodes and carries out what they start:
 * opening the table or the group editor, merging close electrodes, import and export. Each handler
 * fetches the root node and stops if there is none. The handlers that change data work on the
 * tables in root->data and end in finish_edit, which renews the stamps, requests the update and
 * closes the frame. An import first reads a file into a separate table and only then applies it by
 * the method the user picks, except for a conversion table, which is run again on the project's
 * tables directly. Cancelling a dialog returns without touching the project.
 */
#include "code/ert/geometry_tools/ui/electrode_edit_tool.h"

#include <wx/artprov.h>
#include <wx/busyinfo.h>
#include <wx/filedlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "code/ert/data_in/ui/ert_data_dialogs.h"
#include "code/ert/ui/electrode_group_editor.h"
#include "code/ert/ui/electrode_table_tool.h"
#include "code/ert/ert_dataset.h"
#include "code/ert/ert_project_data.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/ert_tool_openers.h"
#include "code/ert/geometry_tools/electrode_import.h"
#include "code/ert/geometry_tools/electrode_kml_export.h"
#include "code/ert/geometry_tools/kml_points.h"
#include "code/ert/root_transform_notice.h"
#include "code/ert/ui/tool_button_table.h"
#include "code/ert/ui/tool_dialogs.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/objects/kml/kml_export.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/change_stamp.h"
#include "core/number_format.h"
#include "core/path.h"
#include "core/progress_node.h"
#include "ert/editing/quadrupole_maintenance.h"
#include "ert/exchange/conversion_rerun.h"
#include "ert/exchange/electrode_file.h"
#include "ert/exchange/export_dispatch.h"
#include "ert/exchange/geodesy.h"
#include "generated/i18n/catalog/columns_and_coordinate_systems.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/data_errors_and_robust_inversion.h"
#include "generated/i18n/catalog/duplicated_and_bad_measurements.h"
#include "generated/i18n/catalog/edit_tools.h"
#include "generated/i18n/catalog/electrode_coordinates_and_topography.h"
#include "generated/i18n/catalog/electrode_import_methods.h"
#include "generated/i18n/catalog/electrodes.h"
#include "generated/i18n/catalog/further_error_messages.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/tables_models_and_entities.h"
#include "generated/i18n/catalog/updates_restart_and_settings.h"

namespace {

// ask_file reports the chosen entry by its position, so the entries must stay in the order of
// ImportFilter: the Google Earth entry is the third and gives 2, kKmlFile.
constexpr char16_t kImportFilter[] =
    u"XYZ file (*.xyz;*.txt)|*.xyz;*.txt|DATA files (*.data;*.wDat;*.txt)|*.data;*.wDat;*.txt|Google Earth "
    u"(*.kml)|*.kml|Conversion Table (*.txt)|*.txt";
// The first two entries have the same file pattern; only their position, 0 or 1, tells a plain
// export from one with five columns. The order must match ExportFilter.
constexpr char16_t kExportFilter[] =
    u"XYZ file (*.xyz)|*.xyz|XYZ file 5 columns(*.xyz)|*.xyz|Google Earth (*.kml)|*.kml";
enum ImportFilter : int { kXyzFile = 0, kDataFile = 1, kKmlFile = 2, kConversionTable = 3 };
enum ExportFilter : int { kXyzExport = 0, kFiveColumnExport = 1, kKmlExport = 2 };
constexpr double kDefaultMergeDistance = 0.001;  // m

WStringArray ellipsoid_names() {
  WStringArray names;
  names.assign(ellipsoid_table().ellipsoid_names);
  return names;
}

// Any value without a case of its own gets the replace label, so a new method needs a case here or
// it will be shown under that name.
const MessageEntry& method_label(ElectrodeImportMethod m) {
  switch (m) {
    case ElectrodeImportMethod::kAppend: return msg_append_method;
    case ElectrodeImportMethod::kModify: return msg_modify;
    case ElectrodeImportMethod::kUpdate: return msg_update_method;
    default: return msg_replace_method;
  }
}

using ElectrodeButton = ToolButtonEntry<wxErtElecEditTool, ElectrodeToolButton>;

// Each row ties a button's identifier to its label, icon and handler. The constructor adds the
// buttons in the order of the rows, so a new button needs a row here and a handler of the same
// signature.
const ElectrodeButton kButtons[] = {
    {ElectrodeToolButton::kTable, msg_table, wxART_REPORT_VIEW, &wxErtElecEditTool::on_table},
    {ElectrodeToolButton::kCreateEdit, msg_create_edit, wxART_EDIT, &wxErtElecEditTool::on_create_edit},
    {ElectrodeToolButton::kRemoveDuplicated, msg_remove_duplicated, wxART_DELETE,
     &wxErtElecEditTool::on_remove_duplicated},
    {ElectrodeToolButton::kImport, msg_import, wxART_FILE_OPEN, &wxErtElecEditTool::on_import},
    {ElectrodeToolButton::kExport, msg_export, wxART_FILE_SAVE, &wxErtElecEditTool::on_export},
};

// A tool counts as open when a node with its tag lies anywhere below the root. A missing root
// counts as not open.
bool tool_open(BoxGUI* root, const char16_t* tag) {
  return root != nullptr && root->find_descendants_with_tag(wstring_from_utf16(tag)).count > 0;
}

}  // namespace

wxErtElecEditTool::wxErtElecEditTool(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root,
                                     ToolSlot* slot)
    : wxErtEditTool_(parent_window, owner, root, slot) {
  // A tool refused by its slot stays without buttons and layout.
  if (refused_by_slot) return;
  auto* column = new wxBoxSizer(wxVERTICAL);
  for (const ElectrodeButton& b : kButtons) add_tool_button(this, this, column, b, buttons_);
  // The buttons must exist before they are looked up, so this follows the loop. The state is taken
  // once, when the tool is built: a table or editor already open disables its button.
  button(ElectrodeToolButton::kTable)->Enable(!tool_open(root, tag_wxErtET_ElecTable));
  button(ElectrodeToolButton::kCreateEdit)->Enable(!tool_open(root, tag_wxErtET_ElecEdit));
  SetSizer(column);
  Layout();
}

// The constructor takes a dv_GUIPanel_ErtRoot, which is what the unchecked cast relies on. The
// result can be null, so the handlers test it.
dv_GUIPanel_ErtRoot* wxErtElecEditTool::ert_root() const { return static_cast<dv_GUIPanel_ErtRoot*>(root_node); }

// The caller must have tested the root, as it is used here unchecked. Both stamps are renewed
// because merging and importing are handed the quadrupoles along with the electrodes. They are
// renewed before the update is requested, and closing comes last since the frame holds this tool.
void wxErtElecEditTool::finish_edit() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  take_change_stamp(root->data.electrode_stamp);
  take_change_stamp(root->data.quadrupole_stamp);
  root->request_update(true, false);
  close_own_frame(this);
}

void wxErtElecEditTool::on_table() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  // The root serves both as the node the table opens under and as the project it works on.
  open_electrode_table(root, root);
  close_own_frame(this);
}

void wxErtElecEditTool::on_create_edit() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  open_electrode_group_editor(root, root);
  close_own_frame(this);
}

void wxErtElecEditTool::on_remove_duplicated() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  InputFieldArray fields;
  InputFieldValue f;
  f.set_kind_real();
  f.set_text(catalogue_text(msg_min_distance_m));
  f.real_value = kDefaultMergeDistance;
  // The field opens with 0.001 m. Cancelling leaves the function before anything is merged.
  if (!fields.push_back_copy(std::move(f)) ||
      !show_fields(dialog_service(*this), this, msg_remove_duplicated, fields)) {
    return;
  }
  uint64_t removed = 0;
  // When the merge reports failure, no stamp is renewed and no update is requested.
  if (!merge_close_electrodes(root->data.electrodes, root->data.quadrupoles, fields.data[0].get_double(), &removed)) {
    return;
  }
  // The count is shown even when it is 0. The message needs this window, so it comes before
  // finish_edit closes the frame.
  show_message(dialog_service(*this), concat_wstring(format_value(static_cast<int64_t>(removed), u"", u"I64d"),
                                                     catalogue_text(msg_electrodes_merged)));
  finish_edit();
}

// Reads the points before asking for the ellipsoid, so a file without points never leads to a
// question. A failed conversion is reported here, and on_import simply returns on false, which
// keeps the user from seeing two messages for one failure.
bool wxErtElecEditTool::read_kml(const WString& path, ElectrodeTable& table) {
  KmlPoints points;
  if (!read_kml_points_file(path, points) || points.count() == 0) return false;
  InputFieldArray fields;
  if (!fields.push_back_copy(choice_field(msg_ellipsoid, ellipsoid_names())) ||
      !show_fields(dialog_service(*this), this, msg_import, fields)) {
    return false;
  }
  if (!kml_electrode_table(points, fields.data[0].get_text(), table)) {
    show_message(dialog_service(*this), tr(msg_error));
    return false;
  }
  return true;
}

// Fills only the table passed in, so the project is untouched whatever goes wrong while reading.
// The conversion table has no case because on_import handles it before coming here.
bool wxErtElecEditTool::read_electrodes(int filter, const WString& path, ElectrodeTable& table) {
  switch (filter) {
    case kXyzFile: {
      ProgressNode progress;
      return load_electrodes(progress, table, path);
    }
    case kDataFile: {
      ErtDataset read;
      if (!read_dataset_file(read, path)) return false;
      // Only the electrodes are taken over; the rest of the dataset goes away with the local
      // variable.
      return assign_electrode_table(table, read.electrodes);
    }
    case kKmlFile: return read_kml(path, table);
    default: return false;
  }
}

void wxErtElecEditTool::on_import() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  WString path;
  int filter = 0;
  // wxFD_CHANGE_DIR makes the folder of the chosen file the working directory of the process, so
  // relative paths used later resolve from there.
  if (!ask_file(dialog_service(*this), this, kImportFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR, path,
                filter)) {
    return;
  }
  // The notice stays up until the function returns, on whichever path, as its destructor takes it
  // down.
  wxBusyInfo notice(wx_text(msg_please_wait_working));
  ErtProjectData& data = root->data;
  if (filter == kConversionTable) {
    ProgressNode progress;
    // The re-run replaces the project's tables only when every step worked.
    if (!rerun_conversion_import(progress, path, data.electrodes, data.quadrupoles)) return;
  } else {
    ElectrodeTable incoming;
    if (!read_electrodes(filter, path, incoming)) return;
    if (incoming.count == 0) {
      show_message(dialog_service(*this), tr(msg_error_data_not_found));
      return;
    }
    // The methods on offer depend on both tables, so this has to wait until the incoming one is
    // read and known not to be empty.
    const ElectrodeImportMethods offers = offered_import_methods(data.electrodes, incoming);
    WStringArray labels;
    // The labels are added in the order of offers, so the index chosen in the dialog also picks
    // the method: the second label stands for offers.data[1].
    for (uint64_t k = 0; k < offers.count; ++k) labels.push_back_copy(catalogue_text(method_label(offers.data[k])));
    InputFieldArray fields;
    if (!fields.push_back_copy(choice_field(msg_method_import, labels)) ||
        !show_fields(dialog_service(*this), this, msg_import, fields)) {
      return;
    }
    const int64_t chosen = chosen_index(fields.data[0]);
    if (chosen >= 0 && !apply_electrode_import(offers.data[chosen], data.electrodes, data.quadrupoles, incoming)) {
      show_message(dialog_service(*this), tr(msg_error));
      return;
    }
  }
  // Both import routes meet here. The terrain elevations are brought in line with the new z values
  // before the summary is shown and the update requested, so that both work from the finished
  // table.
  terrain_follows_z(data.electrodes);
  show_data_summary(root);
  finish_edit();
}

void wxErtElecEditTool::export_kml(const WString& path) {
  dv_GUIPanel_ErtRoot* root = ert_root();
  // Kept outside the loop so that a mistyped zone is offered again for correction. The ellipsoid
  // field is built afresh in each round.
  WString zone_text;
  for (;;) {
    InputFieldArray fields;
    InputFieldValue zone;
    zone.kind = kFieldRestrictedText;
    zone.set_text(catalogue_text(msg_provide_utm_zone_e_g_32t));
    zone.text_value = copy_wstring(zone_text);
    if (!fields.push_back_copy(std::move(zone)) ||
        !fields.push_back_copy(choice_field(msg_ellipsoid, ellipsoid_names())) ||
        !show_fields(dialog_service(*this), this, msg_export, fields)) {
      return;
    }
    zone_text = fields.data[0].get_text();
    WString normalized;
    if (!normalized_utm_zone(zone_text, normalized)) {
      show_message(dialog_service(*this), tr(msg_error));
      // Only an invalid zone leads to another round. A failed conversion or a failed write ends
      // the export and leaves the tool open.
      continue;
    }
    ElectrodeKml kml;
    if (!electrode_kml_geometry(root->data.electrodes, normalized, fields.data[1].get_text(), kml)) {
      show_message(dialog_service(*this), tr(msg_error));
      return;
    }
    // The arrays are moved out of kml, which must not be used afterwards; every path from here
    // returns.
    if (!write_kml_file(copy_wstring(path), std::move(kml.points), std::move(kml.point_names), std::move(kml.lines),
                        std::move(kml.line_names))) {
      show_message(dialog_service(*this), tr(msg_unable_to_save));
      return;
    }
    close_own_frame(this);
    return;
  }
}

void wxErtElecEditTool::on_export() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  // An empty table is turned away before any file is chosen, so no existing file is put up for
  // overwriting.
  if (root->data.electrodes.count == 0) {
    show_message(dialog_service(*this), tr(msg_data_error));
    return;
  }
  warn_if_root_transformed(root);
  WString path;
  int filter = 0;
  if (!ask_file(dialog_service(*this), this, kExportFilter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, path, filter)) return;
  if (filter == kKmlExport) {
    export_kml(path);
    return;
  }
  if (filter == kXyzExport || filter == kFiveColumnExport) {
    ExportRequest request;
    request.OutputFilePath = copy_wstring(path);
    request.ExportEntity = wstring_from_utf16(u"ELECTRODES");
    request.ExportMethod = wstring_from_utf16(u"XYZ");
    // Both XYZ exports send the same request except for this parameter, which is empty for the
    // plain form.
    request.ExportParams = filter == kFiveColumnExport ? wstring_from_utf16(u"5COL") : WString();
    ProgressNode progress;
    const ErtProjectData& d = root->data;
    if (!export_entity(progress, request, d.settings, d.electrodes, d.quadrupoles, d.topography, d.mesh)) {
      show_message(dialog_service(*this), tr(msg_unable_to_save));
      // After a failed save the tool stays open for another try; it closes only once the export
      // has worked.
      return;
    }
  }
  close_own_frame(this);
}

// The slot belongs to the root, so the check in the tool's constructor applies per project root
// and not to the whole program.
void open_electrode_edit_tool(dv_GUIPanel* node, dv_GUIPanel_ErtRoot* root) {
  if (node == nullptr || root == nullptr) return;
  auto* frame = new BoxIntoFrame<wxErtElecEditTool, dv_GUIPanel_ErtRoot>(node, root, catalogue_text(msg_electrodes),
                                                                         &root->electrode_tool_slot);
  show_tool_frame(frame, ScrollBarChoice::kDefault);
}

// Callers that open the tool by kErtElectrodeTool depend on this registration having run first.
void register_electrode_tool(ToolRegistry& tools) {
  tools.add(kErtElectrodeTool, std::function<ErtToolOpener>(&open_electrode_edit_tool));
}
