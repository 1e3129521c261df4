/*
 * Ties one ERT survey's dataset to its scene node. The dataset comes in through set_source_data or
 * load_record, and both then adopt its source path, see to the topography nodes, mark the project
 * saved and request an update. Saving runs through the field table kRootFields, whose data-file
 * entry writes the dataset unless save_project_file has just done so. The grid methods answer from
 * the mesh and the foreground box, which update_view and build_pipeline recompute before the base
 * class does its part. Model views are added below the mesh-and-model node as the mesh's values
 * call for them.
 */
#include "code/ert/ui/ert_root_node.h"

#include <utility>

#include "code/ert/ert_tool_openers.h"
#include "code/wxvtkpanel/settings/recent_files.h"
#include "code/ert/project_data_file.h"
#include "code/ert/project_log.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/i18n/untranslated_texts.h"
#include "code/i18n/type_tags.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "code/wxvtkpanel/scene/scene_files.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "core/path.h"
#include "ert/editing/quadrupole_maintenance.h"
#include "generated/i18n/catalog/injection_jobs_penetrometer_tests_and_core_samples.h"

namespace {

WString key(const char16_t* text) { return wstring_from_utf16(text); }

WStringArray texts(std::initializer_list<const char16_t*> list) {
  WStringArray out;
  for (const char16_t* t : list) out.push_back_copy(wstring_from_utf16(t));
  return out;
}

// The scene document kept beside a project file: same folder and name, ".json".
WString scene_document_beside(const WString& path) {
  WString document = concat_wstring(file_folder(path), file_name(path));
  return normalize_path(concat_wstring(std::move(document), key(u".json")));
}

bool save_favourite_views(dv_GUIPanel_ErtRoot& root, const WString& key, JsonValue& record, const WString&) {
  return root.favourite_views.save_value(copy_wstring(key), record);
}
// The stored views replace those the root held.
bool load_favourite_views(dv_GUIPanel_ErtRoot& root, const WString& key, JsonValue& record, const WString& folder) {
  root.favourite_views.views.views.release();
  root.favourite_views.views.names.release();
  root.favourite_views.load_record(copy_wstring(key), record, folder);
  return true;
}

bool save_log(dv_GUIPanel_ErtRoot& root, const WString& key, JsonValue& record, const WString&) {
  return set_json_member_text(record, key, root.data.log, true);
}
// The stored log comes first, then what this root collected before.
bool load_log(dv_GUIPanel_ErtRoot& root, const WString& key, JsonValue& record, const WString&) {
  WString restored_log;
  uint64_t at = 0;
  // With "A" stored and "B" already collected the log becomes "AB"; when no text is read from the
  // record, the collected log stays as it is.
  if (get_json_member_text(record, copy_wstring(key), restored_log, at)) {
    root.data.log = concat_wstring(std::move(restored_log), root.data.log);
  }
  return true;
}

// The project's data file beside the document (none while the project file
// itself is being written) and its bare name.
bool save_data_file(dv_GUIPanel_ErtRoot& root, const WString& key, JsonValue& record, const WString& folder) {
  WString stored;
  // While the data file is suppressed, stored stays empty and is still written to the record;
  // load_record takes the empty name as "no data file to read".
  if (!root.suppress_data_file) {
    const WString name = root.name_widget != nullptr ? copy_wstring(root.name_widget->name) : WString();
    if (!save_project_data_file(root.data, folder, name, stored)) return false;
  }
  return set_json_member_text(record, key, stored, true);
}
// load_record reads the data file before any row: a file that fails to
// read must leave the whole project as it was.
bool read_before_the_rows(dv_GUIPanel_ErtRoot&, const WString&, JsonValue&, const WString&) { return true; }

using RootField = RecordField<dv_GUIPanel_ErtRoot, dv_Tool>;
// An entry here is what makes a part of the root persist. The member entries name widgets; the
// value entries pair a save and a load function for state that needs code of its own. The
// classification widgets are listed for every project, also where their page is not shown.
constexpr RootField kRootFields[] = {
    RootField::member<&dv_GUIPanel_ErtRoot::name_widget>(scene_key_name),
    RootField::member<&dv_GUIPanel_ErtRoot::visible_widget>(scene_key_visible),
    RootField::member<&dv_GUIPanel_ErtRoot::transform_widget>(scene_key_rototranslation),
    RootField::value(scene_key_favpov, save_favourite_views, load_favourite_views),
    RootField::value(scene_key_log, save_log, load_log),
    RootField::member<&dv_GUIPanel_ErtRoot::classification>(scene_key_pradel_classificazione),
    RootField::member<&dv_GUIPanel_ErtRoot::accepted>(scene_key_pradel_accettato),
    RootField::member<&dv_GUIPanel_ErtRoot::reason_not_accepted>(scene_key_pradel_motivononaccettato),
    RootField::member<&dv_GUIPanel_ErtRoot::noise_percent>(scene_key_pradel_rumorepercdati),
    RootField::member<&dv_GUIPanel_ErtRoot::removed_for_potential>(scene_key_pradel_numfilt_pot),
    RootField::member<&dv_GUIPanel_ErtRoot::removed_for_current>(scene_key_pradel_numfilt_cur),
    RootField::member<&dv_GUIPanel_ErtRoot::removed_for_geometric_factor>(scene_key_pradel_numfilt_k),
    RootField::member<&dv_GUIPanel_ErtRoot::removed_for_apparent_resistivity>(scene_key_pradel_numfilt_appres),
    RootField::member<&dv_GUIPanel_ErtRoot::removed_percent>(scene_key_pradel_percrem),
    RootField::member<&dv_GUIPanel_ErtRoot::reason_removed_percent>(scene_key_pradel_motivopercrem),
    RootField::member<&dv_GUIPanel_ErtRoot::gradient_verified>(scene_key_pradel_gradiente),
    RootField::value(scene_key_datafilename, save_data_file, read_before_the_rows)};
constexpr RecordTable<dv_GUIPanel_ErtRoot, dv_Tool> kRootRecord{scene_key_ertdata, kRootFields};
// The classification page, which only a project below an injection job
// shows.
constexpr auto kClassificationPage = [] {
  using N = dv_GUIPanel_ErtRoot;
  using P = PanelPart<N>;
  return P::panel(P::row(P::widget<&N::classification>(), P::widget<&N::accepted>()),
                  P::row(P::widget<&N::reason_not_accepted>()),
                  P::row(P::widget<&N::noise_percent>()),
                  P::row(P::widget<&N::removed_for_potential>()),
                  P::row(P::widget<&N::removed_for_current>()),
                  P::row(P::widget<&N::removed_for_geometric_factor>()),
                  P::row(P::widget<&N::removed_for_apparent_resistivity>()),
                  P::row(P::widget<&N::removed_percent>()),
                  P::row(P::widget<&N::reason_removed_percent>()),
                  P::row(P::widget<&N::gradient_verified>()));
}();

}  // namespace

