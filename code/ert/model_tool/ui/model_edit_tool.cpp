/*
 * Builds a column of buttons for the actions that suit the project's present state and runs each
 * action as a chain of modal dialogs ending in one call that computes. A handler fetches the root,
 * collects its answers, and returns early on a cancel or an error. Handlers that changed the model
 * go on to finish_edit, which stamps the mesh, closes the frame and asks the root for an update;
 * analysis, the 2D report, export and adding a view do not pass through it. Region setting, table
 * import and export share choose_model_target, whose index is handed unchanged to the computing
 * functions. Checks on the mesh and the file mostly come before the target question, because
 * choosing a new entity there already alters the mesh.
 */
#include "code/ert/model_tool/ui/model_edit_tool.h"

#include <wx/artprov.h>
#include <wx/busyinfo.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "code/ert/ert_dataset.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/ert_tool_openers.h"
#include "code/ert/model_tool/model_export.h"
#include "code/ert/model_tool/model_import.h"
#include "code/ert/model_tool/model_quantities.h"
#include "code/ert/model_tool/model_volume_setting.h"
#include "code/ert/model_tool/volume_analysis.h"
#include "code/ert/root_transform_notice.h"
#include "code/ert/ui/tool_button_table.h"
#include "code/ert/ui/tool_dialogs.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/objects/object_node_creators.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/program_services.h"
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
#include "ert/exchange/export_dispatch.h"
#include "ert/model/model_values.h"
#include "generated/i18n/catalog/adding_objects_to_the_scene.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/data_errors_and_robust_inversion.h"
#include "generated/i18n/catalog/edit_tools.h"
#include "generated/i18n/catalog/electrode_coordinates_and_topography.h"
#include "generated/i18n/catalog/electrode_groups.h"
#include "generated/i18n/catalog/electrodes.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/further_error_messages.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/position_rotation_and_scale.h"
#include "generated/i18n/catalog/questions_and_general_actions.h"
#include "generated/i18n/catalog/tables_models_and_entities.h"
#include "generated/i18n/catalog/topography_mesh_and_model.h"
#include "generated/i18n/catalog/updates_restart_and_settings.h"
#include "generated/i18n/catalog/volume_analysis_and_anomalies.h"

