/*
 * Holds a seismic survey in memory and moves it between project files, the panel and the nodes
 * below. Loading reads a file into a temporary SeismicProject and passes it to the node factory as
 * source data; set_source_data copies each part into the root and takes a new stamp for it. Saving
 * writes the same parts back out. The child nodes are created without data, so code that changes a
 * part must take that part's stamp and then request an update. The two folder tools work on files
 * on disk and leave the survey alone.
 */
#include "code/seismic/ui/seismic_root_node.h"

#include <utility>

#include <wx/busyinfo.h>
#include <wx/dirdlg.h>
#include <wx/menu.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/wxvtkpanel/settings/recent_files.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/untranslated_texts.h"
#include "code/i18n/type_tags.h"
#include "code/seismic/ui/arrival_time_nodes.h"
#include "code/seismic/engine/project_file_reader.h"
#include "code/seismic/engine/engine_texts.h"
#include "code/seismic/engine/project_file_writer.h"
#include "code/seismic/seismic_model_view.h"
#include "code/seismic/trace_batch.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/path.h"
#include "core/program_log.h"
#include "core/progress_node.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/cube_axes_and_value_limits.h"
#include "generated/i18n/catalog/data_summary_run_options_and_results.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/seismic_data.h"

namespace {

wxString catalogue(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

// Pairs of a shown description and its patterns, separated by bars; patterns within one entry are
// separated by semicolons.
constexpr char kDifferenceWildcard[] = "DATA files (*.data;*.txt)|*.data;*.txt|All files (*.*)|*.*";

// The panel owns the button and the sizer only places it, so the returned pointer is for binding a
// handler, not for deleting.
wxButton* add_button(wxWindow* panel, wxSizer* row, const wxString& label) {
  auto* button = new wxButton(panel, wxID_ANY, label);
  row->Add(button, wxSizerFlags().Border(wxALL, 2).CentreVertical());
  return button;
}

// Reads the project file into project under the busy notice. A file that
// does not load is said in the message box once the notice is gone, with
// what the reader logged (the file it was reading and why).
bool load_project_or_say_why(DialogService& dialogs, const WString& path, SeismicProject& project) {
  // Declared outside the inner block so that it covers the whole load and can still be read after
  // the notice has closed. When false is returned, project may hold incomplete data; both callers
  // drop it.
  ProgramLogCapture log;
  {
    wxBusyInfo notice(catalogue(msg_please_wait_working));
    ProgressNode progress;
    if (load_seismic_project(progress, path, project.settings, project.sources, project.receivers,
                             project.seismograms, project.arrival_times, project.surfaces, project.grid)) {
      return true;
    }
  }
  WString reasons = log.failure_text();
  // If nothing was logged, a text made from the path takes its place, so the message box still has
  // something to say.
  if (reasons.is_empty_text()) reasons = load_error_text(path);
  show_message(dialogs, reasons);
  return false;
}

}  // namespace

dv_GUIPanel_SeismicRoot::dv_GUIPanel_SeismicRoot(wxWindow* parent_window) : dv_GUIPanel_RootTemplate(parent_window) {
  // An empty project has nothing to lose.
  mark_saved();
}

// The newest of the seven part stamps, so a change to any one of them moves the result. A part
// added to the project file must be listed here as well, or changes to it would not count as
// unsaved.
uint32_t dv_GUIPanel_SeismicRoot::saved_parts_stamp() const {
  return newest_stamp({settings_stamp, sources_stamp, receivers_stamp, seismograms_stamp, arrival_time_stamp,
                       topography_change_stamp, model_stamp});
}

dv_GUIPanel_SeismicRoot::~dv_GUIPanel_SeismicRoot() = default;

// The light data root is searched for with the same tag, so the cast is what tells the two apart.
// The result is null if the tagged ancestor found is not a seismic project root.
dv_GUIPanel_SeismicRoot* find_seismic_root(BoxGUI* node) {
  return dynamic_cast<dv_GUIPanel_SeismicRoot*>(
      find_ancestor_with_tag(node, wstring_from_utf16(tag_dv_GUIPanel_RootCommon)));
}

// ---- data ----

void dv_GUIPanel_SeismicRoot::set_source_data(void* data) {
  // Null leaves the root as it was constructed. Anything else must point to a SeismicProject,
  // because the cast from void* cannot be checked.
  if (data == nullptr) return;
  const SeismicProject& project = *static_cast<const SeismicProject*>(data);
  const WString name = file_name(project.path);
  // The file's name, made unique as the factory's caption was: a project
  // loaded twice gives two roots told apart.
  if (!name.is_empty_text() && name_widget != nullptr)
    name_widget->set_name(make_unique_node_name(find_tree(), name, false, find_tree_item()));
  // A new project has an empty path and so keeps the path the root already has. The text field may
  // not exist yet; build_panel fills it from project_path when it does.
  if (!project.path.is_empty_text()) {
    project_path = copy_wstring(project.path);
    if (folder_text != nullptr) folder_text->SetValue(to_wx_string(file_folder(project_path)));
  }
  // Each part is copied first and stamped afterwards, so a node that sees the new stamp finds the
  // new data. The caller's project can be destroyed once this method returns.
  settings.assign(project.settings);
  take_change_stamp(settings_stamp);
  sources.assign(project.sources);
  take_change_stamp(sources_stamp);
  receivers.assign(project.receivers);
  take_change_stamp(receivers_stamp);
  seismograms.assign(project.seismograms);
  take_change_stamp(seismograms_stamp);
  arrival_times.assign(project.arrival_times);
  take_change_stamp(arrival_time_stamp);
  topography.assign(project.surfaces);
  // The topography node was built before the data came in.
  ensure_topography_layer_nodes(this);
  take_change_stamp(topography_change_stamp);
  model.assign(project.grid);
  take_change_stamp(model_stamp);
  // Must follow the last stamp taken above; a stamp taken later would make the freshly loaded
  // project count as changed.
  mark_saved();
  request_update(true, false);
}

bool dv_GUIPanel_SeismicRoot::save_project_file(WString path) {
  ProgressNode progress;
  // The date written to the file comes from the program's clock service, so replacing that clock
  // changes the date saved.
  const ProjectDate today = local_project_date(program_services(*this).clock());
  if (!save_seismic_project(progress, path, today, settings, sources, receivers, seismograms, arrival_times,
                            topography, model)) {
    // The writer logged the reason; the user is told here, once.
    show_message(dialog_service(*this), concat_wstring(wstring_from_utf16(tr(msg_error_can_not_save_the_file)), path));
    return false;
  }
  add_recent_file(program_services(*this).settings.document, setting_recent_seism, path);
  return true;
}

// ---- mesh grid of the base ----

void dv_GUIPanel_SeismicRoot::get_grid_size(uint64_t& ni, uint64_t& nj, uint64_t& nk) {
  // Only a node table that covers the counts is lent out.
  if (model.nodes.cols < 3 || model.nodes.rows != model.nx * model.ny * model.nz) {
    // With counts 4, 3 and 2 the table needs exactly 24 rows. If it has 20, the grid is reported
    // as empty, which keeps callers from walking indexes that have no node.
    ni = nj = nk = 0;
    return;
  }
  ni = model.nx;
  nj = model.ny;
  nk = model.nz;
}

// The i index runs fastest, then j, then k. With nx = 4 and ny = 3, the point (1, 2, 1) has index
// 1 + (2 + 1 * 3) * 4 = 21. The index is not checked here; get_grid_point does that.
uint64_t dv_GUIPanel_SeismicRoot::get_grid_point_index(uint64_t i, uint64_t j, uint64_t k) {
  return i + (j + k * model.ny) * model.nx;
}

void dv_GUIPanel_SeismicRoot::get_grid_point(uint64_t index, double& x, double& y, double& z) {
  // An index past the table, or a table with fewer than three columns, gives the origin instead of
  // a read outside the data. Columns 0, 1 and 2 hold x, y and z.
  if (index >= model.nodes.rows || model.nodes.cols < 3) {
    x = y = z = 0;
    return;
  }
  x = model.nodes.at(index, 0);
  y = model.nodes.at(index, 1);
  z = model.nodes.at(index, 2);
}

// ---- panel ----

void dv_GUIPanel_SeismicRoot::build_panel() {
  // The base goes first because the rows added below continue in the sizer it has set up.
  dv_GUIPanel_RootTemplate::build_panel();
  wxSizer* row = get_current_sizer(this);
  wxButton* set_path = add_button(this, row, "Set Path");
  set_path->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { choose_output_folder(); });
  // Read-only: the folder changes through the button or when a project is loaded, and typing
  // cannot make it differ from project_path.
  folder_text = new wxTextCtrl(this, wxID_ANY, to_wx_string(file_folder(project_path)), wxDefaultPosition,
                               wxDefaultSize, wxTE_READONLY);
  row->Add(folder_text, wxSizerFlags(1).Border(wxALL, 2).CentreVertical());
  next_sizer_row(row);
  wxButton* save = add_button(this, row, catalogue(msg_save));
  // An empty path is passed because the button itself asks for no file name.
  save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { save_data_file(WString()); });
  if (wxSizer* column = GetSizer()) {
    auto* difference_row = new wxBoxSizer(wxHORIZONTAL);
    column->Add(difference_row, wxSizerFlags().Expand());
    wxButton* difference = add_button(this, difference_row, catalogue(msg_compute_difference));
    difference->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_compute_difference(); });
  }
  Layout();
  // The child panels share this panel's parent window but hang below its item in the tree. They
  // get null as source data and find the survey through the root.
  wxWindow* window = GetParent();
  for (int type : kSeismicRootChildTypes) create_scene_node(window, find_tree(), renderer, type, find_tree_item(), nullptr);
}

