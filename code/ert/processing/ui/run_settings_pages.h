#pragma once
// The run settings pages of the processing-step windows. Each page reads
// the project's run settings when it is built and writes them back in its
// update_view, which the window's one-shot update timer runs after any
// widget change (every write raises the setting's set flag, disabled
// widgets included). ErtAt_CnfgPan_Common holds the groups the pages share
// and the output-folder chooser; it is also the base of the window.
#include "code/ert/ui/ert_root_node.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_choice.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/widgets/ui/dvt_value_list.h"
#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"

class ErtAt_CnfgPan_Common : public wxErtEditTool_ {
 public:
  ErtAt_CnfgPan_Common(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root, ToolSlot* slot);

  // The borrowed project root; null when the page has none.
  dv_GUIPanel_ErtRoot* project_root() const;

  void add_processing_controls(wxSizer* sizer, bool with_ip_modeling);
  void apply_processing_controls();
  void add_inversion_group(wxSizer* sizer);
  void apply_inversion_type_preset();
  void add_data_error_group(wxSizer* sizer);
  void apply_data_error_group();
  // Lets the user pick the folder the runs are made in: a folder whose path
  // the solver's script could not carry is refused and the chooser shown
  // again. true when a folder was taken (root's working folder and the
  // remembered "TempDataFolderERT" set).
  bool choose_output_folder();

  bool show_ip_modeling = false;
  dvt_Check ip_modeling_check;
  dvt_Check all_cores_check;
  dvt_Slider cpu_cores_slider;
  dvt_Group data_error_group;
  dvt_Value rho_percent_error_value;
  dvt_Value ip_percent_error_value;
  dvt_Value rho_constant_error_value;
  dvt_Value ip_constant_error_value;
  dvt_Group folder_group;
  dvt_Check skip_tx_check;
  dvt_Check invert_rho_check;
  dvt_Check invert_ip_check;
  dvt_Group inversion_group;
  dvt_Combo inversion_type_combo;
  dvt_ValueList rough_trials_list;
  dvt_Slider rho_iterations_slider;
  dvt_Slider ip_iterations_slider;
  dvt_Edit trials_per_iteration_text;

 protected:
  // The page's current row, for the builders.
  wxSizer* page_row();
};

class ErtAt_CnfgPan_ForwMod_Base : public ErtAt_CnfgPan_Common {
 public:
  ErtAt_CnfgPan_ForwMod_Base(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root, ToolSlot* slot,
                             bool show);
  void update_view() override;
  void on_browse(wxCommandEvent& event);

  bool show_sources = false;
  dvt_Group boundary_group;
  dvt_Combo x_min_combo, x_max_combo, y_min_combo, y_max_combo, z_min_combo;
  dvt_Group solver_group;
  dvt_Value omega_value, tolerance_value, max_iterations_value;
  dvt_Group sources_group;
  dvt_Button browse_button;
};

class ErtAt_CnfgPan_ForwMod_Show : public ErtAt_CnfgPan_ForwMod_Base {
 public:
  ErtAt_CnfgPan_ForwMod_Show(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root, ToolSlot* slot)
      : ErtAt_CnfgPan_ForwMod_Base(parent_window, owner, root, slot, true) {}
};

class ErtAt_CnfgPan_ForwMod_Hide : public ErtAt_CnfgPan_ForwMod_Base {
 public:
  ErtAt_CnfgPan_ForwMod_Hide(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root, ToolSlot* slot)
      : ErtAt_CnfgPan_ForwMod_Base(parent_window, owner, root, slot, false) {}
};

class ErtAt_CnfgPan_Sens : public wxErtEditTool_ {
 public:
  ErtAt_CnfgPan_Sens(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root, ToolSlot* slot);
  void update_view() override;

  dvt_ValueList quad_ids_list;
  dvt_Check all_quads_check;
  dvt_Check abs_check;
  dvt_Check use_k_check;
  dvt_Check ignore_skipped_check;
  dvt_Check save_potentials_check;
};

// The groups are placed by the window: data error, inversion, then the
// processing controls without the IP check.
class ErtAt_CnfgPan_Inv_Simple : public ErtAt_CnfgPan_Common {
 public:
  using ErtAt_CnfgPan_Common::ErtAt_CnfgPan_Common;
  void update_view() override;
};

class ErtAt_CnfgPan_Inv_Advanced : public ErtAt_CnfgPan_Common {
 public:
  ErtAt_CnfgPan_Inv_Advanced(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root, ToolSlot* slot);
  void update_view() override;

  dvt_Group pcg_group;
  dvt_Slider rho_pcg_slider, ip_pcg_slider;
  dvt_Value rho_pcg_tolerance_value, ip_pcg_tolerance_value;
  dvt_Group roughness_group;
  dvt_Value rho_initial_rough_value, ip_initial_rough_value;
  dvt_Value rho_rough_multiplier_value, ip_rough_multiplier_value;
  dvt_Value rho_optimal_factor_value, ip_optimal_factor_value;
  dvt_Value x_weight_value, y_weight_value, z_weight_value;
  dvt_Check smoothness_check;
  dvt_Check reference_check;
};

class ErtAt_CnfgPan_Noise : public ErtAt_CnfgPan_Common {
 public:
  ErtAt_CnfgPan_Noise(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root, ToolSlot* slot);
  void update_view() override;

  dvt_Group robust_group;
  dvt_Check robust_check;
  dvt_Value rho_reweight_value, ip_reweight_value;
  dvt_Check measured_std_dev_check;
};