namespace {

// The position of a pair here is its meaning: on_import casts the chosen filter index straight to
// ModelImportWay, so the pairs must stay in the order of that enum. The extension cannot decide,
// as *.txt and *.xyz each occur in several pairs.
constexpr char16_t kImportFilter[] =
    u"DATA files (*.data;*.wDat;*.txt)|*.data;*.wDat;*.txt|Viewer files (*.vwer)|*.vwer|XYZ file (*.xyz)|*.xyz|"
    u"Virtual Core (*.txt)|*.txt|Sparse Model (*.txt;*.xyz)|*.txt;*.xyz";
// Both of the first two pairs save as *.xyz, so the filter index and not the extension tells the
// formats apart; it is passed on to model_export_request.
constexpr char16_t kExportFilter[] = u"XYZ file (*.xyz)|*.xyz|EVS file (*.xyz *.fdl)|*.xyz|Virtual Core (*.txt)|*.txt";
constexpr char16_t kPointFilter[] = u"XYZ file|*.*";
// Offers point tables as well as geometry files, since a convex hull can be built from bare
// points. The concave method needs ready triangles and so gets kSurfaceFilter.
constexpr char16_t kHullFilter[] = u"XYZ file|*.*|3D Geometry file (*.obj;*.stl;*.ply)|*.obj;*.stl;*.ply";
constexpr char16_t kSurfaceFilter[] = u"3D Geometry file (*.obj;*.stl;*.ply)|*.obj;*.stl;*.ply";
// Counted from zero in kExportFilter: XYZ is 0, EVS is 1, Virtual Core is 2. Inserting a pair
// before it means changing this number too.
constexpr int kVirtualCoreFilter = 2;

// Shows one choice field and gives the chosen position in choices, so callers can use index
// directly on an array parallel to the texts. An empty list, a cancel and a missing selection all
// give false, and callers treat them alike by leaving quietly.
bool ask_choice(DialogService& dialogs, wxWindow* parent, const MessageEntry& title, const MessageEntry& label,
                const WStringArray& choices, int64_t& index) {
  InputFieldArray fields;
  if (choices.count == 0 || !fields.push_back_copy(choice_field(label, choices))) return false;
  if (!show_fields(dialogs, parent, title, fields)) return false;
  index = chosen_index(fields.data[0]);
  return index >= 0;
}

// wxFD_CHANGE_DIR makes the process's working directory follow the chosen file, so relative paths
// used afterwards resolve against that folder.
constexpr long kOpenStyle = wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR;

// The X, Y and Z columns of a delimited text file; false (after the load
// error) when the dialog gives fewer than three.
enum class PointTable { kRead, kCancelled, kTooNarrow };
// The three outputs are written only when kRead is returned. The two failures are kept apart
// because a cancel should stay silent while a table that is too narrow deserves the load error,
// which the caller shows.
PointTable ask_point_table(DialogService& dialogs, wxWindow* parent, const WString& path, DoubleArray& x,
                           DoubleArray& y, DoubleArray& z) {
  wxImportFileData dialog(parent, dialogs, copy_wstring(path));
  WStringArray names;
  for (const char16_t* name : {u"X", u"Y", u"Z"}) names.push_back_copy(wstring_from_utf16(name));
  dialog.set_column_names(std::move(names));
  dialog.build_dialog();
  if (dialogs.show_modal(dialog) != wxID_OK) return PointTable::kCancelled;
  // Tested before the columns are fetched, so that positions 0, 1 and 2 exist. With two included
  // columns the answer is kTooNarrow and x, y and z stay as they were.
  if (dialog.included_column_count() < 3) return PointTable::kTooNarrow;
  x = dialog.column_values(0);
  y = dialog.column_values(1);
  z = dialog.column_values(2);
  return PointTable::kRead;
}

void show_load_error(DialogService& dialogs, const WString& path) { show_message(dialogs, file_load_error_text(path)); }

// What the tool calls through the registry.
using ModelEditCalls = ToolCalls<kReport2dOffered, kShowReport2d, kShowDataSummary>;

using ModelButton = ToolButtonEntry<wxErtModelEditTool, ModelToolButton>;

// The order of the rows is the order on the panel, while each button is stored under its enum
// value, so rows can be moved without disturbing button(). The 2D report takes its label and
// picture from its registry key instead of naming them here.
const ModelButton kButtons[] = {
    {ModelToolButton::kShowEntity, msg_show_entity, wxART_FIND, &wxErtModelEditTool::on_show_entity},
    {ModelToolButton::kSetTo, msg_set_to, wxART_EDIT, &wxErtModelEditTool::on_volume_set},
    {ModelToolButton::kClone, msg_clone_from, wxART_COPY, &wxErtModelEditTool::on_clone_model},
    {ModelToolButton::kNegativeIp, msg_negative_ip_removal, wxART_MINUS, &wxErtModelEditTool::on_negative_ip_removal},
    {ModelToolButton::kVolumeAnalysis, msg_volume_analysis, wxART_REPORT_VIEW,
     &wxErtModelEditTool::on_volume_analysis},
    {ModelToolButton::kReport2D, *kShowReport2d.use.label, kShowReport2d.use.art, &wxErtModelEditTool::on_2d_report},
    {ModelToolButton::kDelete, msg_delete, wxART_DELETE, &wxErtModelEditTool::on_delete},
    {ModelToolButton::kImport, msg_import, wxART_FILE_OPEN, &wxErtModelEditTool::on_import},
    {ModelToolButton::kExport, msg_export, wxART_FILE_SAVE, &wxErtModelEditTool::on_export},
};
// Then one button per view a 3D model offers (kModelViewOffers), in the
// offers' order: the button of each view's type.
struct ViewButton {
  // The type is the key for finding the entry; the order of kViewButtons does not matter, because
  // the panel follows kModelViewOffers.
  ModelToolButton which;
  int type;
};
constexpr ViewButton kViewButtons[] = {{ModelToolButton::kAddSection, kSectionNodeType},
                                       {ModelToolButton::kAddFenceSection, kFenceSectionNodeType},
                                       {ModelToolButton::kAddIsosurface, kIsosurfacesNodeType},
                                       {ModelToolButton::kAddVolume, kVolumeNodeType}};
// Gives kCount for an unknown type. That value is one past the last slot of buttons_ and must
// never be used as an index.
constexpr ModelToolButton view_button(int type) {
  for (const ViewButton& b : kViewButtons) {
    if (b.type == type) return b.which;
  }
  return ModelToolButton::kCount;
}
// Runs at compile time. Each offer must find a button, and equal sizes catch an entry left behind
// after its offer was removed.
constexpr bool every_view_has_its_button() {
  for (const NodeOffer& view : kModelViewOffers) {
    if (view_button(view.type) == ModelToolButton::kCount) return false;
  }
  return std::size(kViewButtons) == std::size(kModelViewOffers);
}
// Without this check, a fifth offer with no entry would get kCount, for which offered() falls to
// its default case, and with a model present the constructor would write past the end of buttons_.
static_assert(every_view_has_its_button(), "one button per view of kModelViewOffers, found by its type");

}  // namespace