dv_GUIPanel_ErtRoot::dv_GUIPanel_ErtRoot(wxWindow* parent_window) : dv_GUIPanel_RootTemplate(parent_window) {
  // find_ert_root searches the ancestors by this tag, so without it the nodes below could not
  // reach their project.
  add_type_tag(key(tag_dv_GUIPanel_ErtRoot));
  // These widgets are set up here and not with their page, because the record table refers to them
  // even in a project that never builds the page.
  classification.setup(key(u"Classificazione"), texts({u"", u"Opzione 1", u"Opzione 2", u"Opzione 3"}), 0, false);
  accepted.setup(key(u"Accettato"), false);
  reason_not_accepted.setup(key(u"Motivo se non accettato"), WString());
  noise_percent.setup(key(u"Rumore % sui dati"), 0);
  removed_for_potential.setup(key(u"N. misure eliminate per 'Potential'"), 0);
  removed_for_current.setup(key(u"N. misure eliminate per 'Current'"), 0);
  removed_for_geometric_factor.setup(key(u"N. misure eliminate per 'Geom. Factor'"), 0);
  removed_for_apparent_resistivity.setup(key(u"N. misure eliminate per 'App. Res.'"), 0);
  removed_percent.setup(key(u"% di misure rimosse"), 0);
  reason_removed_percent.setup(key(u"Motivo % misure rimosse"), WString());
  gradient_verified.setup(key(u"Gradiente verificato"), false);
  // An empty project has nothing to lose.
  mark_saved();
}

