#include "code/ert/processing/ui/processing_window.h"

#include <wx/artprov.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "code/ert/data_checks/ui/run_checks.h"
#include "code/ert/data_in/ui/ert_data_dialogs.h"
#include "code/ert/processing/processing_pages.h"
#include "code/ert/processing/processing_rules.h"
#include "code/ert/run/ui/run_driver.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/change_stamp.h"
#include "core/progress_node.h"
#include "ert/editing/settings_updaters.h"
#include "generated/i18n/catalog/automation_pages.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/data_summary_run_options_and_results.h"
#include "generated/i18n/catalog/inversion.h"
#include "generated/i18n/catalog/mesh_settings.h"
#include "generated/i18n/catalog/run_commands_and_project_prompts.h"
#include "generated/i18n/catalog/sequence_generation.h"
#include "generated/i18n/catalog/topography_mesh_and_model.h"

namespace {

// What the processing windows call through the registry.
using ProcessingWindowCalls =
    ToolCalls<kSequencePage, kMultisourceSequencePage, kMeshPage, kModelPage, kRunMeshGeneration>;

// The page of Page, built by the part that registered it.
template <const auto& Page>
BoxGUI* page_from(const ToolRegistry& tools, wxWindow* notebook, ErtAt_Cnfg_All* window, dv_GUIPanel_ErtRoot* root) {
  return ProcessingWindowCalls::at<Page>(tools)(notebook, window, root);
}

constexpr char16_t kNotHomogeneousQuestion[] =
    u"Please note that the inversion is starting from a not homogenous model. Do you want to continue?";
constexpr char16_t kEnableFlagQuestion[] = u"Do you want to enable the flag:\r\n";

WString text_of(const MessageEntry& entry) { return wstring_from_utf16(tr(entry)); }

const MessageEntry& step_title(int32_t step) {
  switch (step) {
    case kStepSequence: return msg_run_sequence_generation;
    case kStepMultisourceSequence: return msg_run_multisource_sequence_generation;
    case kStepMesh: return msg_run_mesh_generation;
    case kStepForwardModel: return msg_run_forward_model;
    case kStepSensitivity: return msg_run_sensitivity;
    default: return msg_run_inversion;
  }
}

template <class Window>
wxFrame* open_window(dv_GUIPanel_ErtRoot* root, int32_t step) {
  auto* frame =
      new BoxIntoFrame<Window, dv_GUIPanel_ErtRoot>(root, root, text_of(step_title(step)), &root->processing_slot);
  if (frame->refused()) return nullptr;
  show_tool_frame(frame, ScrollBarChoice::kDefault);
  return frame;
}

// Before every solver run; the run goes on whatever the answer.
void warn_duplicated_electrodes(DialogService& dialogs, const ElectrodeTable& electrodes) {
  if (electrodes_may_be_duplicated(electrodes))
    show_message_box(dialogs, std::u16string_view(tr(msg_warning_electrodes_may_be_duplicated)), u"Message", wxOK);
}

bool ask_yes_no(DialogService& dialogs, const WString& text) {
  return show_message_box(dialogs, text, wstring_from_utf16(u"Message"), wxYES_NO) == wxYES;
}

void processing_opener(dv_GUIPanel_ErtRoot* root, ProcessingStep step) {
  switch (step) {
    case ProcessingStep::sequence_generation: open_processing_step(root, kStepSequence); return;
    case ProcessingStep::multisource_sequence_generation: open_processing_step(root, kStepMultisourceSequence); return;
    case ProcessingStep::mesh_generation: open_processing_step(root, kStepMesh); return;
    case ProcessingStep::inversion: open_processing_step(root, kStepInversionSimple); return;
    case ProcessingStep::forward_model: open_processing_step(root, kStepForwardModel); return;
    case ProcessingStep::sensitivity: open_processing_step(root, kStepSensitivity); return;
  }
}

}  // namespace

ErtAt_Cnfg_All::ErtAt_Cnfg_All(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root, ToolSlot* slot,
                               int32_t step)
    : ErtAt_CnfgPan_Common(parent_window, owner, root, slot), mode(step) {
  if (refused_by_slot) return;
  build_pages();
  build_buttons();
}

// The pages are toolkit children of the notebook: they go after this
// window's node part, which unlinks them (BoxGUI).
ErtAt_Cnfg_All::~ErtAt_Cnfg_All() = default;

void ErtAt_Cnfg_All::add_page(BoxGUI* page, const MessageEntry& title) {
  if (page == nullptr) return;
  notebook->AddPage(page, to_wx_string(std::u16string_view(tr(title))));
  pages.push_back(page);
}