wxErtModelEditTool::wxErtModelEditTool(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root,
                                       ToolSlot* slot)
    : wxErtEditTool_(parent_window, owner, root, slot) {
  // A refused tool gets no panel and no buttons, so the entries of buttons_ stay null.
  if (refused_by_slot) return;
  auto* outer = new wxBoxSizer(wxVERTICAL);
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
  outer->Add(panel, 1, wxEXPAND);
  auto* column = new wxBoxSizer(wxVERTICAL);
  for (const ModelButton& b : kButtons) {
    // offered() is asked once, while the column is built. The buttons therefore show the project
    // as it was when the tool opened and are not refreshed here; an action that is not offered
    // leaves a null entry for button() to return.
    if (offered(b.which)) add_tool_button(this, panel, column, b, buttons_);
  }
  for (const NodeOffer& view : kModelViewOffers) {
    const ModelToolButton which = view_button(view.type);
    if (!offered(which)) continue;
    // The lambda copies the type, as it runs long after this loop has ended, and one handler
    // serves all the views.
    buttons_[static_cast<int>(which)] =
        add_tool_button(panel, column, *view.label, wxART_PLUS, [this, type = view.type] { on_add_view(type); });
  }
  panel->SetSizer(column);
  SetSizer(outer);
  Layout();
}

// The unchecked cast relies on the constructor accepting only an ERT root. The result can still be
// null, which is why handlers test it first.
dv_GUIPanel_ErtRoot* wxErtModelEditTool::ert_root() const { return static_cast<dv_GUIPanel_ErtRoot*>(root_node); }

// A model counts as present only when it has nodes along all three axes; counts of 20, 1 and 0
// mean no model.
bool wxErtModelEditTool::model_present() const {
  const dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return false;
  const MeshModel& m = root->data.mesh;
  return m.node_count_x != 0 && m.node_count_y != 0 && m.node_count_z != 0;
}

// The tool can be opened from nodes other than the model node, so both the class and the type tag
// of the parent are checked. Null means there is no node to hang views under.
dv_GUIPanel* wxErtModelEditTool::model_owner() const {
  auto* owner = dynamic_cast<dv_GUIPanel*>(parent);
  if (owner == nullptr || !owner->has_type_tag(wstring_from_utf16(tag_dv_GUIPanel_ER_Model))) return nullptr;
  return owner;
}

// Decides from the project's state whether an action makes sense. Actions without a case of their
// own need only a model, so a new enum value gets that rule unless a case is added.
bool wxErtModelEditTool::offered(ModelToolButton which) const {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return false;
  const bool present = model_present();
  switch (which) {
    case ModelToolButton::kShowEntity:
      // Offered as long as some view of the model has no node yet; the lambda lets the
      // toolkit-free function look for nodes without knowing the root's class.
      return some_model_view_missing(root->data.mesh,
                                     [root](int kind, int64_t entity) { return root->find_model_node(kind, entity); });
    // These two can bring in values from elsewhere, so they do not wait for a model to be present.
    case ModelToolButton::kClone:
    case ModelToolButton::kImport: return true;
    case ModelToolButton::kReport2D: {
      const ProgramServices& services = program_services(*root);
      // The order matters: the registered call, which inspects the project itself, runs only once
      // a model, the beta setting and at least one quadrupole are established.
      return present && services.settings.beta_features && root->data.quadrupoles.count > 0 &&
             ModelEditCalls::at<kReport2dOffered>(services.tools)(root);
    }
    case ModelToolButton::kAddSection:
    case ModelToolButton::kAddFenceSection:
    case ModelToolButton::kAddIsosurface:
    // A view needs both something to show and a model node as its parent; on_add_view tests the
    // parent again before using it.
    case ModelToolButton::kAddVolume: return present && model_owner() != nullptr;
    default: return present;
  }
}

void wxErtModelEditTool::close_frame() { close_own_frame(this); }

// The last step of an action that changed the model; structure is true when the mesh itself was
// replaced or emptied, as in import and delete, and false when only values or entities changed.
// The root is held in a local so that the update request after closing does not go through the
// tool's members.
void wxErtModelEditTool::finish_edit(bool structure) {
  dv_GUIPanel_ErtRoot* root = ert_root();
  // Views compare the model's stamp with their own: data first, then the
  // structure, each newer than the last.
  take_change_stamp(root->data.mesh_stamp);
  if (structure) take_change_stamp(root->data.mesh_stamp);
  close_frame();
  root->request_update(true, false);
}

// ---- shared dialogs ----