// ---- tree menu and the folder tools ----

void dv_GUIPanel_SeismicRoot::fill_context_menu(wxMenu& menu) {
  dv_GUIPanel_RootTemplate::fill_context_menu(menu);
  // Reserves an unused id, so the handler bound to it answers this entry alone and not another one
  // in the same menu.
  const int arrival_times = wxWindow::NewControlId();
  menu.Append(arrival_times, catalogue(msg_arrival_times));
  menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { on_show_arrival_times(); }, arrival_times);
  // Entries added after this line appear only with the beta features switched on; those for all
  // users belong above it.
  if (!program_services(*this).settings.beta_features) return;
  const int convert = wxWindow::NewControlId();
  menu.Append(convert, "Beta Convert to SEG2");
  menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { on_convert_to_seg2(); }, convert);
  const int stack = wxWindow::NewControlId();
  menu.Append(stack, "Beta Filter And Stack");
  menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { on_filter_and_stack(); }, stack);
}

namespace {

// Searches depth first, testing a node before its children, and returns the first match. The
// starting node must not be null, since its children are read without a check.
BoxGUI* find_arrival_time_node(BoxGUI* node) {
  if (dynamic_cast<dv_GUIPanel_SR_ArrivalTime*>(node) != nullptr) return node;
  for (uint64_t i = 0; i < node->children.count; ++i) {
    if (BoxGUI* found = find_arrival_time_node(node->children.data[i])) return found;
  }
  return nullptr;
}

}  // namespace

