/*
 * Builds the topography window from a table of buttons and runs each button's action on the
 * topography held in the root's project data. An action checks its preconditions, asks for input
 * where it needs some, hands the computing to a function declared elsewhere and, on failure or
 * cancel, leaves the window open. When data has changed, finish() renews the change stamps, closes
 * the frame and requests an update from the root. Import first fills a separate SurfaceSet by one
 * of three routes and merges it only once reading has succeeded, so a cancelled import leaves the
 * project's points alone. Export and the image actions close the window without renewing a stamp
 * here.
 */
#include "code/ert/geometry_tools/ui/topography_edit_tool.h"

#include <wx/artprov.h>
#include <wx/busyinfo.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>

#include <vtkLoopSubdivisionFilter.h>

#include "code/ert/data_in/ui/ert_data_dialogs.h"
#include "code/ert/ert_dataset.h"
#include "code/ert/ert_project_data.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/ert_tool_openers.h"
#include "code/ert/geometry_tools/topography_edits.h"
#include "code/ert/project_log.h"
#include "code/ert/ui/tool_button_table.h"
#include "code/ert/ui/tool_dialogs.h"
#include "code/ert/ui/topography_nodes.h"
#include "code/extras/ui/wx_tamrek.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/objects/images/ui/image_import.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/text_import/ui/import_file_data.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/change_stamp.h"
#include "core/number_format.h"
#include "core/path.h"
#include "core/progress_node.h"
#include "core/text_file.h"
#include "generated/i18n/catalog/adding_objects_to_the_scene.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/data_errors_and_robust_inversion.h"
#include "generated/i18n/catalog/electrode_coordinates_and_topography.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/further_error_messages.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/rototranslation_and_sorting.h"
#include "generated/i18n/catalog/scene_tree_and_view_objects.h"
#include "generated/i18n/catalog/topography_mesh_and_model.h"
#include "generated/i18n/catalog/updates_restart_and_settings.h"

namespace {

constexpr char16_t kImportFilter[] =
    u"Text file (*.csv;*.xyz;*.txt;*.*)|*.csv;*.xyz;*.txt;*.*|DATA files (*.data;*.wDat;*.txt)|*.data;*.wDat;*.txt";
constexpr char16_t kExportFilter[] = u"XYZ file (*.xyz)|*.xyz";
// Zero-based position of the DATA entry in kImportFilter. on_import picks the reader by it, so the
// two must change together.
constexpr int kDataFileFilter = 1;

bool extension_is_txt(const WString& path) {
  const std::u16string_view v = path.view();
  const size_t dot = v.rfind(u'.');
  const size_t slash = v.rfind(u'/');
  // A dot before the last slash belongs to a folder: "/a.b/file" has no extension, while
  // "/a/x.TXT" passes after lowering. A backslash needs no test of its own, because "a.txt\f"
  // yields the extension "txt\f", which does not match.
  if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && slash > dot)) return false;
  WString ext = wstring_from_utf16(v.substr(dot + 1));
  ext.lower_ascii();
  return ext.view() == u"txt";
}

// The column names the import dialog asks the user to assign.
WStringArray xyz_names() {
  WStringArray names;
  // The order fixes the indexes used by both import routes: column_values(0), (1) and (2) are
  // taken as X, Y and Z.
  for (const char16_t* n : {u"X", u"Y", u"Z"}) names.push_back_copy(wstring_from_utf16(n));
  return names;
}

using TopographyButton = ToolButtonEntry<wxErtTopoEditTool, TopographyToolButton>;

// The constructor adds the buttons in row order. A new action needs an enum value before kCount,
// which sizes buttons_, and a row here that ties it to its caption, icon and handler.
const TopographyButton kButtons[] = {
    {TopographyToolButton::kImport, msg_import, wxART_FILE_OPEN, &wxErtTopoEditTool::on_import},
    {TopographyToolButton::kDecimate, msg_decimate, wxART_MINUS, &wxErtTopoEditTool::decimate_topography},
    {TopographyToolButton::kCrop, msg_crop, wxART_CUT, &wxErtTopoEditTool::on_crop},
    {TopographyToolButton::kRototranslation, msg_rototranslation, wxART_REDO, &wxErtTopoEditTool::on_rototranslate},
    {TopographyToolButton::kUpdateElectrodeZ, msg_update_electrode_z_from_topography, wxART_GO_DOWN,
     &wxErtTopoEditTool::on_update_electrode_z},
    {TopographyToolButton::kDelete, msg_delete, wxART_DELETE, &wxErtTopoEditTool::on_delete},
    {TopographyToolButton::kExport, msg_export, wxART_FILE_SAVE, &wxErtTopoEditTool::on_export},
    {TopographyToolButton::kAttachImage, msg_attach_image, wxART_NEW, &wxErtTopoEditTool::on_attach_image},
    {TopographyToolButton::kAttachMapImage, msg_attach_geographic_map_image, wxART_NEW,
     &wxErtTopoEditTool::on_attach_map_image},
};