bool wxErtModelEditTool::ask_entity_name(WString& name) {
  name = wstring_from_utf16(u"Name");
  for (;;) {
    InputFieldArray fields;
    InputFieldValue f;
    f.kind = kFieldRestrictedText;
    f.set_text(catalogue_text(msg_name));
    f.text_value = copy_wstring(name);
    if (!f.excluded_texts.push_back_copy(WString()) || !fields.push_back_copy(std::move(f))) return false;
    if (!show_fields(dialog_service(*this), this, msg_new, fields)) return false;
    name = fields.data[0].get_text();
    if (entity_name_acceptable(name)) return true;
    show_message(dialog_service(*this), tr(msg_error_invalid_character));
  }
}

// Export mode adds a second field for the foreground switch, so fields.data[1] exists only there.
// In import mode foreground_only is left untouched, and callers pass a dummy.
bool wxErtModelEditTool::choose_model_target(MeshModel& model, int64_t& index, bool import_mode,
                                             bool& foreground_only) {
  InputFieldArray fields;
  if (!fields.push_back_copy(choice_field(msg_entity_type, model_target_choices(model, import_mode)))) return false;
  if (!import_mode) {
    InputFieldValue fore;
    fore.set_kind_bool();
    fore.set_text(catalogue_text(msg_foreground_only));
    fore.set_bool(true);
    if (!fields.push_back_copy(std::move(fore))) return false;
  }
  if (!show_fields(dialog_service(*this), this, import_mode ? msg_import : msg_export, fields)) return false;
  index = chosen_index(fields.data[0]);
  if (index < 0) return false;
  if (!import_mode) {
    foreground_only = fields.data[1].get_bool();
    return true;
  }
  // Choosing an existing target ends here without changing the model. For a new one the column is
  // added at once and index keeps its value, so callers need no special case for a fresh entity.
  if (!is_new_entity_choice(model, index)) return true;
  WString name;
  if (!ask_entity_name(name)) return false;
  if (add_entity_column(model, name)) return true;
  show_message(dialog_service(*this), tr(msg_data_error));
  return false;
}

// The settings must belong to the same project as the model, because the IP values are read with
// that project's scale. When cloning, this is the source project and not the one being edited.
DoubleArray wxErtModelEditTool::choose_clone_source(const RunSettings& settings, const MeshModel& model) {
  int64_t choice = 0;
  if (!ask_choice(dialog_service(*this), this, msg_source, msg_entity_type, clone_source_choices(model), choice)) {
    return DoubleArray();
  }
  return clone_source_values(model, settings.data_ip_scale, choice);
}

// ---- actions ----

void wxErtModelEditTool::on_show_entity() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  MeshModel& mesh = root->data.mesh;
  WStringArray texts;
  PlainRecordArray<ModelViewChoice> meaning;
  auto exists = [root](int kind, int64_t entity) { return root->find_model_node(kind, entity); };
  int64_t choice = 0;
  // texts and meaning are filled in parallel: the position chosen in the first is used to read the
  // second.
  if (!show_entity_choices(mesh, exists, texts, meaning) ||
      !ask_choice(dialog_service(*this), this, msg_show_entity, msg_entity_type, texts, choice)) {
    return;
  }
  const ModelViewChoice chosen = meaning.data[choice];
  // Kinds from zero up name a quantity the model already has, so only its node must be made. The
  // remaining choices create an entity first and therefore need a name.
  if (chosen.kind >= 0) {
    root->ensure_model_node(chosen.kind, chosen.entity);
    finish_edit(false);
    return;
  }
  WString name;
  if (!ask_entity_name(name)) return;
  bool added = false;
  if (chosen.kind == kNewEntity) {
    added = add_entity_column(mesh, name);
  } else {
    DoubleArray source = choose_clone_source(root->data.settings, mesh);
    // A cancelled source choice arrives as an empty array. Leaving here adds nothing to the mesh,
    // since the entity is created only after the source is known.
    if (!source.has_data()) return;
    added = add_entity_values(mesh, name, model_neighbour_deviation(mesh, std::move(source)));
  }
  if (!added) {
    // A model whose sizes do not fit its cells has no column to add.
    show_message(dialog_service(*this), tr(msg_data_error));
    return;
  }
  // The new entity is taken to be the last one, so its index is the count less one: with three
  // names after the addition, the node is made for entity 2.
  root->ensure_model_node(kModelEntity, static_cast<int64_t>(mesh.entity_names.count) - 1);
  finish_edit(false);
}

