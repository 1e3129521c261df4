/*
 * Carries run settings between an ERT project and the widgets of its processing pages. A
 * constructor sets up the widgets from root->data.settings, and update_view later writes their
 * values back and locks the fields that do not apply. The common page holds groups that several
 * pages share, as pairs of an add and an apply method; a page may apply only a group it has added.
 * The pages also share root->run_options: the inversion group sets there whether rho and IP are
 * inverted, and the other groups read it to lock fields. Without a project root the methods do
 * nothing.
 */
#include "code/ert/processing/ui/run_settings_pages.h"

#include <algorithm>
#include <cmath>

#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/ert/processing/processing_rules.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/nodes/ui/program_data_folder.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/change_stamp.h"
#include "core/json.h"
#include "generated/i18n/catalog/automation_pages.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/data_errors_and_robust_inversion.h"
#include "generated/i18n/catalog/data_summary_run_options_and_results.h"
#include "generated/i18n/catalog/forward_solver.h"
#include "generated/i18n/catalog/inversion.h"
#include "generated/i18n/catalog/sensitivity.h"
#include "generated/i18n/catalog/volume_analysis_and_anomalies.h"

namespace {


WString text_of(const MessageEntry& entry) { return wstring_from_utf16(tr(entry)); }

// Marks the setting as set even when the value stays the same, so one update of a page marks each
// setting it writes.
template <class T>
void write(Setting<T>& setting, const T& value) {
  setting.value = value;
  setting.set = true;
}

// Takes the list by value and moves it in, so a caller may build the new list from the setting's
// present one.
void write_list(Setting<Int64Array>& setting, Int64Array values) {
  setting.get() = std::move(values);
  setting.set = true;
}

// Drops the fraction and turns NaN, infinities and negative numbers into 0, as converting those to
// an unsigned type is undefined. 3.9 gives 3, 0.5 gives 0 and -2 gives 0.
uint64_t whole(double value) { return std::isfinite(value) && value > 0 ? static_cast<uint64_t>(value) : 0; }

void add_static(wxWindow* parent, wxSizer* row, const MessageEntry& entry) {
  // Without a parent or a row there is nowhere to put the label, and nothing is created.
  if (parent == nullptr || row == nullptr) return;
  row->Add(new wxStaticText(parent, wxID_ANY, to_wx_string(std::u16string_view(tr(entry)))), label_layout());
}

// A widget into a row of a group box.
void place_in_group(dv_Tool& widget, dvt_Group& group, wxSizer* row) {
  attach_tool_to_window(&widget, group.get_box(), row);
}

WStringArray texts_of(std::initializer_list<const MessageEntry*> entries) {
  WStringArray texts;
  for (const MessageEntry* e : entries) texts.push_back_copy(text_of(*e));
  return texts;
}

// The position is the InversionType value: apply_inversion_type_preset turns the index of the
// matching text back into the type. The order must stay that of the enum.
const MessageEntry* const kInversionTypeTexts[kInversionTypeCount] = {&msg_simple, &msg_full, &msg_balanced,
                                                                       &msg_stabilized, &msg_custom_inversion};

DoubleArray doubles_of(const Int64Array& values) {
  DoubleArray out;
  // An empty input or a failed resize gives an empty list, not a partly filled one.
  if (values.count > 0 && out.resize(values.count)) {
    for (uint64_t i = 0; i < values.count; ++i) out.data[i] = static_cast<double>(values.data[i]);
  }
  return out;
}

void set_editable(dvt_ValueList& list, bool editable) {
  // Runs in each update cycle, so the control is touched only when its state has to change. A list
  // that has no control yet is passed over.
  if (list.control != nullptr && list.control->IsEditable() != editable) list.control->SetEditable(editable);
}

}  // namespace

// ---- the common page ----

ErtAt_CnfgPan_Common::ErtAt_CnfgPan_Common(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root,
                                           ToolSlot* slot)
    : wxErtEditTool_(parent_window, owner, root, slot) {}

// The cast relies on the constructor, which accepts only an ERT root. A null root stays null, and
// the callers test for it.
dv_GUIPanel_ErtRoot* ErtAt_CnfgPan_Common::project_root() const {
  return static_cast<dv_GUIPanel_ErtRoot*>(root_node);
}

wxSizer* ErtAt_CnfgPan_Common::page_row() { return get_current_sizer(this); }

