/*
 * Builds and drives the window of one processing step from a constant table. open_processing_step
 * finds the step's row by address, and the row's opener hosts the window in a frame on the root's
 * processing slot; the constructor then fills the notebook and adds the buttons the row asks for.
 * Handlers that read settings first bring the pages' edits into the project, then start a run,
 * recompute settings or switch steps. Recomputed settings are shown by opening a fresh window,
 * since the pages read the settings into their widgets while they are being built.
 */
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
// Ends in a line break: on_run_inversion appends the flag's translated label, which so stands on a
// line of its own.
constexpr char16_t kEnableFlagQuestion[] = u"Do you want to enable the flag:\r\n";

WString text_of(const MessageEntry& entry) { return wstring_from_utf16(tr(entry)); }

// Each instantiation is a plain function that a table row can store. The title comes from the
// window class's own kStep, so the frame and the step it runs carry the same name.
template <class Window>
wxFrame* open_window(dv_GUIPanel_ErtRoot* root) {
  auto* frame = new BoxIntoFrame<Window, dv_GUIPanel_ErtRoot>(root, root, text_of(*Window::kStep.title),
                                                              &root->processing_slot);
  // A refused frame is not shown, and the null tells the caller that no new window came up.
  if (frame->refused()) return nullptr;
  show_tool_frame(frame, ScrollBarChoice::kDefault);
  return frame;
}

// Before every solver run; the run goes on whatever the answer.
void warn_duplicated_electrodes(DialogService& dialogs, const ElectrodeTable& electrodes) {
  if (electrodes_may_be_duplicated(electrodes))
    show_message_box(dialogs, std::u16string_view(tr(msg_warning_electrodes_may_be_duplicated)), u"Message", wxOK);
}

// Only an explicit Yes counts; whatever else the message box returns is taken as No.
bool ask_yes_no(DialogService& dialogs, const WString& text) {
  return show_message_box(dialogs, text, wstring_from_utf16(u"Message"), wxYES_NO) == wxYES;
}

// What a step's window holds, tab by tab.
using StepPages = void(ErtAt_Cnfg_All& window, wxNotebook* notebook, dv_GUIPanel_ErtRoot* root);

// A tab whose page another part builds (through the registry).
template <const auto& Page, const MessageEntry& title>
void registered_page(ErtAt_Cnfg_All& window, wxNotebook* notebook, dv_GUIPanel_ErtRoot* root) {
  // Page and title are template arguments, so the instantiation has the StepPages signature and
  // fits in a table row without captured state.
  window.add_page(page_from<Page>(program_services(*root).tools, notebook, &window, root), title);
}

void mesh_pages(ErtAt_Cnfg_All& window, wxNotebook* notebook, dv_GUIPanel_ErtRoot* root) {
  registered_page<kMeshPage, msg_mesh>(window, notebook, root);
  registered_page<kModelPage, msg_model>(window, notebook, root);
}

void forward_model_pages(ErtAt_Cnfg_All& window, wxNotebook* notebook, dv_GUIPanel_ErtRoot* root) {
  window.add_page(new ErtAt_CnfgPan_ForwMod_Show(notebook, &window, root, nullptr), msg_forward_solver_setup);
}

void sensitivity_pages(ErtAt_Cnfg_All& window, wxNotebook* notebook, dv_GUIPanel_ErtRoot* root) {
  window.add_page(new ErtAt_CnfgPan_Sens(notebook, &window, root, nullptr), msg_sensitivity);
  window.add_page(new ErtAt_CnfgPan_ForwMod_Hide(notebook, &window, root, nullptr), msg_forward_solver_setup);
}

void simple_inversion_pages(ErtAt_Cnfg_All& window, wxNotebook* notebook, dv_GUIPanel_ErtRoot* root) {
  // The three groups added below are the ones this page's update_view reads back. Leaving one out
  // would make the update write settings from widgets that were never set up.
  auto* page = new ErtAt_CnfgPan_Inv_Simple(notebook, &window, root, nullptr);
  page->add_data_error_group(get_current_sizer(page));
  page->add_inversion_group(get_current_sizer(page));
  // false leaves out the IP modelling box; the page then stores model_ip from the run option that
  // says whether IP is inverted.
  page->add_processing_controls(get_current_sizer(page), false);
  window.add_page(page, msg_inversion);
}