void dv_GUIPanel_SeismicRoot::on_show_arrival_times() {
  BoxGUI* node = find_arrival_time_node(this);
  // Going through the tree control sends the usual selection events, so the panel is shown as if
  // the user had clicked the item. Without a node or a valid item nothing happens.
  if (node != nullptr && tree != nullptr && node->tree_item.IsOk()) tree->SelectItem(node->tree_item);
}

namespace {

// The folder the user chose; empty on Cancel or for a folder that does not exist.
WString choose_existing_folder(DialogService& dialogs, wxWindow* parent) {
  wxDirDialog dialog(parent, catalogue(msg_choose_output_folder), wxEmptyString, wxDD_DIR_MUST_EXIST);
  if (dialogs.show_modal(dialog) != wxID_OK) return WString();
  WString folder = normalize_path(from_wx_string(dialogs.chosen_folder(dialog)));
  // The path is tested again after normalizing, so callers have a single check to make: empty text
  // means stop.
  if (folder.is_empty_text() || !path_exists(folder)) return WString();
  return folder;
}

}  // namespace

void dv_GUIPanel_SeismicRoot::on_convert_to_seg2() {
  const WString folder = choose_existing_folder(dialog_service(*this), this);
  if (folder.is_empty_text()) return;
  // Lives until the method returns, so it stays on screen for the whole conversion.
  wxBusyInfo notice(catalogue(msg_please_wait_working));
  convert_folder_to_seg2(folder);
}