void ErtAt_CnfgPan_Common::add_processing_controls(wxSizer* sizer, bool with_ip_modeling) {
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return;
  RunSettings& settings = root->data.settings;
  if (with_ip_modeling) {
    ip_modeling_check.setup(text_of(msg_ip_modeling), settings.model_ip.value);
    attach_tool(&ip_modeling_check, this, sizer);
  }
  // Remembered for apply_processing_controls, which may read the IP modelling box only if it was
  // set up here.
  show_ip_modeling = with_ip_modeling;
  next_sizer_row(sizer);
  const int processors = program_services(*root).processor_count();
  const uint64_t maximum = cores_slider_maximum(processors);
  const auto cores = static_cast<double>(settings.pc_num_core.value);
  // The slider starts at 0, the stored value for all cores. The last argument is the count of
  // whole numbers from 0 to the maximum: 9 for a maximum of 8.
  cpu_cores_slider.setup(text_of(msg_cpu_core_numbers), cores, 0, static_cast<double>(maximum), true, false, false,
                         static_cast<int64_t>(maximum) + 1);
  attach_tool(&cpu_cores_slider, this, sizer);
  // A stored 0 locks the slider and ticks the box below; any other number leaves the slider free
  // and the box off.
  cpu_cores_slider.set_disabled(settings.pc_num_core.value == 0);
  all_cores_check.setup(all_cores_label(tr(msg_max_value), processors), settings.pc_num_core.value == 0);
  attach_tool(&all_cores_check, this, sizer);
  next_sizer_row(sizer);
}

void ErtAt_CnfgPan_Common::apply_processing_controls() {
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return;
  RunSettings& settings = root->data.settings;
  // The slider is reset before its value is read at the end of this method. With the slider at 4
  // and the box ticked, it goes to 0 and 0 is what gets stored.
  if (all_cores_check.get_value()) {
    cpu_cores_slider.set_disabled(true);
    cpu_cores_slider.set_value(0);
  } else {
    cpu_cores_slider.set_disabled(false);
  }
  // Without the box on the page, IP is modelled exactly when it is inverted.
  bool model_ip = root->run_options.invert_ip;
  if (show_ip_modeling) model_ip = ip_modeling_check.get_value();
  write(settings.model_ip, model_ip);
  write(settings.pc_num_core, static_cast<int64_t>(whole(cpu_cores_slider.get_value())));
}

void ErtAt_CnfgPan_Common::add_inversion_group(wxSizer* sizer) {
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return;
  RunSettings& settings = root->data.settings;
  inversion_group.setup(text_of(msg_interations));
  attach_tool(&inversion_group, this, sizer);
  wxWindow* box = inversion_group.get_box();

  wxSizer* row = inversion_group.add_row();
  add_static(box, row, msg_inversion);
  row->Add(new wxStaticText(box, wxID_ANY, wxEmptyString), label_layout());
  // Whether rho is inverted is read from its iteration limit: 15 ticks the box, 0 leaves it off.
  // IP has its own flag, model_ip. The next update copies both boxes into the run options.
  invert_rho_check.setup(text_of(msg_rho), settings.max_num_iterations_rho.value != 0);
  place_in_group(invert_rho_check, inversion_group, row);
  invert_ip_check.setup(text_of(msg_ip), settings.model_ip.value);
  place_in_group(invert_ip_check, inversion_group, row);

  row = inversion_group.add_row();
  // The type itself is not stored. It is worked out again from the simple flag and the trial
  // pattern each time the page is built.
  const InversionType type = recognise_inversion_type(settings.simple_inversion.value, settings.rough_trials_iter);
  inversion_type_combo.setup(text_of(msg_inversion_type),
                             texts_of({kInversionTypeTexts[0], kInversionTypeTexts[1], kInversionTypeTexts[2],
                                       kInversionTypeTexts[3], kInversionTypeTexts[4]}),
                             static_cast<uint64_t>(type), false);
  place_in_group(inversion_type_combo, inversion_group, row);
  rough_trials_list.setup(text_of(msg_rough_trials_iter), doubles_of(settings.rough_trials_iter), 0, 100);
  place_in_group(rough_trials_list, inversion_group, row);
  // Only a custom pattern is the user's to type; the presets fill the list themselves.
  set_editable(rough_trials_list, type == InversionType::custom);

  row = inversion_group.add_row();
  add_static(box, row, msg_maximum_number_of_inversion_iterations);
  rho_iterations_slider.setup(text_of(msg_rho), static_cast<double>(settings.max_num_iterations_rho.value), 0, 100,
                              true, false, true, 100);
  place_in_group(rho_iterations_slider, inversion_group, row);
  ip_iterations_slider.setup(text_of(msg_ip), static_cast<double>(settings.max_num_iterations_ip.value), 0, 100, true,
                             false, true, 100);
  place_in_group(ip_iterations_slider, inversion_group, row);

  row = inversion_group.add_row();
  // The first text counts the rho iterations alone. The next update replaces it with one for the
  // larger of the rho and IP limits.
  const uint64_t shown = whole(static_cast<double>(settings.max_num_iterations_rho.value));
  trials_per_iteration_text.setup(text_of(msg_rough_trials_iter),
                                  ::trials_per_iteration_text(shown, settings.rough_trials_iter,
                                                            settings.simple_inversion.value,
                                                            settings.simple_inversion.set));
  place_in_group(trials_per_iteration_text, inversion_group, row);
  // The text is a result of the other fields, so it is for reading only.
  if (trials_per_iteration_text.control != nullptr) trials_per_iteration_text.control->SetEditable(false);
  inversion_group.add_row();
  next_sizer_row(sizer);
}