void advanced_inversion_pages(ErtAt_Cnfg_All& window, wxNotebook* notebook, dv_GUIPanel_ErtRoot* root) {
  window.add_page(new ErtAt_CnfgPan_Inv_Advanced(notebook, &window, root, nullptr), msg_inversion);
  window.add_page(new ErtAt_CnfgPan_Noise(notebook, &window, root, nullptr), msg_noise);
  window.add_page(new ErtAt_CnfgPan_ForwMod_Hide(notebook, &window, root, nullptr), msg_forward_solver_setup);
}

// What "Compute Optimal Values" renews: the mesh and model settings while
// the project has no mesh, always in the mesh step; the solver's settings
// too in the steps that run it.
enum class OptimalValues : uint8_t { kMeshWhenNone, kMeshAndModel, kRunSettings };

using ButtonHandler = void (ErtAt_Cnfg_All::*)(wxCommandEvent&);

// What a step's window shows. A window with a run button (labelled with
// the step's title) has "Cancel" and "Compute Optimal Values" before it; one
// without has no buttons.
struct StepLook {
  // build_pages calls this without a null test, so each table row has to set it.
  StepPages* pages = nullptr;
  ButtonHandler run = nullptr;
  const MessageEntry* toggle = nullptr;  // the button that switches to toggle_to
  // Goes together with toggle: toggle alone would give a button whose handler returns without
  // doing anything.
  const ProcessingStep* toggle_to = nullptr;
  // Read only by "Compute Optimal Values", a button that needs run to be set. The two sequence
  // rows have no run handler and leave the default.
  OptimalValues optimal = OptimalValues::kMeshWhenNone;
};

}  // namespace

// Stands outside the unnamed namespace because the header declares it and the window class keeps a
// pointer to its row.
struct ProcessingStepRow {
  const ProcessingStep* step;
  wxFrame* (*open)(dv_GUIPanel_ErtRoot* root);
  StepLook look;
};

namespace {

// Takes both the step and the opener from Window, so a row cannot pair one step with another
// step's window.
template <class Window>
constexpr ProcessingStepRow step_row(StepLook look) {
  return {&Window::kStep, &open_window<Window>, look};
}

using W = ErtAt_Cnfg_All;
// The two inversion rows share one run handler and name each other as toggle target: switching
// changes the tabs on show, not the way the run is started. A new step needs a row here, or
// open_processing_step returns null for it.
constexpr ProcessingStepRow kSteps[] = {
    step_row<ErtAt_Cnfg_GenSeq>({.pages = &registered_page<kSequencePage, msg_sequence_generation>}),
    step_row<ErtAt_Cnfg_GenSeqMulti>({.pages = &registered_page<kMultisourceSequencePage, msg_sequence_generation>}),
    step_row<ErtAt_Cnfg_GenMesh>(
        {.pages = &mesh_pages, .run = &W::on_run_mesh_generation, .optimal = OptimalValues::kMeshAndModel}),
    step_row<ErtAt_Cnfg_RunForwMod>(
        {.pages = &forward_model_pages, .run = &W::on_run_forward_model, .optimal = OptimalValues::kRunSettings}),
    step_row<ErtAt_Cnfg_RunSens>(
        {.pages = &sensitivity_pages, .run = &W::on_run_sensitivity, .optimal = OptimalValues::kRunSettings}),
    step_row<ErtAt_Cnfg_RunInv_Simple>({.pages = &simple_inversion_pages, .run = &W::on_run_inversion,
                                        .toggle = &msg_show_advanced, .toggle_to = &kAdvancedInversionStep,
                                        .optimal = OptimalValues::kRunSettings}),
    step_row<ErtAt_Cnfg_RunInv_Advanced>({.pages = &advanced_inversion_pages, .run = &W::on_run_inversion,
                                          .toggle = &msg_show_simple, .toggle_to = &kInversionStep,
                                          .optimal = OptimalValues::kRunSettings}),
};

// A step has one window: the lookup by step finds that one.
constexpr bool one_row_per_step() {
  // Compares each pair of rows once, by the address of the step, which is also how row_of tells
  // steps apart.
  for (size_t i = 0; i < std::size(kSteps); ++i)
    for (size_t k = i + 1; k < std::size(kSteps); ++k)
      if (kSteps[i].step == kSteps[k].step) return false;
  return true;
}
static_assert(one_row_per_step(), "one row per step");

// Matches the address, not the contents: a copy of a step constant would not be found. The result
// points into the constant table and stays valid for the whole program.
const ProcessingStepRow* row_of(const ProcessingStep& step) {
  for (const ProcessingStepRow& row : kSteps)
    if (row.step == &step) return &row;
  return nullptr;
}

// Drops the returned frame, so a caller that comes through the registry is not told whether a new
// window opened.
void processing_opener(dv_GUIPanel_ErtRoot* root, const ProcessingStep& step) { open_processing_step(root, step); }

}  // namespace