void wxErtModelEditTool::on_clone_model() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  // The scene's top: the Home node, or the highest node above the tool.
  BoxGUI* top = find_ancestor_with_tag(this, wstring_from_utf16(u"dv_GUIPanel_HomeRoot"));
  if (top == nullptr) {
    top = this;
    while (top->parent != nullptr) top = top->parent;
  }
  const MeshModel& own = root->data.mesh;
  const WString root_tag = wstring_from_utf16(tag_dv_GUIPanel_ErtRoot);
  DynArray<BoxGUI*> projects;
  if (top->has_type_tag(root_tag)) {
    projects.push_back(top);  // a project at the top of its scene
  } else {
    projects = top->find_descendants_with_tag(root_tag);
  }
  DynArray<dv_GUIPanel_ErtRoot*> same;
  WStringArray names;
  for (uint64_t p = 0; p < projects.count; ++p) {
    auto* project = dynamic_cast<dv_GUIPanel_ErtRoot*>(projects.data[p]);
    if (project == nullptr) continue;
    const MeshModel& m = project->data.mesh;
    // Values are copied cell by cell with no interpolation, so only projects with equal node
    // counts on all three axes qualify. A 21 by 11 by 6 model is skipped for one of 21 by 11 by 7.
    // The coordinates are not compared.
    if (m.node_count_x != own.node_count_x || m.node_count_y != own.node_count_y || m.node_count_z != own.node_count_z) {
      continue;
    }
    WString name = project->name_widget != nullptr ? copy_wstring(project->name_widget->name) : WString();
    // The project being edited is listed too, marked with asterisks, so values can be copied
    // between two quantities of one model.
    if (project == root) name = concat_wstring(wstring_from_utf16(u"*** "), name);
    // same and names must stay parallel, as the choice is a position in both. If either cannot
    // grow the action is abandoned, because a shifted list would clone from the wrong project.
    if (!same.push_back(project) || !names.push_back_copy(std::move(name))) return;
  }
  int64_t choice = 0;
  if (same.count == 0 || !ask_choice(dialog_service(*this), this, msg_clone_from, msg_name, names, choice)) return;
  const dv_GUIPanel_ErtRoot* source = same.data[choice];
  // The values are taken into an array of their own before the destination is touched, which
  // matters when source and destination are the same project.
  const DoubleArray values = choose_clone_source(source->data.settings, source->data.mesh);
  if (!values.has_data()) return;
  MeshModel& mesh = root->data.mesh;
  int64_t destination = 0;
  if (!ask_choice(dialog_service(*this), this, msg_destination, msg_entity_type, clone_destination_choices(mesh),
                  destination)) {
    return;
  }
  // The destinations are four fixed quantities, then the entities, then the entry for a new one.
  // With two entities that entry is 6; once the column is added the new entity has index 2, and 4
  // + 2 is again 6, so destination needs no change.
  if (destination == 4 + static_cast<int64_t>(mesh.entity_names.count)) {
    WString name;
    if (!ask_entity_name(name)) return;
    if (!add_entity_column(mesh, name)) {
      show_message(dialog_service(*this), tr(msg_data_error));
      return;
    }
  }
  // Writing uses this project's IP scale, while reading used the source's, so projects with
  // different scales can exchange IP values.
  if (!write_clone_values(mesh, root->data.settings.data_ip_scale, destination, values)) {
    show_message(dialog_service(*this), tr(msg_data_error));
    return;
  }
  // Makes the nodes before finish_edit, so that they are in place when the root is asked to
  // update.
  root->ensure_model_nodes();
  finish_edit(false);
}

void wxErtModelEditTool::on_negative_ip_removal() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  InputFieldArray fields;
  if (!fields.push_back_copy(real_field(catalogue_text(msg_min_value), 0.0))) return;
  if (!show_fields(dialog_service(*this), this, msg_negative_ip_removal, fields)) return;
  // The limit is entered in the units shown to the user; the scale goes along so that it can be
  // related to the stored chargeability.
  remove_negative_ip(root->data.mesh, fields.data[0].get_double(), root->data.settings.data_ip_scale);
  finish_edit(false);
}

void wxErtModelEditTool::on_delete() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  // Asked before anything is touched, and any answer other than Yes leaves the mesh as it is.
  if (show_message_box(dialog_service(*this), tr(msg_are_you_sure), u"Message", wxYES_NO | wxICON_QUESTION) != wxYES) {
    return;
  }
  root->data.mesh.clear();
  finish_edit(true);
}

