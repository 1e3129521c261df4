/*
 * Implements the scene node of an injection job: saving and loading its record, its menu, and the
 * operations that work on the nodes below it. The record is described by a constexpr field table,
 * and the job's parameters pass through two functions that also need the vehicle list of the
 * program settings. The tool and the parameter form are reached through the tool registry, while
 * the injection table is opened directly. The next ERT stage is built by creating nodes below the
 * job and requesting a single update at the end.
 */
#include "code/geotech/ui/pradel_node.h"

#include <wx/busyinfo.h>
#include <wx/filedlg.h>
#include <wx/menu.h>

#include "code/ert/ui/ert_root_node.h"
#include "code/geotech/job_node_creators.h"
#include "code/geotech/ui/core_sample_node.h"
#include "code/geotech/ui/injection_node.h"
#include "code/geotech/ui/injection_tools.h"
#include "code/geotech/next_stage.h"
#include "code/geotech/ui/pradel_tools.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/i18n/type_tags.h"
#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "code/wxvtkpanel/scene/scene_files.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/path.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/injection_jobs_penetrometer_tests_and_core_samples.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/start_tools_and_tool_menus.h"
#include "generated/i18n/catalog/tables_models_and_entities.h"

namespace {

WString key(const char16_t* text) { return wstring_from_utf16(text); }

wxString catalogue(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

// The job's parameters name their own keys.
bool save_parameters(dv_GUIPanel_Pradel& job, const WString&, JsonValue& record, const WString&);
// Declared ahead of their bodies so that the constexpr field table below can hold the addresses of
// both functions.
bool load_parameters(dv_GUIPanel_Pradel& job, const WString&, JsonValue& record, const WString&);

using PradelField = RecordField<dv_GUIPanel_Pradel, dv_Tool>;
// One table serves both saving and loading, so a field added here takes part in both. The null key
// of the last entry goes with functions that ignore their key argument and receive the record
// itself.
constexpr PradelField kPradelFields[] = {PradelField::member<&dv_GUIPanel_Pradel::name_widget>(scene_key_name),
                                         PradelField::member<&dv_GUIPanel_Pradel::visible_widget>(scene_key_visible),
                                         PradelField::value(nullptr, save_parameters, load_parameters)};
constexpr RecordTable<dv_GUIPanel_Pradel, dv_Tool> kPradelRecord{scene_key_pradel_proj, kPradelFields};

constexpr auto kPradelPanel = [] {
  using N = dv_GUIPanel_Pradel;
  using P = PanelPart<N>;
  return P::panel(P::row(P::widget<&N::visible_widget>(), P::widget<&N::name_widget>()),
                  P::row(P::step(first_update<N, false, true>)));
}();

}  // namespace

JobVehicleList job_vehicles(const BoxGUI& node) {
  // The list is taken from the settings document on each call, so a changed vehicle list takes
  // effect without any refresh of the node.
  return job_vehicles_from_settings(program_services(node).settings.document);
}

namespace {

bool save_parameters(dv_GUIPanel_Pradel& job, const WString&, JsonValue& record, const WString&) {
  return save_job_parameters(job.parameters, record, job_vehicles(job));
}

bool load_parameters(dv_GUIPanel_Pradel& job, const WString&, JsonValue& record, const WString&) {
  // The vehicle list is passed for loading as well as saving, because the job holds its vehicles
  // as positions in that list. Success is reported whatever the record contained.
  load_job_parameters(job.parameters, record, job_vehicles(job));
  return true;
}

}  // namespace

double operating_vehicle_factor(const dv_GUIPanel_Pradel& job) {
  // The stored selection is a position in the current vehicle list, so reordering that list in the
  // settings changes which factor the job gets.
  return job_vehicles(job).factor(job.parameters.pradel_param_MezzoOperativo);
}

dv_GUIPanel_Pradel::dv_GUIPanel_Pradel(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
  add_type_tag(key(tag_dv_GUIPanel_Pradel));
}

bool dv_GUIPanel_Pradel::save_record(WString& record_key, JsonValue& record, const WString& folder) {
  return kPradelRecord.save(*this, record_key, record, folder);
}

bool dv_GUIPanel_Pradel::load_record(WString record_key, JsonValue& record, const WString& folder) {
  return kPradelRecord.load(*this, record_key, record, folder);
}

void dv_GUIPanel_Pradel::create_child_from_record(WString record_key, JsonValue&, const WString&) {
  // The record key alone decides which node is made. A key without an entry in kJobRecords creates
  // nothing and is passed over silently.
  const int type = record_node_type(kJobRecords, record_key.view());
  if (type == kCreatesNoNode) return;
  // The new node shares this node's parent window and renderer, and hangs below it only in the
  // tree, through find_tree_item().
  create_scene_node(GetParent(), find_tree(), find_renderer(), type, find_tree_item(), nullptr);
}

void dv_GUIPanel_Pradel::build_panel() { build_declared_panel(*this, kPradelPanel); }

void dv_GUIPanel_Pradel::fill_context_menu(wxMenu& menu) {
  // A fresh id keeps this entry apart from other menu entries. The handler is bound to the menu
  // itself and captures this, so the node must outlive the menu.
  const int id = wxWindow::NewControlId();
  menu.Append(id, catalogue(*kPradelJobTool.use.label), wxEmptyString);
  menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { on_tools_menu(); }, id);
}