void ErtAt_Cnfg_All::build_pages() {
  wxSizer* row = get_current_sizer(this);
  notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
  row->Add(notebook, wxSizerFlags(1).Expand().Border(wxALL, 5));
  next_sizer_row(row);
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return;
  const ToolRegistry& tools = program_services(*root).tools;
  switch (mode) {
    case kStepSequence:
      add_page(page_from<kSequencePage>(tools, notebook, this, root), msg_sequence_generation);
      break;
    case kStepMultisourceSequence:
      add_page(page_from<kMultisourceSequencePage>(tools, notebook, this, root), msg_sequence_generation);
      break;
    case kStepMesh:
      add_page(page_from<kMeshPage>(tools, notebook, this, root), msg_mesh);
      add_page(page_from<kModelPage>(tools, notebook, this, root), msg_model);
      break;
    case kStepForwardModel:
      add_page(new ErtAt_CnfgPan_ForwMod_Show(notebook, this, root, nullptr), msg_forward_solver_setup);
      break;
    case kStepSensitivity:
      add_page(new ErtAt_CnfgPan_Sens(notebook, this, root, nullptr), msg_sensitivity);
      add_page(new ErtAt_CnfgPan_ForwMod_Hide(notebook, this, root, nullptr), msg_forward_solver_setup);
      break;
    case kStepInversionSimple: {
      auto* page = new ErtAt_CnfgPan_Inv_Simple(notebook, this, root, nullptr);
      page->add_data_error_group(get_current_sizer(page));
      page->add_inversion_group(get_current_sizer(page));
      page->add_processing_controls(get_current_sizer(page), false);
      add_page(page, msg_inversion);
      break;
    }
    case kStepInversionAdvanced:
      add_page(new ErtAt_CnfgPan_Inv_Advanced(notebook, this, root, nullptr), msg_inversion);
      add_page(new ErtAt_CnfgPan_Noise(notebook, this, root, nullptr), msg_noise);
      add_page(new ErtAt_CnfgPan_ForwMod_Hide(notebook, this, root, nullptr), msg_forward_solver_setup);
      break;
    default:
      break;
  }
}

wxButton* ErtAt_Cnfg_All::add_button(wxSizer* row, const MessageEntry& label, const wxBitmap& icon,
                                     void (ErtAt_Cnfg_All::*handler)(wxCommandEvent&)) {
  const int id = wxWindow::NewControlId();
  auto* button = new wxButton(this, id, to_wx_string(std::u16string_view(tr(label))));
  button->SetBitmap(icon);
  row->Add(button, wxSizerFlags(0).Border(wxALL, 5));
  Bind(wxEVT_BUTTON, handler, this, id);
  return button;
}

void ErtAt_Cnfg_All::build_buttons() {
  if (mode < kStepMesh || mode > kStepInversionAdvanced) return;
  wxSizer* row = get_current_sizer(this);
  const wxBitmap cancel_icon = wxArtProvider::GetBitmap(wxART_CLOSE, wxART_BUTTON);
  const wxBitmap settings_icon = wxArtProvider::GetBitmap(wxART_TIP, wxART_BUTTON);
  const wxBitmap run_icon = wxArtProvider::GetBitmap(wxART_GO_FORWARD, wxART_BUTTON);
  cancel_button = add_button(row, msg_cancel, cancel_icon, &ErtAt_Cnfg_All::on_cancel);
  optimal_values_button =
      add_button(row, msg_compute_optimal_values, settings_icon, &ErtAt_Cnfg_All::on_compute_optimal_values);
  switch (mode) {
    case kStepMesh:
      run_button = add_button(row, msg_run_mesh_generation, run_icon, &ErtAt_Cnfg_All::on_run_mesh_generation);
      break;
    case kStepForwardModel:
      run_button = add_button(row, msg_run_forward_model, run_icon, &ErtAt_Cnfg_All::on_run_forward_model);
      break;
    case kStepSensitivity:
      run_button = add_button(row, msg_run_sensitivity, run_icon, &ErtAt_Cnfg_All::on_run_sensitivity);
      break;
    default:
      run_button = add_button(row, msg_run_inversion, run_icon, &ErtAt_Cnfg_All::on_run_inversion);
      toggle_button = add_button(row, mode == kStepInversionSimple ? msg_show_advanced : msg_show_simple,
                                 settings_icon, &ErtAt_Cnfg_All::on_toggle_advanced);
      break;
  }
  next_sizer_row(row);
}

void ErtAt_Cnfg_All::apply_pending_updates() {
  update_timer.Stop();
  for (uint64_t i = 0; i < pages.count; ++i) {
    if (pages.data[i] != nullptr) pages.data[i]->update_tree();
  }
}

void ErtAt_Cnfg_All::on_cancel(wxCommandEvent&) { close_own_frame(this); }