void ErtAt_CnfgPan_Common::apply_inversion_type_preset() {
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return;
  RunSettings& settings = root->data.settings;
  ErtRunOptions& options = root->run_options;
  // The option is written and an update requested only on a real change; this method runs in each
  // cycle and would otherwise request a new update every time.
  if (invert_rho_check.get_value() != options.invert_rho) {
    options.invert_rho = invert_rho_check.get_value();
    root->request_update(true, false);
  }
  if (invert_ip_check.get_value() != options.invert_ip) {
    options.invert_ip = invert_ip_check.get_value();
    root->request_update(true, false);
  }
  // On a page with this group IP is modelled exactly when it is inverted, so one box sets both.
  write(settings.model_ip, invert_ip_check.get_value());

  rho_iterations_slider.set_disabled(!options.invert_rho);
  ip_iterations_slider.set_disabled(!options.invert_ip);
  // A method that is inverted needs at least one iteration, so a limit of 0 becomes 15. An
  // unticked method goes to 0, which for rho is also how the page recognises it as off when built
  // again. With rho ticked at 0 and IP off, the limits become 15 and 0.
  if (options.invert_rho && rho_iterations_slider.get_value() == 0) rho_iterations_slider.set_value(15);
  if (!options.invert_rho) rho_iterations_slider.set_value(0);
  if (options.invert_ip && ip_iterations_slider.get_value() == 0) ip_iterations_slider.set_value(15);
  if (!options.invert_ip) ip_iterations_slider.set_value(0);
  const uint64_t rho_iterations = whole(rho_iterations_slider.get_value());
  const uint64_t ip_iterations = whole(ip_iterations_slider.get_value());
  write(settings.max_num_iterations_rho, static_cast<int64_t>(rho_iterations));
  write(settings.max_num_iterations_ip, static_cast<int64_t>(ip_iterations));
  // One trial pattern serves both methods, so it has to cover the longer of the two: limits of 15
  // and 20 give a pattern for 20 iterations.
  const uint64_t t = std::max(rho_iterations, ip_iterations);

  const WString chosen = inversion_type_combo.get_selected_text();
  Int64Array pattern;
  bool matched = false;
  for (uint64_t i = 0; i < kInversionTypeCount && !matched; ++i) {
    // The selection is found by comparing the shown text with the translated type names; the first
    // match ends the search.
    if (!chosen.equals(text_of(*kInversionTypeTexts[i]))) continue;
    matched = true;
    const auto type = static_cast<InversionType>(i);
    bool simple = false;
    // A preset replaces the numbers in the list, so a custom pattern is lost once another type is
    // chosen. The call returns false for custom alone, which leads to the other branch.
    if (fixed_preset_pattern(type, t, pattern, simple)) {
      write(settings.simple_inversion, simple);
      rough_trials_list.set_values(doubles_of(pattern));
      set_editable(rough_trials_list, false);
    } else {
      write(settings.simple_inversion, false);
      // Here the list is the source: its numbers are taken without their fractions, 2.7 as 2. The
      // list is not written back, so the update does not disturb what the user is typing.
      pattern = custom_trial_pattern(rough_trials_list.get_values());
      set_editable(rough_trials_list, true);
    }
  }
  // With no matching text the simple flag keeps its value and the pattern stored below is empty.
  if (!matched) set_editable(rough_trials_list, true);
  write_list(settings.rough_trials_iter, std::move(pattern));

  // Has to follow the writes above, since it reads the pattern and the simple flag from the
  // settings.
  WString trials = ::trials_per_iteration_text(t, settings.rough_trials_iter, settings.simple_inversion.value,
                                             settings.simple_inversion.set);
  // The control is changed only when the text differs, and with ChangeValue, which sends no text
  // event and so does not report an edit the user never made. It gets a copy because trials is
  // still needed for the comparison and the move below.
  if (trials_per_iteration_text.control != nullptr &&
      trials_per_iteration_text.control->GetValue() != to_wx_string(copy_wstring(trials)))
    trials_per_iteration_text.control->ChangeValue(to_wx_string(copy_wstring(trials)));
  trials_per_iteration_text.text = std::move(trials);
  trials_per_iteration_text.stamp();
}