// Only reads the model: there is no finish_edit, no new stamp, and the frame stays open so that
// another range can be tried.
void wxErtModelEditTool::on_volume_analysis() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  const MeshModel& mesh = root->data.mesh;
  ModelCellRange range;
  if (!model_cell_range(mesh, range)) {
    show_message(dialog_service(*this), tr(msg_data_error));
    return;
  }
  WStringArray texts;
  PlainRecordArray<AnalysisQuantity> meaning;
  int64_t choice = 0;
  if (!analysis_quantities(mesh, texts, meaning) ||
      !ask_choice(dialog_service(*this), this, msg_volume_analysis, msg_entity_type, texts, choice)) {
    return;
  }
  const DoubleArray values = analysis_values(mesh, root->data.settings.data_ip_scale, meaning.data[choice]);
  double low = 0, high = 0;
  // The limits start at the extremes of the chosen quantity, so accepting them unchanged covers
  // the full span of its values.
  analysis_value_bounds(values, low, high);
  InputFieldArray fields;
  if (!fields.push_back_copy(real_field(catalogue_text(msg_min_value), low)) ||
      !fields.push_back_copy(real_field(catalogue_text(msg_max_value), high)) ||
      !show_fields(dialog_service(*this), this, msg_volume_analysis, fields)) {
    return;
  }
  VolumeAnalysis result;
  if (!analyse_volume(mesh, values, fields.data[0].get_double(), fields.data[1].get_double(), result)) {
    show_message(dialog_service(*this), tr(msg_data_error));
    return;
  }
  show_message(dialog_service(*this), volume_analysis_report(result));
}

// The position in kinds is passed on as the report's kind, so resistivity must be pushed first (0)
// and IP second (1), as kShowReport2d expects.
void wxErtModelEditTool::on_2d_report() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  const auto& show_report_2d = ModelEditCalls::at<kShowReport2d>(program_services(*root).tools);
  WStringArray kinds;
  kinds.push_back_copy(model_kind_text(kModelResistivity));
  kinds.push_back_copy(model_kind_text(kModelIp));
  int64_t choice = 0;
  if (!ask_choice(dialog_service(*this), this, msg_import, msg_entity_type, kinds, choice)) return;
  show_report_2d(this, root, static_cast<int>(choice));
  close_frame();
}

// Handles the three text formats that fill values into the existing mesh. False means nothing
// should be stamped; the message, where there is one, has already been shown. The caller must have
// checked the root.
bool wxErtModelEditTool::import_table_values(int way, const WString& path) {
  dv_GUIPanel_ErtRoot* root = ert_root();
  MeshModel& mesh = root->data.mesh;
  const double ip_scale = root->data.settings.data_ip_scale;
  double max_distance = 0.0;
  // Only the sparse model uses a distance; the other ways leave max_distance at zero and never
  // pass it on.
  if (way == static_cast<int>(ModelImportWay::kSparseModel)) {
    InputFieldArray fields;
    if (!fields.push_back_copy(real_field(catalogue_text(msg_max_distance_m), 0.0))) return false;
    fields.data[0].set_real_min(0.0, true);
    if (!show_fields(dialog_service(*this), this, msg_import, fields)) return false;
    max_distance = fields.data[0].get_double();
  }
  const bool core = way == static_cast<int>(ModelImportWay::kVirtualCore);
  Matrix table;
  // The second argument is the column count the format calls for: 2 for a virtual core, 4 for the
  // XYZ and sparse tables.
  if (!read_value_table(path, core ? 2 : 4, table)) {
    show_load_error(dialog_service(*this), path);
    return false;
  }
  ModelCellRange range;
  // An XYZ table has to match the mesh as a whole, and the message gets its row count for
  // comparison. The other two formats may cover part of the model, so they need only a mesh whose
  // sizes agree with its cells.
  if (way == static_cast<int>(ModelImportWay::kXyzTable)) {
    if (!xyz_table_fits(mesh, table)) {
      show_message(dialog_service(*this), mesh_mismatch_text(mesh, table.rows));
      return false;
    }
  } else if (!model_cell_range(mesh, range)) {
    show_message(dialog_service(*this), tr(msg_data_error));
    return false;
  }
  int64_t target = 0;
  bool unused = false;
  // Comes after the file and mesh checks on purpose: a new entity chosen here is added at once,
  // and a bad file would otherwise leave an extra column behind.
  if (!choose_model_target(mesh, target, true, unused)) return false;
  if (way == static_cast<int>(ModelImportWay::kXyzTable)) {
    import_xyz_values(mesh, ip_scale, target, table);
    return true;
  }
  if (core) return import_virtual_core(mesh, ip_scale, target, table);
  if (import_sparse_model(mesh, ip_scale, target, table, max_distance)) return true;
  show_message(dialog_service(*this), tr(msg_error_memory));
  return false;
}