void ErtAt_Cnfg_All::on_compute_optimal_values(wxCommandEvent&) {
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return;
  apply_pending_updates();
  ErtProjectData& data = root->data;
  const DerivedDataCache& derived = refresh_quad_derived_values(root);
  {
    ProgressNode progress;
    auto run = [&](uint64_t type) {
      update_settings(progress, type, data.settings, data.electrodes, data.quadrupoles, derived);
    };
    if (mode == kStepMesh || data.mesh.node_count_x == 0) {
      run(kSettingMesh);
      run(kSettingModel);
    }
    if (mode >= kStepForwardModel) {
      const int64_t cores = program_services(*root).processor_count() < 1 ? 1 : 0;
      if (data.settings.pc_num_core.value != cores) {
        data.settings.pc_num_core.value = cores;
        data.settings.pc_num_core.set = true;
      }
      run(kSettingForwardModel);
      run(kSettingInversion);
      data.settings.use_exp_std_dev.value = false;
      data.settings.use_exp_std_dev.set = true;
    }
  }
  take_change_stamp(data.electrode_stamp);
  take_change_stamp(data.quadrupole_stamp);
  replace_by(mode);
}

void ErtAt_Cnfg_All::replace_by(int32_t step) {
  dv_GUIPanel_ErtRoot* root = project_root();
  hand_slot_to_successor();
  open_processing_step(root, step);
  close_own_frame(this);
}

void ErtAt_Cnfg_All::on_run_mesh_generation(wxCommandEvent&) {
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return;
  apply_pending_updates();
  ProcessingWindowCalls::at<kRunMeshGeneration>(program_services(*root).tools)(this, root);
  root->ensure_model_nodes();
  close_own_frame(this);
}

void ErtAt_Cnfg_All::run_without_questions(uint64_t run_mode) {
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return;
  apply_pending_updates();
  warn_duplicated_electrodes(dialog_service(*this), root->data.electrodes);
  if (choose_output_folder()) run_processing_step(root, run_mode, this);
}

void ErtAt_Cnfg_All::on_run_forward_model(wxCommandEvent&) { run_without_questions(forward_model); }

void ErtAt_Cnfg_All::on_run_sensitivity(wxCommandEvent&) { run_without_questions(sensitivity); }

void ErtAt_Cnfg_All::on_run_inversion(wxCommandEvent&) {
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return;
  apply_pending_updates();
  ErtProjectData& data = root->data;
  DialogService& dialogs = dialog_service(*this);
  warn_duplicated_electrodes(dialogs, data.electrodes);
  show_data_summary(dialogs, data.settings, data.electrodes, data.quadrupoles, data.topography, data.mesh, true);
  if (starting_model_not_homogeneous(data.settings, data.mesh)) {
    if (!ask_yes_no(dialogs, wstring_from_utf16(kNotHomogeneousQuestion))) return;
    if (!data.settings.constrain_to_ref.value) {
      WString question =
          concat_wstring(wstring_from_utf16(kEnableFlagQuestion), text_of(msg_constrain_to_reference_model));
      if (ask_yes_no(dialogs, question)) {
        data.settings.constrain_to_ref.value = true;
        data.settings.constrain_to_ref.set = true;
      }
    }
  }
  if (choose_output_folder()) run_processing_step(root, inversion, this);
}

void ErtAt_Cnfg_All::on_toggle_advanced(wxCommandEvent&) {
  if (project_root() == nullptr) return;
  apply_pending_updates();
  replace_by(mode == kStepInversionSimple ? kStepInversionAdvanced : kStepInversionSimple);
}

wxFrame* open_processing_step(dv_GUIPanel_ErtRoot* root, int32_t step) {
  if (root == nullptr) return nullptr;
  switch (step) {
    case kStepSequence: return open_window<ErtAt_Cnfg_GenSeq>(root, step);
    case kStepMultisourceSequence: return open_window<ErtAt_Cnfg_GenSeqMulti>(root, step);
    case kStepMesh: return open_window<ErtAt_Cnfg_GenMesh>(root, step);
    case kStepForwardModel: return open_window<ErtAt_Cnfg_RunForwMod>(root, step);
    case kStepSensitivity: return open_window<ErtAt_Cnfg_RunSens>(root, step);
    case kStepInversionSimple: return open_window<ErtAt_Cnfg_RunInv_Simple>(root, step);
    case kStepInversionAdvanced: return open_window<ErtAt_Cnfg_RunInv_Advanced>(root, step);
    default: return nullptr;
  }
}

void register_processing_windows(ToolRegistry& tools) {
  tools.add(kProcessingWindow, std::function<ProcessingWindowOpener>(&processing_opener),
            ProcessingWindowCalls{});
}
