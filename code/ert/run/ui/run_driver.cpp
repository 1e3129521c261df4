/*
 * Carries one ERT run from a request to applied results, together with the dialogs around it.
 * run_request_for fills a RunRequest with pointers into the data set, and run_solver makes the run
 * folder, writes the inputs, runs the solver under a progress dialog and applies what it reads
 * back, taking change stamps for what changed. run_processing_step wraps this for a project with
 * noise or difference models, saving and clean-up. Those last steps rely on run_solver having
 * replaced output_folder with the path of the run folder.
 */
#include "code/ert/run/ui/run_driver.h"

#include <algorithm>
#include <ctime>
#include <memory>

#include <wx/busyinfo.h>
#include <wx/stdpaths.h>

#include "code/ert/ui/ert_root_node.h"
#include "code/ert/run/post_run_steps.h"
#include "code/ert/run/ui/progress_dialog.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/change_stamp.h"
#include "core/path.h"
#include "core/text_builder.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/data_summary_run_options_and_results.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/temporary_files.h"

namespace {

wxString catalogue(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

WString in_folder(const WString& folder, std::u16string_view name) {
  TextBuilder b;
  b.add(folder.view());
  b.add(name);
  return b.finish();
}

void tell(DialogService& dialogs, const MessageEntry& entry, const WString& detail = WString()) {
  TextBuilder b;
  b.add(std::u16string_view(tr(entry)));
  b.add(detail.view());
  show_message(dialogs, b.finish());
}

// Rebuilds the root's node grid from its mesh now, which renews the grid
// stamp after the mesh stamp.
void renew_grid(dv_GUIPanel_ErtRoot& root) {
  // The sign of the difference tells which stamp is newer, which still works after the counter
  // wraps. The root's stamp is only moved forward, so callers take the new mesh stamp before they
  // call this.
  if (static_cast<int32_t>(root.data.mesh_stamp - root.change_stamp) > 0) root.change_stamp = root.data.mesh_stamp;
  root.rebuild_grid_points();
}

}  // namespace

namespace {

// A request lending every part of data (a project's or a plain dataset).
template <class Data>
RunRequest request_on(Data& data, uint64_t mode, const WString& output_folder) {
  // The request copies the folder but only points at the tables, so data has to outlive it, and
  // results applied through the request land directly in data.
  RunRequest request;
  request.output_folder = copy_wstring(output_folder);
  request.mode = mode;
  request.configuration = &data.settings;
  request.electrodes = &data.electrodes;
  request.quadrupoles = &data.quadrupoles;
  request.topography = &data.topography;
  request.mesh_model = &data.mesh;
  request.model_block = &data.sequence;
  request.model_extras = &data.extra_columns;
  return request;
}

}  // namespace

RunRequest run_request_for(dv_GUIPanel_ErtRoot& root, uint64_t mode) {
  RunRequest request = request_on(root.data, mode, root.output_folder);
  request.project_root = &root;
  request.solver_program = copy_wstring(program_services(root).settings.paths.solver_program);
  request.processors = program_services(root).processor_count();
  return request;
}

// With project_root left null, run_solver passes no sensitivity options, creates no model nodes
// and takes no change stamps.
RunRequest run_request_for(ErtDataset& data, uint64_t mode, const WString& output_folder, int processors) {
  RunRequest request = request_on(data, mode, output_folder);
  request.processors = processors;
  return request;
}

bool RunRequest::run_solver(DialogService& dialogs) {
  // Reset first, so that each early return below leaves results_applied() false, even when the
  // request was used before.
  outcome = RunResultOutcome::unreadable;
  const WString program =
      solver_program_path(from_wx_string(wxStandardPaths::Get().GetExecutablePath()), solver_program);
  if (!path_exists(program)) return false;
  WString folder = free_run_folder(output_folder, std::time(nullptr), mode, path_exists);
  if (folder.is_empty_text()) return false;
  if (run_folder_path_problem(folder) != RunPathProblem::none) {
    // The script could not carry the path: nothing is written.
    tell(dialogs, msg_run_folder_refused, folder);
    return false;
  }
  if (!create_directory_path(folder)) return false;
  // From here on output_folder names the run folder itself; run_processing_step uses it for the
  // snapshot, the save and the clean-up.
  output_folder = copy_wstring(folder);
  dv_GUIPanel_ErtRoot* root = project_root;

  // Whatever happens from here, an inversion's measurement views refresh.
  struct Finish {
    dv_GUIPanel_ErtRoot* root;
    uint64_t mode;
    ~Finish() {
      if (root != nullptr && mode == inversion) take_change_stamp(root->data.quadrupole_stamp);
    }
  } finish{root, mode};

  if (root != nullptr) {
    if (mode == sensitivity) root->ensure_model_node(kModelSensitivity, 0);
    if (mode == inversion && configuration->model_ip.value) root->ensure_model_node(kModelIp, 0);
  }
  {
    // The inner block ends the notice before the progress dialog opens.
    wxBusyInfo notice(catalogue(msg_please_wait_working));
    const RunInputs inputs{*configuration, *electrodes, *quadrupoles, *topography, *mesh_model,
                           root != nullptr ? &root->run_options.sensitivity : nullptr};
    // The run folder already exists at this point, so the answer is true although no results
    // arrived; false is kept for runs that wrote nothing.
    if (write_run_folder(folder, mode, inputs, processors) != RunFolderWrite::ok) return true;
  }

  // Stays at cancel when a batch run fails to start, because the dialog is then not shown and no
  // results are looked for.
  int code = wxID_CANCEL;
  {
    wxERTProgressDialog dialog(dialogs, catalogue(msg_progress), configuration, static_cast<int64_t>(mode),
                               copy_wstring(folder), close_when_finished);
    const bool started = dialog.start_process(solver_arguments(program, in_folder(folder, u"Script.txt")),
                                              in_folder(folder, u"Abort.txt"));
    // A batch run that cannot start has nobody to press "Close".
    if (started || !close_when_finished) code = dialogs.run_working_dialog(dialog);
  }
  // A cancelled run leaves outcome at unreadable but returns true, so run_processing_step still
  // offers to save and to clean up the folder.
  if (code == wxID_CANCEL) return true;

  wxBusyInfo notice(catalogue(msg_please_wait_working));
  // The output goes into a separate data set first; the borrowed tables are reached only through
  // apply_run_result.
  ErtDataset read;
  const WString output = in_folder(folder, u"Output.data");
  // A missing result is told once, below; an unreadable one by its readers too.
  const int reader = path_exists(output) ? read_run_result(output, read) : 0;
  RunResultChanges changes;
  const RunResultTarget target{*electrodes, *quadrupoles, *mesh_model, *model_block, *model_extras};
  // The three failing outcomes return before the change stamps below, so only an applied result
  // marks the mesh as changed.
  outcome = apply_run_result(target, read, reader, mode, changes);
  switch (outcome) {
    case RunResultOutcome::applied: break;
    case RunResultOutcome::unreadable: tell(dialogs, msg_run_gave_no_results); return true;
    case RunResultOutcome::mesh_mismatch: tell(dialogs, msg_run_mesh_differs); return true;
    case RunResultOutcome::quadrupole_mismatch: tell(dialogs, msg_run_measurements_differ); return true;
  }
  if (root != nullptr) {
    // The mesh stamp comes first because renew_grid compares the root's stamp with it. The
    // quadrupole stamp is taken here only for the other modes, since Finish takes it for an
    // inversion on every way out.
    take_change_stamp(root->data.mesh_stamp);
    if (mode != forward_model) {
      take_change_stamp(root->data.electrode_stamp);
      renew_grid(*root);
    }
    // The calculated columns changed: the derived values follow them.
    if (mode != inversion) take_change_stamp(root->data.quadrupole_stamp);
    root->ensure_model_nodes();
  }
  return true;
}

namespace {

InputFieldValue real_field(const MessageEntry& label) {
  InputFieldValue f;
  f.set_kind_real();
  f.set_text(wstring_from_utf16(tr(label)));
  return f;
}

InputFieldValue bool_field(const MessageEntry& label) {
  InputFieldValue f;
  f.set_kind_bool();
  // Preset to true, so confirming the dialog untouched accepts the choice.
  f.set_bool(true);
  f.set_text(wstring_from_utf16(tr(label)));
  return f;
}

int ask(DialogService& dialogs, const MessageEntry& title, InputFieldArray& fields, WString message) {
  // The dialog works on the caller's array through the pointer, so the answers are read back from
  // the same positions the fields were pushed in.
  wxInputDialog dialog(nullptr, dialogs, catalogue(title), &fields, std::move(message), false);
  return dialogs.show_modal(dialog);
}

void forward_model_steps(DialogService& dialogs, dv_GUIPanel_ErtRoot& root) {
  ErtProjectData& data = root.data;
  InputFieldArray noise;
  noise.push_back_copy(real_field(msg_rho_noise_perc));
  noise.push_back_copy(real_field(msg_ip_noise_perc));
  // Cancelling the noise dialog leaves both at 0, and the noise step below still runs with these
  // zeros.
  double rho = 0, ip = 0;
  if (ask(dialogs, msg_run_forward_model, noise, wstring_from_utf16(tr(msg_do_you_want_to_add_some_noise))) ==
      wxID_OK) {
    rho = noise.data[0].get_double();
    ip = noise.data[1].get_double();
  }
  add_calculated_noise(data.quadrupoles, rho, ip, data.settings.data_ip_scale.value);

  InputFieldArray choices;
  choices.push_back_copy(bool_field(msg_make_calculated_data_real));
  choices.push_back_copy(bool_field(msg_delete_mesh));
  // The third choice is offered only when there is some noise to use, so choices holds two or
  // three fields.
  const bool noisy = rho != 0 || ip != 0;
  if (noisy) choices.push_back_copy(bool_field(msg_use_noise_as_inversion_parameter));
  if (ask(dialogs, msg_run_forward_model, choices, WString()) == wxID_OK) {
    if (choices.data[0].get_bool()) make_calculated_data_real(data.quadrupoles);
    // noisy has to be tested before the field is read, because data[2] exists only in that case.
    if (noisy && choices.data[2].get_bool()) {
      // A zero leaves the stored setting alone: with rho 2 and ip 0, the resistivity noise becomes
      // 2 and the IP noise keeps its old value.
      if (rho != 0) data.settings.res_noise_percent.store(rho);
      if (ip != 0) data.settings.ip_noise_percent.store(ip);
    }
    if (choices.data[1].get_bool()) {
      delete_run_mesh(data.mesh, data.settings);
      take_change_stamp(data.mesh_stamp);
      renew_grid(root);
    }
  }
  // Taken even when both dialogs were cancelled, because add_calculated_noise has run on the table
  // by then.
  take_change_stamp(data.quadrupole_stamp);
}

// kept: what the user saved into the run folder, which no choice deletes.
void clean_up(DialogService& dialogs, const WString& folder, uint64_t mode, const RunSettings& settings,
              const FileBytePaths& kept) {
  InputFieldValue choice;
  choice.set_kind_choice();
  choice.set_text(wstring_from_utf16(tr(msg_delete)));
  // The dialog hands back the chosen text, not a position, so these same words serve both as the
  // choices and for the comparison afterwards.
  const std::u16string_view nothing = tr(msg_nothing), iterations = tr(msg_iterations_only),
                            everything = tr(msg_all_files_and_folder);
  choice.choices.push_back_copy(wstring_from_utf16(nothing));
  if (mode == inversion) choice.choices.push_back_copy(wstring_from_utf16(iterations));
  choice.choices.push_back_copy(wstring_from_utf16(everything));
  // Nothing is preselected, so pressing OK without choosing deletes no files.
  choice.text_value = wstring_from_utf16(nothing);
  InputFieldArray fields;
  fields.push_back_copy(std::move(choice));
  if (ask(dialogs, msg_deleting_temporary_files, fields, WString()) != wxID_OK) return;
  const WString chosen = fields.data[0].get_text();
  if (chosen.view() == everything) {
    remove_run_folder(folder, kept);
  } else if (chosen.view() == iterations && mode == inversion) {
    // The largest entry bounds the trial files to look for: entries 3, 5 and 2 give 5, and an
    // empty list gives 0.
    uint64_t trials = 0;
    for (uint64_t i = 0; i < settings.rough_trials_iter.count; ++i) {
      trials = std::max<uint64_t>(trials, static_cast<uint64_t>(settings.rough_trials_iter.data[i]));
    }
    // The longer of the two inversions decides, so limits of 0 for rho and 7 for IP give 7. A
    // negative limit is raised to 0 before the cast, which would otherwise turn it into a huge
    // count.
    const int64_t n = std::max(settings.max_num_iterations_rho.value, settings.max_num_iterations_ip.value);
    delete_files(iteration_cleanup_files(folder, static_cast<uint64_t>(std::max<int64_t>(n, 0)), trials), kept);
  }
}

}  // namespace

uint64_t apply_difference_step(dv_GUIPanel_ErtRoot& root) {
  // Starts from the default names, so a model without a view in the tree keeps its default entry.
  ModelList models = default_model_list();
  const DynArray<BoxGUI*> nodes = root.find_descendants_with_tag(wstring_from_utf16(tag_dv_GUIPanel_ER_Model));
  const WString blanks = wstring_from_utf16(u" \t\r\n");
  for (uint64_t i = 0; i < nodes.count; ++i) {
    auto* view = dynamic_cast<ErtModelView*>(nodes.data[i]);
    if (view == nullptr || nodes.data[i]->name_widget == nullptr) continue;
    // Trimming works on a copy, so the name shown in the tree keeps its blanks.
    WString name = copy_wstring(nodes.data[i]->name_widget->name);
    name.trim_left_set(blanks);
    name.trim_right_set(blanks);
    const int kind = view->model_key.kind;
    // The kind is used directly as a position, so the first five default entries must stay in the
    // order of the kinds 0 to 4. Entity models have no default entry and are appended with their
    // index.
    if (kind >= 0 && kind < 5) {
      models.data[kind].name = std::move(name);
    } else if (kind == kModelEntity) {
      models.push_back_copy(ModelListEntry{std::move(name), view->model_key.index});
    }
  }
  const uint64_t written = apply_difference_models(root.data.mesh, models, root.data.settings.data_ip_scale.value);
  if (written > 0) take_change_stamp(root.data.mesh_stamp);
  return written;
}

void run_processing_step(dv_GUIPanel_ErtRoot* root, uint64_t mode, wxWindow* window) {
  if (root == nullptr) return;
  // Must come before the run, since the request points at these same settings. Zero iterations is
  // how the switched-off resistivity inversion reaches the solver's inputs, and clean_up later
  // reads the same limit.
  if (mode == inversion && !root->run_options.invert_rho) root->data.settings.max_num_iterations_rho.store(0);
  DialogService& dialogs = dialog_service(*root);
  RunRequest request = run_request_for(*root, mode);
  // False means there is no run folder, hence nothing to save into or clean up.
  if (!request.run_solver(dialogs)) return;
  // Steps on the results only when results arrived.
  if (request.results_applied()) {
    if (mode == forward_model) forward_model_steps(dialogs, *root);
    if (mode == inversion) apply_difference_step(*root);
  }
  root->request_update(true, false);
  if (window != nullptr) {
    if (wxWindow* frame = wxGetTopLevelParent(window)) frame->Close(true);
  }
  // The save dialog starts in the run folder: whatever the save writes there
  // (the project, its scene document, their side files) is the user's.
  const RunFolderSnapshot before_save = snapshot_run_folder(request.output_folder);
  // The snapshot has to be taken before this call, because files_written_since finds the user's
  // files by comparing the folder with it.
  root->save_data_file(copy_wstring(request.output_folder));
  // Without knowing what the save wrote, nothing may be deleted.
  FileBytePaths saved;
  if (!files_written_since(request.output_folder, before_save, saved)) return;
  clean_up(dialogs, request.output_folder, mode, root->data.settings, saved);
}