dv_GUIPanel_ErtRoot::~dv_GUIPanel_ErtRoot() = default;

// ---- scene documents ----

bool dv_GUIPanel_ErtRoot::save_record(WString& record_key, JsonValue& record, const WString& folder) {
  // Saving the record can also write a file: the folder reaches save_data_file, which puts the
  // dataset there.
  return kRootRecord.save(*this, record_key, record, folder);
}

bool dv_GUIPanel_ErtRoot::load_record(WString record_key, JsonValue& record, const WString& folder) {
  // A foreign key, a refused file name and a failed read all return false before anything of the
  // project has been touched; keep new checks that can fail above load_record_fields.
  if (!kRootRecord.is_key(record_key)) return false;
  // The data file is read first, into a dataset of its own: a file that
  // fails to read leaves the project, its widgets and its log as they were.
  WString stored;
  uint64_t at = 0;
  get_json_member_text(record, key(scene_key_datafilename), stored, at);
  ErtDataset read;
  WString data_path;
  // With an empty name only the fields of the record are restored: the dataset, its source path
  // and the saved mark stay as they are.
  if (!stored.is_empty_text()) {
    WString name;
    // Only a bare name: a document never sends the reader out of its folder.
    if (!stored_data_file_name(stored, name)) return false;
    data_path = normalize_path(concat_wstring(file_folder(folder), name));
    if (!read_dataset_file(read, data_path)) return false;
  }
  // The widgets keep no files: they read without the folder.
  load_record_fields(*this, kRootRecord.fields, record, WString());
  // data_path is set only when a file was read. The install has to come first, since
  // adopt_source_path and the topography nodes work from the installed data.
  if (!data_path.is_empty_text()) {
    install_read_dataset(data, read, data_path);
    adopt_source_path();
    ensure_topography_nodes();
    mark_saved();
    request_update(true, false);
  }
  return true;
}

// ---- data ----

void dv_GUIPanel_ErtRoot::set_source_data(void* source) {
  // A null source leaves the root as it is. Any other pointer must be an ErtDataset, since a void
  // pointer carries no type that could be checked.
  if (source == nullptr) return;
  const ErtDataset& dataset = *static_cast<const ErtDataset*>(source);
  const WString name = file_name(dataset.source_path);
  // The file's name, made unique as the factory's caption was: a survey
  // loaded twice gives two roots told apart.
  if (!name.is_empty_text() && name_widget != nullptr)
    name_widget->set_name(make_unique_node_name(find_tree(), name, false, find_tree_item()));
  // The dataset must be installed before the steps below, which take the path, the topography
  // table and the mesh from data and no longer from the caller's copy.
  install_dataset(data, dataset, program_services(*this).processor_count);
  adopt_source_path();
  ensure_topography_nodes();
  // A path without a file name (a new project's folder) names no document.
  if (!name.is_empty_text()) {
    const WString document = scene_document_beside(dataset.source_path);
    // A document written by save_project_file holds an empty data-file name, so loading it
    // restores the scene around the dataset without replacing what was just installed.
    if (path_exists(document)) load_subtree_from_file(this, document);
  }
  // The mesh-and-model child was made before the data came in: the model
  // views the data holds (IP, metal factor, ...) are added now, whatever
  // wrote the file.
  ensure_model_nodes();
  // Marked only after the nodes and the document are in place, so that changes made while loading
  // do not count as the user's.
  mark_saved();
  request_update(true, false);
}

void dv_GUIPanel_ErtRoot::adopt_source_path() {
  // An empty path (a project made from nothing) keeps the default folder.
  if (!data.source_path.is_empty_text()) project_path = copy_wstring(data.source_path);
}

void dv_GUIPanel_ErtRoot::ensure_topography_nodes() {
  // A new stamp is taken only when the call returns true. saved_parts_stamp includes this stamp,
  // so a caller that wants the project to count as saved must call mark_saved after this method,
  // not before.
  if (ensure_topography_layer_nodes(this)) take_change_stamp(data.topography_stamp);
}

