// The ERT project root's context menu and its handlers.
#include <span>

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

// One entry of the project's menu: its text and what it runs on the root;
// an entry without a text is a separator.
struct RootMenuEntry {
  // Points into the message catalogue and is not owned. A null label marks a separator, whose run
  // is null too and must not be called.
  const MessageEntry* label;
  void (*run)(dv_GUIPanel_ErtRoot& root);
};

using R = dv_GUIPanel_ErtRoot;
// The handler is a template argument, not a captured value, so the lambda has no captures and
// converts to the plain function pointer that a constexpr table can hold.
template <void (R::*Handler)()>
constexpr RootMenuEntry handler_entry(const MessageEntry& label) {
  return {&label, [](R& root) { (root.*Handler)(); }};
}
// An entry served by another part of the program, as its declaration shows
// it (looked up when chosen).
template <const auto& Key>
constexpr RootMenuEntry tool_entry() {
  // The table stores only the key. The function is fetched from the root's program services at
  // each choice, so building the menu doesn't need the tool to be there.
  return {Key.use.label, [](R& root) { ErtRootCalls::at<Key>(program_services(root).tools)(&root); }};
}
constexpr RootMenuEntry kSeparator{nullptr, nullptr};

// Bringing data in: offered while no processing window is open.
constexpr RootMenuEntry kDataEntries[] = {
    tool_entry<kAppendElectrodesAndData>(),
    handler_entry<&R::on_rototranslation>(*kRototranslationDialog.use.label),
    tool_entry<kAppendConfiguration>(),
};
// The closing separator divides these entries from the run steps that add_run_menu appends after
// them.
constexpr RootMenuEntry kInfoEntries[] = {
    handler_entry<&R::on_show_log>(msg_show_log),
    handler_entry<&R::on_show_project_info>(*kShowProjectInfo.use.label),
    kSeparator,
};
constexpr RootMenuEntry kRunEntries[] = {
    handler_entry<&R::on_run_sequence_generation>(*kSequenceGenerationStep.title),
    handler_entry<&R::on_run_multisource_sequence_generation>(*kMultisourceSequenceGenerationStep.title),
    handler_entry<&R::on_run_mesh_generation>(*kMeshGenerationStep.title),
    handler_entry<&R::on_run_inversion>(*kInversionStep.title),
    kSeparator,
    handler_entry<&R::on_run_forward_model>(*kForwardModelStep.title),
    handler_entry<&R::on_run_sensitivity>(*kSensitivityStep.title),
};

void append_entries(wxMenu& menu, dv_GUIPanel_ErtRoot* root, std::span<const RootMenuEntry> entries) {
  for (const RootMenuEntry& entry : entries) {
    if (entry.label == nullptr) {
      menu.AppendSeparator();
      continue;
    }
    // Each entry gets a fresh id, so its binding answers to that entry alone, even when several
    // tables are appended to the same menu.
    const int id = wxWindow::NewControlId();
    // The text is looked up while the menu is being built, so a newly built menu shows the current
    // language.
    menu.Append(id, to_wx_string(std::u16string_view(tr(*entry.label))), wxEmptyString);
    // The binding keeps the bare root pointer, so the root must outlive the menu. The function
    // pointer is copied into the lambda.
    menu.Bind(wxEVT_MENU, [root, run = entry.run](wxCommandEvent&) { run(*root); }, id);
  }
}

// A tool in the processing slot means that a window is open; the data and run entries are then
// left out.
bool processing_window_open(const dv_GUIPanel_ErtRoot* root) { return root->processing_slot.tool != nullptr; }

// The sequence and mesh steps need electrodes.
bool has_electrodes(dv_GUIPanel_ErtRoot* root) {
  if (root->data.electrodes.count > 0) return true;
  show_message_box(dialog_service(*root), std::u16string_view(tr(msg_error_data_not_found)), u"Message",
                   wxOK | wxCENTRE);
  return false;
}

}  // namespace