// The first topography layer node below the root; null when there is none.
dv_GUIPanel_SR_TopoLayer* first_layer(BoxGUI* root) {
  if (root == nullptr) return nullptr;
  const DynArray<BoxGUI*> layers = root->find_descendants_with_tag(wstring_from_utf16(tag_dv_GUIPanel_SR_TopoLayer));
  // A tagged node of another class also ends as null through dynamic_cast, so callers have a
  // single value to test.
  return layers.count > 0 ? dynamic_cast<dv_GUIPanel_SR_TopoLayer*>(layers.data[0]) : nullptr;
}

// Looks below the first layer only, the same layer attach() hands to the image dialogs.
bool image_attached(BoxGUI* root) {
  dv_GUIPanel_SR_TopoLayer* layer = first_layer(root);
  return layer != nullptr && layer->find_descendants_with_tag(wstring_from_utf16(tag_dvp_Image_Base)).count > 0;
}

}  // namespace

wxErtTopoEditTool::wxErtTopoEditTool(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root,
                                     ToolSlot* slot)
    : wxErtEditTool_(parent_window, owner, root, slot) {
  // A window refused through the slot gets no controls, and its buttons_ entries all stay null.
  if (refused_by_slot) return;
  auto* outer = new wxBoxSizer(wxVERTICAL);
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
  outer->Add(panel, 1, wxEXPAND);
  auto* column = new wxBoxSizer(wxVERTICAL);
  const bool attached = image_attached(root);
  for (const TopographyButton& b : kButtons) {
    const bool attach_button =
        b.which == TopographyToolButton::kAttachImage || b.which == TopographyToolButton::kAttachMapImage;
    // The skipped action keeps a null entry in buttons_. The test runs once, while the window is
    // being built, so an open window does not follow later changes in the scene.
    if (attach_button && attached) continue;
    add_tool_button(this, panel, column, b, buttons_);
  }
  panel->SetSizer(column);
  SetSizer(outer);
  Layout();
}

// The downcast relies on root_node being the ERT root given to the constructor. A null root_node
// stays null, which is why the actions test the result first.
dv_GUIPanel_ErtRoot* wxErtTopoEditTool::ert_root() const { return static_cast<dv_GUIPanel_ErtRoot*>(root_node); }

// The flag selects one group of stamps or the other: true renews the electrode and quadrupole
// stamps and leaves the topography stamp as it was, false renews the topography stamp alone.
void wxErtTopoEditTool::finish(bool electrodes) {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (electrodes) {
    take_change_stamp(root->data.electrode_stamp);
    take_change_stamp(root->data.quadrupole_stamp);
  } else {
    take_change_stamp(root->data.topography_stamp);
  }
  // The root was fetched into a local beforehand, so the update request that follows the closing
  // does not read this window's members.
  close_own_frame(this);
  root->request_update(true, false);
}

bool wxErtTopoEditTool::read_table_route(const WString& path, SurfaceSet& imported) {
  wxImportFileData dialog(this, dialog_service(*this), copy_wstring(path));
  dialog.set_column_names(xyz_names());
  dialog.build_dialog();
  // X, Y and Z all have to be assigned. With fewer than three included columns the import ends
  // here, without a message from this method.
  if (dialog_service(*this).show_modal(dialog) != wxID_OK || dialog.included_column_count() < 3) return false;
  const DoubleArray x = dialog.column_values(0);
  const DoubleArray y = dialog.column_values(1);
  const DoubleArray z = dialog.column_values(2);
  // The whole table goes to a tabular frame of its own. Its parent is the
  // main window the tool's frame belongs to: the tool's frame closes at the
  // end of the import.
  const uint64_t columns = dialog.table.column_count();
  uint64_t rows = 0;
  // Columns may differ in length, so the longest one sets the row count: columns of 3, 5 and 4
  // texts give 5 rows, and the shorter ones fill only their own first cells.
  for (uint64_t c = 0; c < columns; ++c) rows = std::max(rows, dialog.column_texts(c).count);
  WStringMatrix cells;
  // An empty table or a failed resize merely skips the table window; the import itself goes on.
  if (columns > 0 && rows > 0 && cells.resize(rows, columns)) {
    for (uint64_t c = 0; c < columns; ++c) {
      WStringArray texts = dialog.column_texts(c);
      for (uint64_t r = 0; r < texts.count; ++r) cells.at(r, c) = std::move(texts.data[r]);
    }
    show_tamrek_table(tool_window_detail::tool_window_parent(parent, root_node), std::move(cells));
  }
  // The table window is already up at this point, so the file's contents can be viewed even when
  // the columns are refused as a surface.
  switch (surface_from_columns(x, y, z, imported)) {
    case TopographyColumns::kDone: return true;
    case TopographyColumns::kLengthsDiffer:
      show_message(dialog_service(*this), tr(msg_error_invalid_file));
      return false;
    default: show_message(dialog_service(*this), tr(msg_error_data_not_found)); return false;
  }
}