const DerivedDataCache& refresh_quad_derived_values(dv_GUIPanel_ErtRoot* root) {
  // The root is dereferenced at once: a caller that got it from find_ert_root must rule out null
  // first.
  return refresh_quad_derived_values(root->data, program_services(*root).processor_count);
}

void append_project_log(dv_GUIPanel_ErtRoot* root, WStringArray entries) {
  append_project_log_entries(root->data.log, std::move(entries));
}

dv_GUIPanel_ErtRoot* find_ert_root(BoxGUI* node) {
  // The tag selects the node and the cast confirms its class; a null from either step comes out as
  // null.
  return dynamic_cast<dv_GUIPanel_ErtRoot*>(find_ancestor_with_tag(node, key(tag_dv_GUIPanel_ErtRoot)));
}

// ---- update cycle and node grid ----

void dv_GUIPanel_ErtRoot::update_view() {
  // The data is brought up to date before the base class updates the view: first the geometric
  // factors from the electrodes, then the derived values, then the foreground box that the grid
  // methods read.
  update_geometric_factors(data.quadrupoles, data.electrodes);
  refresh_quad_derived_values(data, program_services(*this).processor_count);
  update_foreground_box();
  dv_GUIPanel_RootTemplate::update_view();
}

uint32_t dv_GUIPanel_ErtRoot::saved_parts_stamp() const {
  // One number stands for four parts: stamps 12, 15, 9 and 11 give 15, and a later change stamped
  // 16 gives 16. The log and the widgets have no stamp here, so changing them does not move the
  // result.
  return newest_stamp({data.electrode_stamp, data.quadrupole_stamp, data.topography_stamp, data.mesh_stamp});
}

// The box is kept in data and not computed on demand, so after a change of the mesh this must run
// before the grid methods are asked.
void dv_GUIPanel_ErtRoot::update_foreground_box() { data.foreground = find_foreground_box(data.mesh); }

void dv_GUIPanel_ErtRoot::get_grid_size(uint64_t& ni, uint64_t& nj, uint64_t& nk) {
  node_grid_size(data.mesh, data.foreground, data.plot_only_foreground, ni, nj, nk);
}

// Mesh, box and flag must be the same as when get_grid_size was called; otherwise i, j and k may
// belong to a grid of another size.
uint64_t dv_GUIPanel_ErtRoot::get_grid_point_index(uint64_t i, uint64_t j, uint64_t k) {
  return node_grid_point_index(data.mesh, data.foreground, data.plot_only_foreground, i, j, k);
}

// The index is a mesh node, as get_grid_point_index returns it, not a position in the foreground
// grid; that is why neither box nor flag is passed.
void dv_GUIPanel_ErtRoot::get_grid_point(uint64_t index, double& x, double& y, double& z) {
  node_grid_point(data.mesh, index, x, y, z);
}

void dv_GUIPanel_ErtRoot::build_pipeline() {
  // Computed first, so that grid requests made while the base builds its pipeline see the box of
  // the current mesh.
  update_foreground_box();
  dv_GUIPanel_RootTemplate::build_pipeline();
}

// ---- panel and children ----

void dv_GUIPanel_ErtRoot::build_panel() {
  // The standing widgets and the Grid child.
  dv_GUIPanel_RootTemplate::build_panel();
  wxSizer* row = get_current_sizer(this);
  wxWindow* panel = this;
  // Below an injection job this call moves panel and row to the second page, and the favourite
  // views land there; elsewhere they stay on the root's own panel.
  if (find_ancestor_with_tag(parent, key(tag_dv_GUIPanel_Pradel)) != nullptr) build_classification_page(panel, row);
  attach_tool(&favourite_views, panel, row);
  next_sizer_row(row, false);
  wxWindow* window = GetParent();
  // The children share this node's parent window, while the tree item passed along places them
  // below this node in the tree.
  for (int type : kErtChildNodeTypes) create_scene_node(window, find_tree(), renderer, type, find_tree_item(), nullptr);
}