// The entries of the base class come first, then data, information and run steps. The log and the
// project information stay available while a processing window is open.
void dv_GUIPanel_ErtRoot::fill_context_menu(wxMenu& menu) {
  dv_GUIPanel_RootTemplate::fill_context_menu(menu);
  if (!processing_window_open(this)) append_entries(menu, this, kDataEntries);
  append_entries(menu, this, kInfoEntries);
  add_run_menu(menu);
}

// Tests for an open window itself, so a caller needs no check of its own.
void dv_GUIPanel_ErtRoot::add_run_menu(wxMenu& menu) {
  if (!processing_window_open(this)) append_entries(menu, this, kRunEntries);
}

void dv_GUIPanel_ErtRoot::on_rototranslation() {
  // The second argument is a rotation angle. From the menu it is 0, whereas mesh generation passes
  // the angle for rotating back.
  ErtRootCalls::at<kRototranslationDialog>(program_services(*this).tools)(this, 0);
}

void dv_GUIPanel_ErtRoot::on_show_log() {
  wxShowLogDialog dialog(this, data.log);
  dialog_service(*this).show_modal(dialog);
}

void dv_GUIPanel_ErtRoot::on_show_project_info() {
  ErtRootCalls::at<kShowProjectInfo>(program_services(*this).tools)(this);
}

void dv_GUIPanel_ErtRoot::on_run_sequence_generation() {
  if (has_electrodes(this)) open_processing_window(this, kSequenceGenerationStep);
}

void dv_GUIPanel_ErtRoot::on_run_multisource_sequence_generation() {
  if (has_electrodes(this)) open_processing_window(this, kMultisourceSequenceGenerationStep);
}

void dv_GUIPanel_ErtRoot::on_run_mesh_generation() {
  if (!has_electrodes(this)) return;
  // Comes after the electrode test, so nobody is asked about topography for a step that can't
  // start, and before the window opens, so the step finds the decimated points. The result is
  // ignored because the check returns true whatever the answer.
  check_topography_duplicates(this);
  open_processing_window(this, kMeshGenerationStep);
}

void dv_GUIPanel_ErtRoot::on_run_inversion() {
  // Only the inversion passes true, which lets the check offer the auto-filter. The forward model
  // and the sensitivity run pass false and keep the rows as they are.
  if (check_data_before_run(this, true)) open_processing_window(this, kInversionStep);
}

void dv_GUIPanel_ErtRoot::on_run_forward_model() {
  if (check_data_before_run(this, false)) open_processing_window(this, kForwardModelStep);
}

void dv_GUIPanel_ErtRoot::on_run_sensitivity() {
  if (check_data_before_run(this, false)) open_processing_window(this, kSensitivityStep);
}

// Gathers the thinned points in a separate set and replaces the project's topography only after a
// Yes. Any other answer leaves the data alone, and the result is true in both cases, so duplicates
// never block a step.
bool dv_GUIPanel_ErtRoot::check_topography_duplicates(dv_GUIPanel_ErtRoot* root) {
  SurfaceSet decimated;
  const uint64_t dropped = topography_duplicates(root->data.topography, decimated);
  // Nothing was dropped, so there is no question to ask.
  if (dropped == 0) return true;
  std::u16string question(tr(msg_found_duplicated_points_in_topography));
  question += format_double(static_cast<double>(dropped)).view();
  question += u"\r\n\r\n";
  question += tr(msg_do_you_want_to_decimate);
  question += u"\r\n";
  if (show_message_box(dialog_service(*root), question, u"Message", wxYES_NO | wxCENTRE) == wxYES) {
    // Only the four arrays below are carried over; whatever else the set holds stays as clear()
    // leaves it.
    root->data.topography.clear();
    root->data.topography.surface_x = std::move(decimated.surface_x);
    root->data.topography.surface_y = std::move(decimated.surface_y);
    root->data.topography.surface_z = std::move(decimated.surface_z);
    root->data.topography.is_topography = std::move(decimated.is_topography);
    // The stamp is renewed before the update is requested, so the refresh already meets the new
    // one.
    take_change_stamp(root->data.topography_stamp);
    root->request_update(true, false);
  }
  return true;
}