ErtAt_Cnfg_All::ErtAt_Cnfg_All(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root, ToolSlot* slot,
                               const ProcessingStep& step)
    : ErtAt_CnfgPan_Common(parent_window, owner, root, slot), step(step), row_(row_of(step)) {
  // When the slot is already taken nothing is built: the notebook and the button pointers stay
  // null and pages stays empty.
  if (refused_by_slot) return;
  // The pages go first because each part ends its own sizer row: this order puts the notebook
  // above the buttons.
  build_pages();
  build_buttons();
}

// The pages are toolkit children of the notebook: they go after this
// window's node part, which unlinks them (BoxGUI).
ErtAt_Cnfg_All::~ErtAt_Cnfg_All() = default;

void ErtAt_Cnfg_All::add_page(BoxGUI* page, const MessageEntry& title) {
  if (page == nullptr) return;
  notebook->AddPage(page, to_wx_string(std::u16string_view(tr(title))));
  // apply_pending_updates reaches only the pages recorded here. A page put into the notebook
  // directly would keep its last edits to itself when a run starts.
  pages.push_back(page);
}

void ErtAt_Cnfg_All::build_pages() {
  wxSizer* row = get_current_sizer(this);
  // Created before the root is tested, because the pages need it as their parent window; without a
  // root it simply stays without tabs.
  notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
  row->Add(notebook, wxSizerFlags(1).Expand().Border(wxALL, 5));
  next_sizer_row(row);
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return;
  if (row_ != nullptr) row_->look.pages(*this, notebook, root);
}

wxButton* ErtAt_Cnfg_All::add_button(wxSizer* row, const MessageEntry& label, const wxBitmap& icon,
                                     void (ErtAt_Cnfg_All::*handler)(wxCommandEvent&)) {
  // Button events travel up to this window, where the handlers are bound. A new id for each button
  // keeps one button's click from reaching another's handler.
  const int id = wxWindow::NewControlId();
  auto* button = new wxButton(this, id, to_wx_string(std::u16string_view(tr(label))));
  button->SetBitmap(icon);
  row->Add(button, wxSizerFlags(0).Border(wxALL, 5));
  Bind(wxEVT_BUTTON, handler, this, id);
  return button;
}

void ErtAt_Cnfg_All::build_buttons() {
  if (row_ == nullptr || row_->look.run == nullptr) return;
  const StepLook& look = row_->look;
  wxSizer* row = get_current_sizer(this);
  const wxBitmap cancel_icon = wxArtProvider::GetBitmap(wxART_CLOSE, wxART_BUTTON);
  const wxBitmap settings_icon = wxArtProvider::GetBitmap(wxART_TIP, wxART_BUTTON);
  const wxBitmap run_icon = wxArtProvider::GetBitmap(wxART_GO_FORWARD, wxART_BUTTON);
  // The order of these calls is the order of the buttons from left to right.
  cancel_button = add_button(row, msg_cancel, cancel_icon, &ErtAt_Cnfg_All::on_cancel);
  optimal_values_button =
      add_button(row, msg_compute_optimal_values, settings_icon, &ErtAt_Cnfg_All::on_compute_optimal_values);
  run_button = add_button(row, *step.title, run_icon, look.run);
  if (look.toggle != nullptr)
    toggle_button = add_button(row, *look.toggle, settings_icon, &ErtAt_Cnfg_All::on_toggle_advanced);
  next_sizer_row(row);
}

void ErtAt_Cnfg_All::apply_pending_updates() {
  // The updates run right here, so the cycle still waiting on the timer is called off first.
  update_timer.Stop();
  // Covers hidden tabs too, in tab order. The order counts in the advanced inversion window: the
  // inversion tab sets the run options for rho and IP that the noise tab then reads.
  for (uint64_t i = 0; i < pages.count; ++i) {
    if (pages.data[i] != nullptr) pages.data[i]->update_tree();
  }
}

