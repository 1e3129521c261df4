#pragma once
// The processing-step window: the settings pages of one step of an ERT
// project's processing chain in a notebook, with the step's buttons below.
// One window class and a step class per step row; each window is hosted in
// a tool frame owned by the project root, on the root's processing slot.
#include <cstdint>

#include <wx/button.h>
#include <wx/notebook.h>

#include "code/ert/ert_tool_openers.h"
#include "code/ert/processing/ui/run_settings_pages.h"
#include "code/i18n/message_entry.h"
#include "core/dyn_array.h"

class ToolRegistry;

// What a step's window shows, its row of the window table
// (processing_window.cpp).
struct ProcessingStepRow;

class ErtAt_Cnfg_All : public ErtAt_CnfgPan_Common {
 public:
  ErtAt_Cnfg_All(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root, ToolSlot* slot,
                 const ProcessingStep& step);
  ~ErtAt_Cnfg_All() override;

  void on_cancel(wxCommandEvent& event);
  void on_compute_optimal_values(wxCommandEvent& event);
  void on_run_mesh_generation(wxCommandEvent& event);
  void on_run_forward_model(wxCommandEvent& event);
  void on_run_sensitivity(wxCommandEvent& event);
  void on_run_inversion(wxCommandEvent& event);
  void on_toggle_advanced(wxCommandEvent& event);

  // The pages write their settings one update cycle after a change: a
  // handler that reads the settings runs that update first.
  void apply_pending_updates();
  // A tab of the notebook; a null page (a part that builds none) adds none.
  void add_page(BoxGUI* page, const MessageEntry& title);

  const ProcessingStep& step;
  wxNotebook* notebook = nullptr;
  DynArray<BoxGUI*> pages;  // toolkit children of the notebook, in tab order
  wxButton* cancel_button = nullptr;
  wxButton* optimal_values_button = nullptr;
  wxButton* run_button = nullptr;
  wxButton* toggle_button = nullptr;  // "Show advanced" / "Show simple"

 private:
  void build_pages();
  void build_buttons();
  wxButton* add_button(wxSizer* row, const MessageEntry& label, const wxBitmap& icon,
                       void (ErtAt_Cnfg_All::*handler)(wxCommandEvent&));
  // Forward model and sensitivity: the warning, the folder, the run.
  void run_without_questions(uint64_t run_mode);
  // A fresh window of next on the same root and slot; this one's frame closes.
  void replace_by(const ProcessingStep& next);

  const ProcessingStepRow* row_ = nullptr;  // null for a step without a window
};

// The window of one step. The step is part of the type: the window table
// names each row's window class and takes the step from it.
template <const ProcessingStep& Step>
class ErtAt_Cnfg_Step : public ErtAt_Cnfg_All {
 public:
  static constexpr const ProcessingStep& kStep = Step;
  ErtAt_Cnfg_Step(wxWindow* p, BoxGUI* o, dv_GUIPanel_ErtRoot* r, ToolSlot* s) : ErtAt_Cnfg_All(p, o, r, s, Step) {}
};

class ErtAt_Cnfg_GenSeq : public ErtAt_Cnfg_Step<kSequenceGenerationStep> {
  using ErtAt_Cnfg_Step::ErtAt_Cnfg_Step;
};
class ErtAt_Cnfg_GenSeqMulti : public ErtAt_Cnfg_Step<kMultisourceSequenceGenerationStep> {
  using ErtAt_Cnfg_Step::ErtAt_Cnfg_Step;
};
class ErtAt_Cnfg_GenMesh : public ErtAt_Cnfg_Step<kMeshGenerationStep> {
  using ErtAt_Cnfg_Step::ErtAt_Cnfg_Step;
};
class ErtAt_Cnfg_RunForwMod : public ErtAt_Cnfg_Step<kForwardModelStep> {
  using ErtAt_Cnfg_Step::ErtAt_Cnfg_Step;
};
class ErtAt_Cnfg_RunSens : public ErtAt_Cnfg_Step<kSensitivityStep> {
  using ErtAt_Cnfg_Step::ErtAt_Cnfg_Step;
};
class ErtAt_Cnfg_RunInv_Simple : public ErtAt_Cnfg_Step<kInversionStep> {
  using ErtAt_Cnfg_Step::ErtAt_Cnfg_Step;
};
class ErtAt_Cnfg_RunInv_Advanced : public ErtAt_Cnfg_Step<kAdvancedInversionStep> {
  using ErtAt_Cnfg_Step::ErtAt_Cnfg_Step;
};

// Opens the window of step on the root's processing slot, titled with the
// step's title; the frame, or null when the slot was taken (the open
// window is raised instead).
wxFrame* open_processing_step(dv_GUIPanel_ErtRoot* root, const ProcessingStep& step);

// Registers the windows as the project menu's processing-window opener.
void register_processing_windows(ToolRegistry& tools);