void wxErtModelEditTool::on_import() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  WString path;
  int way = 0;
  if (!ask_file(dialog_service(*this), this, kImportFilter, kOpenStyle, path, way)) return;
  // These two ways replace the whole mesh, while the others write into the one already there.
  if (way == static_cast<int>(ModelImportWay::kDataFile) || way == static_cast<int>(ModelImportWay::kViewerFile)) {
    // The file is read into a separate model, which replaces the project's mesh only after a
    // complete read. A refused file or one without a mesh leaves the project untouched.
    MeshModel read;
    switch (read_model_file(static_cast<ModelImportWay>(way), path, read)) {
      case ModelFileRead::kRefused: return;
      case ModelFileRead::kNoMesh: show_message(dialog_service(*this), tr(msg_error_data_not_found)); return;
      case ModelFileRead::kRead: root->data.mesh.take(read); break;
    }
  } else if (!import_table_values(way, path)) {
    return;
  }
  // Runs for both kinds of import, after the mesh has its new content, so the summary describes
  // the imported state.
  ModelEditCalls::at<kShowDataSummary>(program_services(*root).tools)(root);
  root->ensure_model_nodes();
  finish_edit(true);
}

void wxErtModelEditTool::on_export() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  warn_if_root_transformed(root);
  // Everything below reads copies, so the export cannot touch the project.
  ErtDataset copy;
  assign_dataset_part(copy.settings, root->data.settings);
  assign_dataset_part(copy.electrodes, root->data.electrodes);
  assign_dataset_part(copy.quadrupoles, root->data.quadrupoles);
  assign_dataset_part(copy.topography, root->data.topography);
  if (!assign_dataset_part(copy.mesh, root->data.mesh)) return;
  int64_t target = 0;
  bool foreground_only = true;
  // Works on the copied mesh, and in export mode, so it offers no new entity and adds no column.
  if (!choose_model_target(copy.mesh, target, false, foreground_only)) return;
  WString path;
  int filter = 0;
  if (!ask_file(dialog_service(*this), this, kExportFilter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, path, filter)) return;
  // XYZ and EVS go through the general exporter, which gets the target and foreground choice in
  // its options. A failed export leaves the frame open for another attempt.
  if (filter != kVirtualCoreFilter) {
    ProgressNode progress;
    const ExportRequest request =
        model_export_request(path, filter, model_export_options(copy.mesh, target, foreground_only));
    if (export_entity(progress, request, copy.settings, copy.electrodes, copy.quadrupoles, copy.topography,
                      copy.mesh)) {
      close_frame();
    }
    return;
  }
  InputFieldArray fields;
  // A virtual core is a single column of the model, so it needs the x and y of its position; these
  // come from the user and start at 0.
  if (!fields.push_back_copy(real_field(catalogue_text(msg_x_m), 0.0)) ||
      !fields.push_back_copy(real_field(catalogue_text(msg_y_m), 0.0)) ||
      !show_fields(dialog_service(*this), this, msg_position, fields)) {
    return;
  }
  ModelCellRange range;
  if (!model_cell_range(copy.mesh, range)) {
    show_message(dialog_service(*this), tr(msg_data_error));
    return;
  }
  if (!write_virtual_core(copy.mesh, copy.settings.data_ip_scale, target, fields.data[0].get_double(),
                          fields.data[1].get_double(), path)) {
    show_message(dialog_service(*this), tr(msg_unable_to_save));
    return;
  }
  close_frame();
}