void ErtAt_Cnfg_All::on_cancel(wxCommandEvent&) { close_own_frame(this); }

void ErtAt_Cnfg_All::on_compute_optimal_values(wxCommandEvent&) {
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return;
  // Edits made just before the click must be in the settings first, since the updaters below start
  // from them.
  apply_pending_updates();
  ErtProjectData& data = root->data;
  const DerivedDataCache& derived = refresh_quad_derived_values(root);
  const OptimalValues optimal = row_ != nullptr ? row_->look.optimal : OptimalValues::kMeshWhenNone;
  {
    // The inner block ends the progress display before this window is replaced.
    ProgressNode progress;
    auto run = [&](uint64_t type) {
      update_settings(progress, type, data.settings, data.electrodes, data.quadrupoles, derived);
    };
    // A node count of 0 in x stands for "no mesh yet". A solver step with a mesh in the project
    // therefore keeps its mesh and model settings, while the mesh step recomputes them each time.
    if (optimal == OptimalValues::kMeshAndModel || data.mesh.node_count_x == 0) {
      run(kSettingMesh);
      run(kSettingModel);
    }
    if (optimal == OptimalValues::kRunSettings) {
      // 0 is the value the pages show as a ticked "all cores" box. With 8 processors reported the
      // result is 0; with a count of 0 or less it is 1, a single core.
      const int64_t cores = program_services(*root).processor_count() < 1 ? 1 : 0;
      // An equal value is left alone, and so is its set flag.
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
  // The same step is opened anew because the old widgets still hold the former numbers, and the
  // next update of this window would write those back over the computed ones.
  replace_by(step);
}

void ErtAt_Cnfg_All::replace_by(const ProcessingStep& next) {
  dv_GUIPanel_ErtRoot* root = project_root();
  // The slot has to be given up before the next window asks for it; otherwise that window would be
  // refused as a second one on the same slot.
  hand_slot_to_successor();
  open_processing_step(root, next);
  // Closing comes last. next must not belong to this window; both callers pass a step constant,
  // which outlives it.
  close_own_frame(this);
}

void ErtAt_Cnfg_All::on_run_mesh_generation(wxCommandEvent&) {
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return;
  apply_pending_updates();
  // Mesh generation asks for no output folder, unlike the solver runs.
  ProcessingWindowCalls::at<kRunMeshGeneration>(program_services(*root).tools)(this, root);
  root->ensure_model_nodes();
  close_own_frame(this);
}

void ErtAt_Cnfg_All::run_without_questions(uint64_t run_mode) {
  dv_GUIPanel_ErtRoot* root = project_root();
  if (root == nullptr) return;
  apply_pending_updates();
  warn_duplicated_electrodes(dialog_service(*this), root->data.electrodes);
  // Cancelling the folder chooser starts nothing and leaves this window open with its edits
  // already stored.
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
    // No ends the run here, before a folder is asked for; the window stays open.
    if (!ask_yes_no(dialogs, wstring_from_utf16(kNotHomogeneousQuestion))) return;
    // Asked only while the flag is off. Here No does not stop the run; it only leaves the flag as
    // it was.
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
  if (project_root() == nullptr || row_ == nullptr || row_->look.toggle_to == nullptr) return;
  // The other inversion window fills its widgets from the project's settings, so the edits made
  // here must be stored before it is built.
  apply_pending_updates();
  replace_by(*row_->look.toggle_to);
}

wxFrame* open_processing_step(dv_GUIPanel_ErtRoot* root, const ProcessingStep& step) {
  const ProcessingStepRow* row = row_of(step);
  // Null has three sources: no root, a step without a row, or an opener whose frame was refused.
  if (root == nullptr || row == nullptr) return nullptr;
  return row->open(root);
}

void register_processing_windows(ToolRegistry& tools) {
  // ProcessingWindowCalls lists the registry entries that this code looks up itself, the pages and
  // the mesh generation; a further look-up belongs in that list too.
  tools.add(kProcessingWindow, std::function<ProcessingWindowOpener>(&processing_opener),
            ProcessingWindowCalls{});
}