void dv_GUIPanel_ErtRoot::build_classification_page(wxWindow*& panel, wxSizer*& row) {
  attach_tool(&tab, this, row);
  BoxGUI* page = nullptr;
  wxSizer* page_row = nullptr;
  tab.add_page(wstring_from_utf16(tr(msg_pradel)), page, page_row, false);
  // Returning here leaves panel and row unchanged, so the caller goes on with the root's own
  // panel. They are redirected only once the second page has supplied its sizer.
  if (page == nullptr) return;
  build_declared_rows(*this, kClassificationPage, page, page_row);
  BoxGUI* general = nullptr;
  wxSizer* general_row = nullptr;
  tab.add_page(key(u"Info Generali"), general, general_row, false);
  if (general_row != nullptr) {
    panel = general;
    row = general_row;
  }
}

// ---- project file ----

bool dv_GUIPanel_ErtRoot::save_project_file(WString path) {
  if (!write_project_data_file(data, path)) return false;
  const WString document = scene_document_beside(path);
  // The dataset has just been written to path, so the scene document must not write a second copy.
  // The flag is cleared before the result is tested; otherwise a failed save would leave later
  // scene saves without their data file.
  suppress_data_file = true;
  const bool saved = save_subtree_to_file(this, document);
  suppress_data_file = false;
  // The project file written above stays on disk in this case; only the recent-files entry is left
  // out.
  if (!saved) return false;
  add_recent_file(program_services(*this).settings.document, setting_recent_ert, path);
  return true;
}

// ---- model views ----

bool dv_GUIPanel_ErtRoot::find_model_node(int kind, int64_t index) {
  const DynArray<BoxGUI*> models = find_descendants_with_tag(key(tag_dv_GUIPanel_ER_Model));
  for (uint64_t i = 0; i < models.count; ++i) {
    const auto* view = dynamic_cast<const ErtModelView*>(models.data[i]);
    if (view == nullptr || view->model_key.kind != kind) continue;
    // Only entity views are told apart by index: a view of entity 1 does not answer a request for
    // entity 2, while for another kind the first view of that kind is enough.
    if (kind != kModelEntity || view->model_key.index == index) return true;
  }
  return false;
}

void dv_GUIPanel_ErtRoot::ensure_model_node(int kind, int64_t index) {
  if (find_model_node(kind, index)) return;
  const DynArray<BoxGUI*> holders = find_descendants_with_tag(key(tag_dv_GUIPanel_ER_MeshModel));
  // Without a mesh-and-model node there is nowhere to put the view, and the request is dropped
  // without a message; a later call can still create it.
  if (holders.count == 0) return;
  auto* holder = dynamic_cast<dv_GUIPanel*>(holders.data[0]);
  if (holder == nullptr) return;
  // The key lives on this stack frame and is passed by address, so the new node has to take its
  // kind and index before the call returns.
  ModelNodeKey model{kind, index};
  create_scene_node(GetParent(), holder->find_tree(), renderer, kErtRootModelTypes[0], holder->find_tree_item(),
                    &model);
}

void dv_GUIPanel_ErtRoot::ensure_model_nodes() {
  ModelNodeKeys keys;
  model_nodes_to_ensure(data.mesh, keys);
  // Repeating this adds no second view, since ensure_model_node looks for an existing one first.
  // Views that the mesh no longer calls for are not removed here.
  for (uint64_t i = 0; i < keys.count; ++i) ensure_model_node(keys.data[i].kind, keys.data[i].index);
}

void ensure_model_nodes(BoxGUI* node) {
  // A node outside an ERT project has no root, and the call then does nothing.
  if (dv_GUIPanel_ErtRoot* root = find_ert_root(node)) root->ensure_model_nodes();
}

void register_ert_root_node(NodeTypeRegistry& node_types) {
  node_types.add_creators(kErtRootNodeCreators);
  // The factory passes only the parent window. The survey arrives later, through set_source_data
  // or load_record, so the constructor must leave a usable empty project.
  node_types.add(
      kErtRootNodeType, [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_ErtRoot(parent); },
      ErtRootCalls{});
}