void dv_GUIPanel_SeismicRoot::on_filter_and_stack() {
  DialogService& dialogs = dialog_service(*this);
  const WString folder = choose_existing_folder(dialogs, this);
  if (folder.is_empty_text()) return;
  InputFieldArray fields;
  // Without room for both fields the method gives up before any field is touched.
  if (!fields.resize(2)) return;
  // Labels and starting values of the two limits: 20 for the lower and 150 for the upper. The
  // labels are kept as catalogue entries and translated when the dialog is built.
  const struct {
    const MessageEntry* label;
    double value;
  } kFields[2] = {{&msg_min, 20}, {&msg_max, 150}};
  for (int i = 0; i < 2; ++i) {
    fields.data[i].set_kind_real();
    fields.data[i].set_text(wstring_from_utf16(tr(*kFields[i].label)));
    fields.data[i].real_value = kFields[i].value;
  }
  // The dialog is given the address of fields, so the array has to outlive it, and the limits are
  // read from there after OK.
  wxInputDialog dialog(this, dialogs, "Filter Frequencies", &fields, WString(), false);
  if (dialogs.show_modal(dialog) != wxID_OK) return;
  // The worker count is at least one: 8 processors give 8, while 0 or a negative answer gives 1
  // and avoids a huge value in the unsigned cast.
  const int processors = program_services(*this).processor_count();
  filter_and_stack_folder(folder, fields.data[0].get_double(), fields.data[1].get_double(),
                          static_cast<unsigned>(processors > 0 ? processors : 1));
}

// ---- Compute Difference ----

void dv_GUIPanel_SeismicRoot::on_compute_difference() {
  wxFileDialog dialog(this, catalogue(msg_choose_the_data_file_name), wxEmptyString, wxEmptyString,
                      kDifferenceWildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR, wxDefaultPosition,
                      wxDefaultSize, "filedlg");
  DialogService& dialogs = dialog_service(*this);
  if (dialogs.show_modal(dialog) != wxID_OK) return;
  const WString path = normalize_path(from_wx_string(dialogs.chosen_path(dialog)));
  if (path.is_empty_text()) return;
  // The file is loaded into a separate project of which only the grid is used, so sources,
  // settings and the other parts of this survey stay as they are.
  SeismicProject loaded;
  if (!load_project_or_say_why(dialogs, path, loaded)) return;
  // When the comparison reports failure, no stamp is taken and no update requested, so the nodes
  // below are not told of a change.
  if (!compute_model_difference(model, loaded.grid)) return;
  take_change_stamp(model_stamp);
  request_update(true, false);
}

// ---- creation from the Home node ----

dv_GUIPanel_SeismicRoot* load_seismic_project_node(wxWindow* parent_window, wxMyTreeCtrl* tree,
                                                   vtkRenderer* renderer, wxTreeItemId parent_item,
                                                   const WString& path) {
  // The tree supplies the dialogs and settings used below, so nothing can be done without it.
  if (tree == nullptr) return nullptr;
  SeismicProject project;
  project.path = normalize_path(path);
  if (!load_project_or_say_why(*tree->services().dialogs, project.path, project)) return nullptr;
  // The path is recorded once the file has loaded, before the node is created.
  add_recent_file(tree->services().settings.document, setting_recent_seism, project.path);
  // Passing the address of a local is enough because set_source_data copies the parts. If the
  // factory returns null, the cast passes the null on.
  return dynamic_cast<dv_GUIPanel_SeismicRoot*>(
      create_scene_node(parent_window, tree, renderer, kSeismicProjectTypes[0], parent_item, &project));
}

dv_GUIPanel_SeismicRoot* create_seismic_project_node(wxWindow* parent_window, wxMyTreeCtrl* tree,
                                                     vtkRenderer* renderer, wxTreeItemId parent_item) {
  // An empty project is passed rather than null, so the root goes through the same steps as after
  // a load: parts assigned, stamps taken, marked as saved. Only the name and path are left
  // untouched.
  SeismicProject project;
  return dynamic_cast<dv_GUIPanel_SeismicRoot*>(
      create_scene_node(parent_window, tree, renderer, kSeismicProjectTypes[0], parent_item, &project));
}

void register_seismic_root_node(NodeTypeRegistry& node_types) {
  node_types.add(kSeismicRootNodeType,
                 [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_SeismicRoot(parent); });
}