// Two rows, the percentage error and the constant error, each with the rho field before the IP
// field. apply_data_error_group reads the same four fields back.
void ErtAt_CnfgPan_Common::add_data_error_group(wxSizer* sizer) {
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return;
  RunSettings& settings = root->data.settings;
  data_error_group.setup(text_of(msg_data_error));
  attach_tool(&data_error_group, this, sizer);
  wxWindow* box = data_error_group.get_box();
  wxSizer* row = data_error_group.add_row();
  add_static(box, row, msg_data_percent_error_perc);
  rho_percent_error_value.setup(text_of(msg_rho), settings.res_noise_percent.value);
  place_in_group(rho_percent_error_value, data_error_group, row);
  ip_percent_error_value.setup(text_of(msg_ip), settings.ip_noise_percent.value);
  place_in_group(ip_percent_error_value, data_error_group, row);
  row = data_error_group.add_row();
  add_static(box, row, msg_data_constant_error_term_v_i_mv);
  rho_constant_error_value.setup(text_of(msg_rho), settings.res_noise_constant.value);
  place_in_group(rho_constant_error_value, data_error_group, row);
  ip_constant_error_value.setup(text_of(msg_ip), settings.ip_noise_constant.value);
  place_in_group(ip_constant_error_value, data_error_group, row);
  data_error_group.add_row();
  next_sizer_row(sizer);
}

void ErtAt_CnfgPan_Common::apply_data_error_group() {
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return;
  RunSettings& settings = root->data.settings;
  const ErtRunOptions& options = root->run_options;
  // The fields of a method that is not inverted are locked, but their numbers are still written
  // below, so they are there again when the method is switched back on.
  rho_percent_error_value.set_disabled(!options.invert_rho);
  rho_constant_error_value.set_disabled(!options.invert_rho);
  ip_percent_error_value.set_disabled(!options.invert_ip);
  ip_constant_error_value.set_disabled(!options.invert_ip);
  write(settings.res_noise_percent, rho_percent_error_value.get_value());
  write(settings.ip_noise_percent, ip_percent_error_value.get_value());
  write(settings.res_noise_constant, rho_constant_error_value.get_value());
  write(settings.ip_noise_constant, ip_constant_error_value.get_value());
}

