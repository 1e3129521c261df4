/*
 * Decides whether a run may start and leads the user through what is lacking. The check needs
 * electrodes and quadrupoles, refreshes the derived values and, for a regular line without a mesh,
 * may offer the auto-filter and then an automatic mesh. A run is allowed only if a mesh exists at
 * the end; otherwise the mesh window opens instead. The analysis of repeated measurements serves
 * both the automatic mesh, where it only sets the noise, and an interactive use with dialogs.
 * Changes are made in the project data in place, followed by a stamp or an update request where
 * other parts must notice them.
 */
#include "code/ert/data_checks/ui/run_checks.h"

#include <utility>

#include <wx/busyinfo.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "code/ert/data_checks/mesh_report.h"
#include "code/ert/data_checks/pre_run_check.h"
#include "code/ert/data_checks/quad_filters.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/run/ui/run_driver.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/text_file.h"
#include "ert/editing/electrode_editing.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/duplicated_and_bad_measurements.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/further_error_messages.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/run_commands_and_project_prompts.h"
#include "generated/i18n/catalog/seismic_panels_and_pre_run_prompts.h"

namespace {

wxString catalogue(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }
std::u16string_view text(const MessageEntry& entry) { return tr(entry); }

constexpr std::u16string_view kMessageCaption = u"Message";

// Only Yes counts as consent; closing the box is the same as No.
bool ask_yes_no(DialogService& dialogs, const MessageEntry& question) {
  return show_message_box(dialogs, text(question), kMessageCaption, wxYES_NO | wxCENTRE) == wxYES;
}

// ---- the analysis dialogs ----

struct AnalysisChoices {
  bool export_csv = false;
  bool set_noise = false;
  // Holds an index into kActions, which is also the action code handed to
  // remove_repeated_measurements.
  int action = kRemoveAnything;
  double threshold_res = 0, threshold_ip = 0;
};

InputFieldValue bool_field(const MessageEntry& label) {
  InputFieldValue f;
  f.set_kind_bool();
  f.set_bool(false);
  f.set_text(wstring_from_utf16(tr(label)));
  return f;
}

InputFieldValue real_field(const MessageEntry& label) {
  InputFieldValue f;
  f.set_kind_real();
  f.set_text(wstring_from_utf16(tr(label)));
  return f;
}

// The position of each text is used as its action code, so the order must match the codes, and the
// loop in ask_choices must cover the same number of entries.
const MessageEntry* const kActions[] = {&msg_remove_anything, &msg_remove_duplicated, &msg_remove_only_bad_measurements,
                                        &msg_keep_only_duplicated};

// false when the user cancelled (or gave both thresholds 0): nothing changes.
bool ask_choices(DialogService& dialogs, wxWindow* parent, AnalysisChoices& out) {
  InputFieldArray fields;
  fields.push_back_copy(bool_field(msg_export_report_to_csv));
  fields.push_back_copy(bool_field(msg_set_as_noise));
  InputFieldValue apply;
  apply.set_kind_choice();
  apply.set_text(wstring_from_utf16(tr(msg_apply)));
  for (const MessageEntry* action : kActions) apply.choices.push_back_copy(wstring_from_utf16(tr(*action)));
  // Preselects the first action, so accepting the dialog untouched gives action 0.
  apply.text_value = copy_wstring(apply.choices.data[0]);
  fields.push_back_copy(std::move(apply));
  {
    // The dialog works on fields through a pointer, so the array must outlive it. The block closes
    // this dialog before the second one can open.
    wxInputDialog dialog(parent, dialogs, catalogue(msg_remove_duplicated), &fields, WString(), false);
    if (dialogs.show_modal(dialog) != wxID_OK) return false;
  }
  out.export_csv = fields.data[0].get_bool();
  out.set_noise = fields.data[1].get_bool();
  for (int a = 0; a < 4; ++a) {
    // The choice comes back as text and is matched against the same catalogue texts it was filled
    // from. Without a match the default action stays.
    if (fields.data[2].text_value.view() == text(*kActions[a])) out.action = a;
  }
  // Thresholds matter only for removing bad measurements; the other actions are complete here.
  if (out.action != kRemoveBadMeasurements) return true;
  // Real fields refuse texts that are no finite number.
  InputFieldArray thresholds;
  thresholds.push_back_copy(real_field(msg_threshold_v_i));
  thresholds.push_back_copy(real_field(msg_threshold_ip));
  {
    wxInputDialog dialog(parent, dialogs, catalogue(msg_remove_duplicated), &thresholds,
                         wstring_from_utf16(tr(msg_get_the_threshold_for_stddev_perc_0)), false);
    if (dialogs.show_modal(dialog) != wxID_OK) return false;
  }
  out.threshold_res = thresholds.data[0].get_double();
  out.threshold_ip = thresholds.data[1].get_double();
  // One threshold other than 0 is enough: 5 and 0 goes ahead, 0 and 0 counts as a cancel. The
  // caller then also leaves out the CSV export and the noise setting.
  return out.threshold_res != 0 || out.threshold_ip != 0;
}

void export_report(DialogService& dialogs, wxWindow* parent, const WString& report) {
  wxFileDialog dialog(parent, catalogue(msg_choose_the_file_name), wxEmptyString, wxEmptyString,
                      wxT("CSV files (*.csv)|*.csv|All files (*.*)|*.*"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dialogs.show_modal(dialog) != wxID_OK) return;
  const WString path = from_wx_string(dialogs.chosen_path(dialog));
  // The path is passed as a copy because the error message still needs it.
  if (!write_text_file(copy_wstring(report), copy_wstring(path))) {
    show_message(dialogs, concat_wstring(wstring_from_utf16(tr(msg_error_can_not_save_the_file)), path));
  }
}

// ---- the pre-run steps ----

// The mesh window after the notice that a mesh is needed.
bool ask_for_mesh(dv_GUIPanel_ErtRoot* root) {
  show_message(dialog_service(*root), text(msg_before_to_continue_it_is_needed_to));
  open_processing_window(root, kMeshGenerationStep);
  // Always false, so the step that was asked for does not open. The user starts it again once
  // there is a mesh.
  return false;
}

void auto_filter(dv_GUIPanel_ErtRoot* root) {
  ErtProjectData& data = root->data;
  AutoFilterPlan plan;
  AutoFilterTrial trial;
  // The trial counts on a copy of the table, so up to the user's Yes no row of the project has
  // changed. If the plan or the copy fails, the filter is silently not offered.
  if (!plan_auto_filter(data, plan) || !trial_auto_filter(data.quadrupoles, plan, trial)) return;
  DialogService& dialogs = dialog_service(*root);
  // The question is put only when the trial found something worth removing.
  if (!trial.worth_asking() || !ask_yes_no(dialogs, msg_data_can_be_auto_filtered_do_you)) return;
  const int64_t total = apply_auto_filter(data, plan);
  show_message(dialogs, auto_filter_report(data.electrodes, plan.low_current, total,
                                           count_distinct_quadrupole_ids(data.quadrupoles)));
  // Renewed here whatever the total, in addition to the stamps taken by the filters that hit.
  take_change_stamp(data.quadrupole_stamp);
  root->request_update(true, false);
}

void auto_mesh(dv_GUIPanel_ErtRoot* root) {
  ErtProjectData& data = root->data;
  // A failing updater would leave settings half derived: no mesh then.
  if (!prepare_auto_mesh_settings(data)) return;
  // May return without a mesh. That is not tested here, because check_data_before_run looks at the
  // node count again afterwards.
  generate_mesh(root);
  // The null parent is allowed because the noise mode returns before any dialog that needs one.
  // The derived values are refreshed after the mesh step, as the analysis reads them.
  analyse_duplicates_reciprocals(dialog_service(*root), nullptr, data.settings, data.electrodes, data.quadrupoles,
                                 refresh_quad_derived_values(root), kDuplicatesNoise);
  root->request_update(true, false);
}

}  // namespace

void open_processing_window(dv_GUIPanel_ErtRoot* root, const ProcessingStep& step) {
  ErtRootCalls::at<kProcessingWindow>(program_services(*root).tools)(root, step);
}

void generate_mesh(dv_GUIPanel_ErtRoot* root) {
  ErtProjectData& data = root->data;
  WString report;
  {
    // The block ends the waiting notice before the report box appears.
    wxBusyInfo notice(catalogue(msg_please_wait_working));
    // On failure neither the stamp nor the update follows, and no report is shown.
    if (!generate_project_mesh(data, report)) return;
  }
  show_message_box(dialog_service(*root), report, wstring_from_utf16(kMessageCaption), wxOK | wxCENTRE);
  double angle = 0;
  // The dialog opens only when the settings yield an angle to rotate back by; it is the one the
  // root menu opens with 0.
  if (rotate_back_angle(data.settings, angle)) {
    ErtRootCalls::at<kRototranslationDialog>(program_services(*root).tools)(root, angle);
  }
  stamp_new_mesh(data);
  root->request_update(true, false);
}

bool check_data_before_run(dv_GUIPanel_ErtRoot* root, bool with_auto_filter) {
  ErtProjectData& data = root->data;
  DialogService& dialogs = dialog_service(*root);
  // Both tables are required: electrodes without measurements are refused just like an empty
  // project.
  if (data.electrodes.count == 0 || data.quadrupoles.count == 0) {
    show_message(dialogs, text(msg_error_data_not_found));
    return false;
  }
  // Must come before the auto-filter, whose plan relies on fresh derived values.
  refresh_quad_derived_values(root);
  // An existing mesh bypasses the filter offer as well as the mesh offer, and so does a layout
  // that is not a regular line.
  if (data.mesh.node_count_x == 0 && is_regular_axis_line(data.electrodes)) {
    // Filtering goes first, so the mesh and the noise analysis work on the table after removal.
    // Declining it still leads to the mesh question.
    if (with_auto_filter) auto_filter(root);
    if (ask_yes_no(dialogs, msg_mesh_can_be_auto_generated_do_you)) auto_mesh(root);
  }
  // Read again because auto_mesh may have filled the mesh since the test above. After a No or a
  // failed generation it is still 0, and the mesh window is offered.
  if (data.mesh.node_count_x != 0) return true;
  return ask_for_mesh(root);
}

void analyse_duplicates_reciprocals(DialogService& dialogs, wxWindow* parent, RunSettings& settings,
                                    const ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles,
                                    const DerivedDataCache& derived, int mode) {
  wxBusyInfo notice(catalogue(msg_please_wait_working));
  DuplicateAnalysis analysis;
  if (!analyse_repeated_measurements(settings, electrodes, quadrupoles, derived, analysis)) {
    show_message(dialogs, text(msg_error_memory));
    return;
  }
  if (!analysis.any_group) {
    if (mode != kDuplicatesInteractive) show_message(dialogs, text(msg_error_data_not_found));
    return;
  }
  const double ip_scale = settings.data_ip_scale.value;
  if (mode == kDuplicatesRemove) {
    // The thresholds are 0 because they concern only the removal of bad measurements.
    remove_repeated_measurements(quadrupoles, analysis, kRemoveDuplicated, 0, 0, ip_scale);
    return;
  }
  // Changes the settings only; the quadrupole rows stay as they are.
  if (mode == kDuplicatesNoise) {
    set_noise_from_repeats(settings, analysis);
    return;
  }
  // From here on the mode is interactive and its dialogs need a parent; the modes handled above
  // may pass null.
  if (parent == nullptr) return;
  show_message(dialogs, duplicate_summary_text(analysis));
  // The summary is shown in any case, but without repeats there is nothing to choose.
  if (analysis.single_repeats == 0 && analysis.multi_repeats == 0) return;
  AnalysisChoices choices;
  if (!ask_choices(dialogs, parent, choices)) return;
  // The report text was made by the analysis, so the file describes the data as they were before
  // the removal below.
  if (choices.export_csv) export_report(dialogs, parent, analysis.report);
  remove_repeated_measurements(quadrupoles, analysis, choices.action, choices.threshold_res, choices.threshold_ip,
                               ip_scale);
  // Uses the analysis made before the removal, so the repeats just taken out still contribute to
  // the noise.
  if (choices.set_noise) set_noise_from_repeats(settings, analysis);
}
