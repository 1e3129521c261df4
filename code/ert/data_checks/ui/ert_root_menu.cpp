// The ERT project root's context menu and its handlers.
#include <functional>
#include <utility>

#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "code/ert/data_checks/mesh_report.h"
#include "code/ert/data_checks/ui/run_checks.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/show_log_dialog.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/change_stamp.h"
#include "core/number_format.h"
#include "generated/i18n/catalog/data_kinds_and_project_actions.h"
#include "generated/i18n/catalog/data_summary_run_options_and_results.h"
#include "generated/i18n/catalog/further_error_messages.h"
#include "generated/i18n/catalog/mesh_settings.h"
#include "generated/i18n/catalog/rototranslation_and_sorting.h"
#include "generated/i18n/catalog/run_commands_and_project_prompts.h"
#include "generated/i18n/catalog/sequence_generation.h"

namespace {

using Handler = void (dv_GUIPanel_ErtRoot::*)();

void append_item(wxMenu& menu, const MessageEntry& label, std::function<void()> handler) {
  const int id = wxWindow::NewControlId();
  menu.Append(id, to_wx_string(std::u16string_view(tr(label))), wxEmptyString);
  menu.Bind(wxEVT_MENU, [handler = std::move(handler)](wxCommandEvent&) { handler(); }, id);
}

void append_entry(wxMenu& menu, dv_GUIPanel_ErtRoot* root, const MessageEntry& label, Handler handler) {
  append_item(menu, label, [root, handler] { (root->*handler)(); });
}

// An entry served by the data-import code (looked up when chosen).
void append_registered_entry(wxMenu& menu, dv_GUIPanel_ErtRoot* root, const ToolKey<ErtRootAction>& key) {
  append_item(menu, *key.use.label, [root, &key] { program_services(*root).tools.at(key)(root); });
}

bool processing_window_open(const dv_GUIPanel_ErtRoot* root) { return root->processing_slot.tool != nullptr; }

// The sequence and mesh steps need electrodes.
bool has_electrodes(dv_GUIPanel_ErtRoot* root) {
  if (root->data.electrodes.count > 0) return true;
  show_message_box(dialog_service(*root), std::u16string_view(tr(msg_error_data_not_found)), u"Message",
                   wxOK | wxCENTRE);
  return false;
}

}  // namespace

void dv_GUIPanel_ErtRoot::fill_context_menu(wxMenu& menu) {
  dv_GUIPanel_RootTemplate::fill_context_menu(menu);
  if (!processing_window_open(this)) {
    append_registered_entry(menu, this, kAppendElectrodesAndData);
    append_entry(menu, this, *kRototranslationDialog.use.label, &dv_GUIPanel_ErtRoot::on_rototranslation);
    append_registered_entry(menu, this, kAppendConfiguration);
  }
  append_entry(menu, this, msg_show_log, &dv_GUIPanel_ErtRoot::on_show_log);
  append_entry(menu, this, *kShowProjectInfo.use.label, &dv_GUIPanel_ErtRoot::on_show_project_info);
  menu.AppendSeparator();
  add_run_menu(menu);
}

void dv_GUIPanel_ErtRoot::add_run_menu(wxMenu& menu) {
  if (processing_window_open(this)) return;
  append_entry(menu, this, msg_run_sequence_generation, &dv_GUIPanel_ErtRoot::on_run_sequence_generation);
  append_entry(menu, this, msg_run_multisource_sequence_generation,
               &dv_GUIPanel_ErtRoot::on_run_multisource_sequence_generation);
  append_entry(menu, this, msg_run_mesh_generation, &dv_GUIPanel_ErtRoot::on_run_mesh_generation);
  append_entry(menu, this, msg_run_inversion, &dv_GUIPanel_ErtRoot::on_run_inversion);
  menu.AppendSeparator();
  append_entry(menu, this, msg_run_forward_model, &dv_GUIPanel_ErtRoot::on_run_forward_model);
  append_entry(menu, this, msg_run_sensitivity, &dv_GUIPanel_ErtRoot::on_run_sensitivity);
}

void dv_GUIPanel_ErtRoot::on_rototranslation() {
  program_services(*this).tools.at(kRototranslationDialog)(this, 0);
}

void dv_GUIPanel_ErtRoot::on_show_log() {
  wxShowLogDialog dialog(this, data.log);
  dialog_service(*this).show_modal(dialog);
}

void dv_GUIPanel_ErtRoot::on_show_project_info() {
  program_services(*this).tools.at(kShowProjectInfo)(this);
}

void dv_GUIPanel_ErtRoot::on_run_sequence_generation() {
  if (has_electrodes(this)) open_processing_window(this, ProcessingStep::sequence_generation);
}

void dv_GUIPanel_ErtRoot::on_run_multisource_sequence_generation() {
  if (has_electrodes(this)) open_processing_window(this, ProcessingStep::multisource_sequence_generation);
}

void dv_GUIPanel_ErtRoot::on_run_mesh_generation() {
  if (!has_electrodes(this)) return;
  check_topography_duplicates(this);
  open_processing_window(this, ProcessingStep::mesh_generation);
}

void dv_GUIPanel_ErtRoot::on_run_inversion() {
  if (check_data_before_run(this, true)) open_processing_window(this, ProcessingStep::inversion);
}

void dv_GUIPanel_ErtRoot::on_run_forward_model() {
  if (check_data_before_run(this, false)) open_processing_window(this, ProcessingStep::forward_model);
}

void dv_GUIPanel_ErtRoot::on_run_sensitivity() {
  if (check_data_before_run(this, false)) open_processing_window(this, ProcessingStep::sensitivity);
}

bool dv_GUIPanel_ErtRoot::check_topography_duplicates(dv_GUIPanel_ErtRoot* root) {
  SurfaceSet decimated;
  const uint64_t dropped = topography_duplicates(root->data.topography, decimated);
  if (dropped == 0) return true;
  std::u16string question(tr(msg_found_duplicated_points_in_topography));
  question += format_double(static_cast<double>(dropped)).view();
  question += u"\r\n\r\n";
  question += tr(msg_do_you_want_to_decimate);
  question += u"\r\n";
  if (show_message_box(dialog_service(*root), question, u"Message", wxYES_NO | wxCENTRE) == wxYES) {
    root->data.topography.clear();
    root->data.topography.surface_x = std::move(decimated.surface_x);
    root->data.topography.surface_y = std::move(decimated.surface_y);
    root->data.topography.surface_z = std::move(decimated.surface_z);
    root->data.topography.is_topography = std::move(decimated.is_topography);
    take_change_stamp(root->data.topography_stamp);
    root->request_update(true, false);
  }
  return true;
}