// Returns true only when values were written, which lets on_volume_set skip finish_edit after a
// cancel or an error. The value is applied by whichever of three functions suits the method.
bool wxErtModelEditTool::set_in_region(int method, int64_t target, double value) {
  dv_GUIPanel_ErtRoot* root = ert_root();
  MeshModel& mesh = root->data.mesh;
  const double ip_scale = root->data.settings.data_ip_scale;
  if (method == static_cast<int>(RegionMethod::kEverywhere)) {
    set_everywhere(mesh, ip_scale, target, value);
    return true;
  }
  WString path;
  int filter = 0;
  DoubleArray x, y, z;
  if (method == static_cast<int>(RegionMethod::kSparseBubbles)) {
    if (!ask_file(dialog_service(*this), this, kPointFilter, kOpenStyle, path, filter)) return false;
    const PointTable table = ask_point_table(dialog_service(*this), this, path, x, y, z);
    if (table != PointTable::kRead) {
      // A cancel passes in silence; only a table with too few columns is reported.
      if (table == PointTable::kTooNarrow) show_load_error(dialog_service(*this), path);
      return false;
    }
    InputFieldArray fields;
    if (!fields.push_back_copy(real_field(catalogue_text(msg_max_distance_m), 1.0))) return false;
    fields.data[0].set_real_min(0.0, true);
    if (!show_fields(dialog_service(*this), this, msg_import, fields)) return false;
    // The three arrays are parallel, one point per row, and a single distance applies to all of
    // them.
    return set_in_bubbles(mesh, ip_scale, target, value, x, y, z, fields.data[0].get_double());
  }
  const bool convex = method == static_cast<int>(RegionMethod::kConvexHull);
  if (!ask_file(dialog_service(*this), this, convex ? kHullFilter : kSurfaceFilter, kOpenStyle, path, filter)) {
    return false;
  }
  SurfaceArray surfaces;
  // The file decides how it is read, not the filter picked: the first hull filter accepts any
  // name, so a geometry file can be chosen through it as well.
  const RegionFileKind kind = region_file_kind(path);
  if (kind != RegionFileKind::kPointTable) {
    if (!read_region_surfaces(path, kind, surfaces)) {
      show_load_error(dialog_service(*this), path);
      return false;
    }
  } else if (convex) {
    const PointTable table = ask_point_table(dialog_service(*this), this, path, x, y, z);
    if (table != PointTable::kRead) {
      if (table == PointTable::kTooNarrow) show_load_error(dialog_service(*this), path);
      return false;
    }
    if (!append_point_hull(x, y, z, surfaces)) {
      show_message(dialog_service(*this), tr(msg_error_memory));
      return false;
    }
  }
  if (!surfaces_have_triangles(surfaces)) {
    show_load_error(dialog_service(*this), path);
    return false;
  }
  // Stays on screen until the function returns, because its destructor removes it; it must remain
  // a named local.
  wxBusyInfo notice(wx_text(msg_please_wait_working));
  uint64_t cells = 0;
  // The convex flag is passed on because a hull and a general closed surface are filled by
  // different rules; cells receives a count that is not used here.
  return set_inside_surfaces(mesh, ip_scale, target, value, surfaces, convex, cells);
}

void wxErtModelEditTool::on_volume_set() {
  dv_GUIPanel_ErtRoot* root = ert_root();
  if (root == nullptr) return;
  ModelCellRange range;
  // Checked before any dialog, so that a mesh whose sizes disagree with its cells is refused
  // before a new entity could be added to it.
  if (!model_cell_range(root->data.mesh, range)) {
    show_message(dialog_service(*this), tr(msg_data_error));
    return;
  }
  int64_t target = 0;
  bool unused = false;
  // Uses the import form so that a new entity is among the targets and can be filled by region
  // straight away.
  if (!choose_model_target(root->data.mesh, target, true, unused)) return;
  InputFieldArray fields;
  WStringArray methods;
  // The position chosen here is compared with the RegionMethod values in set_in_region, so this
  // order must follow that enum.
  for (const MessageEntry* m : {&msg_everywhere, &msg_sparse_bubbles, &msg_convex_hull, &msg_generic_concave_3d_volume}) {
    methods.push_back_copy(catalogue_text(*m));
  }
  if (!fields.push_back_copy(real_field(catalogue_text(msg_new_value), 0.0)) ||
      !fields.push_back_copy(choice_field(msg_method, methods))) {
    return;
  }
  fields.data[0].set_real_min(0.0, false);
  // Drops the starting text that real_field was given, so the user has to enter a value instead of
  // accepting a zero by habit.
  fields.data[0].text_value.release();
  if (!show_fields(dialog_service(*this), this, msg_set_to, fields)) return;
  const int64_t method = chosen_index(fields.data[1]);
  if (method < 0) return;
  if (!set_in_region(static_cast<int>(method), target, fields.data[0].get_double())) return;
  finish_edit(false);
}

// Adds the view under the model node and not the root. The stamps stay as they are, since the
// model's data did not change.
void wxErtModelEditTool::on_add_view(int type) {
  if (dv_GUIPanel* owner = model_owner()) {
    add_child_node(owner, type, nullptr);
    close_frame();
  }
}

// The slot lives in the root, so tools opened from different nodes of one project share it, which
// keeps them to one per project.
void open_model_edit_tool(dv_GUIPanel* node, dv_GUIPanel_ErtRoot* root) {
  if (node == nullptr || root == nullptr) return;
  auto* frame = new BoxIntoFrame<wxErtModelEditTool, dv_GUIPanel_ErtRoot>(node, root, catalogue_text(msg_model),
                                                                          &root->model_tool_slot);
  show_tool_frame(frame, ScrollBarChoice::kDefault);
}

// The calls type lists the registry keys this tool looks up, so a new use of ModelEditCalls::at
// needs its key added to that alias.
void register_model_tool(ToolRegistry& tools) {
  tools.add(kErtModelTool, std::function<ErtToolOpener>(&open_model_edit_tool),
            ModelEditCalls{});
}