// Unlike read_table_route, this opens no table window and shows no message of its own when the
// rows give no surface.
bool wxErtTopoEditTool::read_text_route(const WString& path, SurfaceSet& imported) {
  wxBusyInfo notice(wx_text(msg_please_wait_working));
  wxImportFileData dialog(this, dialog_service(*this), copy_wstring(path));
  dialog.set_column_names(xyz_names());
  dialog.build_dialog();
  if (dialog_service(*this).show_modal(dialog) != wxID_OK || dialog.included_column_count() < 3) return false;
  return surface_of_numeric_rows(dialog.column_values(0), dialog.column_values(1), dialog.column_values(2), imported);
}

void wxErtTopoEditTool::on_import() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  WString path;
  int filter = 0;
  if (!ask_file(dialog_service(*this), this, kImportFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST, path, filter)) return;
  SurfaceSet imported;
  // The extension takes precedence over the filter: a .txt file goes through the table route even
  // when it was picked under the DATA entry, whose patterns include *.txt.
  if (extension_is_txt(path)) {
    if (!read_table_route(path, imported)) return;
  } else if (filter != kDataFileFilter) {
    if (!read_text_route(path, imported)) return;
  } else {
    wxBusyInfo notice(wx_text(msg_please_wait_working));
    ErtDataset read;
    if (!read_dataset_file(read, path)) return;
    // Only the topography of the data file is taken over; the rest of the dataset is dropped with
    // the local.
    imported.assign(read.topography);
  }
  if (!merge_topography(root->data.topography, imported)) {
    show_message(dialog_service(*this), tr(msg_error_memory));
    return;
  }
  bool dense = false;
  {
    // The inner block ends the busy notice before the question below is shown.
    wxBusyInfo notice(wx_text(msg_please_wait_working));
    dense = topography_is_dense(root->data.topography);
  }
  if (dense && show_message_box(dialog_service(*this), tr(msg_points_looks_very_dense_do_you_want), tr(msg_import),
                                wxYES_NO | wxCENTRE) == wxYES) {
    // Decimation ends the action itself when it runs.
    const uint32_t before = root->data.topography_stamp;
    decimate_topography();
    // A changed stamp means the decimation went through and has already called finish(), which
    // must not run twice. If it was cancelled or failed, the stamp is unchanged, and the code goes
    // on to finish() because the merge above has already altered the topography.
    if (root->data.topography_stamp != before) return;
  }
  show_data_summary(root);
  finish(false);
}

void wxErtTopoEditTool::decimate_topography() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  PlanBounds bounds;
  if (!topography_plan_bounds(root->data.topography, bounds)) {
    show_message(dialog_service(*this), tr(msg_error_any_topography_available));
    return;
  }
  InputFieldArray fields;
  // The dialog opens only if the field was stored, so fields.data[0] exists when it is read below.
  // The distance offered is derived from the plan bounds and can be overwritten by the user.
  if (!fields.push_back_copy(real_field(catalogue_text(msg_min_distance_m), default_decimation_distance(bounds))) ||
      !show_fields(dialog_service(*this), this, msg_decimate, fields)) {
    return;
  }
  // The leading :: selects the free function; without it the name would resolve to this member,
  // which takes no arguments.
  if (!::decimate_topography(root->data.topography, fields.data[0].get_double())) {
    show_message(dialog_service(*this), tr(msg_error_memory));
    return;
  }
  finish(false);
}

void wxErtTopoEditTool::on_crop() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  PlanBounds b;
  if (!topography_plan_bounds(root->data.topography, b)) {
    show_message(dialog_service(*this), tr(msg_error_any_topography_available));
    return;
  }
  InputFieldArray fields;
  // The fields are read back by position: 0 to 3 are the limits in the order pushed here, 4 is the
  // keep-inside choice. Reordering them means changing the reads below.
  fields.push_back_copy(real_field(wstring_from_utf16(u"Min X [m]"), b.x_min));
  fields.push_back_copy(real_field(wstring_from_utf16(u"Max X [m]"), b.x_max));
  fields.push_back_copy(real_field(wstring_from_utf16(u"Min Y [m]"), b.y_min));
  fields.push_back_copy(real_field(wstring_from_utf16(u"Max Y [m]"), b.y_max));
  InputFieldValue inside;
  inside.set_kind_bool();
  inside.set_text(catalogue_text(msg_keep_inside));
  inside.bool_value = true;
  fields.push_back_copy(std::move(inside));
  // A count other than 5 means a push failed. Testing it first keeps the dialog closed and the
  // indexes below within the array.
  if (fields.count != 5 || !show_fields(dialog_service(*this), this, msg_crop, fields)) return;
  // The brace list depends on PlanBounds declaring its members in this order. With bounds of 0 to
  // 100 in X and 0 to 50 in Y, lowering Max X to 60 passes the box {0, 60, 0, 50}.
  const PlanBounds box{fields.data[0].get_double(), fields.data[1].get_double(), fields.data[2].get_double(),
                       fields.data[3].get_double()};
  if (!crop_topography(root->data.topography, box, fields.data[4].get_bool())) {
    show_message(dialog_service(*this), tr(msg_error_memory));
    return;
  }
  finish(false);
}