// Returns true only once a folder the run can carry has been stored. On Cancel the project's
// folder and the remembered one stay as they were, and the callers start no run.
bool ErtAt_CnfgPan_Common::choose_output_folder() {
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return false;
  DialogService& dialogs = dialog_service(*this);
  ProgramSettings& program = program_services(*root).settings;
  // Worked out once, before the loop: after a refused folder the chooser opens at the same place
  // again.
  const wxString start = to_wx_string(output_folder_start(
      root->output_folder, read_setting(program.document, setting_temp_data_folder_ert), root->project_path));
  for (;;) {
    // A new chooser for each round. It gets no default path here because start_folder_chooser_at
    // sets the start, and its style accepts existing folders only.
    wxDirDialog chooser(nullptr, to_wx_string(std::u16string_view(tr(msg_choose_output_folder))), wxEmptyString,
                        wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    start_folder_chooser_at(chooser, start);
    if (dialogs.show_modal(chooser) != wxID_OK) return false;
    const WString path = from_wx_string(dialogs.chosen_folder(chooser));
    if (const WString refusal = output_folder_refusal(path); !refusal.is_empty_text()) {
      // The run could not carry the path: the user picks again.
      show_message_box(dialogs, refusal.view(), u"Message", wxOK);
      continue;
    }
    // The normalised text, ending in '/', goes both into the project and into the program's
    // settings, where later pages and choosers find it as the remembered folder.
    root->output_folder = working_folder_text(path);
    write_setting(program.document, setting_temp_data_folder_ert, root->output_folder);
    return true;
  }
}

// ---- forward solver ----

ErtAt_CnfgPan_ForwMod_Base::ErtAt_CnfgPan_ForwMod_Base(wxWindow* parent_window, BoxGUI* owner,
                                                       dv_GUIPanel_ErtRoot* root, ToolSlot* slot, bool show)
    : ErtAt_CnfgPan_Common(parent_window, owner, root, slot), show_sources(show) {
  boundary_group.setup(text_of(msg_boundary_conditions));
  solver_group.setup(text_of(msg_sorcg_iterative_solver_parameters));
  sources_group.setup(text_of(msg_modelles_sources));
  if (root == nullptr) return;
  RunSettings& settings = root->data.settings;

  wxSizer* sizer = page_row();
  attach_tool(&boundary_group, this, sizer);
  // Five boundaries for a list of six codes: the sixth has no combo, and update_view carries it
  // over from the stored list.
  const MessageEntry* labels[5] = {&msg_x_min_m, &msg_x_max_m, &msg_y_min_m, &msg_y_max_m, &msg_z_min_m};
  dvt_Combo* combos[5] = {&x_min_combo, &x_max_combo, &y_min_combo, &y_max_combo, &z_min_combo};
  for (int i = 0; i < 5; ++i) {
    wxSizer* row = boundary_group.add_row();
    // A boundary missing from the stored list starts as 1, "mixed". With only two stored codes,
    // the third to fifth combos show that.
    const int64_t code = static_cast<uint64_t>(i) < settings.boundary_conds.count ? settings.boundary_conds.data[i] : 1;
    // The position in the combo is the stored code: 0 Dirichlet, 1 mixed, 2 Neumann. A code
    // outside this range, such as 7, is shown as 0.
    combos[i]->setup(text_of(*labels[i]), texts_of({&msg_dirichlet, &msg_mixed, &msg_neumann}),
                     code >= 0 && code <= 2 ? static_cast<uint64_t>(code) : 0, false);
    place_in_group(*combos[i], boundary_group, row);
  }
  sizer = page_row();

  attach_tool(&solver_group, this, sizer);
  // Holds the widget by reference, so the loop sets up the page's own members.
  struct Entry {
    const MessageEntry& label;
    dvt_Value& value;
    double number;
  };
  const Entry entries[3] = {
      {msg_maximum_number_of_iterations, max_iterations_value, static_cast<double>(settings.forw_max_iterations.value)},
      {msg_omega_sor_preconditioning, omega_value, settings.forw_ssor_omega.value},
      {msg_tolerance, tolerance_value, settings.forw_tolerance.value}};
  for (const Entry& e : entries) {
    wxSizer* row = solver_group.add_row();
    add_static(solver_group.get_box(), row, e.label);
    // The caption is empty because the static text before the field already names it.
    e.value.setup(WString(), e.number);
    place_in_group(e.value, solver_group, row);
  }
  sizer = page_row();

  // update_view tests the same flag before it reads the box, which is set up only here.
  if (show_sources) {
    attach_tool(&sources_group, this, sizer);
    wxSizer* row = sources_group.add_row();
    skip_tx_check.setup(text_of(msg_skip_tx_electrodes_with_no_rx), settings.skip_tx_electrodes_with_no_rx.value);
    place_in_group(skip_tx_check, sources_group, row);
  }
  sizer = page_row();
  // The flag for the sources group also decides whether the IP modelling box is shown.
  add_processing_controls(sizer, show_sources);

  sizer = page_row();
  folder_group.setup(text_of(msg_temporary_processing_files));
  attach_tool(&folder_group, this, sizer);
  wxSizer* row = folder_group.add_row();
  add_static(folder_group.get_box(), row, msg_select_the_working_folder);
  browse_button.setup(text_of(msg_browse));
  place_in_group(browse_button, folder_group, row);
  browse_button.bind_handler(this, wxEVT_BUTTON, &ErtAt_CnfgPan_ForwMod_Base::on_browse, this);

  ProgramSettings& program = program_services(*root).settings;
  // Building the page already sets the project's output folder, replacing the one it held: the
  // remembered folder, or "ERT/" in the program's data folder when none is remembered.
  root->output_folder =
      initial_working_folder(read_setting(program.document, setting_temp_data_folder_ert), data_folder_of(program.paths));
  sizer = page_row();
  next_sizer_row(sizer);
}

void ErtAt_CnfgPan_ForwMod_Base::update_view() {
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return;
  RunSettings& settings = root->data.settings;
  // Same order as the combos in the constructor; the position says which boundary a code belongs
  // to.
  const uint64_t selections[5] = {x_min_combo.selection, x_max_combo.selection, y_min_combo.selection,
                                  y_max_combo.selection, z_min_combo.selection};
  // The present list is passed in for its sixth code and is replaced only after the new list is
  // complete.
  write_list(settings.boundary_conds, boundary_conditions_from(selections, settings.boundary_conds));
  apply_processing_controls();
  write(settings.forw_ssor_omega, omega_value.get_value());
  write(settings.forw_tolerance, tolerance_value.get_value());
  // The field takes any number, so 250.9 is stored as 250 and a negative entry as 0.
  write(settings.forw_max_iterations, static_cast<int64_t>(whole(max_iterations_value.get_value())));
  if (show_sources) write(settings.skip_tx_electrodes_with_no_rx, skip_tx_check.get_value());
}

// The result is not needed: the method stores a chosen folder itself, and Cancel changes nothing.
void ErtAt_CnfgPan_ForwMod_Base::on_browse(wxCommandEvent&) { choose_output_folder(); }

// ---- sensitivity ----

ErtAt_CnfgPan_Sens::ErtAt_CnfgPan_Sens(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root,
                                       ToolSlot* slot)
    : wxErtEditTool_(parent_window, owner, root, slot) {
  if (root == nullptr) return;
  uint64_t smallest = 0;
  uint64_t largest = 0;
  quadrupole_id_bounds(root->data.quadrupoles, smallest, largest);
  // The list starts with the smallest ID and is bounded by the smallest and largest: IDs from 3 to
  // 120 give a list holding 3 with limits 3 and 120. Without quadrupoles all three are 0, which
  // sensitivity_selection reads as every quadrupole.
  DoubleArray first;
  first.push_back(static_cast<double>(smallest));
  quad_ids_list.setup(text_of(msg_specify_quadrupole_ids), first, static_cast<double>(smallest),
                      static_cast<double>(largest));
  wxSizer* sizer = get_current_sizer(this);
  attach_tool(&quad_ids_list, this, sizer);
  next_sizer_row(sizer);
  const SensitivityOptions& options = root->run_options.sensitivity;
  struct Check {
    dvt_Check& check;
    const MessageEntry& label;
    bool value;
  };
  // The first box has no stored option behind it and is off whenever the page is built; the other
  // four show the options of the last update.
  const Check checks[5] = {{all_quads_check, msg_all_quadrupoles, false},
                           {abs_check, msg_abs_sensitivity, options.absolute},
                           {use_k_check, msg_use_k, options.use_k},
                           {ignore_skipped_check, msg_ignore_skipped_quadrupoles, options.ignore_skip},
                           {save_potentials_check, msg_save_node_potentials, options.save_potentials}};
  for (const Check& c : checks) {
    c.check.setup(text_of(c.label), c.value);
    attach_tool(&c.check, this, sizer);
    next_sizer_row(sizer);
  }
}

void ErtAt_CnfgPan_Sens::update_view() {
  auto* root = static_cast<dv_GUIPanel_ErtRoot*>(root_node);
  if (root == nullptr) return;
  SensitivityOptions& options = root->run_options.sensitivity;
  const bool all = all_quads_check.get_value();
  set_editable(quad_ids_list, !all);
  // With all quadrupoles chosen the list's numbers are left out of the selection but stay in the
  // widget for when the box is cleared.
  SensitivitySelection selection = sensitivity_selection(all ? DoubleArray() : quad_ids_list.get_values(), all);
  // A forced "Abs" is ticked and locked; otherwise the box is free and keeps its state. The
  // entries 5, 5, 0 leave the single ID 5 and a free box, while 5, 7 leave two IDs and force it.
  if (selection.abs_forced) abs_check.set_value(true);
  abs_check.set_disabled(selection.abs_forced);
  options.quad_ids = std::move(selection.ids);
  // Read after the forcing above, so the stored option agrees with the IDs stored beside it.
  options.absolute = abs_check.get_value();
  options.use_k = use_k_check.get_value();
  options.ignore_skip = ignore_skipped_check.get_value();
  options.save_potentials = save_potentials_check.get_value();
}

// ---- inversion ----

void ErtAt_CnfgPan_Inv_Simple::update_view() {
  // These three calls match the three groups that simple_inversion_pages adds to the page.
  apply_data_error_group();
  apply_inversion_type_preset();
  // Follows the preset, which has just brought the IP option up to date; without an IP modelling
  // box, model_ip is written from that option.
  apply_processing_controls();
}

ErtAt_CnfgPan_Inv_Advanced::ErtAt_CnfgPan_Inv_Advanced(wxWindow* parent_window, BoxGUI* owner,
                                                       dv_GUIPanel_ErtRoot* root, ToolSlot* slot)
    : ErtAt_CnfgPan_Common(parent_window, owner, root, slot) {
  pcg_group.setup(text_of(msg_pcg_iterative_solver_parameter));
  roughness_group.setup(text_of(msg_roughness));
  if (root == nullptr) return;
  RunSettings& s = root->data.settings;
  // Adds the group that update_view applies first. The data error fields and the processing
  // controls are not part of this page.
  add_inversion_group(page_row());

  wxSizer* sizer = page_row();
  attach_tool(&pcg_group, this, sizer);
  wxSizer* row = pcg_group.add_row();
  add_static(pcg_group.get_box(), row, msg_maximum_internal_inverse_pcg_iterations);
  rho_pcg_slider.setup(text_of(msg_rho), static_cast<double>(s.max_internal_pcg_rho.value), 1, 10000, true, false,
                       true, 10000);
  place_in_group(rho_pcg_slider, pcg_group, row);
  ip_pcg_slider.setup(text_of(msg_ip), static_cast<double>(s.max_internal_pcg_ip.value), 1, 10000, true, false, true,
                      10000);
  place_in_group(ip_pcg_slider, pcg_group, row);
  row = pcg_group.add_row();
  add_static(pcg_group.get_box(), row, msg_tolerance_for_inverse_pcg_iterations);
  rho_pcg_tolerance_value.setup(text_of(msg_rho), s.inv_pcg_tolerance_rho.value);
  place_in_group(rho_pcg_tolerance_value, pcg_group, row);
  ip_pcg_tolerance_value.setup(text_of(msg_ip), s.inv_pcg_tolerance_ip.value);
  place_in_group(ip_pcg_tolerance_value, pcg_group, row);

  sizer = page_row();
  attach_tool(&roughness_group, this, sizer);
  // One row of the roughness group: a label and the rho and IP fields, each field next to the
  // setting it starts from, so the two cannot be mixed up in the loop.
  struct Pair {
    const MessageEntry& label;
    dvt_Value& rho;
    double rho_value;
    dvt_Value& ip;
    double ip_value;
  };
  const Pair pairs[3] = {
      {msg_initial_roughness_factor, rho_initial_rough_value, s.initial_rough_rho.value, ip_initial_rough_value,
       s.initial_rough_ip.value},
      {msg_multiplier_for_changing_roughness_factor, rho_rough_multiplier_value, s.rough_multiplier_rho.value,
       ip_rough_multiplier_value, s.rough_multiplier_ip.value},
      {msg_factor_1_for_choosing_optimal_roughness_factor, rho_optimal_factor_value, s.optimal_rough_factor_rho.value,
       ip_optimal_factor_value, s.optimal_rough_factor_ip.value}};
  for (const Pair& p : pairs) {
    row = roughness_group.add_row();
    add_static(roughness_group.get_box(), row, p.label);
    p.rho.setup(text_of(msg_rho), p.rho_value);
    place_in_group(p.rho, roughness_group, row);
    p.ip.setup(text_of(msg_ip), p.ip_value);
    place_in_group(p.ip, roughness_group, row);
  }
  row = roughness_group.add_row();
  add_static(roughness_group.get_box(), row, msg_constant_value_for_parameters_weights);
  // The weights for x, y and z are shared by rho and IP, which is why update_view does not lock
  // them.
  x_weight_value.setup(text_of(msg_x_inversion), s.x_rough_weight.value);
  place_in_group(x_weight_value, roughness_group, row);
  y_weight_value.setup(text_of(msg_y_inversion), s.y_rough_weight.value);
  place_in_group(y_weight_value, roughness_group, row);
  z_weight_value.setup(text_of(msg_z_inversion), s.z_rough_weight.value);
  place_in_group(z_weight_value, roughness_group, row);

  sizer = page_row();
  // The caption speaks of smoothness, but the box stands for the setting constrain_to_starting,
  // here and in update_view.
  smoothness_check.setup(text_of(msg_smoothness_constrain), s.constrain_to_starting.value);
  attach_tool(&smoothness_check, this, sizer);
  next_sizer_row(sizer);
  // The same flag that the inversion run offers to switch on when the starting model is not
  // homogeneous.
  reference_check.setup(text_of(msg_constrain_to_reference_model), s.constrain_to_ref.value);
  attach_tool(&reference_check, this, sizer);
  next_sizer_row(sizer);
}

void ErtAt_CnfgPan_Inv_Advanced::update_view() {
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return;
  // Comes first because it copies the rho and IP boxes into the run options, from which the locks
  // below are taken.
  apply_inversion_type_preset();
  const bool rho_off = !root->run_options.invert_rho;
  const bool ip_off = !root->run_options.invert_ip;
  rho_pcg_slider.set_disabled(rho_off);
  ip_pcg_slider.set_disabled(ip_off);
  for (dvt_Value* v : {&rho_pcg_tolerance_value, &rho_initial_rough_value, &rho_rough_multiplier_value,
                       &rho_optimal_factor_value})
    v->set_disabled(rho_off);
  for (dvt_Value* v :
       {&ip_pcg_tolerance_value, &ip_initial_rough_value, &ip_rough_multiplier_value, &ip_optimal_factor_value})
    v->set_disabled(ip_off);
  RunSettings& s = root->data.settings;
  // Locked fields are written as well, so switching a method off does not lose its solver and
  // roughness numbers.
  write(s.max_internal_pcg_rho, static_cast<int64_t>(whole(rho_pcg_slider.get_value())));
  write(s.max_internal_pcg_ip, static_cast<int64_t>(whole(ip_pcg_slider.get_value())));
  write(s.inv_pcg_tolerance_rho, rho_pcg_tolerance_value.get_value());
  write(s.inv_pcg_tolerance_ip, ip_pcg_tolerance_value.get_value());
  write(s.initial_rough_rho, rho_initial_rough_value.get_value());
  write(s.initial_rough_ip, ip_initial_rough_value.get_value());
  write(s.rough_multiplier_rho, rho_rough_multiplier_value.get_value());
  write(s.rough_multiplier_ip, ip_rough_multiplier_value.get_value());
  write(s.optimal_rough_factor_rho, rho_optimal_factor_value.get_value());
  write(s.optimal_rough_factor_ip, ip_optimal_factor_value.get_value());
  write(s.x_rough_weight, x_weight_value.get_value());
  write(s.y_rough_weight, y_weight_value.get_value());
  write(s.z_rough_weight, z_weight_value.get_value());
  write(s.constrain_to_starting, smoothness_check.get_value());
  write(s.constrain_to_ref, reference_check.get_value());
}

// ---- noise ----

ErtAt_CnfgPan_Noise::ErtAt_CnfgPan_Noise(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root,
                                         ToolSlot* slot)
    : ErtAt_CnfgPan_Common(parent_window, owner, root, slot) {
  robust_group.setup(text_of(msg_robust_inversion));
  if (root == nullptr) return;
  RunSettings& s = root->data.settings;
  // The same data error group as on the simple inversion page, so both windows edit the same four
  // settings.
  add_data_error_group(page_row());
  wxSizer* sizer = page_row();
  attach_tool(&robust_group, this, sizer);
  wxSizer* row = robust_group.add_row();
  robust_check.setup(text_of(msg_use_robust_inversion_data_errors_reweight), s.use_robust_inv.value);
  place_in_group(robust_check, robust_group, row);
  row = robust_group.add_row();
  add_static(robust_group.get_box(), row, msg_number_of_reweight_iterations);
  rho_reweight_value.setup(text_of(msg_rho), static_cast<double>(s.reweight_iterations_rho.value));
  place_in_group(rho_reweight_value, robust_group, row);
  ip_reweight_value.setup(text_of(msg_ip), static_cast<double>(s.reweight_iterations_ip.value));
  place_in_group(ip_reweight_value, robust_group, row);
  sizer = page_row();
  // "Compute Optimal Values" switches this setting off; the window it then opens shows the box
  // cleared.
  measured_std_dev_check.setup(text_of(msg_use_instrument_measured_std_dev_in_noise), s.use_exp_std_dev.value);
  attach_tool(&measured_std_dev_check, this, sizer);
  next_sizer_row(sizer);
}

void ErtAt_CnfgPan_Noise::update_view() {
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return;
  apply_data_error_group();
  // The run options come from the inversion tab of the same window, which is updated before this
  // one.
  rho_reweight_value.set_disabled(!root->run_options.invert_rho);
  ip_reweight_value.set_disabled(!root->run_options.invert_ip);
  RunSettings& s = root->data.settings;
  write(s.use_robust_inv, robust_check.get_value());
  // Whole numbers only: 2.8 is stored as 2, and a negative entry as 0.
  write(s.reweight_iterations_rho, static_cast<int64_t>(whole(rho_reweight_value.get_value())));
  write(s.reweight_iterations_ip, static_cast<int64_t>(whole(ip_reweight_value.get_value())));
  write(s.use_exp_std_dev, measured_std_dev_check.get_value());
}