void dv_GUIPanel_Pradel::on_tools_menu() {
  // The opener is looked up by key at the moment of the call, so it must have been registered by
  // then, which register_pradel_tools() does.
  PradelNodeCalls::at<kPradelJobTool>(program_services(*this).tools)(this);
}

void dv_GUIPanel_Pradel::open_parameter_table() {
  PradelNodeCalls::at<kPradelParameterForm>(program_services(*this).tools)(this);
}

void dv_GUIPanel_Pradel::open_injection_table() {
  auto* frame =
      new BoxIntoFrame<wxInj_GlobTable, dv_GUIPanel_Pradel>(this, this, wstring_from_utf16(tr(msg_injections)));
  show_tool_frame(frame, ScrollBarChoice::kNever);
}

void dv_GUIPanel_Pradel::export_job_json() {
  wxFileDialog dialog(this, catalogue(msg_choose_the_file_name), wxEmptyString, wxEmptyString,
                      "JSON files (*.json)|*.json|All files (*.*)|*.*", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  DialogService& dialogs = dialog_service(*this);
  if (dialogs.show_modal(dialog) != wxID_OK) return;
  const WString path = normalize_path(from_wx_string(dialogs.chosen_path(dialog)));
  if (path.is_empty_text()) return;
  bool saved = false;
  {
    // The inner block ends the busy notice as soon as the file is written. Without it the notice
    // would still be up while the error message waits for an answer.
    wxBusyInfo notice(catalogue(msg_please_wait_working));
    saved = save_subtree_to_file(this, path);
  }
  if (!saved) show_message(dialogs, concat_wstring(wstring_from_utf16(tr(msg_error_can_not_save_the_file)), path));
}

void dv_GUIPanel_Pradel::build_intermediate_ert_model() {
  // Stays up until the function returns, and so covers the creation of the nodes as well as the
  // final update request.
  wxBusyInfo notice(catalogue(msg_please_wait_working));
  wxWindow* window = GetParent();
  wxMyTreeCtrl* scene_tree = find_tree();
  vtkRenderer* scene_renderer = find_renderer();
  if (dv_GUIPanel* objects =
          create_scene_node(window, scene_tree, scene_renderer, kNextStageObjectsType, find_tree_item(), nullptr)) {
    // These nodes go below the new Graphic Objects node and not directly below the job. If that
    // node could not be created they are left out, but the ERT project is still attempted.
    for (int type : kNextStageObjectTypes)
      create_scene_node(window, scene_tree, scene_renderer, type, objects->find_tree_item(), nullptr);
  }
  // Searched before the new project is created, since that one would otherwise be counted too. The
  // first project found supplies the data; without one, source is null and the dataset is prepared
  // from a null pointer.
  const DynArray<BoxGUI*> roots = find_children_with_tag(key(tag_dv_GUIPanel_ErtRoot));
  const auto* source = roots.count > 0 ? dynamic_cast<dv_GUIPanel_ErtRoot*>(roots.data[0]) : nullptr;
  {
    ErtDataset data;
    prepare_intermediate_dataset(data, source != nullptr ? &source->data : nullptr,
                                 wstring_from_utf16(tr(msg_resistivity_model)));
    // The prepared dataset is a local object handed over by address, so it has to stay alive
    // throughout this call.
    dv_GUIPanel* root =
        create_scene_node(window, scene_tree, scene_renderer, kNextStageErtProjectType, find_tree_item(), &data);
    if (auto* ert = dynamic_cast<dv_GUIPanel_ErtRoot*>(root)) {
      // The number in the name comes from the projects that existed before this one: with two of
      // them, intermediate_ert_root_name() is given 2.
      if (ert->name_widget != nullptr) ert->name_widget->set_name(intermediate_ert_root_name(roots.count));
      ert->ensure_model_nodes();
    }
  }
  // Requested once, after the nodes exist and the project has its name and model nodes.
  request_update(false, true);
}

double dv_GUIPanel_Pradel::total_injected_kg(uint64_t article, bool max_subsidence_only) {
  const DynArray<dv_GUIPanel_Inj*> nodes = job_injection_nodes(this);
  DynArray<const InjectionPoints*> records;
  // Only the addresses of the nodes' records are collected, so the sum reads the live injection
  // points without copying them. The nodes must not be deleted before the call below returns.
  for (uint64_t i = 0; i < nodes.count; ++i) records.push_back(&nodes.data[i]->points);
  // The leading :: is needed because the member function hides the free function of the same name.
  return ::total_injected_kg(records.data, records.count, article, max_subsidence_only);
}

void register_injection_job_nodes(NodeTypeRegistry& node_types) {
  // PradelNodeCalls is registered along with the class and names the tools that this node calls
  // through the registry.
  node_types.add(
      kPradelNodeType, [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_Pradel(parent); },
      PradelNodeCalls{});
  node_types.add_creators(kJobNodeCreators);
  register_injection_node(node_types);
  register_penetrometer_node(node_types);
  register_core_sample_node(node_types);
}