void wxErtTopoEditTool::on_rototranslate() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  ErtProjectData& d = root->data;
  Rototranslation r;
  // No transforming is done in this method: the dialog receives the project data together with the
  // fields of r, and afterwards r is read only for the log line.
  if (!show_rototranslation_dialog(root, d.settings, d.electrodes, d.topography, d.mesh, r.angle, r.x, r.y, r.z, true,
                                   false)) {
    return;
  }
  WStringArray log_lines;
  log_lines.push_back_copy(topography_rototranslation_log_text(r));
  append_project_log(root, std::move(log_lines));
  finish(false);
}

void wxErtTopoEditTool::on_update_electrode_z() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  ProgressNode progress;
  switch (electrode_z_from_topography(progress, root->data.topography, root->data.electrodes)) {
    // The elevations go to the electrodes, so their stamps are renewed and not the topography's.
    // The other outcomes show a message and leave stamps and window as they are.
    case ElectrodeZUpdate::kDone: finish(true); return;
    case ElectrodeZUpdate::kNoTopography:
      show_message(dialog_service(*this), tr(msg_error_any_topography_available));
      return;
    case ElectrodeZUpdate::kNoElectrodes: show_message(dialog_service(*this), tr(msg_data_error)); return;
    case ElectrodeZUpdate::kNoResult: show_message(dialog_service(*this), startup_error_fatal); return;
    case ElectrodeZUpdate::kInterpolationFailed: show_message(dialog_service(*this), startup_error_memory); return;
  }
}

void wxErtTopoEditTool::on_delete() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  // A false result is reported as missing topography, and no stamp is renewed.
  if (!delete_topography_points(root->data.topography)) {
    show_message(dialog_service(*this), tr(msg_error_any_topography_available));
    return;
  }
  finish(false);
}

void wxErtTopoEditTool::on_export() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  WString text;
  // The text is built before a file name is asked for, so a project with nothing to export is told
  // so at once.
  if (!topography_export_text(root->data.topography, text)) {
    show_message(dialog_service(*this), tr(msg_data_error));
    return;
  }
  WString path;
  int filter = 0;
  if (!ask_file(dialog_service(*this), this, kExportFilter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, path, filter)) return;
  // Both strings are moved away here and must not be used afterwards.
  if (!write_text_file(std::move(text), std::move(path))) {
    show_message(dialog_service(*this), tr(msg_unable_to_save));
    return;
  }
  // Exporting changes no project data, so the frame closes without finish(): no stamp, no update.
  close_own_frame(this);
}

void wxErtTopoEditTool::attach(bool map) {
  dv_GUIPanel_SR_TopoLayer* layer = first_layer(root_node);
  if (layer == nullptr) return;
  if (map) {
    import_map_image_node_dialog(layer, true, layer->surface.smoother);
  } else {
    import_image_node_dialog(layer, true, layer->surface.smoother);
  }
  // The window closes whatever the outcome of the dialog. Opening it again repeats the
  // image_attached() test and so decides afresh whether the image buttons are offered.
  close_own_frame(this);
}

void wxErtTopoEditTool::on_attach_image() { attach(false); }
void wxErtTopoEditTool::on_attach_map_image() { attach(true); }

void open_topography_edit_tool(dv_GUIPanel* node, dv_GUIPanel_ErtRoot* root) {
  if (node == nullptr || root == nullptr) return;
  // The slot is a member of the root, so every node of one project passes the same slot.
  auto* frame = new BoxIntoFrame<wxErtTopoEditTool, dv_GUIPanel_ErtRoot>(node, root, catalogue_text(msg_topography),
                                                                         &root->topography_tool_slot);
  show_tool_frame(frame, ScrollBarChoice::kDefault);
}

void register_topography_tool(ToolRegistry& tools) {
  tools.add(kErtTopographyTool, std::function<ErtToolOpener>(&open_topography_edit_tool));
}
